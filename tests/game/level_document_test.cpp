// The level editor's document: levels open and save as they were, edits snap to the track and undo, and a
// save is checked first and written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "core/level_manager.h"
#include "engine/core/files.h"
#include "game/content_check.h"
#include "game/editor/level_document.h"
#include "tests/support/headless.h"

namespace stompwalk::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the texts compare byte for byte with no line-ending translation. A file that
// cannot be opened gives an empty string and no error, so a missing file shows up as a difference
// in the comparison.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the game's content to edit.
struct ContentCopy {
    // The folder is a member, so it is made before the constructor body copies the assets into it
    // and lasts as long as the test's content object. Tests edit and save here, which leaves the
    // game's own files as the reference to compare with.
    engine::test::ScratchDir dir{"stompwalk-level-document"};
    ContentCopy() { fs::copy(engine::test::Headless::AssetsRoot(), dir.path(), fs::copy_options::recursive); }
    const fs::path& root() const { return dir.path(); }
};

// The document is moved out of the optional, so a test holds it by value; the reason a level did
// not open goes into the failure message.
LevelDocument Open(const fs::path& root, int number) {
    std::string error;
    std::optional<LevelDocument> doc = LevelDocument::Open(root, number, &error);
    EXPECT_TRUE(doc) << error;
    return std::move(*doc);
}

// The lines of `b` that `a` does not have at the same place.
int ChangedLines(const std::string& a, const std::string& b) {
    // Lines are compared by position only, so an inserted line also counts the lines it pushes
    // down: "a, b" against "a, x, b" gives 2, for b against x and for the third line that one side
    // lacks.
    std::istringstream x(a), y(b);
    std::string l, m;
    int changed = 0;
    while (true) {
        // Both streams are read before either result is tested, so the count goes on to the end of
        // the longer text.
        const bool more = static_cast<bool>(std::getline(x, l));
        const bool other = static_cast<bool>(std::getline(y, m));
        if (!more && !other) break;
        // A line present on one side only is a change. The two flags come before the comparison
        // because a failed read can leave an old line in the string.
        changed += !(more && other && l == m);
    }
    return changed;
}

TEST(LevelDocument, EveryShippedLevelSavesBackByteForByte) {
    ContentCopy content;
    // The numbers come from the level files of the content, so a level added to the game is
    // covered too.
    for (int n : LevelManager::LevelFileNumbers(content.root())) {
        LevelDocument doc = Open(content.root(), n);
        const fs::path scene = content.root() / "Scenes" / (doc.levelName() + ".json");
        // The texts are compared with the disk before the save below, while the scene and the
        // record are still the copied ones.
        EXPECT_EQ(doc.SceneText(), ReadAll(scene)) << scene;
        EXPECT_EQ(doc.RecordText(), ReadAll(content.root() / LevelManager::LevelFile(n)));
        EXPECT_EQ(doc.Problems(), std::vector<std::string>{}) << n;
        const LevelDocument::SaveResult saved = doc.Save();
        EXPECT_TRUE(saved.saved) << ::testing::PrintToString(saved.problems);
    }
    // Nothing on disk differs from the game's own files.
    for (const auto& entry : fs::recursive_directory_iterator(engine::test::Headless::AssetsRoot())) {
        // The walk goes over the game's tree and looks up its files in the copy, so a file that
        // the saves lost reads as empty there and differs.
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(ReadAll(entry.path()),
                  ReadAll(content.root() / fs::relative(entry.path(), engine::test::Headless::AssetsRoot())))
            << entry.path();
    }
}

