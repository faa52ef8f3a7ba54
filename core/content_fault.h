#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json_helper.h"
#include "core/tools.h"
#include "engine/core/runtime.h"

namespace stompwalk {

// Content the game cannot run without that is missing or malformed. The first report stops the game: the
// frame loop checks `stopped()` and ends the run with the message, which names the file.
class ContentFault {
  public:
    // Logs "file: what" as an error and stops the game.
    void Report(const std::string& file, const std::string& what);
    bool stopped() const { return !problems_.empty(); }
    // The first problem, "" when there is none.
    std::string message() const { return problems_.empty() ? "" : problems_.front(); }
    const std::vector<std::string>& problems() const { return problems_; }

    static ContentFault& Of(engine::Runtime& rt);

  private:
    std::vector<std::string> problems_;
    std::set<std::string> reported_;
};

// True once a content fault has stopped the game of `rt`.
bool GameStopped(engine::Runtime& rt);

// A content record by its name below the assets root ("Data/Config.json"); a missing or malformed file is
// reported as a fault and gives nothing.
template <class T>
std::optional<T> LoadContent(const std::string& relative) {
    std::string error;
    std::optional<T> record = JsonHelper::LoadJson<T>(Tools::InitAssetPath() + "/" + relative, &error);
    if (!record) ContentFault::Of(engine::Runtime::Current()).Report(relative, error);
    return record;
}

}  // namespace stompwalk
