#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/event_info.h"

namespace stompwalk {

// A bus handler. It is identified by its owner and the owner's method, so a handler built again from the
// same pair compares equal to the first: that is how a component unsubscribes in removeListener.
class EventDelegateCallBack {
  public:
    using Function = std::function<void(const EventInfo&)>;

    template <class Owner, class Class>
    requires std::is_base_of_v<Class, Owner> EventDelegateCallBack(Owner* owner,
                                                                   void (Class::*method)(const EventInfo&))
        : owner_(Identity(owner)) {
        static_assert(sizeof(method) <= sizeof(method_), "member pointer larger than expected");
        std::memcpy(method_.data(), &method, sizeof(method));
        if constexpr (requires { owner->life.Watch(); }) {
            life_ = owner->life.Watch();
            watched_ = true;
            // A component that forgot to unsubscribe is skipped once destroyed rather than called dangling.
            call_ = [owner, method, life = owner->life.Watch()](const EventInfo& e) {
                if (!life.expired()) (owner->*method)(e);
            };
            describe_ = [owner, life = owner->life.Watch()] {
                return life.expired() ? std::string("a destroyed component") : owner->name();
            };
        } else {
            call_ = [owner, method](const EventInfo& e) { (owner->*method)(e); };
        }
    }
    explicit EventDelegateCallBack(void (*function)(const EventInfo&)) : call_(function) {
        std::memcpy(method_.data(), &function, sizeof(function));
    }
    // A callable of any kind, identified by `owner` and a method name of the caller's choosing.
    EventDelegateCallBack(const void* owner, std::string_view method, Function call)
        : owner_(owner), name_(method), call_(std::move(call)) {}

    void operator()(const EventInfo& e) const { call_(e); }
    // Who the handler belongs to, for the log: the object's name, or the method name it was given.
    std::string Owner() const;
    // Its owning component has been destroyed: it will never be called again.
    bool expired() const { return watched_ && life_.expired(); }
    bool operator==(const EventDelegateCallBack& other) const {
        return owner_ == other.owner_ && method_ == other.method_ && name_ == other.name_;
    }

  private:
    template <class Owner>
    static const void* Identity(Owner* owner) {
        // The most derived object, so that a base and a derived pointer to one component are one owner.
        if constexpr (std::is_polymorphic_v<Owner>)
            return dynamic_cast<const void*>(owner);
        else
            return owner;
    }

    const void* owner_ = nullptr;
    std::weak_ptr<char> life_;
    bool watched_ = false;
    std::array<unsigned char, 16> method_{};
    std::string name_;
    Function call_;
    std::function<std::string()> describe_;
};

// The game's one event bus, living in the current runtime. Dispatch is synchronous, in subscription order,
// over the handlers subscribed when the raise began: changes made by a handler count from the next raise.
// A handler that throws is logged with the event and its owner, and the dispatch goes on with the next one:
// the raiser never sees it (a broken panel must not stop the walker that raised the event).
class GameEventManager {
  public:
    static GameEventManager& Instance();

    void AddListener(EventID type, EventDelegateCallBack call);
    // Removes the last subscription equal to `call`; an identifier left with none loses its entry.
    void RemoveListener(EventID type, const EventDelegateCallBack& call);
    void Invoke(EventID type, EventValue obj = {});
    void Invoke(const EventInfo& e);
    void RemoveAllListener();

    bool HasEntry(EventID type) const { return table_.count(type) != 0; }
    std::size_t ListenerCount(EventID type) const;
    std::size_t EntryCount() const { return table_.size(); }

  private:
    using HandlerList = std::vector<EventDelegateCallBack>;
    // Each entry is replaced, never edited, so a dispatch keeps its snapshot by holding the old list.
    std::map<EventID, std::shared_ptr<const HandlerList>> table_;
};

}  // namespace stompwalk
