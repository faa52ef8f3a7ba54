// The editor's canvas: the commands along the top, the palette along the bottom, the selection's fields on
// the right, and the markers drawn over the track.
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_rules.h"
#include "ui/level_loop_looks.h"

namespace stompwalk {

namespace ui = engine::ui;
using engine::Vector2;
using engine::Vector4;

namespace {

constexpr Vector4 kPanel{0.08f, 0.09f, 0.12f, 0.7f};
constexpr Vector4 kArmed{0.25f, 0.6f, 1.0f, 1.0f};
// Rows are built once and refilled for whatever is selected, so this must not be less than the
// largest number of fields a kind has. Track/Pitfall has five (length, width, period, open,
// phase); a sixth would get no row.
constexpr int kRows = 5;
// A canvas point's anchors, with the pivot in the middle: markers are placed by their centre.
constexpr ui::Anchors kPoint{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}};

// The key tool does not come from the kind table, so it is tested first. A path the table does not
// hold gives null and takes the same orange as an item.
Vector4 EntryColour(const std::string& entry) {
    if (entry == LevelEditor::kKeyTool) return looks::kGold;
    const LevelKind* kind = FindLevelKind(entry);
    return kind && kind->family == KindFamily::Track ? looks::kGreen : looks::kOrange;
}

// The colour goes on the button's own picture, the one RefreshPanel later recolours for the
// palette and Save. The caption is a child named "Text" and is restyled only when it is found.
engine::Button* Command(engine::GameObject* parent, const std::string& name, ui::Anchors anchors, Vector2 pos,
                        Vector2 size, const std::string& caption, Vector4 colour = looks::kBlue) {
    engine::Button* button = ui::MakeButton(parent, name, anchors, pos, size, caption, looks::kRounded);
    button->gameObject->GetComponent<engine::Image>()->color = colour;
    if (engine::Transform* t = button->transform->Find("Text")) {
        auto* text = t->gameObject->GetComponent<engine::Text>();
        text->color = ui::kWhite;
        text->fontSize = 22;
    }
    return button;
}

// %g drops trailing zeros and keeps six significant digits: 3.0 shows as "3" and 0.25 as "0.25",
// short enough for the narrow label between the two step buttons.
std::string RowNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// Builds the widgets once and leaves them in the editor's own members, through which ShowEditing
// and RefreshPanel later show, hide and fill them. That is why labels start empty here and why the
// markers and the stop button start hidden.
engine::GameObject* BuildLevelEditorCanvas(engine::Runtime&, LevelEditor*& out) {
    looks::RegisterSprites();
    engine::GameObject* root = ui::NewCanvas(LevelEditor::kName);
    // Over the game's panels and the publisher's, under the developer panels.
    root->GetComponent<engine::Canvas>()->sortingOrder = 1500;
    engine::DontDestroyOnLoad(root);
    LevelEditor* editor = root->AddComponent<LevelEditor>();
    out = editor;
    // The listeners keep this handle instead of the raw pointer and ask it again at the tap. When
    // get() gives null, the tap does nothing.
    engine::Handle<LevelEditor> self(editor);
    // Turns a command without arguments into a listener. Both captures are by value because the
    // listener outlives this function. Play takes arguments, so its three buttons have lambdas of
    // their own below.
    const auto call = [self](void (LevelEditor::*command)()) {
        return [self, command] {
            if (LevelEditor* e = self.get()) (e->*command)();
        };
    };

    // Drawn under everything else of the canvas, so that they never take a tap.
    editor->selection_ =
        ui::MakeImage(root, "Selection", kPoint, Vector2(0.0f), {70, 70}, looks::kRing, looks::kCyan)
            ->gameObject;
    editor->selection_->GetComponent<engine::Image>()->raycastTarget = false;
    editor->keyMarker_ =
        ui::MakeImage(root, "KeyMarker", kPoint, Vector2(0.0f), {40, 40}, looks::kDiamond, looks::kGold)
            ->gameObject;
    editor->keyMarker_->GetComponent<engine::Image>()->raycastTarget = false;
    editor->selection_->SetActive(false);
    editor->keyMarker_->SetActive(false);

    // Parent of the command bar, the palette and the side panel, so ShowEditing hides the three
    // with one SetActive. The markers and the stop button hang on the root and are switched
    // separately.
    engine::GameObject* editing = ui::MakeRect(root, "Editing", ui::kStretch, Vector2(0.0f), Vector2(0.0f));
    editor->editing_ = editing;

    // The commands.
    engine::GameObject* bar = ui::MakeRect(editing, "Commands", ui::kTopStretch, Vector2(0.0f), {0, 150});
    ui::AddImage(bar, "", kPanel);
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } commands[] = {
        {"btnUndo", "Undo", call(&LevelEditor::Undo)},
        {"btnRedo", "Redo", call(&LevelEditor::Redo)},
        {"btnSave", "Save",
         [self] {
             if (LevelEditor* e = self.get()) e->Save();
         }},
        {"btnPlay", "Play",
         [self] {
             if (LevelEditor* e = self.get()) e->Play(false, false);
         }},
        {"btnPlayHere", "Here",
         [self] {
             if (LevelEditor* e = self.get()) e->Play(true, false);
         }},
        {"btnBot", "Bot",
         [self] {
             if (LevelEditor* e = self.get()) e->Play(false, true);
         }},
    };
    // Six buttons, 92 wide, every 100 units: they start at 12, 112 and so on up to 512, and the
    // last ends at 604. A seventh would reach 704, towards Exit, which is placed from the right
    // edge.
    float x = 12.0f;
    for (const auto& c : commands) {
        engine::Button* b = Command(bar, c.name, ui::kTopLeft, {x, -10}, {92, 56}, c.caption);
        b->onClick.AddListener(c.run);
        // Kept because RefreshPanel recolours it: blue while the document has no problems, grey
        // while it has some.
        if (std::string(c.name) == "btnSave") editor->save_ = b->gameObject->GetComponent<engine::Image>();
        x += 100.0f;
    }
    Command(bar, "btnExit", ui::kTopRight, {-12, -10}, {92, 56}, "Exit", looks::kGrey)
        ->onClick.AddListener(call(&LevelEditor::Exit));
    editor->status_ = looks::Label(bar, "Status", ui::kTopLeft, {12, -76}, {696, 64}, "", 22, ui::kWhite);
    editor->status_->alignment = engine::TextAnchor::MiddleLeft;

