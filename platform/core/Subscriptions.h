#pragma once
// Subscriptions: the handlers one owner added to static events, removed together when it lets go.
//
//   class GameEngine : public rb::Component {
//       void OnEnable() override { subscriptions_.Add(Base::onIsLended, this, &GameEngine::EndLevelOK); }
//       void OnDisable() override { subscriptions_.Clear(); }
//       rb::Subscriptions subscriptions_;  // and destruction clears it too
//   };
//
// Add subscribes at once, so handlers keep the order of the calls. Clear removes each handler added
// since the last Clear, once, with the event's Remove; a handler added twice is removed twice.

#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"

namespace rb {

class Subscriptions {
  public:
    Subscriptions() = default;
    ~Subscriptions() { Clear(); }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    template <class C, class... Args>
    void Add(Event<Args...>& event, C* target, void (C::*method)(std::type_identity_t<Args>...)) {
        event.Add(target, method);
        removers_.push_back([&event, target, method] { event.Remove(target, method); });
    }
    template <class... Args>
    void Add(Event<Args...>& event, void (*function)(std::type_identity_t<Args>...)) {
        event.Add(function);
        removers_.push_back([&event, function] { event.Remove(function); });
    }

    void Clear() {
        // A handler run by a removal's side effects may add again: those stay for the next Clear.
        std::vector<std::function<void()>> removers;
        removers.swap(removers_);
        for (const auto& remove : removers)
            remove();
    }
    bool empty() const { return removers_.empty(); }

  private:
    std::vector<std::function<void()>> removers_;
};

}  // namespace rb
