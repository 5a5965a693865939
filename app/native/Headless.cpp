#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Script/FlightRecorder.h"
#include "Script/GhostFlight.h"
#include "app/Runners.h"
#include "app/ScriptedPlayer.h"
#include "app/Trace.h"
#include "app/native/HeadlessCapture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/SavedFiles.h"
#include "platform/device/BackgroundProgram.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr long kLevelRunLimitSeconds = 1200;
// A ghost's track is flown in a few seconds at most: a run that draws waits no longer than this for it.
constexpr double kGhostTrackWaitSeconds = 60;

// The --tap requests, each delivered before the frame that begins at its second as a finger's: one
// pointer pressed and let go at the widget's centre, through the hit test of the touch input. A tap that
// such a finger would not bring to that widget (hidden, covered, not interactable) is reported with the
// reason, and the run goes on to end with exit code 1.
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
            rb::Vector2 centre;
            if (const std::optional<std::string> why = WhyUnreachable(scene, tap.path, &centre)) {
                std::fprintf(stderr, "rotorbit: --tap %s@%g: %s in the scene \"%s\"\n", tap.path.c_str(),
                             tap.at, why->c_str(), scene.name().c_str());
                missed_ = true;
                continue;
            }
            input_.PointerDown(kTapPointer, centre);
            input_.PointerUp(kTapPointer, centre);
        }
    }

  private:
    static constexpr int kTapPointer = 1;

    static long FrameOf(const TapRequest& tap) { return std::lround(tap.at * 60.0); }

    // The path of an object from the scene's roots, to name what stands in a tap's way.
    static std::string PathOf(const rb::GameObject& object) {
        std::string path = object.name();
        for (const rb::GameObject* at = object.parent(); at; at = at->parent())
            path = at->name() + "/" + path;
        return path;
    }

    static const rb::Canvas* CanvasOf(const rb::GameObject& object) {
        for (const rb::GameObject* at = &object; at; at = at->parent())
            if (const auto* canvas = at->GetComponent<rb::Canvas>(); canvas && canvas->enabled())
                return canvas;
        return nullptr;
    }

    // Empty when a finger at the widget's centre would press it, which `centre` then gives in pixels.
    static std::optional<std::string> WhyUnreachable(rb::Scene& scene, const std::string& path,
                                                     rb::Vector2* centre) {
        rb::GameObject* target = scene.Find(path);
        if (!target) return "no active object at that path (hidden or missing)";
        const auto* rect = target->GetComponent<rb::RectTransform>();
        const rb::Canvas* canvas = CanvasOf(*target);
        if (!rect || !canvas) return std::string("it is not a widget on a canvas");
        const rb::Rect area = rect->canvasRect();
        if (area.width <= 0 || area.height <= 0) return std::string("it is hidden (no size on the screen)");
        *centre = canvas->CanvasToScreen(area.center());
        const rb::Vector2 screen = rb::Canvas::screenSize();
        if (centre->x < 0 || centre->y < 0 || centre->x > screen.x || centre->y > screen.y)
            return std::string("its centre is off the screen");
        const rb::ScreenInsets insets = rb::Canvas::safeAreaInsets();
        if (centre->x < insets.left || centre->y < insets.top || centre->x > screen.x - insets.right ||
            centre->y > screen.y - insets.bottom)
            return std::string("its centre is outside the safe area");
        rb::GameObject* pressed = rb::UiInput::PressTargetAt(*centre);
        if (pressed == target) {
            const auto* button = target->GetComponent<rb::Button>();
            if (button && !button->interactable()) return std::string("it is not interactable");
            return std::nullopt;
        }
        if (rb::GameObject* hit = rb::UiInput::HitAt(*centre);
            hit && hit != target && !IsBelow(*hit, *target))
            return "it is covered by " + PathOf(*hit);
        if (pressed) return "it takes no press: a press at its centre goes to " + PathOf(*pressed);
        return std::string("nothing there takes a tap");
    }

    static bool IsBelow(const rb::GameObject& object, const rb::GameObject& ancestor) {
        for (const rb::GameObject* at = object.parent(); at; at = at->parent())
            if (at == &ancestor) return true;
        return false;
    }

    std::vector<TapRequest> taps_;
    std::size_t next_ = 0;
    bool missed_ = false;
    rb::UiInput input_;
};

// The display of a headless run: frames at a steady rate, or at a rate drawn afresh for each frame
// between two, as a phone that drops frames shows them. Its own generator, so that the game's random
// numbers are drawn as at any other rate.
class DisplayClock {
  public:
    DisplayClock(DisplayRate rate, unsigned seed) : rate_(rate), generator_(seed) {}

    double NextFrameSeconds() {
        if (rate_.lowest == rate_.highest) return 1.0 / rate_.lowest;
        const double share = static_cast<double>(generator_()) / 4294967296.0;
        return 1.0 / (rate_.lowest + share * (rate_.highest - rate_.lowest));
    }