    // The palette: every item kind, the track pieces and the key.
    engine::GameObject* palette =
        ui::MakeRect(editing, "Palette", ui::kBottomStretch, Vector2(0.0f), {0, 268});
    ui::AddImage(palette, "", kPanel);
    std::vector<std::string> entries;
    // Kinds that exist once per level are not offered for placing. The order of the table is the
    // order of the palette, with the key last.
    for (const LevelKind& kind : LevelKinds())
        if (!kind.single) entries.push_back(kind.path);
    entries.push_back(LevelEditor::kKeyTool);
    // The grid fills from the bottom left. The 28 kinds and the key make 29 entries in five rows;
    // the top row starts at 8 + 4 * 52 = 216 and ends at 262, inside the palette's 268. A 31st
    // entry would open a sixth row that ends at 314, above the palette.
    constexpr int kColumns = 6;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // "Items/Can" is labelled "Can". An entry without a slash stays whole, because npos + 1
        // wraps round to 0.
        const std::string label = entry.substr(entry.find('/') + 1);
        const float px = 8.0f + float(i % kColumns) * 118.0f;
        const float py = 8.0f + float(i / kColumns) * 52.0f;
        engine::Button* b =
            Command(palette, label, ui::kBottomLeft, {px, py}, {110, 46}, label, EntryColour(entry));
        b->onClick.AddListener([self, entry] {
            if (LevelEditor* e = self.get()) e->Arm(entry);
        });
        // The entry is stored beside its picture so that RefreshPanel can light the armed one and
        // give the others their own colour back.
        editor->palette_.emplace_back(entry, b->gameObject->GetComponent<engine::Image>());
    }

    // The selection's fields.
    engine::GameObject* side = ui::MakeRect(editing, "Panel", ui::kTopRight, {0, -150}, {236, 862});
    ui::AddImage(side, "", kPanel);
    editor->title_ = looks::Label(side, "Title", ui::kTopLeft, {10, -8}, {216, 44}, "", 24, ui::kWhite);
    for (int i = 0; i < kRows; ++i) {
        const float y = -60.0f - float(i) * 58.0f;
        engine::GameObject* row =
            ui::MakeRect(side, "Row" + std::to_string(i), ui::kTopLeft, {0, y}, {236, 52});
        LevelEditor::Row r;
        r.root = row;
        r.label = looks::Label(row, "Label", ui::kLeft, {6, 0}, {78, 48}, "", 18, ui::kWhite);
        r.minus = Command(row, "Minus", ui::kLeft, {86, 0}, {44, 48}, "-");
        r.value = looks::Label(row, "Value", ui::kLeft, {132, 0}, {56, 48}, "", 20, ui::kWhite);
        r.plus = Command(row, "Plus", ui::kLeft, {188, 0}, {44, 48}, "+");
        // The buttons remember a row, not a field. RefreshPanel writes a new key into the row when
        // another kind is selected, and the tap reads whatever key is there at that moment, so the
        // listeners never need to be replaced.
        const int index = i;
        const auto step = [self, index](int direction) {
            return [self, index, direction] {
                LevelEditor* e = self.get();
                if (e && index < int(e->rows_.size())) e->StepField(e->rows_[size_t(index)].key, direction);
            };
        };
        r.minus->onClick.AddListener(step(-1));
        r.plus->onClick.AddListener(step(1));
        editor->rows_.push_back(r);
    }
    // Just below the last row: -60 - 5 * 58 - 8 = -358. The problems start 64 lower at -422 and
    // reach down to -842, inside the panel's 862. One more row would push both down by 58.
    const float actions = -60.0f - float(kRows) * 58.0f - 8.0f;
    Command(side, "btnRotate", ui::kTopLeft, {6, actions}, {70, 52}, "Turn")
        ->onClick.AddListener(call(&LevelEditor::RotateSelected));
    Command(side, "btnDuplicate", ui::kTopLeft, {83, actions}, {70, 52}, "Copy")
        ->onClick.AddListener(call(&LevelEditor::DuplicateSelected));
    Command(side, "btnDelete", ui::kTopLeft, {160, actions}, {70, 52}, "Delete", looks::kRed)
        ->onClick.AddListener(call(&LevelEditor::DeleteSelected));
    editor->problems_ =
        looks::Label(side, "Problems", ui::kTopLeft, {8, actions - 64}, {220, 420}, "", 18, looks::kRed);
    editor->problems_->alignment = engine::TextAnchor::UpperLeft;

    // While a level plays, only the way back.
    engine::Button* stop =
        Command(root, "btnStop", ui::kTopRight, {-16, -330}, {150, 60}, "Editor", looks::kRed);
    stop->onClick.AddListener(call(&LevelEditor::Stop));
    editor->stop_ = stop->gameObject;
    stop->gameObject->SetActive(false);
    return root;
}

