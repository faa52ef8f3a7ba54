/*
 * Tests whether the bot can win a level by booting the game headless on it and stepping frames
 * until a win, a stop or the frame bound. Play does this for one level file; the functions after
 * it pass it a folder and a number, in one case a temporary content folder built around texts that
 * are not on disk. What goes wrong comes back as text in the result, with won left false.
 */
#include "game/play_check.h"

#include <chrono>
#include <cstdlib>
#include <optional>

#include "core/content_fault.h"
#include "core/game_data.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/services/save_file.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"

namespace stompwalk {
namespace {

namespace fs = std::filesystem;

using engine::ScratchFolder;

// Each play has its own save folder and its own Runtime, so no saved progress carries over to the
// next level.
LevelPlay Play(const fs::path& root, int number, long frameBound) {
    LevelPlay play;
    play.number = number;
    const auto started = std::chrono::steady_clock::now();
    const auto finish = [&](const std::string& why) {
        play.why = why;
        play.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return play;
    };
    const std::optional<std::string> levelText =
        engine::Files::ReadFile(root / LevelManager::LevelFile(number));
    // A missing file and one that does not parse both give nullopt, so they share one message, and
    // levelId is still 0 in that result.
    std::optional<LevelData> level = levelText ? ParseRecord<LevelData>(*levelText) : std::nullopt;
    if (!level) return finish("its file does not read");
    play.levelId = level->LevelID;
    const std::optional<std::string> playerText = engine::Files::ReadFile(root / "Data/PlayerData.json");
    std::optional<PlayerData> player = playerText ? ParseRecord<PlayerData>(*playerText) : std::nullopt;
    if (!player) return finish("Data/PlayerData.json does not read");
    // The start follows the LevelID inside the file, not the file's number: a file numbered 7
    // whose LevelID is 12 starts the player on 12.
    player->CurLevelID = level->LevelID;

    // Declared before the Runtime and so destroyed after it: the folder is still there while the
    // game is torn down.
    ScratchFolder data("play");
    if (data.path.empty()) return finish("no folder for its save can be made");
    nlohmann::json record;
    to_json(record, *player);
    if (engine::SaveFile::Save(data.path / GameManager::kPlayerFile, GameManager::kPlayerKey, record) ==
        engine::Files::WriteResult::Failed)
        return finish("its start cannot be saved in " + data.path.string());

    engine::Runtime rt({.assetsRoot = root, .dataDir = data.path, .headless = true});
    rt.log.muted = true;
    RegisterGame(rt);
    if (!rt.Boot() || GameStopped(rt))
        return finish("the game does not start: " + ContentFault::Of(rt).message());
    Autoplay& bot = rt.Get<Autoplay>();
    for (; play.frames < frameBound; ++play.frames) {
        if (bot.levelsWon() >= 1) {
            play.won = true;
            return finish("");
        }
        // A rate of 0 or less falls back to 60. At 30 each frame is given 1/30 s however long it
        // really takes, so frameBound limits game time, not wall time.
        const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
        rt.Frame(1.0f / static_cast<float>(fps));
        if (GameStopped(rt)) return finish("the game stopped: " + ContentFault::Of(rt).message());
        // The game puts another level in place of one it does not take (beyond MaxLevel, its LevelID taken
        // by a later file, a scene that does not load): winning that one says nothing of this one.
        if (bot.levelsWon() > 0) continue;
        // The manager and the scene are compared only once they exist, and the first scene is let
        // through because its name is not the level's.
        const GameManager* gm = GameManager::TryInstance();
        const engine::Scene* scene = rt.scenes.activeScene();
        if ((gm && gm->Player.CurLevelID != level->LevelID) ||
            (scene && scene->name != engine::SceneManager::kFirstScene && scene->name != level->LevelName))
            return finish(
                "the game played another level in its place (Data/Config.json's MaxLevel does not "
                "reach it, a later level file has its LevelID, or its scene does not load)");
    }
    return finish("the bot did not win it within " + std::to_string(frameBound) + " frames (" +
                  std::to_string(bot.levelsLost()) + " lost)");
}

}  // namespace

LevelPlay PlayLevel(const fs::path& assetsRoot, int number, long frameBound) {
    return Play(assetsRoot, number, frameBound);
}

LevelPlay PlayLevelDraft(const fs::path& assetsRoot, int number, const std::string& levelText,
                         const std::string& sceneText, long frameBound) {
    LevelPlay play;
    play.number = number;
    const std::optional<LevelData> level = ParseRecord<LevelData>(levelText);
    if (!level) {
        play.why = "its level text does not read";
        return play;
    }
    play.levelId = level->LevelID;
    // Asked before LevelName becomes a file name below, so a name that is refused never ends up in
    // a path.
    if (std::string why = LevelManager::LevelSceneProblem(level->LevelName); !why.empty()) {
        play.why = why;
        return play;
    }
    const std::string levelFile = fs::path(LevelManager::LevelFile(number)).filename().string();
    const std::string sceneFile = level->LevelName + ".json";
    ScratchFolder content("draft");
    const fs::path& root = content.path;
    std::error_code ec;
    // The order matters: real folders first, then links to their other entries, then the two
    // drafts. Data, Level and Scenes must be folders of this root, and the two file names are left
    // out of the linking, so that the drafts are written here and not to the content in
    // assetsRoot. The first step that fails skips the rest.
    const bool made =
        !root.empty() && fs::create_directories(root / "Data" / "Level", ec) &&
        fs::create_directory(root / "Scenes", ec) &&
        engine::Files::LinkEntries(assetsRoot, root, {"Data", "Scenes"}) &&
        engine::Files::LinkEntries(assetsRoot / "Data", root / "Data", {"Level"}) &&
        engine::Files::LinkEntries(assetsRoot / "Data" / "Level", root / "Data" / "Level", {levelFile}) &&
        engine::Files::LinkEntries(assetsRoot / "Scenes", root / "Scenes", {sceneFile}) &&
        engine::Files::WriteAtomic(root / "Data" / "Level" / levelFile, levelText) !=
            engine::Files::WriteResult::Failed &&
        engine::Files::WriteAtomic(root / "Scenes" / sceneFile, sceneText) !=
            engine::Files::WriteResult::Failed;
    if (!made) {
        play.why = "no content folder for the play can be made";
        return play;
    }
    return Play(root, number, frameBound);
}

std::vector<LevelPlay> PlayEveryLevel(const fs::path& assetsRoot, long frameBound) {
    std::vector<LevelPlay> plays;
    // A level that fails is added like one that is won, and the loop goes on to the next.
    for (int n : LevelManager::LevelFileNumbers(assetsRoot))
        plays.push_back(Play(assetsRoot, n, frameBound));
    return plays;
}

}  // namespace stompwalk
