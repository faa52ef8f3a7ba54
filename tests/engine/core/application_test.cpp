/*
 * Registers four quit handlers on components, destroys one owner and lets one handler throw, then
 * quits twice. The handlers that can still run append to a shared list, so one comparison checks
 * both their order and that the second Quit ran nothing. The exception has to end up as a single
 * logged error without stopping the older handlers.
 */
#include "engine/core/application.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

TEST(Application, QuitRunsTheHandlersOnceNewestFirstSkippingGoneOwnersAndFailures) {
    test::Headless h;
    h.rt().log.muted = true;
    Application& app = h.rt().Get<Application>();
    std::vector<std::string> ran;
    auto first = GameObject::Create("first");
    auto gone = GameObject::Create("gone");
    auto failing = GameObject::Create("failing");
    auto last = GameObject::Create("last");
    auto* c1 = first->AddComponent<Component>();
    auto* c2 = gone->AddComponent<Component>();
    auto* c3 = failing->AddComponent<Component>();
    auto* c4 = last->AddComponent<Component>();
    app.OnQuit(c1, [&] { ran.push_back("first"); });
    app.OnQuit(c2, [&] { ran.push_back("gone"); });
    app.OnQuit(c3, [&] { throw std::runtime_error("disk full"); });
    app.OnQuit(c4, [&] { ran.push_back("last"); });
    // Dropping the owning pointer destroys the object and its component, so `c2` dangles from here
    // on and its handler must not run.
    gone.reset();
    std::vector<std::string> errors;
    h.rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });

    EXPECT_FALSE(app.quitting());
    app.Quit();
    app.Quit();
    EXPECT_TRUE(app.quitting());
    EXPECT_EQ(ran, (std::vector<std::string>{"last", "first"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("disk full"), std::string::npos);
}

}  // namespace
}  // namespace engine
