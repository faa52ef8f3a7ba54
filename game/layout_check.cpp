/*
 * Runs the game once in Chinese and once in English, opens panels in turn and reports texts,
 * buttons and icons that overlap, are cut or leave their place. CheckLanguage drives a Runtime
 * frame by frame; at each stop it makes one Screen per window shape, which first collects the
 * drawn graphics and then compares them. Positions are in units of the 720 x 1280 canvas, and the
 * shape adds the scale and the visible area around it. Both runs share one Findings, so a repeated
 * fault only gains another place. RunLayoutCheck prints the result and returns 0 or 1.
 */
#include "game/layout_check.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/text_ids.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_assets.h"
#include "engine/render/text_metrics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_pointer.h"
#include "game/boot.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "ui/top_bar_panel.h"

namespace stompwalk {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kCanvas{720.0f, 1280.0f};
// Canvas units a box may pass another by before it counts: the rounding of a measured text.
constexpr float kSlack = 1.0f;

// An upright rectangle with y growing upwards. The two tests lean the same way: Inside forgives an
// excess of kSlack and Overlaps ignores a shared strip up to kSlack, so rounding does not become a
// finding.
struct Box {
    Vector2 min{0.0f};
    Vector2 max{0.0f};
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Inside(const Box& outer) const {
        return min.x >= outer.min.x - kSlack && min.y >= outer.min.y - kSlack &&
               max.x <= outer.max.x + kSlack && max.y <= outer.max.y + kSlack;
    }
    // Both axes must share more than kSlack. Spans 0..100 and 99..200 share exactly 1 and do not
    // overlap; 0..100 and 98..200 share 2 and do.
    bool Overlaps(const Box& other) const {
        return std::min(max.x, other.max.x) - std::max(min.x, other.min.x) > kSlack &&
               std::min(max.y, other.max.y) - std::max(min.y, other.min.y) > kSlack;
    }
};

const Box kCanvasBox{Vector2(0.0f), kCanvas};

std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(v));
    return buffer;
}
std::string Size(float w, float h) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f x %.0f", static_cast<double>(w), static_cast<double>(h));
    return buffer;
}
std::string Size(const Box& b) {
    return Size(b.width(), b.height());
}
std::string At(const Box& b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.0f..%.0f x %.0f..%.0f", static_cast<double>(b.min.x),
                  static_cast<double>(b.max.x), static_cast<double>(b.min.y), static_cast<double>(b.max.y));
    return buffer;
}

// World coordinates are compared directly with kCanvasBox, so they are taken to be canvas units.
Box WorldBox(const engine::RectTransform& r) {
    const engine::Rect w = r.worldRect();
    return {w.min, w.max()};
}

// An object counts as its own ancestor here. Check relies on that for two elements made from the
// same object.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = b; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// A text under "bg" in a panel gives "bg/Text"; the panel's own object gives ".". The panel's name
// is left out because findings carry it separately.
std::string PathBelow(const GameObject* root, const GameObject* obj) {
    std::string path;
    for (const GameObject* o = obj; o && o != root; o = o->parent())
        path = path.empty() ? o->name : o->name + "/" + path;
    return path.empty() ? "." : path;
}

// What a finding is kept under: the same fault in several shapes and languages is one line.
using FindingKey = std::tuple<std::string, std::string, std::string>;

// Collects findings without repeats and in the order they were first seen. The map finds a known
// key, and order_ remembers the sequence that the sorted map would lose.
class Findings {
  public:
    void Add(const std::string& panel, const std::string& path, const std::string& kind,
             const std::string& what, const std::string& where) {
        auto [it, added] = byKey_.try_emplace({panel, path, kind});
        // Only the first report sets the wording, so the sizes in a line belong to the first place
        // listed. Later reports of the same key add their place, once each.
        if (added) {
            it->second = {panel, path, what, {}};
            order_.push_back(it->first);
        }
        auto& places = it->second.where;
        if (std::find(places.begin(), places.end(), where) == places.end()) places.push_back(where);
    }
    std::vector<LayoutFinding> Take() const {
        std::vector<LayoutFinding> out;
        for (const FindingKey& key : order_)
            out.push_back(byKey_.at(key));
        return out;
    }

