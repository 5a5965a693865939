#pragma once
// Internal to the demo services: timers that outlive scene changes, for a service that has no
// component of its own to run routines on.

#include <functional>

namespace rb {

// Runs `action` on the main thread, through the main-thread queue, in the first frame whose real
// (unscaled) time has passed `seconds` from now; a wait of 0 runs it in the next frame.
void PostAfterRealSeconds(float seconds, std::function<void()> action);

}  // namespace rb
