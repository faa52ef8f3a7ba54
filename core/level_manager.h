#pragma once
#include <map>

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
};

}  // namespace stompwalk
