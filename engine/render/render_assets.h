#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/render/geometry.h"

namespace engine {

struct Picture;

// Colours are RGBA in 0..1.

// How a surface looks: one colour, optionally a second one or a named texture that the renderer paints
// (stripes, a pattern, a label); what a texture name looks like is the renderer's business.
struct Material {
    std::string name{};
    Vector4 color{1.0f};
    std::optional<Vector4> secondColor{};
    std::string texture{};
};

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Torus, Wedge, Surface };

// One primitive of a mesh. `size` is the extent of its bounding box along its own axes, so that every shape
// reads the same way: a sphere of diameter 2 is {2, 2, 2}; a capsule, cylinder or cone stands along y with
// its diameter in x and z; a plane lies in x-z, a quad stands in x-y facing -z; a torus lies in x-z with
// the tube's thickness in y; a wedge is a box whose top slopes from full height at -z down to 0 at +z (a
// ramp climbed going +z). A Surface is a built `surface` (engine/render/mesh_builder.h) in its own units,
// which `size` scales.
struct MeshPart {
    MeshShape shape = MeshShape::Box;
    Vector3 size{1.0f};
    Vector3 offset{0.0f};
    // Euler degrees, as Transform::SetLocalEulerAngles.
    Vector3 rotation{0.0f};
    // Colour of this part on top of the renderer's material; white keeps the material's colour.
    Vector4 tint{1.0f};
    // The tint is the part's whole colour, without the material's colour or pattern: a white sole under a
    // shoe of any colour.
    bool ownColor = false;
    std::shared_ptr<const ShapeMesh> surface{};
};

// A named shape made of primitives, in the local space of the object that draws it.
struct Mesh {
    std::string name{};
    std::vector<MeshPart> parts{};

    static Mesh Primitive(std::string name, MeshShape shape, Vector3 size = Vector3(1.0f));
    // Axis-aligned box around every part; a turned part counts as the sphere around its box.
    void Bounds(Vector3& min, Vector3& max) const;
};

enum class SpriteShape { Square, RoundedSquare, Circle, Ring, Triangle, Diamond, Star, Heart, Face };

// A flat picture drawn as a simple shape in a colour; `size` is in world units (or, on a canvas, in
// reference pixels per unit of the image's rectangle).
struct Sprite {
    std::string name{};
    Vector4 color{1.0f};
    SpriteShape shape = SpriteShape::Square;
    Vector2 size{1.0f};
    // A second colour for the shape's detail (a face's eyes, a ring's inside); transparent when unused.
    Vector4 detailColor{0.0f};
};

// The run's materials, meshes and sprites by name. Templates and scenes register what they use and look it
// up by name; an unknown name is logged once and answered with a magenta stand-in, so that missing content
// shows on screen instead of vanishing.
class RenderAssets : public RuntimeService {
  public:
    explicit RenderAssets(Runtime& rt);

    // Registering a name again replaces the entry; objects already holding the old one keep it.
    std::shared_ptr<const Material> Add(Material material);
    std::shared_ptr<const Mesh> Add(Mesh mesh);
    std::shared_ptr<const Sprite> Add(Sprite sprite);

    std::shared_ptr<const Material> GetMaterial(const std::string& name);
    std::shared_ptr<const Mesh> GetMesh(const std::string& name);
    std::shared_ptr<const Sprite> GetSprite(const std::string& name);

    bool HasMaterial(const std::string& name) const { return materials_.count(name) != 0; }
    bool HasMesh(const std::string& name) const { return meshes_.count(name) != 0; }
    bool HasSprite(const std::string& name) const { return sprites_.count(name) != 0; }

    // A picture for the canvas (engine/render/picture.h), drawn by `draw` the first time it is asked for.
    // An image whose sprite names a picture shows it, fitted whole and centred in its rectangle. A
    // silhouette is a second name for a picture: its shape alone, in the image's colour.
    void AddPicture(std::string name, std::function<Picture()> draw);
    void AddSilhouette(std::string name, std::string of);
    bool HasPicture(const std::string& name) const { return pictures_.count(name) != 0; }
    struct PictureLook {
        std::shared_ptr<const Picture> picture{};
        bool silhouette = false;
    };
    // Null for a name that is no picture.
    PictureLook GetPicture(const std::string& name);

    const std::shared_ptr<const Material>& missingMaterial() const { return missingMaterial_; }
    const std::shared_ptr<const Mesh>& missingMesh() const { return missingMesh_; }
    const std::shared_ptr<const Sprite>& missingSprite() const { return missingSprite_; }

    static constexpr const char* kMissingName = "Missing";
    static constexpr Vector4 kMissingColor{1.0f, 0.0f, 1.0f, 1.0f};

  private:
    template <class T>
    std::shared_ptr<const T> Lookup(const std::map<std::string, std::shared_ptr<const T>>& table,
                                    const std::string& name, const std::shared_ptr<const T>& missing,
                                    const char* kind);

    std::map<std::string, std::shared_ptr<const Material>> materials_;
    std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    struct PictureEntry {
        std::function<Picture()> draw{};
        // The picture a silhouette is drawn from.
        std::string of{};
        std::shared_ptr<const Picture> drawn{};
    };
    std::map<std::string, PictureEntry> pictures_;
    std::shared_ptr<const Material> missingMaterial_;
    std::shared_ptr<const Mesh> missingMesh_;
    std::shared_ptr<const Sprite> missingSprite_;
    // "kind/name" of every unknown name already logged.
    std::set<std::string> warned_;
};

}  // namespace engine
