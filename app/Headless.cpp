#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessCapture.h"
#include "app/Runners.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

int RunHeadless(rb::Engine& engine, const AppOptions& options) {
    constexpr float frameSeconds = 1.0f / 60.0f;
    // Counted in frames rather than summed time, so that a paused game (time scale 0) still ends.
    long frames = options.seconds > 0 ? std::lround(options.seconds * 60.0) : -1;
    std::unique_ptr<HeadlessCapture> capture;
    if (!options.screenshots.empty() || options.stats) {
        std::string error;
        capture = HeadlessCapture::Create(options, &error);
        if (!capture) {
            std::fprintf(stderr, "rotorbit: cannot draw offscreen: %s\n", error.c_str());
            return 1;
        }
        // A run with screenshots lasts until the last of them, and no longer unless asked to.
        if (capture->lastFrame() > 0) frames = std::max(frames, capture->lastFrame());
    }
    // No sound is heard headless, but the voices advance as they would on a device.
    rb::BufferAudioDevice audio(rb::AudioMixer::Main(), 0);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(frameSeconds);
        audio.Update(frameSeconds);
        if (capture)
            capture->AfterFrame(
                engine.scene(), frame + 1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count());
        if (engine.quitRequested() || rb::QuitRequested()) break;
    }
    if (capture && !capture->Finish()) return 1;
    return 0;
}
