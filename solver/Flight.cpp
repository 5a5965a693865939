#include "solver/Flight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Script/BestFlights.h"
#include "Script/GameEngine.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/Replay.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Numbers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace rb {
namespace {

constexpr long kLongestFlightFrames = 1200L * 60;

// The second of tick k exactly as the hold list writes it and `--hold` reads it back.
float TickSecond(long tick) {
    const std::string text =
        std::to_string(tick / kPilotTicksPerSecond) + "." + std::to_string(tick % kPilotTicksPerSecond);
    return ParseFloat(text).value_or(0);
}

std::uint32_t TickFrame(long tick) {
    return FrameOfGameSecond(TickSecond(tick));
}

// The level file, a fresh, empty saved progress without best flights (a landing kept by one flight would
// start a ghost's background flight in the next) and a mixer nobody hears (so that, as in a headless run,
// the sounds played decode nothing) for one game, given back when it goes; declared before the game's
// engine, it outlives the scene.
class LevelFileInUse {
  public:
    LevelFileInUse(std::string_view levelText, int level) : heard_(AudioMixer::Main().heard()) {
        static bool registered = false;
        if (!registered) {
            RegisterScenes();
            registered = true;
        }
        Preferences::Use(preferences_);
        BestFlights::Reset();
        TextResources::Put("levels", std::string(levelText));
        Parameters::selectedLevel = level;
        Parameters::EntryPointStatus = 1;
        AudioMixer::Main().SetHeard(false);
    }
    ~LevelFileInUse() {
        AudioMixer::Main().SetHeard(heard_);
        TextResources::Clear();
        BestFlights::Reset();
        Preferences::UseDefault();
    }
    LevelFileInUse(const LevelFileInUse&) = delete;
    LevelFileInUse& operator=(const LevelFileInUse&) = delete;

  private:
    MemoryPreferences preferences_;
    const bool heard_;
};

// One game flown frame by frame. With a pilot, the pilot decides at every tick and the holds it made are
// the result's, each at the frame its tick's second gives; without one, `fixed` is given by the one
// player of input logs. Neither presses before the first frame, which sets the level up: a press due then
// comes with the second frame.
class Flight {
  public:
    Flight(std::string_view levelText, int level, Pilot pilot, const InputLog& fixed,
           FramePilot framePilot = nullptr)
        : levelFile_(levelText, level),
          pilot_(std::move(pilot)),
          framePilot_(std::move(framePilot)),
          fixed_(fixed) {}

    FlightResult Run() {
        if (!engine_.LoadSceneNow(kGameScene)) return result_;
        for (long frame = 0; frame < kLongestFlightFrames; ++frame) {
            if (frame > 0) {
                if (pilot_)
                    LetThePilotPress(Time::time() + 1e-4f);
                else if (framePilot_)
                    LetTheFramePilotPress();
                else
                    fixed_.Apply(engine_.scene(), GameFramesElapsed());
            }
            engine_.Tick(Time::logicFrameSeconds());
            if (frame == 0 && !FindTheGame()) return result_;
            if (Observe()) break;
        }
        if (holding_ && pilot_)
            result_.holds.events.push_back(
                {TickFrame(std::max(nextTick_, lastChange_ + kPilotMinTicks)), InputKind::Release});
        if (holding_ && framePilot_)
            result_.holds.events.push_back({GameFramesElapsed(), InputKind::Release});
        if (!pilot_ && !framePilot_) result_.holds = fixed_.log();
        return result_;
    }

  private:
    // The objects the flight is read from, once the scene has set the level up; false when it did not.
    bool FindTheGame() {
        Scene& scene = engine_.scene();
        game_ = scene.FindObjectOfType<GameEngine>();
        heli_ = scene.Find(widgets::kHeliPath);
        center_ = scene.Find(widgets::kCenter);
        run_ = scene.Find(kRunButtonPath);
        runButton_ = run_ ? run_->GetComponent<Button>() : nullptr;
        if (!game_ || !heli_ || !center_ || !run_ || game_->state().levelMissing) return false;
        lastAngle_ = AngleNow();
        return true;
    }

    float AngleNow() const {
        Vector3 p = heli_->transform().position() - center_->transform().position();
        return Degrees(Atan2(p.z, p.x));
    }

    void LetThePilotPress(float now) {
        while (now >= TickSecond(nextTick_)) {
            PilotView view{nextTick_, game_->helicopter()->state().angleTilt, result_.travelled,
                           runButton_ && runButton_->interactable()};
            bool want = pilot_(view, holding_);
            if (want != holding_ && nextTick_ - lastChange_ >= kPilotMinTicks) {
                if (want)
                    SendPointerDown(*run_);
                else
                    SendPointerUp(*run_);
                result_.holds.events.push_back(
                    {TickFrame(nextTick_), want ? InputKind::Press : InputKind::Release});
                holding_ = want;
                lastChange_ = nextTick_;
            }
            ++nextTick_;
        }
    }

