#include "core/game_event_manager.h"

#include "engine/core/runtime.h"

namespace stompwalk {

GameEventManager& GameEventManager::Instance() {
    return engine::Runtime::Current().Get<GameEventManager>();
}

void GameEventManager::AddListener(EventID type, EventDelegateCallBack call) {
    auto& entry = table_[type];
    auto list = entry ? std::make_shared<HandlerList>(*entry) : std::make_shared<HandlerList>();
    list->push_back(std::move(call));
    entry = std::move(list);
}

void GameEventManager::RemoveListener(EventID type, const EventDelegateCallBack& call) {
    auto it = table_.find(type);
    if (it == table_.end()) return;
    const HandlerList& current = *it->second;
    for (std::size_t i = current.size(); i-- > 0;) {
        if (!(current[i] == call)) continue;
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
    std::shared_ptr<const HandlerList> snapshot = it->second;
    for (const EventDelegateCallBack& handler : *snapshot)
        handler(e);
}

void GameEventManager::RemoveAllListener() {
    table_.clear();
}

std::size_t GameEventManager::ListenerCount(EventID type) const {
    auto it = table_.find(type);
    return it == table_.end() ? 0 : it->second->size();
}

}  // namespace stompwalk
