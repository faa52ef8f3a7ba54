/*
 * Swaps an active object for loose boxes thrown outwards from its middle. The look and box are
 * settled first, then the target is switched off, and the box is cut into a grid with at least as
 * many cells as pieces. Each piece gets a different, randomly chosen cell and is handed to the
 * target's scene already carrying its shape, mass and push. The target itself is kept, and the
 * pieces hold a handle to it.
 */
#include "engine/physics/fracture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// The box the pieces fill: the renderer's, else the object's colliders, else its scale around its origin.
Bounds BoxOf(const GameObject& target, const FractureLook& look) {
    if (look.bounds) return *look.bounds;
    std::optional<Bounds> box;
    for (const Collider* c : target.GetComponentsInChildren<Collider>(false)) {
        if (!c->enabled()) continue;
        if (box)
            box->Encapsulate(c->bounds());
        else
            box = c->bounds();
    }
    if (box) return *box;
    // A mirrored object has a negative scale, which would turn the box inside out.
    return Bounds(target.transform->position(), glm::abs(target.transform->lossyScale()));
}

struct Grid {
    int n[3];
    int cells() const { return n[0] * n[1] * n[2]; }
};

// Cells of about equal sides, at least `count` of them.
Grid GridFor(const Vector3& size, int count) {
    // Size 4 x 2 x 1 with count 50 gives a side of about 0.54, so the floors start the grid at 7 x
    // 3 x 1.
    const float side = std::cbrt(size.x * size.y * size.z / static_cast<float>(count));
    Grid g{};
    for (int i = 0; i < 3; ++i)
        g.n[i] = std::max(1, static_cast<int>(std::floor(size[i] / side)));
    // Rounding down can leave too few cells, so the axis with the longest cells is split further:
    // 7 x 3 x 1 (21) becomes 7 x 3 x 2 (42), then 7 x 4 x 2 (56), enough for 50.
    while (g.cells() < count) {
        int widest = 0;
        for (int i = 1; i < 3; ++i)
            if (size[i] / g.n[i] > size[widest] / g.n[widest]) widest = i;
        ++g.n[widest];
    }
    return g;
}

}  // namespace

std::vector<GameObject*> Fracture::FractureObject(GameObject* target) {
    std::vector<GameObject*> pieces;
    if (!target || !target->activeInHierarchy()) return pieces;
    Runtime& rt = runtime();
    Physics& physics = rt.Get<Physics>();
    FractureLook look;
    if (physics.fractureLook)
        look = physics.fractureLook(*target);
    else
        look.materialName = target->name;
    const Bounds box = BoxOf(*target, look);
    Scene* scene = target->scene();
    const int layer = target->layer;
    const Handle<GameObject> source(target);
    // Gone before the pieces appear, so that they do not start inside its colliders.
    target->SetActive(false);

    const int count = std::max(1, fragmentCount);
    // A flat box would have no volume, and GridFor would then divide by a side of zero.
    const Vector3 size = glm::max(box.size(), Vector3(1e-3f));
    const Grid grid = GridFor(size, count);
    const Vector3 cell = size / Vector3(grid.n[0], grid.n[1], grid.n[2]);
    std::vector<int> order(grid.cells());
    std::iota(order.begin(), order.end(), 0);
    // Shuffled so that surplus cells, 6 of 56 for 50 pieces, leave holes at random places instead
    // of all at the high z end.
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i)
        std::swap(order[i], order[rt.random.Range(0, i + 1)]);

    pieces.reserve(count);
    for (int k = 0; k < count; ++k) {
        const int c = order[k];
        // Cells count along x first, then y, then z: in a 7 x 4 x 2 grid, cell 38 is (3, 1, 1).
        const Vector3 index(c % grid.n[0], (c / grid.n[0]) % grid.n[1], c / (grid.n[0] * grid.n[1]));
        // A gap between neighbours, so that no two pieces start out overlapping.
        const Vector3 pieceSize = cell * rt.random.Range(0.6f, 0.9f);
        auto obj = GameObject::Create(target->name + " piece");
        obj->layer = layer;
        obj->transform->SetLocalPosition(box.min() + (index + 0.5f) * cell);
        auto* piece = obj->AddComponent<FracturePiece>();
        piece->size = pieceSize;
        piece->materialName = look.materialName;
        piece->color = look.color;
        piece->source = source;
        obj->AddComponent<BoxCollider>()->SetSize(pieceSize);
        auto* rb = obj->AddComponent<Rigidbody>();
        rb->SetMass(pieceMass);
        rb->AddExplosionForce(force, box.center, radius);
        // Ownership moves out of `obj` here; the returned pointers own nothing.
        pieces.push_back(scene ? scene->AddRoot(std::move(obj)) : Place(std::move(obj)));
    }
    return pieces;
}

// With several active controllers, scene order and then root order decide; without a current
// runtime the result is null.
Fracture* Fracture::Find() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    for (Scene* s : rt->scenes.loadedScenes())
        for (const auto& root : s->roots())
            for (Fracture* f : root->GetComponentsInChildren<Fracture>(false))
                if (f->isActiveAndEnabled()) return f;
    return nullptr;
}

}  // namespace engine