    void LetTheFramePilotPress() {
        const bool want = framePilot_(engine_.scene());
        if (want == holding_) return;
        if (want)
            SendPointerDown(*run_);
        else
            SendPointerUp(*run_);
        result_.holds.events.push_back({GameFramesElapsed(), want ? InputKind::Press : InputKind::Release});
        holding_ = want;
    }

    // Reads the frame's outcome into the result; true once the flight is over: landed, wrecked or out
    // of time.
    bool Observe() {
        const float angle = AngleNow();
        result_.travelled += WrapDegrees(lastAngle_ - angle + 180.0f) - 180.0f;
        lastAngle_ = angle;
        const GameEngine::State& state = game_->state();
        result_.points = state.points;
        result_.stars = state.numstars;
        result_.timeLeft = state.timer;
        if (state.isInEndGameOK) {
            result_.landed = !state.wrecked;
            result_.wrecked = state.wrecked;
            return true;
        }
        if (state.wrecked) {
            result_.wrecked = true;
            return true;
        }
        return state.PopUpIsOpen;  // the time ran out
    }

    LevelFileInUse levelFile_;
    Engine engine_;
    const Pilot pilot_;
    const FramePilot framePilot_;
    InputLogPlayer fixed_;
    FlightResult result_;

    GameEngine* game_ = nullptr;
    GameObject* heli_ = nullptr;
    GameObject* center_ = nullptr;
    GameObject* run_ = nullptr;
    Button* runButton_ = nullptr;

    bool holding_ = false;
    long lastChange_ = -kPilotMinTicks;
    long nextTick_ = 0;
    float lastAngle_ = 0;
};

}  // namespace

FlightResult FlySchedule(std::string_view levelText, int level, const InputLog& holds) {
    return Flight(levelText, level, nullptr, holds).Run();
}

FlightResult FlyReplay(std::string_view levelText, const Replay& replay) {
    Parameters::replaySeed = replay.seed;
    FlightResult result = FlySchedule(levelText, replay.level, replay.inputs);
    Parameters::replaySeed.reset();
    return result;
}

namespace {

// The words of a serialised flight, read in turn; each reads as 0 from the first that is missing or
// unreadable on.
class SerialisedWords {
  public:
    explicit SerialisedWords(std::string_view text) : rest_(text) {}
    bool good() const { return good_; }
    long long Integer() {
        const std::optional<long long> value = good_ ? ParseInteger(Next()) : std::nullopt;
        good_ = value.has_value();
        return value.value_or(0);
    }
    float Real() {
        const std::optional<float> value = good_ ? ParseFloat(Next()) : std::nullopt;
        good_ = value.has_value();
        return value.value_or(0);
    }

  private:
    std::string_view Next() {
        const std::size_t start = rest_.find_first_not_of(' ');
        if (start == std::string_view::npos) return {};
        rest_.remove_prefix(start);
        const std::string_view word = rest_.substr(0, rest_.find(' '));
        rest_.remove_prefix(word.size());
        return word;
    }
    std::string_view rest_;
    bool good_ = true;
};

}  // namespace

FlightResult FlyWithPilot(std::string_view levelText, int level, const Pilot& pilot) {
    return Flight(levelText, level, pilot, {}).Run();
}

FlightResult FlyWithFramePilot(std::string_view levelText, int level, const FramePilot& pilot) {
    return Flight(levelText, level, nullptr, {}, pilot).Run();
}

std::string SerialiseFlight(const FlightResult& r) {
    std::string out = std::to_string(int{r.landed}) + ' ' + std::to_string(int{r.wrecked}) + ' ' +
                      std::to_string(r.points) + ' ' + FormatReal(r.stars, 9) + ' ' +
                      FormatReal(r.timeLeft, 9) + ' ' + FormatReal(r.travelled, 9) + ' ' +
                      std::to_string(r.holds.events.size());
    for (const InputEvent& event : r.holds.events)
        out += ' ' + std::to_string(event.frame) + ' ' + std::to_string(static_cast<int>(event.kind));
    return out;
}

FlightResult DeserialiseFlight(const std::string& text) {
    SerialisedWords in(text);
    FlightResult r;
    r.landed = in.Integer() != 0;
    r.wrecked = in.Integer() != 0;
    r.points = static_cast<std::int32_t>(in.Integer());
    r.stars = in.Real();
    r.timeLeft = in.Real();
    r.travelled = in.Real();
    const long long count = in.Integer();
    for (long long i = 0; i < count && in.good(); ++i) {
        InputEvent event;
        event.frame = static_cast<std::uint32_t>(in.Integer());
        event.kind = static_cast<InputKind>(in.Integer());
        r.holds.events.push_back(event);
    }
    return r;
}

}  // namespace rb
