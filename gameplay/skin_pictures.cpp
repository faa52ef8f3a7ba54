#include "gameplay/skin_pictures.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/game_data.h"
#include "engine/render/picture.h"
#include "engine/render/render_assets.h"
#include "gameplay/walker_models.h"
#include "gameplay/walker_rig.h"

namespace stompwalk {

namespace {

using engine::Matrix4;
using engine::Vector3;

// Square pictures, drawn at three times their size along each axis and averaged.
constexpr int kSize = 160;
constexpr int kSamples = 3;
// What a foot or a strap is shown on: a plain shoe of no skin's colour.
const engine::Material kPlainShoe{.name = "PictureShoe", .color = {0.62f, 0.65f, 0.72f, 1.0f}};

// The right shoe from its outer side, a little from above and in front: toe to the right, laces in sight.
engine::PictureCamera Camera() {
    return {.forward = {-1.0f, -0.5f, -0.38f}, .width = kSize, .height = kSize, .samples = kSamples};
}

engine::Material MaterialOf(engine::RenderAssets& assets, const std::string& name) {
    return assets.HasMaterial(name) ? *assets.GetMaterial(name) : engine::Material{};
}

std::shared_ptr<const engine::Mesh> MeshOf(engine::RenderAssets& assets, const std::string& name) {
    return assets.HasMesh(name) ? assets.GetMesh(name) : nullptr;
}

// What a skin puts on the walker, as the rig wears it: the shoe; the shin's lower end (in the foot skin)
// above a plain shoe; the strap round a plain shoe.
engine::Picture Draw(engine::RenderAssets& assets, int itemType, int id) {
    const std::string n = std::to_string(id);
    std::vector<engine::PictureModel> models;
    if (itemType == ItemType::Shoe) {
        models.push_back(
            {.mesh = MeshOf(assets, "ShoeRight" + n), .material = MaterialOf(assets, "Shoe" + n)});
    } else {
        models.push_back({.mesh = MeshOf(assets, "ShoeRight0"), .material = kPlainShoe});
        if (itemType == ItemType::Foot) {
            // The shin hangs from the knee, a shin and an ankle above the sole.
            const Matrix4 knee =
                glm::translate(Matrix4(1.0f), Vector3(0.0f, WalkerRig::kShin + WalkerRig::kAnkle, 0.0f));
            models.push_back({.mesh = MeshOf(assets, "Shin"),
                              .material = MaterialOf(assets, "Foot" + n),
                              .world = knee,
                              .clipAbove = 4.2f});
        } else {
            models.push_back(
                {.mesh = MeshOf(assets, "LineRight" + n), .material = MaterialOf(assets, "Line" + n)});
        }
    }
    return engine::DrawPicture(models, Camera());
}

const char* Prefix(int itemType) {
    return itemType == ItemType::Shoe ? "UIShoe" : itemType == ItemType::Foot ? "UIFoot" : "UILine";
}

}  // namespace

std::string SkinPictureName(int itemType, int id) {
    return Prefix(itemType) + std::to_string(id);
}

std::string SkinSilhouetteName(int itemType, int id) {
    return SkinPictureName(itemType, id) + " silhouette";
}

void RegisterSkinPictures(engine::RenderAssets& assets) {
    const std::pair<int, int> kinds[] = {{ItemType::Shoe, walker_models::kShoeSkins},
                                         {ItemType::Foot, walker_models::kFootSkins},
                                         {ItemType::Line, walker_models::kLineSkins}};
    for (const auto& kind : kinds)
        for (int id = 0; id < kind.second; ++id) {
            const int type = kind.first;
            assets.AddPicture(SkinPictureName(type, id),
                              [&assets, type, id] { return Draw(assets, type, id); });
            assets.AddSilhouette(SkinSilhouetteName(type, id), SkinPictureName(type, id));
        }
}

}  // namespace stompwalk