  private:
    std::map<FindingKey, LayoutFinding> byKey_;
    std::vector<FindingKey> order_;
};

enum class Kind { Text, Widget, Icon };

// A text, a widget or an icon on screen: what it is, where it belongs and the box it takes.
struct Element {
    // The kind decides the tests: only widgets are checked for being partly covered, and only a
    // pair of icons can be a backdrop.
    Kind kind;
    GameObject* obj = nullptr;
    GameObject* panel = nullptr;
    std::string panelName;
    std::string path;
    Box box;
    // Running number over the canvases in draw order; the higher one is drawn on top. Covered and
    // PartlyCovered depend on it.
    int order = 0;
};

// An icon: a picture that means something (a star, a heart, a block or shoe), as opposed to a plate.
bool IsIcon(engine::RenderAssets& assets, const engine::Image& image) {
    // The order matters: GetSprite is asked only for a name that HasSprite has confirmed.
    if (image.sprite.empty() || !assets.HasSprite(image.sprite)) return false;
    using engine::SpriteShape;
    switch (assets.GetSprite(image.sprite)->shape) {
        case SpriteShape::Star:
        case SpriteShape::Heart:
        case SpriteShape::Diamond:
        case SpriteShape::Face:
            return true;
        default:
            // rfind with position 0 tests the start of the name only, so a sprite with "UIItem"
            // further in does not match.
            return image.sprite.rfind("UIBlock", 0) == 0 || image.sprite.rfind("UIShoe", 0) == 0 ||
                   image.sprite.rfind("UIItem", 0) == 0;
    }
}

// One look at what is on screen now, for one window shape.
class Screen {
  public:
    Screen(engine::Runtime& rt, const WindowShape& shape, std::string where, Findings& findings)
        : rt_(rt), where_(std::move(where)), findings_(findings) {
        // The smaller ratio makes the whole canvas fit, and the longer side of the window shows
        // extra space evenly at both ends. For 1280 x 800 the scale is min(1.78, 0.625) = 0.625,
        // the window shows 2048 x 1280 units, and visible_ runs from -664 to 1384 across.
        scale_ = std::min(shape.size.x / kCanvas.x, shape.size.y / kCanvas.y);
        const Vector2 seen = shape.size / scale_;
        visible_ = {(kCanvas - seen) * 0.5f, (kCanvas + seen) * 0.5f};
    }

