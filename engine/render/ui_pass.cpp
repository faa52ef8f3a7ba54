/*
 * Draws the canvases' graphics in draw order, as quads gathered into one batch, with the focused
 * widget's ring on top. Pictures and texts each bind a texture, so the batch is flushed around
 * them; flat shapes between them share a draw call. ShownPart gives the window's extent in canvas
 * units, both for the projection and for CanvasesHideScene, which tells whether one opaque image
 * covers the whole window. That test repeats the drawing's choice of shape and tint, so a change
 * to how images are drawn has to be made in both.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gpu_state.h"
#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer.h"

namespace engine {
namespace {

// A sprite name the content never registered still says what it is ("icon_star", "btn_round"); the
// picture then takes the image's colour alone.
gl::FlatShape GuessShape(const std::string& name) {
    std::string n = name;
    // The words below are lower case, so "Icon_Star" has to be lowered to match. The unsigned char
    // keeps bytes above 127 from reaching tolower as negative numbers, which is undefined.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // The first word found wins, so the order counts: "btn_arrow" is a Triangle because "arrow"
    // stands before "btn". Words for a button's outline come last for that reason.
    const std::pair<const char*, gl::FlatShape> words[] = {
        {"star", gl::FlatShape::Star},
        {"heart", gl::FlatShape::Heart},
        {"diamond", gl::FlatShape::Diamond},
        {"gem", gl::FlatShape::Diamond},
        {"ring", gl::FlatShape::Ring},
        {"circle", gl::FlatShape::Circle},
        {"dot", gl::FlatShape::Circle},
        {"coin", gl::FlatShape::Circle},
        {"arrow", gl::FlatShape::Triangle},
        {"triangle", gl::FlatShape::Triangle},
        {"face", gl::FlatShape::Face},
        {"emoji", gl::FlatShape::Face},
        {"round", gl::FlatShape::RoundedSquare},
        {"btn", gl::FlatShape::RoundedSquare},
        {"button", gl::FlatShape::RoundedSquare},
    };
    for (const auto& [word, shape] : words)
        if (n.find(word) != std::string::npos) return shape;
    // CanvasesHideScene counts on this too: an unregistered "panel" is a full square and can hide
    // the scene.
    return gl::FlatShape::Square;
}

// A point of the rect by its fractions across (u) and up (v), from the world corners BL, TL, TR, BR.
Vector3 At(const std::array<Vector3, 4>& c, float u, float v) {
    // Built from the rectangle's own edges, so it also holds for a turned or scaled one; (0, 0)
    // gives BL and (1, 1) gives TR.
    return c[0] + (c[3] - c[0]) * u + (c[1] - c[0]) * v;
}

// The part of the rect between the fractions `lo` and `hi`, its corners in the same order as the
// rect's: BL, TL, TR, BR.
void Quad(const std::array<Vector3, 4>& c, Vector2 lo, Vector2 hi, Vector3 out[4]) {
    out[0] = At(c, lo.x, lo.y);
    out[1] = At(c, lo.x, hi.y);
    out[2] = At(c, hi.x, hi.y);
    out[3] = At(c, hi.x, lo.y);
}

// The part of the canvas plane the window shows, in canvas units: the canvas fitted whole and centred,
// the bars beside it showing whatever reaches past its edges.
struct Shown {
    Vector2 lo, hi;
};
// Window y counts down and canvas y up, hence `size.y - origin.y`. For a 1000x800 window at scale
// 0.5 with the canvas origin at window (100, 800), `lo` is (-200, 0) and `hi` is (1800, 1600).
Shown ShownPart(Vector2 size) {
    const float scale = Input::ReferenceScale(size);
    const Vector2 origin = Input::ReferenceToWindow({0.0f, 0.0f}, size);
    const Vector2 lo(-origin.x / scale, -(size.y - origin.y) / scale);
    return {lo, lo + size / scale};
}

// A picture fitted whole into the rectangle and centred, whatever the rectangle's proportions; a
// silhouette is its shape alone in the image's colour. Flushes the batch before and after, since it binds
// the picture's texture.
template <class Flush>
bool AddPicture(GlRenderer::Gpu& g, const RenderAssets::PictureLook& look, const std::array<Vector3, 4>& c,
                Vector4 color, Flush& flush) {
    const Picture* picture = look.picture.get();
    // Each early return comes before the flush, so a picture that cannot be drawn leaves the batch
    // as it was and is not counted.
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    const float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
    if (w <= 0.0f || h <= 0.0f) return false;
    const float aspect = float(picture->width) / float(picture->height);
    // The side that would overflow stays at 1 and the other shrinks. A square picture in a 200x100
    // rect gets `fu` 0.5 and `fv` 1, so it spans u from 0.25 to 0.75.
    const float fu = std::min(1.0f, h * aspect / w), fv = std::min(1.0f, w / aspect / h);
    Vector3 quad[4];
    Quad(c, {(1.0f - fu) * 0.5f, (1.0f - fv) * 0.5f}, {(1.0f + fu) * 0.5f, (1.0f + fv) * 0.5f}, quad);
    flush();
    glBindTexture(GL_TEXTURE_2D, g.PictureTexture(look.picture));
    const gl::FlatShape shape = look.silhouette ? gl::FlatShape::Texture : gl::FlatShape::Picture;
    // The picture's rows go top first.
    g.batch.AddQuad(quad, {0.0f, 1.0f}, {1.0f, 0.0f}, color, Vector4(0.0f),
                    {float(int(shape)), 1.0f, 0.0f, -1.0f});
    flush();
    return true;
}

}  // namespace

// Leans towards false: whatever is not surely an opaque, upright square is passed over. One image
// has to cover the window alone; two halves that cover it together do not count.
bool GlRenderer::CanvasesHideScene(Vector2 size) const {
    const std::vector<Canvas*> canvases = rt_.Get<UIPointer>().CanvasesInDrawOrder();
    if (canvases.empty()) return false;
    RenderAssets& assets = rt_.Get<RenderAssets>();
    const Shown shown = ShownPart(size);
    // A quarter of a window pixel in canvas units, 0.5 at scale 0.5. Pixel centres lie half a
    // pixel in from the edge, so an image short by this much still covers them.
    const Vector2 slack(0.25f / Input::ReferenceScale(size));
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : canvases) {
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* graphic : graphics) {
            // A plain square image drawn opaque replaces every pixel it covers.
            auto* image = dynamic_cast<Image*>(graphic);
            RectTransform* rect = graphic->rectTransform();
            // A filled image may cover only part of its rectangle.
            if (!image || !rect || image->type != Image::Type::Simple) continue;
            Vector4 tint = graphic->DrawColor();
            // A picture keeps its proportions inside the rectangle, so it can leave margins where
            // the scene shows.
            if (assets.HasPicture(image->sprite)) continue;
            if (!image->sprite.empty()) {
                if (!assets.HasSprite(image->sprite)) {
                    if (GuessShape(image->sprite) != gl::FlatShape::Square) continue;
                } else {
                    const auto sprite = assets.GetSprite(image->sprite);
                    if (FlatShapeOf(sprite->shape) != gl::FlatShape::Square) continue;
                    // The same product DrawCanvases draws with: an opaque image over a sprite of
                    // alpha 0.5 comes to 0.5 and fails the test below.
                    tint *= sprite->color;
                }
            }
            if (tint.a < 1.0f) continue;
            // Upright (BL, TL, TR, BR) and over the centre of every pixel: a window a little off the
            // canvas's shape has bars of a fraction of a pixel, which no pixel shows.
            const std::array<Vector3, 4> c = rect->GetWorldCorners();
            if (c[0].x != c[1].x || c[2].x != c[3].x || c[0].y != c[3].y || c[1].y != c[2].y) continue;
            // A mirrored rectangle has `lo` and `hi` swapped on that axis and fails the
            // comparison, which again only leans towards false.
            const Vector2 lo(c[0]), hi(c[2]);
            if (glm::all(glm::lessThanEqual(lo, shown.lo + slack)) &&
                glm::all(glm::greaterThanEqual(hi, shown.hi - slack)))
                return true;
        }
    }
    return false;
}

void GlRenderer::DrawCanvases(Vector2 size) {
    Gpu& g = *gpu_;
    UIPointer& pointer = rt_.Get<UIPointer>();
    const std::vector<Canvas*> canvases = pointer.CanvasesInDrawOrder();
    // Returns before any GL state is touched; without a canvas no focus ring is drawn either.
    if (canvases.empty()) return;
    RenderAssets& assets = rt_.Get<RenderAssets>();

    const float scale = Input::ReferenceScale(size);
    const Shown shown = ShownPart(size);
    // Maps the shown part onto the whole viewport, bars included. Graphics with a z beyond 10000
    // either way are clipped.
    const Matrix4 proj = glm::ortho(shown.lo.x, shown.hi.x, shown.lo.y, shown.hi.y, -10000.0f, 10000.0f);

    // Draw order alone decides what lies on top, so depth is neither tested nor written.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour's factors would give 0.75. In a page, a lower alpha would
    // let the page show through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.flatProgram);
    glUniformMatrix4fv(g.flat.viewProj, 1, GL_FALSE, glm::value_ptr(proj));
    // The sampler reads unit 0, and unit 0 is made active so that the binds below land there.
    glUniform1i(g.flat.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    auto flush = [&] {
        // An empty batch is not counted as a draw call, so callers may flush freely.
        if (g.batch.empty()) return;
        g.batch.Flush();
        ++stats_.drawCalls;
    };
    // Where only a region is drawn, what lies wholly outside it is left out before it costs a draw.
    Vector2 regionLo(0.0f), regionHi(0.0f);
    // The region is in window pixels with y counted from the bottom, so the canvas origin is first
    // measured from there too. At scale 0.5 with the origin 100 pixels in, a region starting at x
    // 200 starts at canvas x 200.
    if (region_) {
        const Vector2 origin = Input::ReferenceToWindow(Vector2(0.0f), size);
        const Vector2 below(origin.x, size.y - origin.y);
        regionLo = (Vector2(float(region_->x), float(region_->y)) - below) / scale;
        regionHi = regionLo + Vector2(float(region_->width), float(region_->height)) / scale;
    }
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : canvases) {
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* graphic : graphics) {
            RectTransform* rect = graphic->rectTransform();
            if (!rect) continue;
            const Vector4 color = graphic->DrawColor();
            if (color.a <= 0.0f) continue;
            const std::array<Vector3, 4> corners = rect->GetWorldCorners();
            if (region_) {
                // The upright box round all four corners, since a turned rectangle's extremes may
                // be at any of them.
                Vector2 lo(corners[0]), hi(corners[0]);
                for (const Vector3& c : corners) {
                    lo = glm::min(lo, Vector2(c));
                    hi = glm::max(hi, Vector2(c));
                }
                // A text's glyphs may reach past its rectangle, as far as the frame's digest allows.
                if (auto* text = dynamic_cast<Text*>(graphic)) {
                    // A 100x40 text with an outline of 2 grows by 104 on the left and right and by
                    // 44 above and below.
                    const Vector2 reach = hi - lo + Vector2(text->outlineWidth + 2.0f);
                    lo -= reach;
                    hi += reach;
                }
                // Strict comparisons: a graphic that just touches the region is still drawn.
                if (glm::any(glm::lessThan(hi, regionLo)) || glm::any(glm::greaterThan(lo, regionHi)))
                    continue;
            }
            Vector3 quad[4];
            if (auto* image = dynamic_cast<Image*>(graphic)) {
                if (assets.HasPicture(image->sprite)) {
                    if (AddPicture(g, assets.GetPicture(image->sprite), corners, color, flush))
                        ++stats_.flatQuads;
                    // Also taken when AddPicture draws nothing: a registered picture never falls
                    // back to a flat shape.
                    continue;
                }
                Vector4 tint = color, detail(0.0f);
                gl::FlatShape shape = gl::FlatShape::Square;
                if (!image->sprite.empty()) {
                    if (assets.HasSprite(image->sprite)) {
                        const auto sprite = assets.GetSprite(image->sprite);
                        tint *= sprite->color;
                        detail = sprite->detailColor;
                        shape = FlatShapeOf(sprite->shape);
                    } else {
                        shape = GuessShape(image->sprite);
                    }
                }
                Vector2 lo(0.0f), hi(1.0f);
                // The shape, the filled share, then a radial fill's origin and direction. The
                // direction is 0 or 1 for a radial fill and -1 for everything else.
                Vector4 params(float(int(shape)), 1.0f, 0.0f, -1.0f);
                if (image->type == Image::Type::Filled) {
                    const float f = image->fillAmount();
                    if (f <= 0.0f) continue;
                    switch (image->fillMethod) {
                        // Origin 1 fills from the right, others from the left: at 0.25 the quad
                        // spans u from 0.75 to 1, or from 0 to 0.25.
                        case Image::FillMethod::Horizontal:
                            (image->fillOrigin == 1 ? lo.x : hi.x) = image->fillOrigin == 1 ? 1.0f - f : f;
                            break;
                        // Likewise with origin 1 at the top and others at the bottom.
                        case Image::FillMethod::Vertical:
                            (image->fillOrigin == 1 ? lo.y : hi.y) = image->fillOrigin == 1 ? 1.0f - f : f;
                            break;
                        // The quad stays whole here; the share, origin and direction go along in
                        // `params` instead.
                        case Image::FillMethod::Radial360:
                            params = {float(int(shape)), f, float(std::clamp(image->fillOrigin, 0, 3)),
                                      image->fillClockwise ? 1.0f : 0.0f};
                            break;
                    }
                }
                Quad(corners, lo, hi, quad);
                // `lo` and `hi` are the texture coordinates too, so a partly filled shape is cut
                // off rather than squeezed into the smaller quad.
                g.batch.AddQuad(quad, lo, hi, tint, detail, params);
                ++stats_.flatQuads;
            } else if (auto* text = dynamic_cast<Text*>(graphic)) {
                const Vector2 local = rect->size();
                const float worldW = glm::length(corners[3] - corners[0]);
                const float worldH = glm::length(corners[1] - corners[0]);
                if (worldW <= 0.0f || worldH <= 0.0f || local.y <= 0.0f) continue;
                // How much the transforms above the text enlarge it: its height on the canvas over
                // its own.
                const float zoom = worldH / local.y;
                // Rendered at the size it has in the window, so glyphs are not stretched: font
                // size 24 at zoom 1.5 and scale 0.5 makes 18 pixels. A text so small that this
                // rounds to 0 gets no entry and is left out.
                const int pixels = int(std::lround(float(text->fontSize) * zoom * scale));
                const int wrap = int(std::lround(worldW * scale));
                const gl::TextCache::Entry* e = g.text.Get(text->text, pixels, wrap, g.frame);
                if (!e) continue;
                // The texture's size as fractions of the rect: 100 pixels at scale 0.5 in a rect
                // 400 wide is 0.5, so centred text starts at u 0.25. A text larger than its rect
                // gives more than 1 and runs over the edge.
                const float fu = float(e->width) / scale / worldW, fv = float(e->height) / scale / worldH;
                const int a = int(text->alignment);
                // Alignments count in reading order, three to a row from the top left: 5 is column
                // 2, row 1, the middle right.
                const int column = a % 3, row = a / 3;
                const float u0 = column == 0 ? 0.0f : column == 1 ? (1.0f - fu) * 0.5f : 1.0f - fu;
                // v runs upwards, so the top row starts at 1 - `fv`. A top-aligned text with `fv`
                // 1.25 starts at -0.25 and runs out below the rect.
                const float v0 = row == 0 ? 1.0f - fv : row == 1 ? (1.0f - fv) * 0.5f : 0.0f;
                Quad(corners, {u0, v0}, {u0 + fu, v0 + fv}, quad);
                // The quads waiting in the batch are drawn before the texture changes under them.
                // The outline and the text then share one draw call.
                flush();
                glBindTexture(GL_TEXTURE_2D, e->texture);
                const Vector4 params(float(int(gl::FlatShape::Texture)), 1.0f, 0.0f, -1.0f);
                if (text->outlineWidth > 0.0f && text->outlineColor.a > 0.0f) {
                    // The glyphs again, moved round the text in eight directions, under it.
                    const Vector4 outline(Vector3(text->outlineColor), text->outlineColor.a * color.a);
                    // Steps along the rect's own edges, so the outline turns with the text; `zoom`
                    // brings its width to canvas units.
                    const Vector3 across =
                        glm::normalize(corners[3] - corners[0]) * text->outlineWidth * zoom;
                    const Vector3 up = glm::normalize(corners[1] - corners[0]) * text->outlineWidth * zoom;
                    for (int k = 0; k < 8; ++k) {
                        // Steps of 45 degrees in radians. At k = 1 the shift is 0.707 of both
                        // steps, so the diagonal copies lie as far out as the straight ones.
                        const float a = float(k) * 0.78539816f;
                        const Vector3 shift = across * std::cos(a) + up * std::sin(a);
                        Vector3 moved[4];
                        for (int i = 0; i < 4; ++i)
                            moved[i] = quad[i] + shift;
                        g.batch.AddQuad(moved, {0.0f, 1.0f}, {1.0f, 0.0f}, outline, Vector4(0.0f), params);
                    }
                }
                // The texture's rows go top first.
                g.batch.AddQuad(quad, {0.0f, 1.0f}, {1.0f, 0.0f}, color, Vector4(0.0f), params);
                flush();
                ++stats_.texts;
            }
        }
    }
    if (Selectable* focus = pointer.focused())
        if (RectTransform* rect = focus->rectTransform()) {
            // A dark band with a light one inside it, a little outside the widget, so that it shows on any
            // colour: four bars of each, at least two pixels wide however small the window.
            const std::array<Vector3, 4> c = rect->GetWorldCorners();
            const float px = 1.0f / scale;
            // In canvas units: at scale 1 the light band is 6 wide and the dark edge reaches 9; at
            // scale 0.2 a pixel is 5 units, so they become 10 and 20.
            const float gap = 4.0f, light = std::max(6.0f, 2.0f * px),
                        dark = light + std::max(3.0f, 2.0f * px);
            // Taking the smaller and larger of two opposite corners keeps the box right for a
            // mirrored widget.
            const Vector2 lo = glm::min(Vector2(c[0]), Vector2(c[2])) - gap;
            const Vector2 hi = glm::max(Vector2(c[0]), Vector2(c[2])) + gap;
            const Vector4 params(float(int(gl::FlatShape::Square)), 1.0f, 0.0f, -1.0f);
            auto bar = [&](Vector2 a, Vector2 b, Vector4 color) {
                const Vector3 q[4] = {{a.x, a.y, 0.0f}, {a.x, b.y, 0.0f}, {b.x, b.y, 0.0f}, {b.x, a.y, 0.0f}};
                g.batch.AddQuad(q, {0.0f, 0.0f}, {1.0f, 1.0f}, color, Vector4(0.0f), params);
            };
            auto ring = [&](float out, float in, Vector4 color) {
                // The bottom and top bars take the corners and the side bars fit between them. No
                // two overlap, so the translucent dark band is not blended twice anywhere.
                bar({lo.x - out, lo.y - out}, {hi.x + out, lo.y - in}, color);
                bar({lo.x - out, hi.y + in}, {hi.x + out, hi.y + out}, color);
                bar({lo.x - out, lo.y - in}, {lo.x - in, hi.y + in}, color);
                bar({hi.x + in, lo.y - in}, {hi.x + out, hi.y + in}, color);
            };
            // The dark ring fills the whole width from the gap outwards and the light one is drawn
            // over its inner part, so this order is needed for both to show.
            ring(dark, 0.0f, {0.1f, 0.1f, 0.15f, 0.9f});
            ring(light, 0.0f, {1.0f, 0.85f, 0.2f, 1.0f});
            stats_.flatQuads += 8;
        }
    // Draws what is still waiting, such as the flat shapes after the last text and the focus ring.
    flush();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth writes go back on, as clearing the depth buffer has no effect while they are masked.
    // Depth testing stays off and blending on.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
