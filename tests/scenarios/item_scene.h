/*
 * Builds a throwaway assets root out of links to the repository's assets, with a Level1.json
 * written for one test as the only real file in it. The constructor does all the building and the
 * destructor deletes the folder, so the object must outlive any game started from root(). Item()
 * makes the entries the constructor takes, and the plant constants say where to put them for a
 * shoe to land on them.
 */
#pragma once
// An assets folder for one test: the repository's, but with a first level of the test's own, a short flat
// track holding the pieces under test.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "tests/support/headless.h"

namespace stompwalk::test {

class ItemScene {
  public:
    // Where the walker plants its feet: the right one at z 3 (x 4.1), the left one at 14 (x 1.5).
    static constexpr float kRightPlant = 3.0f, kLeftPlant = 14.0f;
    static constexpr float kRightX = 4.1f, kLeftX = 1.5f, kTrackX = 2.8f;

    explicit ItemScene(const nlohmann::json& items) {
        namespace fs = std::filesystem;
        // The process id keeps parallel test runs apart, and the counter keeps apart several
        // scenes within one process.
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("stompwalk-items-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Scenes");
        const fs::path assets = engine::test::Headless::AssetsRoot();
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "Scenes")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(assets / "Scenes"))
            fs::create_symlink(entry.path(), root_ / "Scenes" / entry.path().filename());
        // The link has to go before the level is written: opening it for writing would follow it
        // and overwrite the repository's own file.
        fs::remove(root_ / "Scenes" / "Level1.json");

        nlohmann::json objects = nlohmann::json::array();
        // Pieces 22 long laid every 21.5 overlap by half a unit, so no seam opens; the eight start
        // at z -40 and reach 132.5, past the end trigger at 100.
        for (int i = 0; i < 8; ++i)
            objects.push_back({{"template", "Track/Ground"},
                               {"name", "Ground"},
                               {"position", {kTrackX, 0.0, -40.0 + 21.5 * i}},
                               {"fields", {{"length", 22.0}, {"width", 10.0}}}});
        for (const auto& item : items)
            objects.push_back(item);
        objects.push_back(
            {{"template", "Track/AutoWalk"}, {"name", "TAuto"}, {"position", {kTrackX, 0.0, 60.0}}});
        objects.push_back(
            {{"template", "Track/End"}, {"name", "T_end"}, {"position", {kTrackX, 0.0, 100.0}}});
        nlohmann::json scene = {{"settings", {{"MaxMoveRate", 1.5}}}, {"objects", objects}};
        std::ofstream(root_ / "Scenes" / "Level1.json") << scene.dump(2);
    }
    ~ItemScene() {
        // With an error code a failed removal does not throw out of the destructor. The links are
        // deleted, not the assets they point to.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    ItemScene(const ItemScene&) = delete;
    ItemScene& operator=(const ItemScene&) = delete;

    const std::filesystem::path& root() const { return root_; }

    static nlohmann::json Item(const std::string& path, float x, float z, nlohmann::json fields = {}) {
        // The name is what follows the first slash, so "Items/Bread" can be looked up as "Bread".
        // Fields left at the default are null, and the key is then omitted.
        nlohmann::json p = {
            {"template", path}, {"name", path.substr(path.find('/') + 1)}, {"position", {x, 0.0, z}}};
        if (!fields.is_null()) p["fields"] = std::move(fields);
        return p;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace stompwalk::test
