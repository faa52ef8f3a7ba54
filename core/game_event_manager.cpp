/*
 * Keeps a table from event identifier to a shared, immutable list of handlers, and calls those
 * handlers when an event is raised. Subscribing and unsubscribing build a new list and put it in
 * the table, while a raise holds on to the list it found at its start. Handlers may therefore
 * subscribe, unsubscribe or raise further events in the middle of a dispatch without disturbing
 * the loop that called them. Nothing here takes a lock, so the table has to be used from one
 * thread at a time.
 */
#include "core/game_event_manager.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace stompwalk {

// Names are looked up by position, so their order must follow the values of EventID. A new
// identifier needs its name here too: a shorter list would leave null pointers at the end of the
// array. A value outside the range comes back as its number.
std::string EventIDName(EventID id) {
    static constexpr std::array<const char*, kEventIDCount> names{"UpdateLanguage",
                                                                  "UpdateScore",
                                                                  "UpdateGameState",
                                                                  "PlayerMove",
                                                                  "PlayerInit",
                                                                  "AutoMove1",
                                                                  "AutoMove2",
                                                                  "UpdatePlayerSkin",
                                                                  "UpdatePlayerFoot",
                                                                  "UpdateSkinBag",
                                                                  "UpdateFootBag",
                                                                  "UpdatePlayerMoveSpeed",
                                                                  "UpdatePlayerMaxSpeed",
                                                                  "UpdateSkin",
                                                                  "UpdateUnlockBtnState",
                                                                  "UpdateCurPlayerID",
                                                                  "UpdateRadDot",
                                                                  "LoadLevel",
                                                                  "UpdateBtnClose",
                                                                  "UpdateKayItem",
                                                                  "UpdatePlayerLine",
                                                                  "UpdateLineBag"};
    const auto i = static_cast<std::int32_t>(id);
    if (i < 0 || i >= kEventIDCount) return std::to_string(i);
    return names[static_cast<std::size_t>(i)];
}

std::string EventDelegateCallBack::Owner() const {
    if (describe_) return describe_();
    return name_.empty() ? std::string("a function") : name_;
}

GameEventManager& GameEventManager::Instance() {
    return engine::Runtime::Current().Get<GameEventManager>();
}

// Equal handlers are not merged: one added twice is called twice and needs two removals.
void GameEventManager::AddListener(EventID type, EventDelegateCallBack call) {
    auto& entry = table_[type];
    auto list = std::make_shared<HandlerList>();
    // Handlers of components destroyed without unsubscribing go here: each level's would pile up for ever.
    if (entry)
        std::copy_if(entry->begin(), entry->end(), std::back_inserter(*list),
                     [](const EventDelegateCallBack& h) { return !h.expired(); });
    list->push_back(std::move(call));
    entry = std::move(list);
}

void GameEventManager::RemoveListener(EventID type, const EventDelegateCallBack& call) {
    auto it = table_.find(type);
    if (it == table_.end()) return;
    const HandlerList& current = *it->second;
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
    // without wrapping; three handlers are tried as 2, 1, 0.
    for (std::size_t i = current.size(); i-- > 0;) {
        if (!(current[i] == call)) continue;
        // Erasing the entry may free the list `current` refers to, hence the immediate return.
        if (current.size() == 1) {
            table_.erase(it);
            return;
        }
        auto list = std::make_shared<HandlerList>(current);
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        it->second = std::move(list);
        return;
    }
}

void GameEventManager::Invoke(EventID type, EventValue obj) {
    Invoke(EventInfo{type, std::move(obj)});
}

void GameEventManager::Invoke(const EventInfo& e) {
    auto it = table_.find(e.type);
    if (it == table_.end()) return;
    // The shared pointer keeps the list alive even if a handler erases this entry, after which
    // `it` must not be used.
    std::shared_ptr<const HandlerList> snapshot = it->second;
    for (const EventDelegateCallBack& handler : *snapshot) {
        try {
            handler(e);
        } catch (const std::exception& ex) {
            engine::Log::Error("event " + EventIDName(e.type) + ": handler of " + handler.Owner() +
                               " failed: " + ex.what());
        } catch (...) {
            engine::Log::Error("event " + EventIDName(e.type) + ": handler of " + handler.Owner() +
                               " failed");
        }
    }
}

// A dispatch already running still finishes its snapshot.
void GameEventManager::RemoveAllListener() {
    table_.clear();
}

// Expired handlers count until the next AddListener for the same event drops them.
std::size_t GameEventManager::ListenerCount(EventID type) const {
    auto it = table_.find(type);
    return it == table_.end() ? 0 : it->second->size();
}

}  // namespace stompwalk
