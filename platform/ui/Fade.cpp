/*
 * Update adds up real time, and opacity turns it into a smoothstep blend between the two ends.
 */
#include "platform/ui/Fade.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace rb {

float Fade::opacity() const {
    // Returning here also keeps a zero duration out of the division below.
    if (done()) return to_;
    const float progress = std::clamp(elapsed_ / seconds_, 0.0f, 1.0f);
    // Slow at both ends: progress 0.25 gives 0.0625 * 2.5 = 0.15625.
    const float eased = progress * progress * (3 - 2 * progress);
    return from_ + (to_ - from_) * eased;
}

void Fade::Update() {
    if (!done()) elapsed_ += Time::unscaledDeltaTime();
}

}  // namespace rb
