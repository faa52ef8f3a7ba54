// Drawn, an item that a shoe presses keeps its top under the sole, from the first touch down to the ground
// where the foot plants: the shoe never sinks into the item's body.
#include <set>
#include <string>

#include "gameplay/items/item_parts.h"
#include "tests/gameplay/items/item_fixture.h"
#include "tests/support/drawn_boxes.h"

namespace stompwalk::test {
namespace {

struct PressCase {
    const char* path;
    // The ground the item stands on, and the Offset the level gives it there.
    float base;
    float offset;
};

// What grows out of an item as it is crushed (a puddle, the fizz, the yolk) or flies off it (its pieces)
// is not its body.
const std::set<std::string> kNotBody = {"spill", "orange_spill", "cola", "Yolk"};

float BodyTop(const GameObject& item) {
    std::vector<engine::Matrix4> boxes;
    if (auto* r = item.GetComponent<engine::MeshRenderer>(); r && r->enabled()) {
        engine::Matrix4 world = item.transform->localToWorldMatrix();
        if (auto* pc = item.GetComponent<engine::PointCache>())
            world = world * glm::scale(engine::Matrix4(1.0f), pc->Deformation());
        AddPartBoxes(r->mesh.get(), world, boxes);
    }
    for (const auto& child : item.children()) {
        const std::string& name = child->name;
        if (kNotBody.count(name) || name.ends_with("-mix")) continue;
        DrawnBoxes(*child, boxes);
    }
    return boxes.empty() ? -1.0f : DrawnTop(boxes);
}

class PressedItems : public ItemTest {};

TEST_F(PressedItems, TopStaysUnderTheSoleDownToTheGround) {
    const PressCase cases[] = {
        {"Items/Can", 0.0f, 0.2f},       {"Items/Can", 1.5f, 1.7f},       {"Items/Milk", 0.0f, 0.2f},
        {"Items/Honey", 0.0f, 0.2f},     {"Items/Bread", 0.0f, 0.2f},     {"Items/Basketball", 0.0f, 0.2f},
        {"Items/ColorBall", 0.0f, 0.2f}, {"Items/Octopus", 0.0f, 0.2f},   {"Items/Egg", 0.0f, 0.2f},
        {"Items/HotDog", 0.0f, 0.2f},    {"Items/Orange", 0.0f, 0.2f},    {"Items/Orange", 1.5f, 1.7f},
        {"Items/Cup", 0.0f, 3.0f},       {"Items/Cup", 1.5f, 3.0f},       {"Items/Sushi", 0.0f, 3.0f},
        {"Items/Duck", 0.0f, 3.0f},      {"Items/PaintPot", 0.0f, 0.2f},  {"Items/PaintPot", 1.5f, 1.7f},
        {"Items/PlantCube", 0.0f, 0.2f}, {"Items/PlantCube", 1.5f, 1.7f},
    };
    float x = 0.0f;
    for (const PressCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " on " + std::to_string(c.base));
        auto built = rt.templates.Build(c.path, {{"Offset", c.offset}});
        ASSERT_NE(built, nullptr);
        built->transform->SetPosition({x, c.base, 0.0f});
        GameObject* item = engine::Place(std::move(built));
        Frames(1);
        const float rest = BodyTop(*item);
        ASSERT_GT(rest, c.base);
        bool pressed = false;
        float worst = -1e9f, worstAt = 0.0f;
        for (float sole = rest + 0.5f; sole >= c.base - 0.01f; sole -= 0.25f) {
            shoe->transform->SetPosition({x, sole, 0.0f});
            Frames(1);
            const float top = BodyTop(*item);
            pressed |= top < rest - 0.5f;
            const float over = top - std::max(sole, c.base + SoleDeformer::kFlat);
            if (over > worst) worst = over, worstAt = sole;
        }
        EXPECT_LE(worst, 0.05f) << "the top stands " << worst << " over the sole at " << worstAt;
        EXPECT_TRUE(pressed);
        shoe->transform->SetPosition({x, kAway, 0.0f});
        Frames(1);
        x += 20.0f;
    }
}

}  // namespace
}  // namespace stompwalk::test
