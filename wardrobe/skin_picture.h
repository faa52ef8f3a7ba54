#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
struct Mesh;
}  // namespace engine

namespace stompwalk {

// A flat side view of the parts the walker wears, drawn as images below a cell's icon: the shoe seen from
// its outer side, toe to the right. Built from the meshes and materials the walker uses, so a cell shows
// what the skin puts on the legs. A silhouette hides the colours of a skin not yet owned.
class SkinPicture : public engine::Component {
  public:
    void SetSilhouette(bool on);
    bool silhouette() const { return silhouette_; }

    // One part as the picture shows it: centre and size in the walker's units (x forward, y up), turned by
    // `angle` degrees counter-clockwise, in `color`.
    struct Part {
        std::string sprite;
        engine::Vector2 center{0.0f};
        engine::Vector2 size{1.0f};
        float angle = 0.0f;
        engine::Vector4 color{1.0f};
        // Keeps its own look in a silhouette (a faint outline of what the skin is worn on).
        bool context = false;
    };
    // Adds the parts of `mesh`, placed at `origin` (y up, z forward in the walker's axes) in `color`; parts
    // reaching above `clipTop` are cut there.
    static void AddMesh(std::vector<Part>& parts, const engine::Mesh& mesh, engine::Vector3 origin,
                        engine::Vector4 color, bool context = false, float clipTop = 1e9f);
    // Lays `parts` out as children of `icon`, fitted into `box` canvas units around its centre.
    static SkinPicture* Build(engine::GameObject* icon, const std::vector<Part>& parts, engine::Vector2 box);

  private:
    struct Drawn {
        engine::Handle<engine::Image> image;
        engine::Vector4 color;
        bool context;
    };
    std::vector<Drawn> drawn_;
    bool silhouette_ = false;
};

}  // namespace stompwalk
