#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Runners.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "app/native/HeadlessCapture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/device/Device.h"

namespace {

constexpr long kLevelRunLimitSeconds = 1200;

// The --tap requests, each delivered before the frame that begins at its second: a finger's press,
// release and click on the widget at its path. One that finds nothing to take it is reported, and the
// run goes on to end with exit code 1.
class ScriptedTaps {
  public:
    explicit ScriptedTaps(std::vector<TapRequest> taps) : taps_(std::move(taps)) {
        std::stable_sort(taps_.begin(), taps_.end(),
                         [](const TapRequest& a, const TapRequest& b) { return a.at < b.at; });
    }

    long lastFrame() const { return taps_.empty() ? -1 : FrameOf(taps_.back()); }
    bool missed() const { return missed_; }

    void BeforeFrame(rb::Scene& scene, long frame) {
        for (; next_ < taps_.size() && FrameOf(taps_[next_]) <= frame; ++next_) {
            const TapRequest& tap = taps_[next_];
            rb::GameObject* target = scene.Find(tap.path);
            const bool taken = target && rb::SendPointerDown(*target);
            if (target) rb::SendPointerUp(*target);
            if (target && rb::SendPointerClick(*target) && taken) continue;
            std::fprintf(stderr, "rotorbit: --tap %s@%g: %s in the scene \"%s\"\n", tap.path.c_str(), tap.at,
                         target ? "nothing there takes a tap" : "no active object at that path",
                         scene.name().c_str());
            missed_ = true;
        }
    }

  private:
    static long FrameOf(const TapRequest& tap) { return std::lround(tap.at * 60.0); }

    std::vector<TapRequest> taps_;
    std::size_t next_ = 0;
    bool missed_ = false;
};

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
    // A level run ends with its level, or after its seconds; and it never runs away. A session from the
    // menu plays its holds in the level it reaches, and the trace follows it there.
    std::optional<ScriptedPlayer> player;
    if (options.level || !options.holds.empty()) player.emplace(options.holds, options.rewardViewerChosen);
    if (options.level && frames < 0) frames = kLevelRunLimitSeconds * 60;
    std::optional<LevelTrace> trace;
    if (options.trace) trace.emplace(stdout);
    // A run with taps lasts until the last of them, and no longer unless asked to.
    ScriptedTaps taps(options.taps);
    if (taps.lastFrame() >= 0) frames = std::max(frames, taps.lastFrame() + 1);
    const rb::Scene* scene = &engine.scene();
    std::string sceneName = scene->name();
    if (trace) trace->SceneLoaded(sceneName);
    // No sound is heard headless, but the voices advance as they would on a device.
    rb::BufferAudioDevice audio(rb::AudioMixer::Main(), 0);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (player) player->BeforeFrame(engine.scene());
        taps.BeforeFrame(engine.scene(), frame);
        const auto tickStart = std::chrono::steady_clock::now();
        engine.Tick(frameSeconds);
        audio.Update(frameSeconds);
        if (&engine.scene() != scene || engine.scene().name() != sceneName) {
            scene = &engine.scene();
            sceneName = scene->name();
            if (trace) trace->SceneLoaded(sceneName);
        }
        if (capture)
            capture->AfterFrame(
                engine.scene(), frame + 1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count());
        if (rb::QuitRequested()) break;
        const bool shotsToCome = capture && capture->lastFrame() > frame + 1;
        if (player && options.seconds <= 0 && options.taps.empty() && !shotsToCome &&
            player->Done(engine.scene()))
            break;
    }
    bool failed = taps.missed();
    if (options.level) {
        std::printf("%s\n", LevelEndLine(engine.scene()).c_str());
        if (const std::optional<std::string> reason = LevelMissingReason(engine.scene())) {
            std::fprintf(stderr, "rotorbit: level %d cannot be played: %s\n", *options.level,
                         reason->c_str());
            failed = true;
        }
    }
    if (capture && !capture->Finish()) failed = true;
    return failed ? 1 : 0;
}
