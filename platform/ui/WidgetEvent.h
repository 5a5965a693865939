#pragma once
// WidgetEvent<Args...>: the multicast list a widget raises (a button's onClick, a slider's
// onValueChanged). Unlike rb::Event it belongs to one widget instance and also takes lambdas.
//
//   button.onClick.Add(engine, &GameEngine::GotoPause);             // skipped once engine is destroyed
//   slider.onValueChanged.Add([&mixer](float v) { mixer.SetMasterVolume(v); });
//   auto id = button.onPress.Add(move, &Move::BtnDw);
//   button.onPress.Remove(id);
//
// Raise calls the handlers present when it began, in the order they were added, so handlers
// that add or remove during a raise change only later raises. A handler bound to a component
// (any Trackable) is never called after that component has been destroyed.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace rb {

template <class... Args>
class WidgetEvent {
  public:
    using Id = int;

    Id Add(std::function<void(Args...)> handler) { return Append(std::move(handler), {}, false); }

    template <class C>
    Id Add(C* target, void (C::*method)(Args...)) {
        std::function<void(Args...)> call = [target, method](Args... args) { (target->*method)(args...); };
        if constexpr (std::is_base_of_v<Trackable, C>)
            return Append(std::move(call), static_cast<const Trackable*>(target)->aliveToken(), true);
        else
            return Append(std::move(call), {}, false);
    }

    // Removing an id that is not (or no longer) present does nothing.
    void Remove(Id id) {
        auto copy = std::make_shared<List>(*entries_);
        std::erase_if(*copy, [id](const Entry& entry) { return entry.id == id; });
        entries_ = std::move(copy);
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = entries_;
        for (const Entry& entry : *snapshot)
            if (!entry.expired()) entry.call(args...);
    }

    // Handlers that would still be called.
    std::size_t Count() const {
        std::size_t live = 0;
        for (const Entry& entry : *entries_)
            live += entry.expired() ? 0 : 1;
        return live;
    }

  private:
    struct Entry {
        Id id;
        std::function<void(Args...)> call;
        std::weak_ptr<const void> alive;
        bool tracked;
        bool expired() const { return tracked && alive.expired(); }
    };
    using List = std::vector<Entry>;

    Id Append(std::function<void(Args...)> call, std::weak_ptr<const void> alive, bool tracked) {
        auto copy = std::make_shared<List>();
        for (const Entry& entry : *entries_)
            if (!entry.expired()) copy->push_back(entry);
        copy->push_back({nextId_, std::move(call), std::move(alive), tracked});
        entries_ = std::move(copy);
        return nextId_++;
    }

    // Copy on write: a raise in progress keeps iterating its own snapshot.
    std::shared_ptr<const List> entries_ = std::make_shared<const List>();
    Id nextId_ = 1;
};

}  // namespace rb
