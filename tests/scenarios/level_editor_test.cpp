// The level editor, used as a level maker uses it: taps on the palette and the track, drags, the command
// buttons; then the level it saved, read back, and played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/level_manager.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/editor/level_document.h"
#include "game/editor/level_editor.h"
#include "tests/scenarios/scenario.h"
#include "ui/level_loop_looks.h"

namespace stompwalk::test {
namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;

// The game booted on a copy of its content, with the editor open on a new level.
class EditorScenario {
  public:
    EditorScenario() : game_(1, 1, nullptr, Content()) {
        EXPECT_TRUE(game_.booted());
        EXPECT_TRUE(game_.WaitForLevelStart());
        std::string error;
        editor_ = OpenLevelEditor(game_.rt(), 0, &error);
        EXPECT_NE(editor_, nullptr) << error;
        EXPECT_TRUE(game_.StepUntil([&] { return editor_->mode == LevelEditor::Mode::Editing; }, 30));
        game_.Step(2);
    }
    ~EditorScenario() { fs::remove_all(root_); }

    Scenario& game() { return game_; }
    LevelEditor& editor() { return *editor_; }
    LevelDocument& doc() { return *editor_->doc; }
    const fs::path& root() const { return root_; }

    engine::GameObject* Widget(const std::string& path) {
        engine::Transform* t = editor_->transform->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject : nullptr;
    }
    Vector2 Centre(const std::string& path) {
        const auto c = Widget(path)->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (Vector2(c[0]) + Vector2(c[2])) * 0.5f;
    }
    void Tap(Vector2 at) {
        game_.input().InjectTap(at);
        game_.Step(3);
    }
    void TapWidget(const std::string& path) { Tap(Centre(path)); }
    // A tap on the track at (x, z).
    void TapTrack(float x, float z) { Tap(editor_->WorldToCanvas(Vector3(x, 0.0f, z))); }
    void DragTrack(Vector3 from, Vector3 to) {
        game_.input().InjectDrag(editor_->WorldToCanvas(from), editor_->WorldToCanvas(to), 8);
        game_.Step(12);
    }

