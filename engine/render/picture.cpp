/*
 * Draws models into an RGBA picture on the CPU, with a parallel projection and a depth buffer.
 * DrawPicture first turns each mesh part into a shape, a matrix and a shading, then measures what
 * the eye sees of them all, and only then can it scale and draw them. Raster holds the depth and
 * colour of a grid several times finer than the picture; for each visible sample, Paint picks the
 * surface colour and Light shades it. Resolve finally averages the samples into pixels.
 */
#include "engine/render/picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gpu_state.h"
#include "engine/render/shape_mesh.h"

namespace engine {
namespace {

// A triangle's corner as the rasterizer needs it: on the sample grid (x right, y down, z away), with what
// the shading reads.
struct Corner {
    // x and y are in samples, but z stays in world units along the view, since it is only compared
    // with other depths.
    Vector3 screen;
    Vector3 normal;
    // The shape's own coordinates, before the part's size is applied, so patterns read from it
    // stretch with the part.
    Vector3 local;
    Vector3 world;
};

struct Shading {
    Vector4 color;
    Vector3 second;
    MeshPattern pattern;
    // World height above which samples are left out.
    float clipAbove;
};

// floor, not truncation, keeps the period unbroken below zero: -0.25 gives 0.75.
float Fract(float v) {
    return v - std::floor(v);
}

// 0 then 1 with a period of 1, as the renderer's bands (the samples smooth the edge).
float Band(float s) {
    // Gives 1 within a quarter of a whole number and 0 around the halves: 0.1 and 0.9 give 1, 0.5
    // gives 0.
    return std::abs(Fract(s) - 0.5f) * 2.0f > 0.5f ? 1.0f : 0.0f;
}

// An exclusive or: 1 where exactly one of the two bands is 1.
float Checker(float x, float y) {
    const float a = Band(x), b = Band(y);
    return a + b - 2.0f * a * b;
}

Vector3 Paint(const Shading& s, const Vector3& local, const Vector3& world) {
    const Vector3 base(s.color), second = s.second;
    switch (s.pattern) {
        case MeshPattern::Stripes:
            return glm::mix(base, second, Band((world.x + world.z) * 1.5f));
        case MeshPattern::Checker:
            // Repeats every half unit, so a square is a quarter unit wide; Tiles below is the same
            // with squares one unit wide.
            return glm::mix(base, second, Checker(world.x * 2.0f, world.z * 2.0f));
        case MeshPattern::Tiles:
            return glm::mix(base, second, Checker(world.x * 0.5f, world.z * 0.5f));
        case MeshPattern::Sparkle:
            // The eighth power narrows each peak to a small spot: a sine of 0.5 adds almost
            // nothing. Without the max, the negative half of the wave would make spots too.
            return base + Vector3(0.35f) *
                              std::pow(std::max(std::sin(glm::dot(world, {7.0f, 5.0f, 3.0f})), 0.0f), 8.0f);
        case MeshPattern::Dots: {
            // Position from the middle of a cell a third of a unit wide; a ball of radius 0.26
            // cells around it takes the second colour.
            const Vector3 cell(Fract(local.x * 3.0f) - 0.5f, Fract(local.y * 3.0f) - 0.5f,
                               Fract(local.z * 3.0f) - 0.5f);
            return glm::length(cell) < 0.26f ? second : base;
        }
        case MeshPattern::Bands:
            return glm::mix(base, second, Band(local.y * 2.2f));
        case MeshPattern::Sock: {
            // Darkens a strip from -4.42 to -4.18 by a quarter, inside the part below -4 that
            // takes the second colour.
            const float rib = std::abs(local.y + 4.3f) <= 0.12f ? 1.0f : 0.0f;
            return local.y < -4.0f ? second * (1.0f - 0.25f * rib) : base;
        }
        case MeshPattern::Halves:
            // The seam at z = 0 is a short blend, from about -0.083 to 0.083.
            return glm::mix(base, second, std::clamp(local.z * 6.0f + 0.5f, 0.0f, 1.0f));
        case MeshPattern::Checks:
            // Adding y to both coordinates makes the squares change with height too; without it
            // upright sides would show only vertical stripes.
            return glm::mix(base, second,
                            Checker(local.x * 2.5f + local.y * 2.5f, local.z * 2.5f + local.y * 2.5f));
        case MeshPattern::Lanes:
            return glm::mix(base, second, Band(world.z * 0.25f) * 0.85f);
        default:
            return base;
    }
}

// The renderer's light, without shadows or fog: a sky and ground ambient, the sun, a rim and a glint.
Vector3 Light(const Vector3& base, Vector3 n, const Vector3& light) {
    // The eye looks along +z: a face seen from it points toward -z.
    if (n.z > 0.0f) n = -n;
    // The normal and the light are both in the eye's axes here, so up and down in the ambient mean
    // up and down in the picture.
    const float lambert = std::max(glm::dot(n, light), 0.0f);
    const Vector3 sky(0.78f, 0.82f, 0.9f), ground(0.42f, 0.4f, 0.42f);
    Vector3 lit =
        base * (glm::mix(ground, sky, 0.5f + 0.5f * n.y) + Vector3(1.0f, 0.96f, 0.88f) * 0.55f * lambert);
    // 0 for a face square to the eye, 1 at the outline; the cube below keeps the rim narrow.
    const float edge = 1.0f - std::max(-n.z, 0.0f);
    lit += sky * (edge * edge * edge * 0.3f);
    // Reflection is the same for n and -n, so the lambert test is what keeps the glint off faces
    // turned from the sun.
    const Vector3 r = glm::reflect(-light, n);
    lit += Vector3(0.2f) * std::pow(std::max(-r.z, 0.0f), 24.0f) * (lambert > 0.0f ? 1.0f : 0.0f);
    return glm::clamp(lit, Vector3(0.0f), Vector3(1.0f));
}

// Twice the signed area of a, b and the point; the sign tells which side of the edge a to b the
// point is on.
float Edge(const Vector3& a, const Vector3& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

class Raster {
  public:
    Raster(int width, int height)
        : width_(width),
          height_(height),
          depth_(std::size_t(width) * height, std::numeric_limits<float>::max()),
          color_(std::size_t(width) * height, Vector4(0.0f)) {}

    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Shading& s, const Vector3& light) {
        const float area = Edge(a.screen, b.screen, c.screen.x, c.screen.y);
        // A triangle seen edge-on covers no sample, and its area would be a divisor near zero.
        if (std::abs(area) < 1e-9f) return;
        // The bounds are cut to the grid, which keeps the index below in range; a triangle wholly
        // outside leaves an empty loop.
        const int x0 = std::max(0, int(std::floor(std::min({a.screen.x, b.screen.x, c.screen.x}))));
        const int x1 = std::min(width_ - 1, int(std::ceil(std::max({a.screen.x, b.screen.x, c.screen.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.screen.y, b.screen.y, c.screen.y}))));
        const int y1 = std::min(height_ - 1, int(std::ceil(std::max({a.screen.y, b.screen.y, c.screen.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Each weight is the area opposite its corner over the whole. Dividing by the
                // signed area makes inside weights positive for either winding, so no face is
                // culled.
                const float wa = Edge(b.screen, c.screen, px, py) / area;
                const float wb = Edge(c.screen, a.screen, px, py) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                // Plain blending is exact for depth and position because the projection is
                // parallel.
                const float z = wa * a.screen.z + wb * b.screen.z + wc * c.screen.z;
                const std::size_t i = std::size_t(y) * width_ + x;
                if (z >= depth_[i]) continue;
                const Vector3 world = wa * a.world + wb * b.world + wc * c.world;
                // Tested before the depth is written, so a part cut away does not hide what lies
                // behind it.
                if (world.y > s.clipAbove) continue;
                depth_[i] = z;
                const Vector3 local = wa * a.local + wb * b.local + wc * c.local;
                // The tiny addition keeps the length off zero where the corner normals cancel out.
                const Vector3 n =
                    glm::normalize(wa * a.normal + wb * b.normal + wc * c.normal + Vector3(1e-9f));
                color_[i] = Vector4(Light(Paint(s, local, world), n, light), 1.0f);
            }
        }
    }

    // Each pixel the mean of its samples², premultiplied.
    Picture Resolve(int samples) const {
        Picture p{.width = width_ / samples, .height = height_ / samples};
        p.rgba.resize(std::size_t(p.width) * p.height * 4);
        const float n = float(samples * samples);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                Vector4 sum(0.0f);
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                        sum += color_[std::size_t(y * samples + sy) * width_ + x * samples + sx];
                // Uncovered samples are zero in colour and alpha alike, which is what
                // premultiplies the result: 4 of 9 covered gives alpha 0.444, stored as 113.
                const Vector4 mean = sum / n;
                std::uint8_t* out = &p.rgba[(std::size_t(y) * p.width + x) * 4];
                for (int k = 0; k < 4; ++k)
                    out[k] = std::uint8_t(std::lround(std::clamp(mean[k], 0.0f, 1.0f) * 255.0f));
            }
        }
        return p;
    }

  private:
    int width_, height_;
    std::vector<float> depth_;
    std::vector<Vector4> color_;
};

struct Placed {
    // Borrowed, from the model's part or from the primitives map, so both must outlive the
    // drawing.
    const ShapeMesh* shape;
    Matrix4 model;
    Shading shading;
};

}  // namespace

Picture DrawPicture(const std::vector<PictureModel>& models, const PictureCamera& camera) {
    const int samples = std::max(1, camera.samples);
    const int W = std::max(1, camera.width) * samples, H = std::max(1, camera.height) * samples;
    // The eye's axes: x right, y up, z along its view.
    const Vector3 f = glm::normalize(camera.forward);
    // camera.up need not be square to forward, but must not be parallel to it, or the cross
    // product has no direction.
    const Vector3 right = glm::normalize(glm::cross(camera.up, f));
    const Vector3 up = glm::cross(f, right);
    // The axes are orthonormal, so the transpose is the inverse and turns world into eye
    // coordinates.
    const glm::mat3 toEye = glm::transpose(glm::mat3(right, up, f));

    // placed keeps pointers to these meshes while more are added; a std::map never moves its
    // elements, which a vector would.
    std::map<std::pair<int, int>, ShapeMesh> primitives;
    std::vector<Placed> placed;
    for (const PictureModel& m : models) {
        if (!m.mesh) continue;
        for (const MeshPart& part : m.mesh->parts) {
            const ShapeMesh* shape = nullptr;
            if (part.shape == MeshShape::Surface) {
                shape = part.surface.get();
            } else {
                const float ratio = ShapeRatio(part.shape, part.size);
                // Parts whose ratios round to the same step share one mesh, built with the ratio
                // of the first.
                const auto key = std::make_pair(int(part.shape), int(std::lround(ratio * kShapeRatioSteps)));
                auto it = primitives.find(key);
                if (it == primitives.end())
                    it = primitives.emplace(key, BuildShapeMesh(part.shape, ratio)).first;
                shape = &it->second;
            }
            if (!shape) continue;
            const Matrix4 model = m.world * glm::translate(Matrix4(1.0f), part.offset) *
                                  glm::mat4_cast(Euler(part.rotation)) * glm::scale(Matrix4(1.0f), part.size);
            Shading s{.color = m.material.color * part.tint,
                      .second = Vector3(0.0f),
                      .pattern = MeshPattern::Plain,
                      .clipAbove = m.clipAbove};
            // Such a part ignores the material's colour and stays Plain.
            if (part.ownColor) {
                s.color = part.tint;
            } else {
                s.pattern = PatternOf(m.material.texture, m.material.secondColor.has_value());
                s.second =
                    m.material.secondColor ? Vector3(*m.material.secondColor) : Vector3(s.color) * 0.8f;
            }
            placed.push_back({shape, model, s});
        }
    }

    // Fit what the eye sees into the picture, centred.
    Vector2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto fit = [&](const Vector3& world) {
        const Vector2 e(toEye * world);
        lo = glm::min(lo, e);
        hi = glm::max(hi, e);
    };
    for (const Placed& p : placed) {
        const float clip = p.shading.clipAbove;
        const auto& idx = p.shape->indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const Vector3 a(p.model * Vector4(p.shape->vertices[idx[i + k]].position, 1.0f));
                // The next corner, wrapping from the third to the first, so all three edges are
                // tested against the clip.
                const Vector3 b(p.model * Vector4(p.shape->vertices[idx[i + (k + 1) % 3]].position, 1.0f));
                if (a.y <= clip) fit(a);
                // Where an edge crosses the clip, the cut edge of what is drawn.
                if ((a.y > clip) != (b.y > clip)) fit(glm::mix(a, b, (clip - a.y) / (b.y - a.y)));
            }
    }
    Raster raster(W, H);
    // hi is still below lo when everything lies above its clip; the result is then a transparent
    // picture of the full size.
    if (placed.empty() || hi.x < lo.x) return raster.Resolve(samples);
    const float margin = std::clamp(camera.margin, 0.0f, 0.45f) * float(std::min(W, H));
    const Vector2 extent = glm::max(hi - lo, Vector2(1e-6f));
    // The tighter side decides, which keeps the proportions: 400 by 200 samples, margin 20 and
    // extent 4 by 2 give min(90, 80) = 80.
    const float scale =
        std::min((float(W) - 2.0f * margin) / extent.x, (float(H) - 2.0f * margin) / extent.y);
    const Vector2 mid = (lo + hi) * 0.5f;
    const Vector3 light = glm::normalize(camera.light);

    for (const Placed& p : placed) {
        // The inverse transpose keeps normals square to the surface under uneven scaling; their
        // length is put right per sample in Triangle.
        const glm::mat3 normalToEye = toEye * glm::transpose(glm::inverse(glm::mat3(p.model)));
        std::vector<Corner> corners;
        corners.reserve(p.shape->vertices.size());
        for (const ShapeVertex& v : p.shape->vertices) {
            const Vector3 world = Vector3(p.model * Vector4(v.position, 1.0f));
            const Vector3 e = toEye * world;
            corners.push_back({.screen = {float(W) * 0.5f + (e.x - mid.x) * scale,
                                          float(H) * 0.5f - (e.y - mid.y) * scale, e.z},
                               .normal = normalToEye * v.normal,
                               .local = v.position,
                               .world = world});
        }
        const auto& idx = p.shape->indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            raster.Triangle(corners[idx[i]], corners[idx[i + 1]], corners[idx[i + 2]], p.shading, light);
    }
    return raster.Resolve(samples);
}

}  // namespace engine
