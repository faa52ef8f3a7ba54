#include "engine/render/render_assets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine {

Mesh Mesh::Primitive(std::string name, MeshShape shape, Vector3 size) {
    return Mesh{.name = std::move(name), .parts = {MeshPart{.shape = shape, .size = size}}};
}

void Mesh::Bounds(Vector3& min, Vector3& max) const {
    // A mesh without parts yields a box of zero size at the origin.
    min = max = Vector3(0.0f);
    bool first = true;
    for (const MeshPart& p : parts) {
        Vector3 centre(0.0f), extent = p.size;
        // A Surface without vertices falls through to `size` as its extent, like any other shape.
        if (p.shape == MeshShape::Surface && p.surface && !p.surface->vertices.empty()) {
            Vector3 a = p.surface->vertices.front().position, b = a;
            for (const ShapeVertex& v : p.surface->vertices) {
                a = glm::min(a, v.position);
                b = glm::max(b, v.position);
            }
            // Vertices running from 1 to 3 in x with a size of 2 give centre 4 and extent 4, so
            // the part spans 2 to 6 before its offset.
            centre = (a + b) * 0.5f * p.size;
            extent = (b - a) * p.size;
        }
        // A rotated part's box still fits inside the sphere around it.
        const bool turned = p.rotation != Vector3(0.0f);
        // Rotation swings the centre around the offset, so the sphere sits at the offset and its
        // radius is the centre's distance plus half the diagonal. A turned unit box gets about
        // 0.87 instead of 0.5.
        const Vector3 half =
            turned ? Vector3((glm::length(centre) * 2.0f + glm::length(extent)) * 0.5f) : extent * 0.5f;
        const Vector3 mid = turned ? p.offset : p.offset + centre;
        const Vector3 lo = mid - half, hi = mid + half;
        // The first part replaces the zeros; merging with them would stretch the box to the
        // origin.
        min = first ? lo : glm::min(min, lo);
        max = first ? hi : glm::max(max, hi);
        first = false;
    }
}

RenderAssets::RenderAssets(Runtime&)
    : missingMaterial_(
          std::make_shared<const Material>(Material{.name = kMissingName, .color = kMissingColor})),
      missingMesh_(std::make_shared<const Mesh>(Mesh::Primitive(kMissingName, MeshShape::Box))),
      missingSprite_(std::make_shared<const Sprite>(Sprite{.name = kMissingName, .color = kMissingColor})) {}

std::shared_ptr<const Material> RenderAssets::Add(Material material) {
    auto entry = std::make_shared<const Material>(std::move(material));
    // The key is read from the entry, as `material` has already been moved from.
    materials_[entry->name] = entry;
    return entry;
}

std::shared_ptr<const Mesh> RenderAssets::Add(Mesh mesh) {
    auto entry = std::make_shared<const Mesh>(std::move(mesh));
    meshes_[entry->name] = entry;
    return entry;
}

std::shared_ptr<const Sprite> RenderAssets::Add(Sprite sprite) {
    auto entry = std::make_shared<const Sprite>(std::move(sprite));
    sprites_[entry->name] = entry;
    return entry;
}

template <class T>
std::shared_ptr<const T> RenderAssets::Lookup(const std::map<std::string, std::shared_ptr<const T>>& table,
                                              const std::string& name,
                                              const std::shared_ptr<const T>& missing, const char* kind) {
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    // Once per name: a renderer asks every frame.
    if (warned_.insert(std::string(kind) + "/" + name).second)
        Log::Warning(std::string("unknown ") + kind + " \"" + name + "\"; drawing the stand-in");
    return missing;
}

std::shared_ptr<const Material> RenderAssets::GetMaterial(const std::string& name) {
    return Lookup(materials_, name, missingMaterial_, "material");
}

std::shared_ptr<const Mesh> RenderAssets::GetMesh(const std::string& name) {
    return Lookup(meshes_, name, missingMesh_, "mesh");
}

std::shared_ptr<const Sprite> RenderAssets::GetSprite(const std::string& name) {
    return Lookup(sprites_, name, missingSprite_, "sprite");
}

// Registering a name again also discards its drawn picture, so the next GetPicture draws anew.
void RenderAssets::AddPicture(std::string name, std::function<Picture()> draw) {
    pictures_[std::move(name)] = PictureEntry{.draw = std::move(draw)};
}

// `of` is not checked here, so a silhouette may be registered before its picture.
void RenderAssets::AddSilhouette(std::string name, std::string of) {
    pictures_[std::move(name)] = PictureEntry{.of = std::move(of)};
}

RenderAssets::PictureLook RenderAssets::GetPicture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return {};
    const bool silhouette = !it->second.of.empty();
    if (silhouette) {
        it = pictures_.find(it->second.of);
        // Only one step is followed: a silhouette of a silhouette gives an empty look.
        if (it == pictures_.end() || !it->second.of.empty()) return {};
    }
    PictureEntry& e = it->second;
    // The result is stored in the source's entry, so a picture and its silhouettes share one
    // drawing.
    if (!e.drawn && e.draw) e.drawn = std::make_shared<const Picture>(e.draw());
    return {e.drawn, silhouette};
}

}  // namespace engine
