#pragma once
// Handle<T>: a non-owning reference to an engine object (GameObject or Component) that reads
// empty once its target has been destroyed. Hold one wherever an object refers to another.
//
//   rb::Handle<Move> scrMove = heli.GetComponent<Move>()->handle();
//   if (scrMove) scrMove->BtnDw();

#include <memory>
#include <type_traits>

namespace rb {

// Base of everything a Handle can point at: it carries the token that handles watch.
class Trackable {
  public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    // The token expires when the engine destroys the object (before its memory goes).
    std::weak_ptr<const void> aliveToken() const { return alive_; }

  protected:
    // The engine calls this once, when the object is torn down.
    void Expire() { alive_.reset(); }

  private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(T* target) : target_(target) {
        if (target) alive_ = static_cast<const Trackable*>(target)->aliveToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : target_(other.target_), alive_(other.alive_) {}

    T* get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }

    // Two handles are equal when they refer to the same target, destroyed or not.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return target_ == other.target_;
    }
    bool operator==(const T* other) const { return get() == other; }

  private:
    template <class U>
    friend class Handle;

    T* target_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace rb