TEST(LevelDocument, PlacementsSnapToTheFeetTheGridAndTheTrack) {
    ContentCopy content;
    // Level 3 climbs a hill: its first slope runs from z 25.5 for 16 units up by 1.5.
    LevelDocument doc = Open(content.root(), 3);
    // Finds the first slope in object order. A level without one gives -1, and the assertion below
    // stops the test before that is used as an index.
    const int slope = [&] {
        for (int i = 0; i < doc.Count(); ++i)
            if (doc.Object(i)["template"] == "Track/Slope") return i;
        return -1;
    }();
    ASSERT_GE(slope, 0);
    // The slope's figures are read from the level, so the expected heights follow it if it is
    // edited.
    const double start = doc.Object(slope)["position"][2].get<double>();
    const double rise = doc.Object(slope)["fields"]["rise"].get<double>();
    const double length = doc.Object(slope)["fields"]["length"].get<double>();
    // The cans and other small items land on x 1.5 or 4.1, the piano and the pitfall on the centre
    // at 2.8. z goes to the nearest half: 10.2 to 10.0, 10.3 to 10.5, -3.76 to -4.0. The milk
    // stands halfway up the slope, at z 25.5 + 8 = 33.5, so its height is half the rise, 0.75.
    const struct {
        const char* path;
        double x, z;
        double wantX, wantY, wantZ;
    } cases[] = {
        {"Items/Can", 0.3, 10.2, 1.5, 0.0, 10.0},
        {"Items/Egg", 3.0, 10.3, 4.1, 0.0, 10.5},
        {"Items/Piano", 0.0, -3.76, 2.8, 0.0, -4.0},
        {"Track/Pitfall", 4.5, 77.1, 2.8, 0.0, 77.0},
        {"Items/Milk", 4.0, start + length / 2.0, 4.1, rise / 2.0, start + length / 2.0},
    };
    for (const auto& c : cases) {
        // x and z must hit their grid values exactly, while y depends on the ground under the spot
        // and has a small tolerance.
        const LevelDocument::Spot at = doc.Snap(c.path, c.x, c.z);
        EXPECT_DOUBLE_EQ(at.x, c.wantX) << c.path;
        EXPECT_NEAR(at.y, c.wantY, 1e-3) << c.path;
        EXPECT_DOUBLE_EQ(at.z, c.wantZ) << c.path;
    }
    // An item moved up the hill takes its pressed level with it; the balloon's is a fixed height.
    const int can = doc.Place("Items/Can", 4.0, 0.0);
    const int balloon = doc.Place("Items/Balloon", 1.0, 5.0);
    ASSERT_GE(can, 0);
    ASSERT_GE(balloon, 0);
    // On the flat at z 0 the pressed level is 0.2; at the top of the slope, z 41.5, it is the rise
    // more, 1.5 + 0.2 = 1.7.
    EXPECT_DOUBLE_EQ(doc.Object(can)["fields"]["Offset"].get<double>(), 0.2);
    doc.Move(can, 4.0, start + length);
    EXPECT_NEAR(doc.Object(can)["fields"]["Offset"].get<double>(), rise + 0.2, 1e-9);
    const int moved = doc.Move(balloon + 0, 1.0, start + length);
    // Read through the index that Move gave back. The balloon keeps its 3.0 although the ground
    // there is 1.5 higher.
    EXPECT_DOUBLE_EQ(doc.Object(moved)["fields"]["Offset"].get<double>(), 3.0);
    // Markers and track pieces stay on the centre line; a marker is never placed twice nor deleted.
    EXPECT_EQ(doc.Place("Track/End", 2.8, 50.0), -1);
    // The scene check wants one end marker and one key canvas in a level, so removing either has
    // to be refused.
    EXPECT_FALSE(doc.Remove(doc.Find("T_end")));
    EXPECT_FALSE(doc.Remove(doc.Find("KeyCanvas")));
}

