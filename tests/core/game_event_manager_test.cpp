/*
 * Pins down the contract of the game's event bus: who is called, in what order, and what happens
 * when the subscriptions change or a handler fails during a raise. The fixture gives each test its
 * own headless runtime and with it a fresh bus; Recorder subscribers write their tags into a
 * shared journal, whose contents then prove the order of calls. The later tests add components as
 * owners, since a component can be destroyed while its subscription is still in the list.
 */
#include "core/game_event_manager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

// A subscriber that writes its name into a shared journal on every call.
struct Recorder {
    std::string tag;
    std::vector<std::string>* journal;
    void onEvent(const EventInfo&) { journal->push_back(tag); }
    // Builds a new delegate on each call. Removing with a second one still works, because
    // delegates are compared by owner and method. The delegate refers to this Recorder by address,
    // so the Recorder has to stay where it is while subscribed.
    EventDelegateCallBack Handler() { return EventDelegateCallBack(this, &Recorder::onEvent); }
};

// The order of the members matters: the runtime must exist before Instance() is asked for its bus,
// and the journal before the recorders take its address.
class GameEventManagerTest : public ::testing::Test {
  protected:
    engine::test::Headless h;
    GameEventManager& bus = GameEventManager::Instance();
    std::vector<std::string> journal;
    Recorder a{"a", &journal}, b{"b", &journal};
};

// Fixes the numeric values, so inserting or reordering an identifier fails here. The highest value
// checked is 21 and numbering starts at 0, hence the count of 22.
TEST_F(GameEventManagerTest, EveryIdentifierKeepsItsValue) {
    EXPECT_EQ(static_cast<int>(EventID::UpdateLanguage), 0);
    EXPECT_EQ(static_cast<int>(EventID::UpdateGameState), 2);
    EXPECT_EQ(static_cast<int>(EventID::UpdatePlayerSkin), 7);
    EXPECT_EQ(static_cast<int>(EventID::UpdateRadDot), 16);
    EXPECT_EQ(static_cast<int>(EventID::UpdateKayItem), 19);
    EXPECT_EQ(static_cast<int>(EventID::UpdateLineBag), 21);
    EXPECT_EQ(kEventIDCount, 22);
}

TEST_F(GameEventManagerTest, InstanceBelongsToTheRuntime) {
    bus.AddListener(EventID::PlayerInit, a.Handler());
    EXPECT_EQ(&GameEventManager::Instance(), &bus);
    // The second runtime becomes the current one for the rest of the test, so Instance() now
    // answers with its bus. That bus has no entries, although the first still holds PlayerInit.
    engine::test::Headless other;
    EXPECT_NE(&GameEventManager::Instance(), &bus);
    EXPECT_EQ(GameEventManager::Instance().EntryCount(), 0u);
}

// Neither raising an event nobody listens to nor removing its last handler leaves an entry behind,
// so EntryCount counts only events with subscribers.
TEST_F(GameEventManagerTest, RaisesWithNoHandlerDoNothing) {
    bus.Invoke(EventID::UpdateScore, 5);
    EXPECT_FALSE(bus.HasEntry(EventID::UpdateScore));

    bus.AddListener(EventID::UpdateScore, a.Handler());
    bus.RemoveListener(EventID::UpdateScore, a.Handler());
    EXPECT_FALSE(bus.HasEntry(EventID::UpdateScore)) << "an emptied entry is removed";
    bus.Invoke(EventID::UpdateScore, 5);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.EntryCount(), 0u);
}

TEST_F(GameEventManagerTest, HandlersRunInSubscriptionOrderWithTheRecord) {
    std::vector<EventInfo> seen;
    // b goes in before a, so the expected journal {"b", "a"} can come only from subscription order
    // and not from the order of tags or declarations.
    bus.AddListener(EventID::UpdateScore, b.Handler());
    bus.AddListener(EventID::UpdateScore, a.Handler());
    // Uses the form with an owner, a name and a function, which lets a lambda subscribe; it copies
    // the record so that type and payload can be checked after the raise.
    bus.AddListener(EventID::UpdateScore,
                    EventDelegateCallBack(this, "record", [&](const EventInfo& e) { seen.push_back(e); }));
    bus.Invoke(EventID::UpdateScore, -150);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EventID::UpdateScore);
    EXPECT_EQ(seen[0].As<int>(), -150);

    bus.RemoveListener(EventID::UpdateScore, b.Handler());
    journal.clear();
    bus.Invoke(EventID::UpdateScore, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"})) << "removing the first leaves the second";
}