  private:
    fs::path Content() {
        root_ = fs::temp_directory_path() / ("stompwalk-editor-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(engine::test::Headless::AssetsRoot(), root_, fs::copy_options::recursive);
        return root_;
    }
    fs::path root_;
    Scenario game_;
    LevelEditor* editor_ = nullptr;
};

// The items of the document, as (template, x, z).
std::vector<std::tuple<std::string, double, double>> Items(const LevelDocument& doc) {
    std::vector<std::tuple<std::string, double, double>> out;
    for (int i = 0; i < doc.Count(); ++i) {
        const auto& p = doc.Object(i);
        const std::string path = p.value("template", "");
        if (path.rfind("Items/", 0) == 0)
            out.emplace_back(path, p["position"][0].get<double>(), p["position"][2].get<double>());
    }
    return out;
}

TEST(LevelEditorScenario, PlaceThreeMoveOneUndoRedoSaveAndReadItBack) {
    EditorScenario s;
    const std::string paths[] = {"Items/Can", "Items/Egg", "Items/Milk"};
    const float spots[][2] = {{4.0f, 3.2f}, {1.4f, 14.1f}, {4.3f, 24.8f}};
    for (int i = 0; i < 3; ++i) {
        s.TapWidget("Editing/Palette/" + paths[i].substr(6));
        EXPECT_EQ(s.editor().tool, paths[i]);
        s.TapTrack(spots[i][0], spots[i][1]);
    }
    using Placed = std::vector<std::tuple<std::string, double, double>>;
    const Placed placed = {{"Items/Can", 4.1, 3.0}, {"Items/Egg", 1.5, 14.0}, {"Items/Milk", 4.1, 25.0}};
    ASSERT_EQ(Items(s.doc()), placed);

    // Tapping what stands there picks it rather than placing another; a drag moves it, snapped.
    s.DragTrack({1.5f, 0.0f, 14.0f}, {4.2f, 0.0f, 18.8f});
    const Placed moved = {{"Items/Can", 4.1, 3.0}, {"Items/Egg", 4.1, 19.0}, {"Items/Milk", 4.1, 25.0}};
    EXPECT_EQ(Items(s.doc()), moved);
    s.TapWidget("Editing/Commands/btnUndo");
    EXPECT_EQ(Items(s.doc()), placed);
    s.TapWidget("Editing/Commands/btnRedo");
    EXPECT_EQ(Items(s.doc()), moved);
    // The scene on show is the document's.
    const auto& roots = s.game().rt().scenes.activeScene()->roots();
    const auto egg = std::find_if(roots.begin(), roots.end(), [](const auto& r) { return r->name == "Egg"; });
    ASSERT_NE(egg, roots.end());
    EXPECT_FLOAT_EQ((*egg)->transform->position().z, 19.0f);

    s.TapWidget("Editing/Commands/btnSave");
    EXPECT_FALSE(s.doc().dirty()) << s.editor().status;
    const int number = s.doc().number();
    std::string error;
    std::optional<LevelDocument> again = LevelDocument::Open(s.root(), number, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(Items(*again), moved);
    EXPECT_EQ(again->SceneText(), s.doc().SceneText());
    EXPECT_EQ(LevelManager::LevelFileCount(s.root()), number);

    // Saved, the checker's own play of it can run: W asks whether the bot wins it.
    s.game().input().InjectKeyPress(engine::Key::W);
    s.game().Step(3);
    EXPECT_EQ(s.editor().status.rfind("The bot can win it", 0), 0u) << s.editor().status;
}

TEST(LevelEditorScenario, WhatTheCheckRefusesShowsRedAndIsNotSaved) {
    EditorScenario s;
    s.TapWidget("Editing/Palette/Can");
    s.TapTrack(4.1f, 3.0f);
    // The Can is selected: its Offset row, stepped up past the reach of a shoe.
    ASSERT_EQ(s.editor().selected >= 0, true);
    auto* value = s.Widget("Editing/Panel/Row0/Value")->GetComponent<engine::Text>();
    EXPECT_EQ(s.Widget("Editing/Panel/Row0/Label")->GetComponent<engine::Text>()->text, "Offset");
    EXPECT_NE(value->color, looks::kRed);
    for (int i = 0; i < 12; ++i)
        s.TapWidget("Editing/Panel/Row0/Plus");
    EXPECT_EQ(value->text, "3.2");
    EXPECT_EQ(value->color, looks::kRed);
    s.TapWidget("Editing/Commands/btnSave");
    EXPECT_FALSE(fs::exists(s.root() / "Scenes" / (s.doc().levelName() + ".json")));
    EXPECT_NE(s.Widget("Editing/Panel/Problems")->GetComponent<engine::Text>()->text.find("Offset"),
              std::string::npos);

    // Back in bounds, then a tile of the track dragged on, leaving a gap: refused as well.
    for (int i = 0; i < 12; ++i)
        s.TapWidget("Editing/Panel/Row0/Minus");
    EXPECT_NE(value->color, looks::kRed);
    s.TapWidget("Editing/Palette/Can");  // disarmed: a tap on the track picks what is there
    EXPECT_EQ(s.editor().tool, "");
    s.DragTrack({2.8f, 0.0f, 10.0f}, {2.8f, 0.0f, 20.0f});
    s.TapWidget("Editing/Commands/btnSave");
    EXPECT_FALSE(fs::exists(s.root() / "Scenes" / (s.doc().levelName() + ".json")));
    EXPECT_NE(s.editor().status.find("Not saved"), std::string::npos) << s.editor().status;
    // Undone, it saves.
    s.TapWidget("Editing/Commands/btnUndo");
    s.TapWidget("Editing/Commands/btnSave");
    EXPECT_TRUE(fs::exists(s.root() / "Scenes" / (s.doc().levelName() + ".json"))) << s.editor().status;
}

TEST(LevelEditorScenario, PlayFromHereWinsALevelMadeHereAndComesBack) {
    EditorScenario s;
    s.TapWidget("Editing/Palette/Diamond");
    s.TapTrack(4.1f, 14.0f);
    s.TapWidget("Editing/Palette/Can");
    s.TapTrack(1.5f, 25.0f);
    ASSERT_EQ(Items(s.doc()).size(), 2u);
    const std::string made = s.doc().SceneText();
    const int score = GameManager::Instance().Player.Score;

    // P plays from where the camera looks; the Right key walks as a drag does.
    s.game().input().InjectKeyPress(engine::Key::P);
    ASSERT_TRUE(s.game().StepUntil([&] { return s.editor().mode == LevelEditor::Mode::Playing; }, 10));
    EXPECT_NEAR(s.game().walkerPosition().z, s.editor().focusZ, 0.5f);
    s.game().input().InjectKey(engine::Key::Right, true);
    ASSERT_TRUE(s.game().StepUntil([&] { return s.editor().mode == LevelEditor::Mode::Result; }, 1500));
    s.game().input().InjectKey(engine::Key::Right, false);
    EXPECT_EQ(s.editor().lastPlay, LevelEditor::Outcome::Won);
    ASSERT_TRUE(s.game().StepUntil([&] { return s.editor().mode == LevelEditor::Mode::Editing; }, 100));

    // Back where it was, the level as made, the player's progress as it was.
    EXPECT_EQ(s.doc().SceneText(), made);
    EXPECT_EQ(GameManager::Instance().Player.Score, score);
    EXPECT_FALSE(PanelOpen(UIPanelType::Win));
    EXPECT_FALSE(s.game().walker()->CanInput);

    // The bot plays it from the start and wins it too.
    s.TapWidget("Editing/Commands/btnBot");
    ASSERT_TRUE(s.game().StepUntil([&] { return s.editor().mode == LevelEditor::Mode::Result; }, 3000));
    EXPECT_EQ(s.editor().lastPlay, LevelEditor::Outcome::Won);
    EXPECT_TRUE(s.editor().lastPlayByBot);
    ASSERT_TRUE(s.game().StepUntil([&] { return s.editor().mode == LevelEditor::Mode::Editing; }, 100));
    EXPECT_EQ(GameManager::Instance().Player.Score, score);
}

// A level file dropped on the window (or the page) becomes the level's scene, one step of undo; a file
// that is no scene is named and changes nothing.
TEST(LevelEditorScenario, ALevelFileDroppedOnTheWindowIsOpened) {
    EditorScenario s;
    const std::string before = s.doc().SceneText();
    const fs::path dropped = s.root() / "Scenes" / "Level3.json";
    std::ifstream in(dropped, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s.game().input().InjectDrop(dropped.string());
    s.game().Step(3);
    EXPECT_EQ(s.doc().SceneText(), text);
    EXPECT_EQ(s.editor().status, "Opened Level3.json");
    EXPECT_NE(engine::GameObject::Find("Plateau"), nullptr);

    const fs::path junk = s.root() / "junk.json";
    std::ofstream(junk) << "{\"objects\": 3}";
    s.game().input().InjectDrop(junk.string());
    s.game().Step(3);
    EXPECT_EQ(s.doc().SceneText(), text);
    EXPECT_EQ(s.editor().status.rfind("Not opened: junk.json: ", 0), 0u) << s.editor().status;
    s.TapWidget("Editing/Commands/btnUndo");
    EXPECT_EQ(s.doc().SceneText(), before);
}

// F1's developer panels open the editor on the player's level; its Exit goes back to the game there.
TEST(LevelEditorScenario, TheDeveloperPanelsOpenItOnTheLevelBeingPlayed) {
    Scenario game(2);
    ASSERT_TRUE(game.WaitForLevelStart());
    game.input().InjectKeyPress(engine::Key::F1);
    game.Step(3);
    engine::GameObject* panels = engine::GameObject::Find("DeveloperPanels");
    ASSERT_NE(panels, nullptr);
    const auto c = panels->transform->Find("Panels/Tools/btnEditor")
                       ->gameObject->GetComponent<engine::RectTransform>()
                       ->GetWorldCorners();
    game.input().InjectTap((Vector2(c[0]) + Vector2(c[2])) * 0.5f);
    game.Step(3);
    engine::GameObject* obj = engine::GameObject::Find(LevelEditor::kName);
    ASSERT_NE(obj, nullptr);
    LevelEditor* editor = obj->GetComponent<LevelEditor>();
    ASSERT_TRUE(game.StepUntil([&] { return editor->mode == LevelEditor::Mode::Editing; }, 30));
    EXPECT_EQ(editor->doc->number(), 2);
    EXPECT_FALSE(editor->quitOnExit);
    EXPECT_FALSE(game.walker()->CanInput);

    editor->Exit();
    EXPECT_TRUE(game.WaitForLevelStart());
    EXPECT_EQ(engine::GameObject::Find(LevelEditor::kName), nullptr);
    EXPECT_EQ(GameManager::Instance().Player.CurLevelID, 2);
}

}  // namespace
}  // namespace stompwalk::test
