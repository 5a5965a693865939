#include <cmath>

#include "app/Runners.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

int RunHeadless(rb::Engine& engine, const AppOptions& options) {
    constexpr float frameSeconds = 1.0f / 60.0f;
    // Counted in frames rather than summed time, so that a paused game (time scale 0) still ends.
    const long frames = options.seconds > 0 ? std::lround(options.seconds * 60.0) : -1;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        engine.Tick(frameSeconds);
        if (engine.quitRequested() || rb::QuitRequested()) break;
    }
    return 0;
}