TEST_F(GameEventManagerTest, DoubleSubscriptionRunsTwiceAndOneRemovalLeavesOne) {
    bus.AddListener(EventID::PlayerInit, a.Handler());
    bus.AddListener(EventID::PlayerInit, b.Handler());
    bus.AddListener(EventID::PlayerInit, a.Handler());
    bus.Invoke(EventID::PlayerInit);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    // The last occurrence goes.
    bus.RemoveListener(EventID::PlayerInit, a.Handler());
    // The two a's are the same handler, so the result shows which one went: dropping the last of
    // {a, b, a} leaves {a, b}, while dropping the first would have left {b, a}.
    journal.clear();
    bus.Invoke(EventID::PlayerInit);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventManagerTest, HandlerIdentityIsOwnerAndMethod) {
    struct Two {
        int first = 0, second = 0;
        void One(const EventInfo&) { ++first; }
        void Other(const EventInfo&) { ++second; }
    } x, y;
    // The unary plus turns the lambda into a plain function pointer, which can be compared; the
    // lambda object itself has no equality.
    auto free = +[](const EventInfo&) {};
    EXPECT_TRUE(EventDelegateCallBack(&x, &Two::One) == EventDelegateCallBack(&x, &Two::One));
    EXPECT_FALSE(EventDelegateCallBack(&x, &Two::One) == EventDelegateCallBack(&x, &Two::Other));
    EXPECT_FALSE(EventDelegateCallBack(&x, &Two::One) == EventDelegateCallBack(&y, &Two::One));
    EXPECT_TRUE(EventDelegateCallBack(free) == EventDelegateCallBack(free));
    // With the same owner and no function in either, the name alone keeps these two apart.
    EXPECT_FALSE(EventDelegateCallBack(&x, "n", nullptr) == EventDelegateCallBack(&x, "m", nullptr));

    bus.AddListener(EventID::PlayerInit, EventDelegateCallBack(&x, &Two::One));
    // Three near misses: another method, another owner, and the right handler under another event.
    // None may remove the subscription, which the single call counted below confirms.
    bus.RemoveListener(EventID::PlayerInit, EventDelegateCallBack(&x, &Two::Other));
    bus.RemoveListener(EventID::PlayerInit, EventDelegateCallBack(&y, &Two::One));
    bus.RemoveListener(EventID::UpdateScore, EventDelegateCallBack(&x, &Two::One));
    bus.Invoke(EventID::PlayerInit);
    EXPECT_EQ(x.first, 1) << "removing a handler that was never added changes nothing";
}

TEST_F(GameEventManagerTest, DispatchWalksTheHandlersOfTheMomentOfTheRaise) {
    // a removes b and adds a newcomer; b still runs now, the newcomer only from the next raise.
    Recorder late{"late", &journal};
    int raises = 0;
    bus.AddListener(EventID::UpdateSkinBag, EventDelegateCallBack(this, "editor", [&](const EventInfo&) {
                        // Only the first raise edits the list. It walks {editor, b}, so b still
                        // runs, and leaves {editor, late} for the second raise. Without this guard
                        // the second raise would add `late` once more.
                        if (raises++ > 0) return;
                        bus.RemoveListener(EventID::UpdateSkinBag, b.Handler());
                        bus.AddListener(EventID::UpdateSkinBag, late.Handler());
                    }));
    bus.AddListener(EventID::UpdateSkinBag, b.Handler());
    bus.Invoke(EventID::UpdateSkinBag);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
    journal.clear();
    bus.Invoke(EventID::UpdateSkinBag);
    EXPECT_EQ(journal, (std::vector<std::string>{"late"}));
}

// The first handler empties the whole table while it is being dispatched. The handler after it
// still runs, and the entry count of 0 shows that the end of the dispatch does not put the old
// list back.
TEST_F(GameEventManagerTest, ClearingTheTableDuringADispatchFinishesIt) {
    bus.AddListener(EventID::UpdateSkinBag,
                    EventDelegateCallBack(this, "clear", [&](const EventInfo&) { bus.RemoveAllListener(); }));
    bus.AddListener(EventID::UpdateSkinBag, a.Handler());
    bus.Invoke(EventID::UpdateSkinBag);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    EXPECT_EQ(bus.EntryCount(), 0u);
}

// A raise made inside a handler runs to its end before that handler continues; it is not queued.
// That is why "a" stands between the two state lines in the journal.
TEST_F(GameEventManagerTest, NestedRaisesAreDispatchedAtOnce) {
    bus.AddListener(EventID::UpdateGameState, EventDelegateCallBack(this, "start", [&](const EventInfo& e) {
                        journal.push_back("state " + std::to_string(static_cast<int>(e.As<GameState>())));
                        bus.Invoke(EventID::PlayerInit);
                        journal.push_back("state done");
                    }));
    bus.AddListener(EventID::PlayerInit, a.Handler());
    bus.Invoke(EventID::UpdateGameState, GameState::Start);
    EXPECT_EQ(journal, (std::vector<std::string>{"state 0", "a", "state done"}));
}

// Each case puts the failing handler between a and b. Both recorders have to run, the raise must
// not throw, and exactly one error line must name the event and the owner.
TEST_F(GameEventManagerTest, AFailingHandlerIsLoggedAndTheDispatchGoesOn) {
    struct Case {
        const char* name;
        EventDelegateCallBack::Function fail;
    };
    const std::vector<Case> cases = {
        {"throws", [](const EventInfo&) { throw std::runtime_error("boom"); }},
        // PlayerMove carries a float; reading it as an int is a failure of the handler.
        {"reads the wrong kind", [](const EventInfo& e) { (void)e.As<int>(); }},
        {"throws something that is not an exception", [](const EventInfo&) { throw 7; }},
    };
    std::vector<std::string> errors;
    h.rt().log.Subscribe([&](const std::string& line, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    // The one string plays two parts: its address is the owner's identity, and its text is the
    // name expected in the error line.
    const std::string owner = "broken panel";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.RemoveAllListener();
        journal.clear();
        errors.clear();
        bus.AddListener(EventID::PlayerMove, a.Handler());
        bus.AddListener(EventID::PlayerMove, EventDelegateCallBack(&owner, owner, c.fail));
        bus.AddListener(EventID::PlayerMove, b.Handler());
        EXPECT_NO_THROW(bus.Invoke(EventID::PlayerMove, 0.5f));
        EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("PlayerMove"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("broken panel"), std::string::npos) << errors[0];
        // A handler that fails stays subscribed, so all three are still there and it would be
        // called again on the next raise.
        EXPECT_EQ(bus.ListenerCount(EventID::PlayerMove), 3u);
    }
}

TEST_F(GameEventManagerTest, AFailingComponentHandlerIsNamedByItsObject) {
    struct Listener : engine::Component {
        void onEvent(const EventInfo&) { throw std::runtime_error("broken"); }
    };
    std::vector<std::string> errors;
    h.rt().log.Subscribe([&](const std::string& line, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(line);
    });
    h.rt().scenes.CreateScene("Test");
    // No name is passed with this delegate, so the log has to take "SettingPanel" from the object
    // that carries the component.
    auto* listener = engine::GameObject::New("SettingPanel")->AddComponent<Listener>();
    bus.AddListener(EventID::UpdateLanguage, EventDelegateCallBack(listener, &Listener::onEvent));
    bus.Invoke(EventID::UpdateLanguage);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UpdateLanguage"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("SettingPanel"), std::string::npos) << errors[0];
}

TEST_F(GameEventManagerTest, PayloadsKeepTheirKind) {
    // Empty braces mean an event without a payload. Reading one from it throws, just as reading
    // the wrong kind does; there is no conversion or default.
    EventInfo none{EventID::PlayerInit, {}};
    EXPECT_FALSE(none.HasValue());
    EXPECT_THROW((void)none.As<int>(), std::bad_variant_access);

    EventInfo move{EventID::PlayerMove, -0.25f};
    EXPECT_TRUE(move.HasValue());
    EXPECT_FLOAT_EQ(move.As<float>(), -0.25f) << "values below 0 pass unchanged";
    EXPECT_EQ((EventInfo{EventID::UpdateRadDot, true}).As<bool>(), true);
    EXPECT_EQ((EventInfo{EventID::UpdateGameState, GameState::Loss}).As<GameState>(), GameState::Loss);
}

// A destroyed component that did not unsubscribe is skipped, not called.
TEST_F(GameEventManagerTest, AHandlerOfADestroyedComponentIsSkipped) {
    struct Listener : engine::Component {
        // The counter lives in the test and not in the component, so it can still be read after
        // the component is gone.
        int* calls = nullptr;
        void onEvent(const EventInfo&) { ++*calls; }
    };
    int calls = 0;
    h.rt().scenes.CreateScene("Test");
    engine::GameObject* obj = engine::GameObject::New("listener");
    auto* listener = obj->AddComponent<Listener>();
    listener->calls = &calls;
    bus.AddListener(EventID::PlayerInit, EventDelegateCallBack(listener, &Listener::onEvent));
    bus.Invoke(EventID::PlayerInit);
    engine::Destroy(obj);
    // Runs a frame so that the destruction has taken effect before the second raise; the count
    // then stays at 1.
    h.Step();
    bus.Invoke(EventID::PlayerInit);
    EXPECT_EQ(calls, 1);
}

// A component destroyed without unsubscribing left its handler in the list for ever: one more each level,
// the soak's memory growing with them. The next subscription drops them.
TEST_F(GameEventManagerTest, HandlersOfDestroyedComponentsDoNotPileUp) {
    struct Listener : engine::Component {
        void onEvent(const EventInfo&) {}
    };
    h.rt().scenes.CreateScene("Test");
    bus.AddListener(EventID::PlayerInit, a.Handler());
    // Each round subscribes a listener and destroys it without unsubscribing. Round 2 drops the
    // dead listener of round 1 while adding its own, and so on, so the list does not grow with the
    // number of rounds.
    for (int level = 0; level < 50; ++level) {
        engine::GameObject* obj = engine::GameObject::New("listener");
        auto* listener = obj->AddComponent<Listener>();
        bus.AddListener(EventID::PlayerInit, EventDelegateCallBack(listener, &Listener::onEvent));
        engine::Destroy(obj);
        h.Step();
    }
    // Nothing subscribes after round 50, so its dead listener is still counted beside a. Without
    // the cleanup the count would be 51.
    EXPECT_EQ(bus.ListenerCount(EventID::PlayerInit), 2u) << "a, and the last listener until the next one";
    bus.Invoke(EventID::PlayerInit);
    // The dead listener that is still in the list is passed over by the raise, so a alone is
    // called.
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace stompwalk
