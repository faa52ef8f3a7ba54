#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace stompwalk {

// One level played by the bot from a fresh start on it.
struct LevelPlay {
    int number = 0;  // its file, Data/Level/Level<number>.json
    int levelId = 0;
    bool won = false;
    long frames = 0;
    double seconds = 0.0;  // wall time
    std::string why;       // when not won: what stopped it
};

// Can the bot win this level? Plays the level file `number` of the content at `assetsRoot` from a start of
// its own (the content's PlayerData.json with CurLevelID set to the file's LevelID, in a save folder made
// for the play and removed after it), headless, until the bot wins it or `frameBound` frames have gone by
// (AutoplayFrameBudget(1) is the bot's own allowance for one level). A level that does not read, a game
// that does not start or stops on a content fault, and a level the bot loses until the bound, each come
// back not won with `why` saying which. Nothing under `assetsRoot` is written.
LevelPlay PlayLevel(const std::filesystem::path& assetsRoot, int number, long frameBound);

// The same for a level that is not on disk yet, such as one an editor holds: `levelText` and `sceneText`
// are what would be written to Data/Level/Level<number>.json and to Scenes/<its LevelName>.json. They are
// played in a content folder made for the play (every other file a link to the one in `assetsRoot`, these
// two in place of any file of the same name there), removed after it. A new level's number is the one after
// the last level file, and Data/Config.json's MaxLevel must reach it, as for a level on disk.
LevelPlay PlayLevelDraft(const std::filesystem::path& assetsRoot, int number, const std::string& levelText,
                         const std::string& sceneText, long frameBound);

// PlayLevel for every level file there is, in order of their numbers.
std::vector<LevelPlay> PlayEveryLevel(const std::filesystem::path& assetsRoot, long frameBound);

}  // namespace stompwalk
