#pragma once
#include <filesystem>
#include <map>
#include <string>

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

    // Reads every level file into the table; an entry with the same LevelID is replaced, the later file
    // winning. A missing or malformed file is a content fault.
    void loadAllLevelData();
    // Null when the table holds no such level.
    const LevelData* GetLevelDataByID(int id) const;
    const LevelData* GetCurLevelData() const;

    static std::string LevelFile(int number);
    // The highest n for which the content has a level file n (0 when it has none), found from the folder's
    // listing, so that no loop runs to a MaxLevel far beyond the files.
    static int LevelFileCount(const std::filesystem::path& assetsRoot);
    // Replaces a CurLevelID that names no level by the content's first record's, else by the lowest level
    // there is (logged, saved); a table with no level at all is a content fault.
    void CheckCurrentLevel();
};

}  // namespace stompwalk