TEST(LevelDocument, EditsAreSmallDiffsAndUndoMoreThanAHundredSteps) {
    ContentCopy content;
    LevelDocument doc = Open(content.root(), 1);
    // The whole text is kept, so the comparisons also catch a changed number format or key order.
    const std::string original = doc.SceneText();
    const int can = doc.Find("Can");
    doc.Move(can, 1.0, 30.0);
    EXPECT_EQ(ChangedLines(original, doc.SceneText()), 2);  // x and z

    // Rotate, duplicate and delete, each one step.
    const int turned = doc.Rotate(can, 90.0);
    EXPECT_EQ(doc.Object(turned)["rotation"], LevelDocument::Json({0.0, 90.0, 0.0}));
    const int copy = doc.Duplicate(turned);
    // The copy goes in right behind its original, which moves the indices after it up by one;
    // removing it below moves them back.
    ASSERT_EQ(copy, turned + 1);
    EXPECT_EQ(doc.Object(copy)["position"], LevelDocument::Json({4.1, 0.0, 41.0}));
    const int count = doc.Count();
    EXPECT_TRUE(doc.Remove(copy));
    EXPECT_EQ(doc.Count(), count - 1);

    // Holds the text from before each move, so states[i] is what undoing move i must bring back.
    // The moves change lane by turns and go from z 20 to z 169, so no two in a row are alike.
    std::vector<std::string> states;
    for (int i = 0; i < 150; ++i) {
        states.push_back(doc.SceneText());
        doc.Move(can, i % 2 ? 1.0 : 4.0, 20.0 + i);
    }
    const std::string last = doc.SceneText();
    // The last move is undone first. The assertions stop at the first wrong step, since the later
    // ones would only repeat the fault.
    for (int i = 149; i >= 0; --i) {
        ASSERT_TRUE(doc.Undo());
        ASSERT_EQ(doc.SceneText(), states[static_cast<size_t>(i)]) << i;
    }
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.SceneText(), last);
    EXPECT_FALSE(doc.Redo());
    // A new edit after undoing drops what could be redone.
    doc.Undo();
    // The undo above leaves one step to redo, and this move has to clear it.
    doc.Move(can, 1.0, 0.0);
    EXPECT_FALSE(doc.canRedo());
}

TEST(LevelDocument, ASaveTheCheckRefusesWritesNothing) {
    ContentCopy content;
    const fs::path scene = content.root() / "Scenes" / "Level1.json";
    // The file as it was before the first case, compared again after each refused save.
    const std::string before = ReadAll(scene);
    // The last member is only a part of the expected problem, because the full line also names the
    // file or the object.
    const struct {
        const char* what;
        std::function<void(LevelDocument&)> edit;
        const char* expect;
    } cases[] = {
        {"an item's pressed level out of reach",
         [](LevelDocument& d) { d.SetField(d.Find("Egg"), "Offset", 9.0); }, "Offset 9 is outside -3 to 3"},
        {"a tile too narrow to walk", [](LevelDocument& d) { d.SetField(0, "width", 1.0); },
         "is too narrow for the feet"},
        {"a trapdoor open all the time",
         [](LevelDocument& d) {
             // The edit itself goes through and the bound is enforced on saving: 5.0 against a
             // most of 2.9.
             const int pit = d.Place("Track/Pitfall", 2.8, 60.0);
             d.SetField(pit, "open", 5.0);
         },
         "open 5 is outside 0.1 to 2.9"},
        {"the end marker moved off the track", [](LevelDocument& d) { d.Move(d.Find("T_end"), 2.8, 400.0); },
         "cannot be reached"},
        {"the key behind the start", [](LevelDocument& d) { d.PlaceKey(2.8, -30.0); }, "the key at z -30"},
    };
    for (const auto& c : cases) {
        // The level is opened afresh for each case. That works on one shared copy because a
        // refused save leaves the scene as it was.
        LevelDocument doc = Open(content.root(), 1);
        c.edit(doc);
        const LevelDocument::SaveResult result = doc.Save();
        EXPECT_FALSE(result.saved) << c.what;
        // One edit may raise several problems, so the expected one can stand anywhere in the list.
        const bool named =
            std::any_of(result.problems.begin(), result.problems.end(),
                        [&](const std::string& p) { return p.find(c.expect) != std::string::npos; });
        EXPECT_TRUE(named) << c.what << ": " << ::testing::PrintToString(result.problems);
        EXPECT_EQ(ReadAll(scene), before) << c.what;
    }
}