// The way back shows only while editing is hidden and the mode is not Waiting. Hiding takes the
// markers along, but showing does not bring them back: nothing in this method turns them on.
void LevelEditor::ShowEditing(bool show) {
    if (editing_) editing_->SetActive(show);
    if (stop_) stop_->SetActive(!show && mode != Mode::Waiting);
    if (!show) {
        if (selection_) selection_->SetActive(false);
        if (keyMarker_) keyMarker_->SetActive(false);
    }
    RefreshPanel();
}

// Brings palette, problems, status, title and rows in line with the document and the selection. It
// has to run after a change to either; without a document the widgets keep what they show.
void LevelEditor::RefreshPanel() {
    if (!doc) return;
    for (auto& [entry, image] : palette_)
        if (engine::Image* i = image.get()) i->color = entry == tool ? kArmed : EntryColour(entry);
    const std::vector<std::string> problems = doc->Problems();
    std::string text;
    for (size_t i = 0; i < problems.size() && i < 6; ++i) {
        // The cut is at the first ": ", so "a.json: rise: must be a number" shows as "rise: must
        // be a number". A text without that mark is shown whole.
        const std::string& p = problems[i];
        // The file is the level's own: only what is wrong.
        const auto colon = p.find(": ");
        text += (i ? "\n" : "") + (colon == std::string::npos ? p : p.substr(colon + 2));
    }
    // Nine problems give six lines and then "... 3 more".
    if (problems.size() > 6) text += "\n... " + std::to_string(problems.size() - 6) + " more";
    if (problems_) problems_->text = text;
    if (save_) save_->color = problems.empty() ? looks::kBlue : looks::kGrey;
    if (status_) status_->text = status + (doc->dirty() ? "  (not saved)" : "");

    std::string title = doc->levelName();
    // Stays null for the key, for no selection and for an object that is not editable. Then no row
    // counts as used and the rows are hidden below.
    const LevelKind* kind = nullptr;
    LevelDocument::Json fields = LevelDocument::Json::object();
    double y = 0.0;
    if (keySelected) {
        title = "Key";
    } else if (selected >= 0 && selected < doc->Count() && doc->Editable(selected)) {
        const auto& p = doc->Object(selected);
        kind = FindLevelKind(p["template"].get<std::string>());
        // A placement without a name of its own is titled with the name of its kind.
        title = p.value("name", kind->name);
        fields = p.value("fields", LevelDocument::Json::object());
        y = p["position"][1].get<double>();
    }
    if (title_) title_->text = title;
    // The rule functions take a plain nlohmann::json, so the document's own Json goes across as
    // text.
    const nlohmann::json plain = nlohmann::json::parse(fields.dump());
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // Row i stands for field i of the kind. A row past the end is hidden and keeps its old
        // key, which is replaced before the row is shown again.
        const bool used = kind && i < kind->fields.size();
        if (engine::GameObject* r = row.root.get()) r->SetActive(used);
        if (!used) continue;
        const FieldRule& rule = kind->fields[i];
        row.key = rule.key;
        // A field the placement leaves out shows its default: false for a flag, the rule's
        // fallback for a number. The whole of `plain` goes to the check with it, because a bound
        // may depend on another field.
        const nlohmann::json value = plain.contains(rule.key)       ? plain[rule.key]
                                     : rule.kind == FieldKind::Flag ? nlohmann::json(false)
                                                                    : nlohmann::json(rule.fallback);
        const bool bad = !FieldProblem(rule, value, plain, y).empty();
        if (row.label) row.label->text = rule.key;
        if (row.value) {
            // A flag is no number and is shown through dump() as "true" or "false".
            row.value->text = value.is_number() ? RowNumber(value.get<double>()) : value.dump();
            // Out of bounds shows red, and the save refuses it.
            row.value->color = bad ? looks::kRed : ui::kWhite;
        }
    }
}

}  // namespace stompwalk