    // Collect has to finish first: whether an element is covered depends on pictures drawn after
    // it. The vectors are not cleared, so a Screen serves for one Check.
    void Check() {
        Collect();
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (Covered(elements_[i])) continue;
            for (std::size_t j = i + 1; j < elements_.size(); ++j) {
                const Element& a = elements_[i];
                const Element& b = elements_[j];
                // Left out are elements the player cannot see or reach, an object together with
                // its own descendants (a button and its label), and an icon lying on its backdrop.
                // Elements are in draw order, so `b` is never drawn before `a`.
                if (Covered(b) || IsAncestor(a.obj, b.obj) || IsAncestor(b.obj, a.obj) || Backdrop(a, b))
                    continue;
                if (!a.box.Overlaps(b.box)) continue;
                // The other element is part of the key, so one text that overlaps two buttons
                // gives two findings. Its panel is named only when it differs.
                const std::string other = (b.panel == a.panel ? "" : b.panelName + ": ") + b.path;
                findings_.Add(a.panelName, a.path, "overlap " + other,
                              Name(a.kind) + " " + At(a.box) + " overlaps the " + Name(b.kind) + " " + other +
                                  " " + At(b.box),
                              where_);
            }
            PartlyCovered(elements_[i]);
        }
    }

  private:
    // A button that shows only in part from under an opaque picture of a panel drawn over it: it looks cut,
    // and a tap on what shows of it may land on the picture.
    void PartlyCovered(const Element& e) {
        // Check calls this only for elements that are not Covered. A picture of the same panel is
        // not held against a button, and neither is a picture that hides it entirely.
        if (e.kind != Kind::Widget) return;
        for (const Element& picture : pictures_)
            if (picture.order > e.order && picture.panel != e.panel && picture.box.Overlaps(e.box) &&
                !e.box.Inside(picture.box))
                findings_.Add(e.panelName, e.path, "cut by " + picture.panelName + picture.path,
                              "button " + At(e.box) + " is partly under " + picture.panelName + ": " +
                                  picture.path + " " + At(picture.box),
                              where_);
    }

    static std::string Name(Kind kind) {
        return kind == Kind::Text ? "text" : kind == Kind::Widget ? "button" : "icon";
    }

    // The object right below a root canvas that holds `obj` (its panel), or null.
    static GameObject* PanelOf(GameObject* obj, const engine::Canvas*& canvas) {
        // Climbs until the parent is a canvas without a parent of its own, so nested canvases are
        // passed over. A graphic on the root canvas itself has no panel, and Collect skips it.
        for (GameObject* o = obj; o; o = o->parent()) {
            GameObject* up = o->parent();
            if (up && up->GetComponent<engine::Canvas>() && !up->parent()) {
                canvas = up->GetComponent<engine::Canvas>();
                return o;
            }
        }
        return nullptr;
    }

    // Sorts the graphics into three lists: elements_ to compare, pictures_ that can hide things,
    // and modal_ for panels with a picture that fills the canvas and takes taps. Faults that need
    // only one graphic are reported on the way.
    void Collect() {
        auto& assets = rt_.Get<engine::RenderAssets>();
        std::vector<engine::Graphic*> graphics;
        int order = 0;
        for (engine::Canvas* canvas : rt_.Get<engine::UIPointer>().CanvasesInDrawOrder()) {
            canvas->GraphicsInDrawOrder(graphics);
            for (engine::Graphic* g : graphics) {
                const engine::Canvas* root = nullptr;
                GameObject* panel = PanelOf(g->gameObject, root);
                engine::RectTransform* rect = g->rectTransform();
                if (!panel || !rect) continue;
                // Panels of "UICanvas" go by their own name. Others get their canvas in front, so
                // that equal panel names on two canvases stay apart.
                const std::string panelName = root->gameObject->name == "UICanvas"
                                                  ? panel->name
                                                  : root->gameObject->name + "/" + panel->name;
                const std::string path = PathBelow(panel, g->gameObject);
                const Box box = WorldBox(*rect);
                if (box.width() < kSlack || box.height() < kSlack) continue;
                ++order;
                const float alpha = g->DrawColor().a;
                // Noted before the alpha test below, because a fully clear picture over the whole
                // canvas takes taps as well.
                if (g->raycastTarget && kCanvasBox.Inside(box)) modal_.push_back(panel);
                if (g->raycastTarget && engine::CanvasGroup::BlocksRaycastsAt(g->gameObject) &&
                    !box.Inside(kCanvasBox))
                    findings_.Add(panelName, path, "tap outside", "takes taps outside the canvas: " + At(box),
                                  where_);
                // A widget counts where it takes taps, also through a clear picture (a round toggle).
                if (Widget(*g))
                    elements_.push_back({Kind::Widget, g->gameObject, panel, panelName, path, box, order});
                // From here on only what can be seen counts, so a clear graphic is neither
                // measured nor used as a cover.
                if (alpha <= 0.01f) continue;
                Box drawn = box;
                if (auto* text = dynamic_cast<engine::Text*>(g)) {
                    if (text->text.empty()) continue;
                    if (!MeasureText(*text, *rect, panelName, path, drawn)) continue;
                    elements_.push_back({Kind::Text, g->gameObject, panel, panelName, path, drawn, order});
                } else if (auto* image = dynamic_cast<engine::Image*>(g)) {
                    // Half opaque is enough to count as hiding what lies behind; a fainter picture
                    // can still be an icon.
                    if (alpha >= 0.5f)
                        pictures_.push_back({Kind::Icon, g->gameObject, panel, panelName, path, box, order});
                    if (!Widget(*g) && IsIcon(assets, *image))
                        elements_.push_back({Kind::Icon, g->gameObject, panel, panelName, path, box, order});
                }
                // For a text this is the measured extent, not its rect, so a wide rect with a
                // short text in it is not reported.
                BesideTheCanvas(panelName, path, drawn);
            }
        }
    }

    // The picture a widget takes the pointer on.
    static bool Widget(const engine::Graphic& g) {
        // Texts are excepted so that a text on the selectable's own object is handled as a text
        // and gets measured.
        auto* widget = g.gameObject->GetComponent<engine::Selectable>();
        return widget && widget->enabled() && g.raycastTarget && !dynamic_cast<const engine::Text*>(&g);
    }

    // What a window of this shape shows of a box outside the canvas.
    void BesideTheCanvas(const std::string& panel, const std::string& path, const Box& box) {
        if (box.Inside(kCanvasBox)) return;
        // Clips the box to what the window shows. A box from 700 to 800 across is cut at 720 in
        // the 9:16 shape and raises nothing, while the wide shape shows it up to 800 and reports
        // it.
        const Box seen{{std::max(box.min.x, visible_.min.x), std::max(box.min.y, visible_.min.y)},
                       {std::min(box.max.x, visible_.max.x), std::min(box.max.y, visible_.max.y)}};
        if (seen.width() <= kSlack || seen.height() <= kSlack || seen.Inside(kCanvasBox)) return;
        findings_.Add(panel, path, "beside",
                      "is drawn beside the canvas where the window shows it: " + At(box), where_);
    }

    // Measures `text` as the renderer draws it at this shape's scale; `drawn` gets its box. False when there
    // is nothing to measure.
    bool MeasureText(const engine::Text& text, const engine::RectTransform& rect, const std::string& panel,
                     const std::string& path, Box& drawn) {
        const Box box = WorldBox(rect);
        const Vector2 local = rect.size();
        if (local.y <= 0.0f) return false;
        // World height over local height gives the scaling the text gets from its parents. The
        // test above keeps a rect without height from dividing by zero.
        const float zoom = box.height() / local.y;
        // Measuring happens in whole window pixels and the result is divided back by scale_. At
        // 0.625 a size of 40 becomes 25 pixels, and a rect 200 wide wraps at 125. The rounding
        // differs between shapes, so the same text may break into other lines in each.
        const int pixels = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * zoom * scale_));
        const int wrap = static_cast<int>(std::lround(box.width() * scale_));
        const std::optional<engine::TextExtent> extent = engine::MeasureText(text.text, pixels, wrap);
        if (!extent) return false;
        const float w = static_cast<float>(extent->width) / scale_;
        const float h = static_cast<float>(extent->height) / scale_;
        // Relies on the anchors being numbered row by row from the upper left, three to a row:
        // value 5 gives column 2 and row 1, right and middle. The text box is then placed in the
        // rect accordingly, with row 0 against the top edge.
        const int a = static_cast<int>(text.alignment);
        const int column = a % 3, row = a / 3;
        const float x = column == 0   ? box.min.x
                        : column == 1 ? (box.min.x + box.max.x - w) * 0.5f
                                      : box.max.x - w;
        const float y = row == 0 ? box.max.y - h : row == 1 ? (box.min.y + box.max.y - h) * 0.5f : box.min.y;
        drawn = {{x, y}, {x + w, y + h}};
        const std::string quoted = "\"" + text.text + "\"";
        // Too tall and too wide have separate keys, so one text can give both findings.
        if (h > box.height() + kSlack)
            findings_.Add(panel, path, "taller",
                          quoted + " is " + Size(w, h) + " in " + std::to_string(extent->lines) +
                              " lines, taller than its rect " + Size(box),
                          where_);
        if (w > box.width() + kSlack)
            findings_.Add(panel, path, "wider",
                          quoted + " is " + Size(w, h) + ", wider than its rect " + Size(box), where_);
        CutWords(text.text, pixels, wrap, panel, path, box);
        InsideItsButton(text, drawn, panel, path);
        return true;
    }

    // A word wider than the rect is cut by the wrapping ("Vibrati" over "on").
    void CutWords(const std::string& s, int pixels, int wrap, const std::string& panel,
                  const std::string& path, const Box& box) {
        std::istringstream words(s);
        for (std::string word; words >> word;) {
            // Words without a letter, such as figures, are skipped. So are purely Chinese ones, as
            // isalpha rejects their bytes in the C locale. The cast is needed because isalpha is
            // undefined for negative values.
            if (std::none_of(word.begin(), word.end(),
                             [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                continue;
            // Each word is measured alone and unwrapped, and compared in window pixels like
            // `wrap`; only the message converts back to canvas units.
            const std::optional<int> width = engine::MeasureLine(word, pixels);
            if (width && *width > wrap)
                findings_.Add(panel, path, "cut " + word,
                              "the word \"" + word + "\" (" + Number(static_cast<float>(*width) / scale_) +
                                  " wide) is cut: its rect is " + Size(box),
                              where_);
        }
    }

    // A button's label stays inside the button's own picture, inside the round of a round one; a toggle's
    // label inside its highlight.
    void InsideItsButton(const engine::Text& text, const Box& drawn, const std::string& panel,
                         const std::string& path) {
        auto* widget = text.gameObject->GetComponentInParent<engine::Selectable>();
        if (!widget) return;
        engine::Graphic* graphic = widget->targetGraphic();
        // For a toggle with a highlight, that highlight is the frame to stay in, not the picture
        // that takes the taps.
        if (auto* toggle = dynamic_cast<engine::Toggle*>(widget); toggle && toggle->graphic())
            graphic = toggle->graphic();
        auto* picture = dynamic_cast<engine::Image*>(graphic);
        if (!picture || !picture->rectTransform() || !text.rectTransform()) return;
        const Box shape = WorldBox(*picture->rectTransform());
        // A caption set beside or under its button is not inside it.
        const Box own = WorldBox(*text.rectTransform());
        // The middle of the text's rect decides whether the caption belongs in the picture. A box
        // of no size at that point is enough for the test.
        const Vector2 middle = (own.min + own.max) * 0.5f;
        if (!Box{middle, middle}.Inside(shape)) return;
        auto& assets = rt_.Get<engine::RenderAssets>();
        const bool round = assets.HasSprite(picture->sprite) &&
                           assets.GetSprite(picture->sprite)->shape == engine::SpriteShape::Circle;
        bool inside = drawn.Inside(shape);
        if (round && inside) {
            // The label fits a round picture when its four corners lie within the ellipse x² + y²
            // <= 1, scaled by the half sizes plus kSlack. On a circle 100 wide the radius is 51: a
            // centred label of 80 x 20 gives (40² + 10²) / 51² = 0.65 and fits, one of 80 x 80
            // gives 1.23 and does not.
            const Vector2 c = (shape.min + shape.max) * 0.5f;
            const Vector2 r = (shape.max - shape.min) * 0.5f + Vector2(kSlack);
            for (Vector2 p : {drawn.min, drawn.max, Vector2(drawn.min.x, drawn.max.y),
                              Vector2(drawn.max.x, drawn.min.y)}) {
                const Vector2 d = (p - c) / r;
                inside = inside && d.x * d.x + d.y * d.y <= 1.0f;
            }
        }
        if (!inside)
            findings_.Add(panel, path, "outside its button",
                          "\"" + text.text + "\" (" + Size(drawn) + ") reaches out of " +
                              (round ? "the round " : "") +
                              PathBelow(widget->gameObject, picture->gameObject) + " of its button (" +
                              Size(shape) + ")",
                          where_);
    }

    // Hidden behind an opaque picture (a dimmer, a card) of a panel drawn later that takes every tap: not
    // what the player sees or reaches. A panel that lets taps through (the top bar's drop-down) covers
    // nothing: what it lies over is still the screen the player plays on.
    bool Covered(const Element& e) const {
        // A single picture has to hide the whole element; two that hide half each do not count.
        // The picture and the one that takes the taps may be different ones of the same panel.
        return std::any_of(pictures_.begin(), pictures_.end(), [&](const Element& cover) {
            return cover.order > e.order && cover.panel != e.panel && e.box.Inside(cover.box) &&
                   std::find(modal_.begin(), modal_.end(), cover.panel) != modal_.end();
        });
    }

    // An icon wholly behind another (a glow, a halo, a ring round a picture) is its backdrop.
    static bool Backdrop(const Element& a, const Element& b) {
        // The order of the arguments counts: `a` is the one drawn first, so a small icon behind a
        // larger one is still reported.
        return a.kind == Kind::Icon && b.kind == Kind::Icon && b.box.Inside(a.box);
    }

    engine::Runtime& rt_;
    std::string where_;
    Findings& findings_;
    float scale_ = 1.0f;
    Box visible_;
    std::vector<Element> elements_;
    std::vector<Element> pictures_;
    std::vector<const GameObject*> modal_;
};

// The process number keeps parallel runs apart and the counter separates the calls within one run.
// Whatever an earlier process with the same number left there is removed, so the game starts with
// an empty data folder.
std::filesystem::path TempFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("stompwalk-layout-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

BasePanel* Panel(UIPanelType type) {
    return UIManager::Instance().FindPanel(type);
}

// A panel that was never made and one that is hidden, by itself or by a parent, both count as not
// open.
bool IsOpen(UIPanelType type) {
    BasePanel* p = Panel(type);
    return p && p->gameObject->activeInHierarchy();
}

// The game in one language, played to the menu of level 1, then every panel opened in turn.
void CheckLanguage(const std::filesystem::path& assets, LanguageID language, Findings& findings) {
    const std::filesystem::path data = TempFolder();
    {
        // The inner block ends the Runtime before its data folder is removed below.
        engine::Runtime rt(engine::Runtime::Options{.assetsRoot = assets, .dataDir = data});
        rt.log.muted = true;
        RegisterGame(rt);
        rt.Get<LanguageChoice>() = {.commandLine = language};
        const std::string tag = language == LanguageID::English ? "en" : "zh";
        // Frames have a fixed length of a thirtieth of a second, so step(30) is one second of game
        // time however fast the check runs.
        const auto step = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                rt.Frame(1.0f / 30.0f);
        };
        // No frame passes between the shapes: the same state of the screen is judged three times,
        // with another scale and visible area.
        const auto look = [&](const char* what) {
            (void)what;
            for (const WindowShape& shape : LayoutShapes()) {
                Screen screen(rt, shape, tag + " " + shape.name, findings);
                screen.Check();
            }
        };
        if (!rt.Boot()) {
            findings.Add("Boot", ".", "boot", "the game does not boot", tag);
            return;
        }
        // Waits up to 900 frames, thirty seconds of game time, and stops as soon as both panels
        // are open.
        for (int i = 0; i < 900 && !(IsOpen(UIPanelType::Main) && IsOpen(UIPanelType::TopBar)); ++i)
            step(1);
        if (!IsOpen(UIPanelType::Main)) {
            findings.Add("Main", ".", "menu", "the main menu does not open", tag);
            return;
        }
        step(30);
        UIManager& ui = UIManager::Instance();
        auto* top = static_cast<TopBarPanel*>(Panel(UIPanelType::TopBar));
        look("menu");
        top->btnSetting_OnClick();
        look("menu, settings");
        top->autoClose();

        ui.ShowPanel(UIPanelType::SkinBag, 109);
        step(2);
        if (BasePanel* bag = Panel(UIPanelType::SkinBag))
            for (const char* tab : {"tabShoe", "tabFoot", "tabLine", "tabStar"})
                if (engine::Transform* t = bag->transform->Find(std::string("bg/Tabs/") + tab)) {
                    // Two frames follow the switch before the look, so the tab's content has had
                    // updates to take its place.
                    t->gameObject->GetComponent<engine::Toggle>()->SetIsOn(true);
                    step(2);
                    look(tab);
                }
        ui.HidePanel(UIPanelType::SkinBag);
        ui.ShowPanel(UIPanelType::Main, 105);
        step(2);

        // The progress panel replaces the main menu and is not hidden again here, so the popups
        // below are judged on top of it.
        ui.HidePanel(UIPanelType::Main);
        ui.ShowPanel(UIPanelType::Progress, 106);
        step(2);
        look("hud");
        top->btnSetting_OnClick();
        look("hud, settings");
        top->autoClose();

        // Screens and popups over the level, each alone in front, once its opening has played.
        for (UIPanelType type : {UIPanelType::Lottery, UIPanelType::Win, UIPanelType::Loss,
                                 UIPanelType::NewSkin, UIPanelType::GiftBox, UIPanelType::NewItem,
                                 UIPanelType::Setting, UIPanelType::InputTips, UIPanelType::FPS}) {
            ui.ShowPanel(type, 120);
            // Two seconds for the opening. A panel that is not open afterwards is passed over
            // without a finding.
            step(60);
            if (IsOpen(type)) look("panel");
            ui.HidePanel(type);
            step(1);
        }
        // The loading screens at once: their next frames load a scene.
        for (UIPanelType type : {UIPanelType::Loading1, UIPanelType::Loading}) {
            ui.ShowPanel(type, 120);
            look("loading");
            ui.HidePanel(type);
        }
        // Without the SDK object or its bridge the toast, video and quit looks are left out, also
        // without a finding.
        if (SDK* sdk = SDK::Instance(); sdk && sdk->marReceive) {
            MarReceive& bridge = *sdk->marReceive;
            sdk->AndroidToast(LanguageText(TextID::VideoLeft, "No reward"));
            step(2);
            look("toast");
            bridge.ShowRewardVideo();
            step(2);
            look("video");
            // Ten seconds of game time pass between the look at the video and the quit dialog.
            step(300);
            bridge.Exit();
            step(2);
            look("quit");
        }
    }
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // spoil the result.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace

// Gives "panel: path: what [zh 9:16, en wide]", with the places in the order they were found.
std::string LayoutFinding::Line() const {
    std::string places;
    for (const std::string& w : where)
        places += (places.empty() ? "" : ", ") + w;
    return panel + ": " + path + ": " + what + " [" + places + "]";
}

// In canvas units 9:16 shows exactly the canvas, "wide" adds 664 on the left and right, and "tall"
// adds 160 above and below.
const std::vector<WindowShape>& LayoutShapes() {
    static const std::vector<WindowShape> shapes = {
        {"9:16", {405.0f, 720.0f}}, {"wide", {1280.0f, 800.0f}}, {"tall", {540.0f, 1200.0f}}};
    return shapes;
}

std::vector<LayoutFinding> CheckLayout(const std::filesystem::path& assetsRoot) {
    Findings findings;
    // Without the font nothing can be measured, and a check that measured nothing found nothing.
    if (!engine::MeasureLine("Aa", 20)) {
        findings.Add("(font)", ".", "font", "the renderer's font cannot be read: no text can be measured",
                     "all");
        return findings.Take();
    }
    // Chinese comes first, so a fault found in both languages is worded with the Chinese text and
    // its sizes.
    for (LanguageID language : {LanguageID::Chinese, LanguageID::English})
        CheckLanguage(assetsRoot, language, findings);
    return findings.Take();
}

// Findings go to `out` and the summary to `err`, so the list can be piped on by itself. The return
// value is 0 without findings and 1 otherwise, which includes a font that cannot be read.
int RunLayoutCheck(const std::filesystem::path& assetsRoot, std::ostream& out, std::ostream& err) {
    const std::vector<LayoutFinding> findings = CheckLayout(assetsRoot);
    for (const LayoutFinding& f : findings)
        out << f.Line() << "\n";
    if (findings.empty()) {
        err << "stompwalk-check --layout: " << assetsRoot.string() << ": no findings\n";
        return 0;
    }
    err << "stompwalk-check --layout: " << assetsRoot.string() << ": " << findings.size()
        << (findings.size() == 1 ? " finding\n" : " findings\n");
    return 1;
}

}  // namespace stompwalk
