#pragma once
// Event<Args...>: a static multicast list, declared in the class that raises it.
//
//   class Base : public rb::Component {
//   public:
//       static inline rb::Event<int, rb::Vector3> onTriggerPoint;
//   };
//   Base::onTriggerPoint.Add(this, &GameEngine::ChangePoints);
//   Base::onTriggerPoint.Remove(this, &GameEngine::ChangePoints);
//   Base::onTriggerPoint.Raise(points, contactPoint);
//
// A component subscribes through an rb::Subscriptions (Subscriptions.h), which removes its handlers
// when it is disabled or destroyed.
//
// Add appends (duplicates allowed); Remove drops the last equal entry and ignores a missing one.
// Raise calls the handlers present when it began, in subscription order, so handlers that
// subscribe or unsubscribe during a raise change only later raises. A handler whose component
// (any Trackable) has been destroyed is never called and no longer counts.

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"

namespace rb {

template <class... Args>
class Event {
  public:
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Append(MakeEntry(target, method));
    }
    void Add(void (*function)(Args...)) { Append(MakeEntry(function)); }

    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        Erase(MakeEntry(target, method));
    }
    void Remove(void (*function)(Args...)) { Erase(MakeEntry(function)); }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = entries_;
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) {
            if (entry.expired()) continue;
            entry.invoke(entry.target, entry.callable, args...);
        }
    }

    // Drops every subscription: the process-wide reset between runs.
    void Clear() { entries_.reset(); }

    // Live subscriptions.
    std::size_t Count() const {
        std::size_t live = 0;
        if (entries_)
            for (const Entry& entry : *entries_)
                live += entry.expired() ? 0 : 1;
        return live;
    }

  private:
    struct Probe {
        void Method();
    };
    using Storage = std::array<unsigned char, sizeof(void (Probe::*)()) + sizeof(void*)>;
    using Invoker = void (*)(void* target, const Storage& callable, Args&... args);

    struct Entry {
        void* target = nullptr;
        Storage callable{};
        Invoker invoke = nullptr;
        bool tracked = false;
        std::weak_ptr<const void> alive;

        bool expired() const { return tracked && alive.expired(); }
        bool operator==(const Entry& other) const {
            return target == other.target && invoke == other.invoke && callable == other.callable;
        }
    };
    using List = std::vector<Entry>;

    template <class C>
    static Entry MakeEntry(C* target, void (C::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(Storage));
        Entry entry;
        entry.target = target;
        std::memcpy(entry.callable.data(), &method, sizeof(method));
        entry.invoke = [](void* object, const Storage& callable, Args&... args) {
            void (C::*m)(Args...);
            std::memcpy(&m, callable.data(), sizeof(m));
            (static_cast<C*>(object)->*m)(args...);
        };
        if constexpr (std::is_base_of_v<Trackable, C>) {
            entry.tracked = true;
            entry.alive = static_cast<const Trackable*>(target)->aliveToken();
        }
        return entry;
    }
    static Entry MakeEntry(void (*function)(Args...)) {
        Entry entry;
        std::memcpy(entry.callable.data(), &function, sizeof(function));
        entry.invoke = [](void*, const Storage& callable, Args&... args) {
            void (*f)(Args...) = nullptr;
            std::memcpy(&f, callable.data(), sizeof(f));
            f(args...);
        };
        return entry;
    }

    // Copy on write: a raise in progress keeps iterating its own snapshot.
    List LiveCopy() const {
        List copy;
        if (entries_)
            for (const Entry& entry : *entries_)
                if (!entry.expired()) copy.push_back(entry);
        return copy;
    }
    void Append(Entry entry) {
        List copy = LiveCopy();
        copy.push_back(std::move(entry));
        entries_ = std::make_shared<const List>(std::move(copy));
    }
    void Erase(const Entry& entry) {
        List copy = LiveCopy();
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
            if (*it == entry) {
                copy.erase(std::next(it).base());
                entries_ = std::make_shared<const List>(std::move(copy));
                return;
            }
        }
    }

    std::shared_ptr<const List> entries_;
};

}  // namespace rb