  private:
    DisplayRate rate_;
    std::mt19937 generator_;  // its sequence is the same in every C++ library
};

// The replay of the level the run ended in, written to `path`.
bool SaveReplay(const rb::Scene& scene, const std::string& path) {
    const FlightRecorder* recorder = scene.FindObjectOfType<FlightRecorder>();
    std::string error = path + ": the run ended in no level";
    if (!recorder || !rb::ReplaceFileAtomically(path, EncodeReplay(recorder->replay()) + "\n", error)) {
        std::fprintf(stderr, "rotorbit: --save-replay: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunHeadless(rb::Engine& engine, const AppOptions& options) {
    const ScreenShape& shape = options.screen;
    rb::Canvas::SetScreenSize({static_cast<float>(shape.width), static_cast<float>(shape.height)});
    rb::Canvas::SetSafeAreaInsets({shape.left, shape.top, shape.right, shape.bottom});
    // Counted in logic frames rather than summed time, so that a paused game (time scale 0) still ends.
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
    // Only a run that draws shows a ghost; it shows the exact one from the level's first frame.
    GhostFlight::FlyTracks(capture != nullptr);
    // A level run ends with its level, or after its seconds; and it never runs away. A session from the
    // menu plays its holds in the level it reaches, and the trace follows it there.
    std::optional<ScriptedPlayer> player;
    if (options.level || !options.holds.events.empty())
        player.emplace(options.holds, options.rewardViewerChosen);
    if (options.level && frames < 0) frames = kLevelRunLimitSeconds * 60;
    std::optional<LevelTrace> trace;
    if (options.trace) trace.emplace(stdout);
    // A run with taps lasts until the last of them, and no longer unless asked to.
    ScriptedTaps taps(options.taps);
    if (taps.lastFrame() >= 0) frames = std::max(frames, taps.lastFrame() + 1);
    const rb::Scene* scene = &engine.scene();
    std::string sceneName = scene->name();
    if (trace) trace->SceneLoaded(sceneName);
    // No sound is heard headless, but the voices advance as they would on a device; with --decode-sounds
    // they are also decoded and mixed as for one, the output kept no longer than a frame.
    rb::AudioMixer::Main().SetHeard(options.decodeSounds);
    rb::BufferAudioDevice audio(rb::AudioMixer::Main(), options.decodeSounds ? 1 : 0);

    // The scripted input comes at logic-frame boundaries and the run ends after a logic frame, so that
    // the display's rate changes nothing in the flight.
    long frame = 0;
    bool over = frames == 0;
    engine.SetBeforeLogicFrame([&] {
        if (player) player->BeforeFrame(engine.scene());
        taps.BeforeFrame(engine.scene(), frame);
    });
    engine.SetAfterLogicFrame([&] {
        ++frame;
        audio.Update(static_cast<float>(rb::Time::logicFrameSeconds()));
        if (&engine.scene() != scene || engine.scene().name() != sceneName) {
            scene = &engine.scene();
            sceneName = scene->name();
            if (trace) trace->SceneLoaded(sceneName);
        }
        const bool shotsToCome = capture && capture->lastFrame() > frame;
        const bool levelOver = player && options.seconds <= 0 && options.taps.empty() && !shotsToCome &&
                               player->Done(engine.scene());
        over = rb::QuitRequested() || (frames >= 0 && frame >= frames) || levelOver;
        return !over;
    });
    // The offscreen drawing is the engine's renderer, after the display frame's logic frames.
    auto tickStart = std::chrono::steady_clock::now();
    if (capture)
        engine.SetRenderer([&] {
            capture->AfterFrame(
                engine.scene(), frame,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tickStart).count());
        });
    DisplayClock display(options.displayRate, options.seed.value_or(0));
    while (!over) {
        tickStart = std::chrono::steady_clock::now();
        engine.Tick(display.NextFrameSeconds());
        rb::BackgroundProgram::FollowStopped();
        if (GhostFlight* ghost = capture ? engine.scene().FindObjectOfType<GhostFlight>() : nullptr)
            ghost->AwaitTrack(kGhostTrackWaitSeconds);
    }
    GhostFlight::FlyTracks(true);
    engine.SetRenderer(nullptr);
    engine.SetBeforeLogicFrame(nullptr);
    engine.SetAfterLogicFrame(nullptr);

    bool failed = taps.missed();
    if (options.level) {
        std::printf("%s\n", LevelEndLine(engine.scene()).c_str());
        if (const std::optional<std::string> reason = LevelMissingReason(engine.scene())) {
            std::fprintf(stderr, "rotorbit: level %d cannot be played: %s\n", *options.level,
                         reason->c_str());
            failed = true;
        }
    }
    if (!options.saveReplay.empty() && !SaveReplay(engine.scene(), options.saveReplay)) failed = true;
    if (capture && !capture->Finish()) failed = true;
    return failed ? 1 : 0;
}
