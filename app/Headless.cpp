#include <cmath>

#include "app/Runners.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

int RunHeadless(rb::Engine& engine, const AppOptions& options) {
    constexpr float frameSeconds = 1.0f / 60.0f;
    // Counted in frames rather than summed time, so that a paused game (time scale 0) still ends.
    const long frames = options.seconds > 0 ? std::lround(options.seconds * 60.0) : -1;
    // No sound is heard headless, but the voices advance as they would on a device.
    rb::BufferAudioDevice audio(rb::AudioMixer::Main(), 0);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        engine.Tick(frameSeconds);
        audio.Update(frameSeconds);
        if (engine.quitRequested() || rb::QuitRequested()) break;
    }
    return 0;
}
