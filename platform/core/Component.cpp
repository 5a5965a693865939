/*
 * Switches a component on and off and passes its coroutine calls to the shared scheduler. enabled_
 * holds what was asked for, live_ whether OnEnable still awaits its OnDisable.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/detail/EngineState.h"

namespace rb {

using detail::Routines;

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Here only the flag changes, and no callback runs.
    if (!awoken_ || pending_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !live_) {
        // Set before the callback, so that disabling from inside OnEnable still delivers
        // OnDisable.
        live_ = true;
        gameObject_->scene().startDue_ = true;
        OnEnable();
    } else if (!enabled && live_) {
        live_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
    if (auto state = routine.state_.lock(); state && state->owner == this) Routines().Stop(*state);
}

void Component::StopAllCoroutines() {
    Routines().StopOwnedBy(*this);
}

}  // namespace rb
