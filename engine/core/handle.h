#pragma once
#include <cassert>
#include <memory>

namespace engine {

// Every engine object carries a life token; handles watch it. The token dies with the object, so a handle
// kept past a frame reads null once its object has been removed.
class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<char> Watch() const { return token_; }

  private:
    std::shared_ptr<char> token_;
};

// A weak reference to a GameObject or a Component (anything with a `life` token).
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) life_ = p->life.Watch();
    }
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    // Only on a handle whose object is there: test it (or use get()) where it may have gone.
    T* operator->() const {
        assert(get() && "a Handle dereferenced whose object is null or has been freed");
        return get();
    }
    T& operator*() const {
        assert(get() && "a Handle dereferenced whose object is null or has been freed");
        return *get();
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Handle(); }

  private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine
