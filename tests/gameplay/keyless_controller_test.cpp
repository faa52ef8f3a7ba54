// The key on the track: the first shoe takes it, once, and it goes.
#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "gameplay/keyless_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

// Puts shoes and other objects on the key and listens for the event it raises when taken. Each
// payload lands in raised, so the size of that list tells how often the key was taken and its
// content what was reported.
class KeyTest : public ItemTest {
  protected:
    KeyTest() {
        RegisterKeyTemplate(rt);
        GameEventManager::Instance().AddListener(
            EventID::UpdateKayItem, EventDelegateCallBack(&raised, "watch", [this](const EventInfo& e) {
                raised.push_back(e.As<int>());
            }));
    }
    std::vector<int> raised;
};

TEST_F(KeyTest, BothShoesInOneStepTakeItOnceAndItGoes) {
    auto* key = Place<KeylessController>("Prefabs/Key");
    // The handle turns false once the object is destroyed, which a plain pointer could not show.
    engine::Handle<engine::GameObject> obj(key->gameObject);
    engine::GameObject* other = MakeShoe(nullptr);
    // Both shoes reach the key in the same frame, so it must refuse the second contact itself and
    // not rely on being gone by then.
    shoe->transform->SetPosition({-0.6f, 1.0f, 0.0f});
    other->transform->SetPosition({0.6f, 1.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(raised, (std::vector<int>{1}));
    EXPECT_FALSE(obj);
    // No sound, pulse or emoji of its own.
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pulses(), 0);
}

TEST_F(KeyTest, OnlyAShoeTakesItAndItTurnsWhileItWaits) {
    auto* key = Place<KeylessController>("Prefabs/Key");
    engine::Transform* look = key->transform->Find("Look");
    At(1.0f, MakeShoe(nullptr, "Untagged"));
    Frames(15);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(key->isFirst);
    EXPECT_GT(look->localEulerAngles().y, 10.0f);
}

}  // namespace
}  // namespace stompwalk::test
