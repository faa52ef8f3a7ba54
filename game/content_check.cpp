/*
 * Validates the game's data files and gathers what it finds as a list of problems rather than
 * stopping at the first. RunContentCheck reads the arguments, finds the content folder and calls
 * CheckAllContent, which passes one ContentCheck through the core, scene and language checks and
 * returns the problems it holds. With --play the levels the bot failed join the same list, so they
 * count for the exit status, while --layout runs another check in place of all this. Problems go
 * to out, usage and summaries to err.
 */
#include "game/content_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/files.h"
#include "engine/core/scene_manager.h"
#include "engine/services/localization.h"
#include "game/autoplay_bot.h"
#include "game/language_check.h"
#include "game/layout_check.h"
#include "game/play_check.h"
#include "game/scene_check.h"

namespace stompwalk {
namespace {

const char* const kPlayerFile = "Data/PlayerData.json";
const char* const kConfigFile = "Data/Config.json";
const char* const kLotteryFile = "Data/LotteryData.json";

// Follows a chain from the player's first step to the step whose NextID is its own CurID.
void CheckChain(ContentCheck& check, const char* file, const std::optional<UnlockDataTable>& table,
                const char* startField, const std::optional<PlayerData>& player, int PlayerData::*start) {
    // No table means there is nothing to follow; the other checks still run.
    if (!table) return;
    if (table->Datas.empty()) {
        check.Problem(file, "holds no unlock step");
        return;
    }
    std::map<int, UnlockData> steps;
    for (const UnlockData& step : table->Datas)
        if (!steps.emplace(step.CurID, step).second)
            check.Problem(file, "step " + std::to_string(step.CurID) + " appears twice; the later one wins");

    // Without the player's file the chain is followed from the table's first step, which the empty
    // test above has made sure exists.
    const int first = player ? (*player).*start : table->Datas.front().CurID;
    const std::string origin =
        player ? std::string(startField) + " " + std::to_string(first) + " of " + kPlayerFile
               : "the first step of the table";
    std::set<int> seen;
    // Ends after at most as many passes as there are distinct steps: a pass goes on only to a step
    // not seen before, and a number outside the table returns.
    for (int cur = first;;) {
        auto it = steps.find(cur);
        if (it == steps.end()) {
            check.Problem(
                file, "step " + std::to_string(cur) + ", reached from " + origin + ", is not in the table");
            return;
        }
        const UnlockData& step = it->second;
        // Tested before cur joins seen, or the end step, which names itself, would be taken for a
        // loop.
        if (step.NextID == step.CurID) return;
        seen.insert(cur);
        // With 1 to 2, 2 to 3 and 3 to 2, the walk stands at 3 with 1, 2 and 3 seen, finds 2 among
        // them and reports that step 3 leads back to step 2.
        if (seen.count(step.NextID)) {
            check.Problem(file, "the chain from " + origin + " has no end: step " + std::to_string(cur) +
                                    " leads back to step " + std::to_string(step.NextID));
            return;
        }
        cur = step.NextID;
    }
}

void CheckPlayer(ContentCheck& check, const PlayerData& player) {
    if (player.MaxKeyCount <= 0) check.Problem(kPlayerFile, "MaxKeyCount must be greater than 0");
    if (player.MaxUnlockProgress <= 0.0f)
        check.Problem(kPlayerFile, "MaxUnlockProgress must be greater than 0");
    std::set<int> stars;
    for (const PlayerStarSkinData& star : player.StarSkinBag) {
        const std::string which = "StarSkinBag: SkinID " + std::to_string(star.SkinID);
        // insert answers false for a SkinID already there, so a third counter for it is reported
        // again.
        if (!stars.insert(star.SkinID).second) check.Problem(kPlayerFile, which + " has two counters");
        if (star.MaxCount <= 0) check.Problem(kPlayerFile, which + ": MaxCount must be greater than 0");
    }
}

void CheckLevels(ContentCheck& check, const SettingData& config, const std::optional<PlayerData>& player) {
    // A limit below 1 leaves no range of levels to look at, so this check reads no level file
    // then.
    if (config.MaxLevel < 1) {
        check.Problem(kConfigFile, "MaxLevel must be at least 1");
        return;
    }
    // The loop runs over the level files there are, however large MaxLevel or a file's number is.
    const std::vector<int> numbers = LevelManager::LevelFileNumbers(check.assetsRoot());
    // Takes the last number as the highest, and the loop below stops at the first one past the
    // limit; both rely on ascending order.
    const int files = numbers.empty() ? 0 : numbers.back();
    if (config.MaxLevel > files)
        check.Problem(kConfigFile, "MaxLevel " + std::to_string(config.MaxLevel) + " is more than the " +
                                       std::to_string(files) + " level files there are");
    // With MaxLevel 60 and files up to 40, the mismatch is reported once and the checks go on up
    // to 40.
    const int last = std::min(config.MaxLevel, files);
    for (const auto& [file, what] : LevelManager::MissingLevelFiles(numbers, last))
        check.Problem(file, what);
    std::map<int, std::pair<LevelData, std::string>> table;
    for (int n : numbers) {
        if (n > last) break;
        const std::string file = LevelManager::LevelFile(n);
        std::optional<LevelData> level = check.Read<LevelData>(file);
        // A level that did not load is not entered in the table, so levels that lead to it may be
        // reported below as well.
        if (!level) continue;
        if (std::string why = LevelManager::LevelSceneProblem(level->LevelName); !why.empty())
            check.Problem(file, why);
        // try_emplace leaves an existing entry alone, so the message can still name the earlier
        // file before the later one takes its place.
        auto [it, added] = table.try_emplace(level->LevelID, *level, file);
        if (!added) {
            check.Problem(file, "LevelID " + std::to_string(level->LevelID) + " is also the LevelID of " +
                                    it->second.second + ", which this file replaces");
            it->second = {*level, file};
        }
    }
    // Needs the full table, since a level may lead to one that comes later. Levels past last are
    // not in it: with last 40, a NextLevelID found only in level file 41 is reported.
    for (auto& [id, entry] : table)
        if (!table.count(entry.first.NextLevelID))
            check.Problem(entry.second,
                          "NextLevelID " + std::to_string(entry.first.NextLevelID) + " names no level");
    if (player && !table.count(player->CurLevelID))
        check.Problem(kPlayerFile, "CurLevelID " + std::to_string(player->CurLevelID) + " names no level");
}

void CheckLottery(ContentCheck& check, const LotteryDataTable& lottery) {
    std::set<int> ids;
    // Kept by value, as the manager is gone at the end of this line.
    const std::vector<int> allSkin = GameManager{}.AllSkin;  // the skins of a newly made manager
    bool hasCommon = false;
    for (const LotteryData& prize : lottery.Datas) {
        const std::string which = "prize " + std::to_string(prize.ID);
        if (!ids.insert(prize.ID).second)
            check.Problem(kLotteryFile, which + " appears twice; the later one wins");
        // Common prizes are judged by Num alone; the skin fields are skipped for them. Even one
        // with a bad Num counts as a common prize for the last check.
        if (!prize.IsSpecial) {
            hasCommon = true;
            if (prize.Num <= 0)
                check.Problem(kLotteryFile, which + ": a diamond prize needs Num greater than 0");
            continue;
        }
        // Gives one problem at most: the ItemID is looked up only when the type is shoe, and foot
        // and strap IDs are not compared with anything here.
        if (prize.ItemType < ItemType::Shoe || prize.ItemType > ItemType::Line)
            check.Problem(kLotteryFile, which + ": ItemType " + std::to_string(prize.ItemType) +
                                            " is no kind of skin (1 shoe, 2 foot, 3 strap)");
        else if (prize.ItemType == ItemType::Shoe &&
                 std::find(allSkin.begin(), allSkin.end(), prize.ItemID) == allSkin.end())
            check.Problem(kLotteryFile,
                          which + ": ItemID " + std::to_string(prize.ItemID) + " is no shoe skin");
    }
    if (!hasCommon) check.Problem(kLotteryFile, "holds no common (diamond) prize");
}

void CheckLocalization(ContentCheck& check) {
    std::optional<std::string> text = check.ReadText(engine::Localization::kFile);
    if (!text) return;
    // Parse needs somewhere to put the terms; only its answer matters here, where an empty text
    // means no problem.
    std::map<std::string, std::map<std::string, std::string>> terms;
    if (std::string why = engine::Localization::Parse(*text, terms); !why.empty())
        check.Problem(engine::Localization::kFile, why);
}

void CheckBootScene(ContentCheck& check) {
    const std::string file = "Scenes/Boot.json";
    std::optional<std::string> text = check.ReadText(file);
    if (!text) return;
    nlohmann::json scene;
    if (std::string why = engine::SceneManager::ParseSceneFile(*text, scene); !why.empty())
        check.Problem(file, why);
}

}  // namespace

std::optional<std::string> ContentCheck::ReadText(const std::string& file) {
    const std::filesystem::path path = root_ / file;
    std::string why;
    engine::Files::ReadStatus status = engine::Files::ReadStatus::Ok;
    std::optional<std::string> text = engine::Files::ReadFile(path, &why, &status);
    if (!text) {
        // The reader's message may begin with the full path, which the problem's own file name
        // makes superfluous, so a path, colon and reason are cut down to the reason.
        const std::string prefix = path.string() + ": ";
        if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
        FileProblem(file,
                    status == engine::Files::ReadStatus::Missing ? "is missing" : "cannot be read: " + why);
    }
    return text;
}

void ContentCheck::FileProblem(const std::string& file, const std::string& what) {
    // Only the first failure of a file is listed, however many checks ask for it; other problems
    // of a file go through Problem directly and are not held back by failed_.
    if (failed_.insert(file).second) Problem(file, what);
}

void CheckCoreContent(ContentCheck& check) {
    // Read first, because the level check and the three chains use the player's values; they
    // accept its absence.
    std::optional<PlayerData> player = check.Read<PlayerData>(kPlayerFile);
    std::optional<SettingData> config = check.Read<SettingData>(kConfigFile);
    std::optional<LotteryDataTable> lottery = check.Read<LotteryDataTable>(kLotteryFile);

    if (player) CheckPlayer(check, *player);
    if (config) CheckLevels(check, *config, player);
    CheckChain(check, "Data/SkinUnlock.json", check.Read<UnlockDataTable>("Data/SkinUnlock.json"),
               "ShoeUnlockLevel", player, &PlayerData::ShoeUnlockLevel);
    CheckChain(check, "Data/FootUnlock.json", check.Read<UnlockDataTable>("Data/FootUnlock.json"),
               "FootUnlockLevel", player, &PlayerData::FootUnlockLevel);
    CheckChain(check, "Data/LineUnlock.json", check.Read<UnlockDataTable>("Data/LineUnlock.json"),
               "LineUnlockLevel", player, &PlayerData::LineUnlockLevel);
    if (lottery) CheckLottery(check, *lottery);
    CheckLocalization(check);
    CheckBootScene(check);
}

std::vector<ContentProblem> CheckAllContent(const std::filesystem::path& assetsRoot) {
    ContentCheck check(assetsRoot);
    CheckCoreContent(check);
    CheckSceneContent(check);
    CheckLanguageContent(check);
    return check.problems();
}

int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& argv0) {
    bool layout = false;
    bool play = false;
    bool usage = false;
    std::vector<std::string> folders;
    for (const std::string& a : args) {
        if (a == "--layout")
            layout = true;
        else if (a == "--play")
            play = true;
        else if (a.empty() || a[0] == '-' || !folders.empty())
            usage = true;
        else
            folders.push_back(a);
    }
    if (usage || (layout && play)) {
        err << "usage: stompwalk-check [ASSETS]        validate all content; list every problem\n"
               "       stompwalk-check --play [ASSETS] also let the bot play every level from a start of\n"
               "                                      its own; name each it cannot win in its frame budget\n"
               "       stompwalk-check --layout [ASSETS]\n"
               "                                      lay every panel out in both languages and three "
               "window\n"
               "                                      shapes; list each text that does not fit, each "
               "overlap,\n"
               "                                      each thing tappable or shown outside the canvas\n"
               "All exit with status 1 when they find something.\n";
        // 2 marks a wrong call, apart from 1 for problems found.
        return 2;
    }
    const std::filesystem::path root =
        engine::Files::FindAssetsRoot(folders.empty() ? "" : folders[0], argv0);
    std::error_code ec;
    // This overload reports through ec instead of throwing, so a folder that cannot be examined
    // ends here as not a folder.
    if (!std::filesystem::is_directory(root, ec)) {
        out << root.string() << ": is not a folder\n";
        return 1;
    }
    if (layout) return RunLayoutCheck(root, out, err);
    std::vector<ContentProblem> problems = CheckAllContent(root);
    if (play) {
        const auto started = std::chrono::steady_clock::now();
        const std::vector<LevelPlay> plays = PlayEveryLevel(root, AutoplayFrameBudget(1));
        int won = 0;
        long frames = 0;
        for (const LevelPlay& p : plays) {
            // Lost levels count too, so the total covers the frames of every play.
            frames += p.frames;
            if (p.won)
                ++won;
            else
                problems.push_back({LevelManager::LevelFile(p.number),
                                    "level " + std::to_string(p.levelId) + " cannot be finished: " + p.why});
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char line[160];
        // snprintf cuts the text at the buffer's size, so a line that is too long is shortened and
        // not written past the end.
        std::snprintf(line, sizeof line,
                      "stompwalk-check: played %zu levels, won %d, in %ld frames and %.1f s\n", plays.size(),
                      won, frames, seconds);
        err << line;
    }
    // The list goes to out and the counts to err, so redirecting out captures the problems alone.
    for (const ContentProblem& p : problems)
        out << p.Line() << "\n";
    if (problems.empty()) {
        err << "stompwalk-check: " << root.string() << ": no problems\n";
        return 0;
    }
    err << "stompwalk-check: " << root.string() << ": " << problems.size()
        << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
}

}  // namespace stompwalk
