#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// The handler list of a widget event (a click, a value change). Invoke calls the handlers in the order they
// were added, from a snapshot: a handler added during an invoke first runs at the next one, a handler
// removed during an invoke is not called after its removal. A handler that throws is caught and logged
// with the widget's object name; the others still run.
template <class... Args>
class UIEvent {
  public:
    using Handler = std::function<void(Args...)>;

    // `what` names the event in log lines ("onClick"); `owner` is the widget whose object names it.
    explicit UIEvent(const char* what, const Component* owner = nullptr) : what_(what), owner_(owner) {}
    UIEvent(const UIEvent&) = delete;
    UIEvent& operator=(const UIEvent&) = delete;

    // Returns an id for RemoveListener.
    int AddListener(Handler fn) {
        const int id = nextId_++;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
        return id;
    }
    // False when no handler has that id.
    bool RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_)
            e->live = false;
        entries_.clear();
    }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!e->live || !e->fn) continue;
            Call(*e, args...);
        }
    }

  private:
    struct Entry {
        int id;
        Handler fn;
        bool live;
    };

    void Call(const Entry& e, Args&... args) {
        const std::string& name = owner_ ? owner_->name() : kNoOwner();
        Runtime* rt = owner_ && owner_->gameObject ? &owner_->runtime() : Runtime::TryCurrent();
        if (rt) {
            rt->Guard(what_, name, [&] { e.fn(args...); });
            return;
        }
        try {
            e.fn(args...);
        } catch (const std::exception& ex) {
            Log::Error(std::string(what_) + " of \"" + name + "\" failed: " + ex.what());
        } catch (...) {
            Log::Error(std::string(what_) + " of \"" + name + "\" failed: unknown exception");
        }
    }
    static const std::string& kNoOwner() {
        static const std::string none = "(no widget)";
        return none;
    }

    const char* what_;
    const Component* owner_;
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