TEST(LevelDocument, NeverWritesOverWhatIsNotARegularFile) {
    ContentCopy content;
    LevelDocument doc = Open(content.root(), 2);
    doc.Move(doc.Find("Honey"), 4.1, 30.0);
    const fs::path scene = content.root() / "Scenes" / "Level2.json";
    const fs::path record = content.root() / LevelManager::LevelFile(2);
    const std::string recordBefore = ReadAll(record);
    // A link to somewhere else, then a folder, then a FIFO where the scene should be.
    const fs::path elsewhere = content.root() / "elsewhere.json";
    // The link's target has known text, so a save that wrote through the link would show here.
    std::ofstream(elsewhere) << "{}";
    fs::remove(scene);
    fs::create_symlink(elsewhere, scene);
    EXPECT_FALSE(doc.Save().saved);
    EXPECT_EQ(ReadAll(elsewhere), "{}");
    // This removes the link itself and leaves its target.
    fs::remove(scene);
    fs::create_directory(scene);
    EXPECT_FALSE(doc.Save().saved);
    EXPECT_TRUE(fs::is_directory(scene));
    fs::remove(scene);
    // Opening a FIFO for writing waits for a reader, and there is none: a save that opened it
    // before looking at its kind would hang the test.
    ASSERT_EQ(::mkfifo(scene.c_str(), 0600), 0);
    const LevelDocument::SaveResult result = doc.Save();
    EXPECT_FALSE(result.saved);
    ASSERT_FALSE(result.problems.empty());
    EXPECT_NE(result.problems[0].find("Level2.json"), std::string::npos) << result.problems[0];
    // The record, which could have been written, was not: a save is all or nothing.
    EXPECT_EQ(ReadAll(record), recordBefore);
    fs::remove(scene);
    // With nothing at the path the same document saves, so the three refusals cost it neither its
    // edit nor its ability to save.
    EXPECT_TRUE(doc.Save().saved);
    EXPECT_FALSE(doc.dirty());
}

TEST(LevelDocument, ANewLevelJoinsTheTableAndPassesTheCheck) {
    ContentCopy content;
    // Counted before the new level exists; the numbers expected below are worked out from it.
    const int last = LevelManager::LevelFileCount(content.root());
    LevelDocument doc = LevelDocument::NewLevel(content.root());
    EXPECT_EQ(doc.number(), last + 1);
    EXPECT_EQ(doc.Problems(), std::vector<std::string>{});
    doc.Place("Items/Can", 4.1, 3.0);
    doc.Place("Items/Diamond", 1.5, 14.0);
    doc.Place("Track/Pitfall", 2.8, 25.0);
    doc.PlaceKey(2.8, 8.0);
    const LevelDocument::SaveResult result = doc.Save();
    ASSERT_TRUE(result.saved) << ::testing::PrintToString(result.problems);

    // Parses the files on disk, so the checks below see what was written and not what the document
    // holds in memory.
    const auto read = [&](const std::string& file) {
        return nlohmann::json::parse(ReadAll(content.root() / file));
    };
    const std::string name = "Level" + std::to_string(last + 1);
    EXPECT_EQ(read("Data/Config.json")["MaxLevel"], last + 1);
    // Joining the table also changes the record of the level that was last: it now leads to the
    // new one, and the new one leads back to level 1.
    EXPECT_EQ(read(LevelManager::LevelFile(last))["NextLevelID"], last + 1);
    EXPECT_EQ(read(LevelManager::LevelFile(last))["NextLevelName"], name);
    const nlohmann::json record = read(LevelManager::LevelFile(last + 1));
    EXPECT_EQ(record["LevelName"], name);
    EXPECT_EQ(record["NextLevelID"], 1);
    EXPECT_EQ(record["HasKey"], true);
    EXPECT_EQ(CheckAllContent(content.root()).size(), 0u);
    // Opened again, it is what was saved.
    LevelDocument again = Open(content.root(), last + 1);
    EXPECT_EQ(again.SceneText(), doc.SceneText());
    EXPECT_FALSE(again.isNew());
}

TEST(LevelDocument, TheCheckHoldsShippedScenesToTheSameFieldBounds) {
    ContentCopy content;
    const fs::path file = content.root() / "Scenes" / "Level1.json";
    // The ordered type keeps the keys in file order when the scene is written back, so the changed
    // field stays the one real edit.
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(ReadAll(file));
    for (auto& p : scene["objects"])
        if (p["name"] == "Egg") p["fields"]["IsEmoji"] = 1;
    // The stream is a temporary that closes at the end of the statement, so the check below reads
    // the full text.
    std::ofstream(file) << scene.dump(2);
    std::vector<std::string> lines;
    for (const ContentProblem& p : CheckAllContent(content.root()))
        lines.push_back(p.Line());
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Scenes/Level1.json: \"Egg\" at (4.1, 0, 47): IsEmoji must be true or false"});
}

}  // namespace
}  // namespace stompwalk::test
