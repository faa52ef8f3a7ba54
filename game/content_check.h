#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/game_data.h"

namespace stompwalk {

struct ContentProblem {
    std::string file;  // below the assets root, "Data/Config.json"
    std::string what;
    std::string Line() const { return file + ": " + what; }
};

// Reads the content below one assets root for the checks and collects what is wrong. A file that is missing
// or does not read is listed once, however many checks ask for it.
class ContentCheck {
  public:
    explicit ContentCheck(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

    const std::filesystem::path& assetsRoot() const { return root_; }
    std::optional<std::string> ReadText(const std::string& file);
    template <class T>
    std::optional<T> Read(const std::string& file) {
        std::optional<std::string> text = ReadText(file);
        if (!text) return std::nullopt;
        std::string error;
        std::optional<T> record = ParseRecord<T>(*text, &error);
        if (!record) FileProblem(file, error);
        return record;
    }
    void Problem(const std::string& file, const std::string& what) { problems_.push_back({file, what}); }
    const std::vector<ContentProblem>& problems() const { return problems_; }

  private:
    void FileProblem(const std::string& file, const std::string& what);

    std::filesystem::path root_;
    std::vector<ContentProblem> problems_;
    std::set<std::string> failed_;
};

// The checks of the game's content, one function per area of it, run in order by CheckAllContent.
void CheckCoreContent(ContentCheck& check);

// Every problem of the content below `assetsRoot`.
std::vector<ContentProblem> CheckAllContent(const std::filesystem::path& assetsRoot);

// stompwalk-check [--play] [ASSETS]: lists every problem on `out` as "file: what"; returns 1 when there is
// one. Without ASSETS the assets folder is found as the game finds it, from `argv0`. --play also lets the
// bot play each level from a start of its own and lists each one it cannot win within its frame budget.
int RunContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& argv0 = "");

}  // namespace stompwalk
