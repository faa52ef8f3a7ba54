// What the game camera shows while the legs walk: the track ahead and the next item beyond the coming step
// stay in the picture, below the top bar and not hidden behind the legs, at every moment of the stride.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/camera.h"
#include "gameplay/items/item_controller.h"
#include "tests/scenarios/scenario.h"
#include "tests/support/drawn_boxes.h"

namespace stompwalk::test {
namespace {

using engine::Matrix4;
using engine::Vector3;

// Why the point is not seen by the game camera, or nothing when it is. The top fifth of the picture is the
// top bar, the level title and the progress bar.
std::optional<std::string> Hidden(engine::Camera* camera, const std::vector<Matrix4>& walker,
                                  const Vector3& at) {
    const Vector3 s = camera->WorldToScreenPoint(at);
    if (s.z <= 0.0f || s.x < 0.0f || s.x > float(camera->pixelWidth) || s.y < 0.0f ||
        s.y > 0.8f * float(camera->pixelHeight))
        return "off the picture, at " + std::to_string(int(s.x)) + ", " + std::to_string(int(s.y));
    const Vector3 eye = camera->transform->position();
    for (const Matrix4& box : walker)
        if (SegmentHitsBox(eye, at, box)) return std::string("behind the walker");
    return std::nullopt;
}

// The drawn box around an item, as its middle and half its size.
struct Extent {
    Vector3 centre, half;
};
Extent ItemExtent(ItemController* item) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Matrix4& m : DrawnBoxes(*item->gameObject))
        for (int c = 0; c < 8; ++c) {
            const Vector3 w(m *
                            glm::vec4((c & 1) - 0.5f, ((c >> 1) & 1) - 0.5f, ((c >> 2) & 1) - 0.5f, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    if (lo.x > hi.x) return {item->transform->position(), Vector3(0.0f)};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// A swinging foot lands up to a step (11 units) ahead of the hips, and its shoe reaches two further: what
// lies closer is what the player is stepping on, covered for a moment by the shoe coming down on it.
constexpr float kStep = 14.0f;
// Beyond this an item is a few pixels.
constexpr float kLookAhead = 45.0f;

class Framing : public ::testing::TestWithParam<int> {};

TEST_P(Framing, TrackAheadAndNextItemAreSeenPastTheLegsThroughTheStride) {
    Scenario game(GetParam());
    ASSERT_TRUE(game.booted());
    ASSERT_TRUE(game.WaitForLevelStart());
    engine::Camera* camera = engine::Camera::main(game.rt());
    ASSERT_NE(camera, nullptr);
    PlayerController* walker = game.walker();
    // Taken before the walk: the items still standing ahead have not moved, and crushed ones may be gone.
    std::vector<Extent> items;
    std::vector<std::string> names;
    for (ItemController* item : engine::GameObject::FindObjectsOfType<ItemController>()) {
        items.push_back(ItemExtent(item));
        names.push_back(item->name());
    }
    ASSERT_FALSE(items.empty());

    game.PressAt(100.0f);
    int looked = 0, itemsLooked = 0, failures = 0;
    const float startZ = game.walkerPosition().z;
    for (int frame = 0; frame < 900 && walker->canMove && !walker->AutoMove && failures < 20; ++frame) {
        game.Drag(6.0f, 1);
        const Vector3 at = game.walkerPosition();
        if (at.z < startZ + 4.0f) continue;
        const std::vector<Matrix4> legs = DrawnBoxes(*walker->gameObject);
        ASSERT_FALSE(legs.empty());
        ++looked;
        // Across the track (its middle and both feet's lanes) the raised knee may hide one point, never two.
        for (float ahead : {20.0f, 32.0f}) {
            std::string why;
            int hidden = 0;
            for (float x : {-1.3f, 0.0f, 1.3f})
                if (auto w = Hidden(camera, legs, Vector3(at.x + x, 0.0f, at.z + ahead))) {
                    ++hidden;
                    why += " x " + std::to_string(x) + ": " + *w + ";";
                }
            if (hidden > 1) {
                ++failures;
                ADD_FAILURE() << "the track " << ahead << " ahead at walker z " << at.z << ":" << why;
            }
        }
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const float dz = items[i].centre.z - at.z;
            if (dz > kStep && dz < kLookAhead && (!next || items[i].centre.z < items[*next].centre.z))
                next = i;
        }
        if (!next) continue;
        ++itemsLooked;
        // Seen when its middle, its top or either side of it shows.
        const Extent& e = items[*next];
        std::optional<std::string> why;
        for (const Vector3& d :
             {Vector3(0.0f), Vector3(0.0f, e.half.y * 0.8f, 0.0f), Vector3(-e.half.x * 0.8f, 0.0f, 0.0f),
              Vector3(e.half.x * 0.8f, 0.0f, 0.0f)}) {
            why = Hidden(camera, legs, e.centre + d);
            if (!why) break;
        }
        if (why) {
            ++failures;
            ADD_FAILURE() << names[*next] << " " << e.centre.z - at.z << " ahead at walker z " << at.z << ": "
                          << *why;
        }
    }
    EXPECT_GT(looked, 60);
    EXPECT_GT(itemsLooked, 30);
}

// A level of each block of five.
INSTANTIATE_TEST_SUITE_P(Levels, Framing, ::testing::Values(1, 6, 11, 17, 20),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace stompwalk::test
