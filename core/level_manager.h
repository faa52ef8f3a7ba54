#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/game_data.h"
#include "core/manager_base.h"

namespace stompwalk {

// The owner of the level table, read from the level files 1 to Setting.MaxLevel.
class LevelManager : public ManagerBase<LevelManager> {
  public:
    static constexpr const char* kTypeName = "LevelManager";

    // Keyed by each file's own LevelID, not by its file number.
    std::map<int, LevelData> LevelTable;

    void Awake() override;
    void Start() override;

    // Reads the level files 1 to MaxLevel into the table; an entry with the same LevelID is replaced, the
    // later file winning. A missing or malformed file, or one whose scene is no level scene, is a content
    // fault.
    void loadAllLevelData();
    // Null when the table holds no such level.
    const LevelData* GetLevelDataByID(int id) const;
    const LevelData* GetCurLevelData() const;

    static std::string LevelFile(int number);
    // The highest n for which the content has a level file n (0 when it has none), found from the folder's
    // listing.
    static int LevelFileCount(const std::filesystem::path& assetsRoot);
    // The numbers of the level files the folder holds, in order. Level loops run over these, never over
    // every number up to one a file names.
    static std::vector<int> LevelFileNumbers(const std::filesystem::path& assetsRoot);
    // The holes among `numbers` (in order) below `upTo`: one "file", "what" pair per run of missing files,
    // naming its first, however long the run.
    static std::vector<std::pair<std::string, std::string>> MissingLevelFiles(const std::vector<int>& numbers,
                                                                              int upTo);
    // Why a level record's scene cannot be a level ("" when it can): the first scene, or no scene name.
    static std::string LevelSceneProblem(const std::string& sceneName);
    // Replaces a CurLevelID that names no level by the content's first record's, else by the lowest level
    // there is (logged, saved); a table with no level at all is a content fault.
    void CheckCurrentLevel();
};

}  // namespace stompwalk
