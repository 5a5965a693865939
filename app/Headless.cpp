#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/HeadlessCapture.h"
#include "app/Runners.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace {

constexpr long kLevelRunLimitSeconds = 1200;

}  // namespace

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
    // A level run ends with its level, or after its seconds; and it never runs away.
    std::optional<ScriptedPlayer> player;
    std::optional<LevelTrace> trace;
    if (options.level) {
        player.emplace(options.holds, options.rewardViewerChosen);
        if (options.trace) trace.emplace(stdout);
        if (frames < 0) frames = kLevelRunLimitSeconds * 60;
    }
    // No sound is heard headless, but the voices advance as they would on a device.
    rb::BufferAudioDevice audio(rb::AudioMixer::Main(), 0);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (player) player->BeforeFrame(engine.scene());
        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(frameSeconds);
        audio.Update(frameSeconds);
        if (capture)
            capture->AfterFrame(
                engine.scene(), frame + 1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count());
        if (engine.quitRequested() || rb::QuitRequested()) break;
        const bool shotsToCome = capture && capture->lastFrame() > frame + 1;
        if (player && options.seconds <= 0 && !shotsToCome && player->Done(engine.scene())) break;
    }
    if (options.level) std::printf("%s\n", LevelEndLine(engine.scene()).c_str());
    if (capture && !capture->Finish()) return 1;
    return 0;
}
