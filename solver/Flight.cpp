#include "solver/Flight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "Script/GameEngine.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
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

// The headless runner's rule: a hold due at a second starts in the first frame that reaches it.
constexpr float kTimeSlack = 1e-4f;
constexpr long kLongestFlightFrames = 1200L * 60;

// The second of tick k exactly as the hold list writes it and `--hold` reads it back.
std::string TickText(long tick) {
    return std::to_string(tick / kPilotTicksPerSecond) + "." + std::to_string(tick % kPilotTicksPerSecond);
}
float TickSecond(long tick) {
    return std::strtof(TickText(tick).c_str(), nullptr);
}

std::string SecondText(float seconds) {
    return TickText(std::lround(seconds * kPilotTicksPerSecond));
}

// The level file and a fresh, empty saved progress for one game, given back when it goes; declared before
// the game's engine, it outlives the scene.
class LevelFileInUse {
  public:
    LevelFileInUse(std::string_view levelText, int level) {
        static bool registered = false;
        if (!registered) {
            RegisterScenes();
            registered = true;
        }
        Preferences::Use(preferences_);
        TextResources::Put("levels", std::string(levelText));
        Parameters::selectedLevel = level;
        Parameters::EntryPointStatus = 1;
    }
    ~LevelFileInUse() {
        TextResources::Clear();
        Preferences::UseDefault();
    }
    LevelFileInUse(const LevelFileInUse&) = delete;
    LevelFileInUse& operator=(const LevelFileInUse&) = delete;

  private:
    MemoryPreferences preferences_;
};

// One game flown frame by frame. With a pilot, the pilot decides at every tick and the holds it made are
// the result's; without one, `fixed` is pressed as the headless runner presses it.
class Flight {
  public:
    Flight(std::string_view levelText, int level, Pilot pilot, std::vector<Hold> fixed)
        : levelFile_(levelText, level), pilot_(std::move(pilot)), fixed_(std::move(fixed)) {}

    FlightResult Run() {
        if (!engine_.LoadSceneNow(kGameScene)) return result_;
        for (long frame = 0; frame < kLongestFlightFrames; ++frame) {
            const float now = Time::time() + kTimeSlack;
            if (frame > 0) {
                if (pilot_)
                    LetThePilotPress(now);
                else
                    PressTheSchedule(now);
            }
            engine_.Tick(Time::logicFrameSeconds());
            if (frame == 0 && !FindTheGame()) return result_;
            if (Observe()) break;
        }
        if (holding_ && pilot_) {
            long from = std::lround(result_.holds.back().from * kPilotTicksPerSecond);
            result_.holds.back().to = TickSecond(std::max(nextTick_, from + kPilotMinTicks));
        }
        if (!pilot_) result_.holds = fixed_;
        return result_;
    }

  private:
    // The objects the flight is read from, once the scene has set the level up; false when it did not.
    bool FindTheGame() {
        Scene& scene = engine_.scene();
        game_ = scene.FindObjectOfType<GameEngine>();
        heli_ = scene.Find("Accrocco/sphere/Heli");
        center_ = scene.Find("Center");
        run_ = scene.Find(kRunButtonPath);
        runButton_ = run_ ? run_->GetComponent<Button>() : nullptr;
        if (!game_ || !heli_ || !center_ || !run_ || game_->state().levelMissing) return false;
        lastAngle_ = AngleNow();
        return true;
    }

    float AngleNow() const {
        Vector3 p = heli_->transform().position() - center_->transform().position();
        return Degrees(std::atan2(p.z, p.x));
    }

    void LetThePilotPress(float now) {
        while (now >= TickSecond(nextTick_)) {
            PilotView view{nextTick_, game_->helicopter()->state().angleTilt, result_.travelled,
                           runButton_ && runButton_->interactable()};
            bool want = pilot_(view, holding_);
            if (want != holding_ && nextTick_ - lastChange_ >= kPilotMinTicks) {
                if (want) {
                    SendPointerDown(*run_);
                    result_.holds.push_back({TickSecond(nextTick_), 0});
                } else {
                    SendPointerUp(*run_);
                    result_.holds.back().to = TickSecond(nextTick_);
                }
                holding_ = want;
                lastChange_ = nextTick_;
            }
            ++nextTick_;
        }
    }

    void PressTheSchedule(float now) {
        while (nextHold_ < fixed_.size()) {
            if (!holding_ && now >= fixed_[nextHold_].from) {
                SendPointerDown(*run_);
                holding_ = true;
            } else if (holding_ && now >= fixed_[nextHold_].to) {
                SendPointerUp(*run_);
                holding_ = false;
                ++nextHold_;
            } else {
                break;
            }
        }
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
            result_.landed = state.destroyerReports == 0;
            result_.wrecked = state.destroyerReports > 0;
            return true;
        }
        if (state.destroyerReports > 0) {
            result_.wrecked = true;
            return true;
        }
        return state.PopUpIsOpen;  // the time ran out
    }

    LevelFileInUse levelFile_;
    Engine engine_;
    const Pilot pilot_;
    const std::vector<Hold> fixed_;
    FlightResult result_;

    GameEngine* game_ = nullptr;
    GameObject* heli_ = nullptr;
    GameObject* center_ = nullptr;
    GameObject* run_ = nullptr;
    Button* runButton_ = nullptr;

    bool holding_ = false;
    long lastChange_ = -kPilotMinTicks;
    long nextTick_ = 0;
    std::size_t nextHold_ = 0;
    float lastAngle_ = 0;
};

}  // namespace

std::string FormatHolds(const std::vector<Hold>& holds) {
    std::string text;
    for (const Hold& hold : holds) {
        if (!text.empty()) text += ',';
        text += SecondText(hold.from) + "-" + SecondText(hold.to);
    }
    return text;
}

FlightResult FlySchedule(std::string_view levelText, int level, const std::vector<Hold>& holds) {
    return Flight(levelText, level, nullptr, holds).Run();
}

FlightResult FlyWithPilot(std::string_view levelText, int level, const Pilot& pilot) {
    return Flight(levelText, level, pilot, {}).Run();
}

std::string SerialiseFlight(const FlightResult& r) {
    std::ostringstream out;
    out.precision(9);
    out << r.landed << ' ' << r.wrecked << ' ' << r.points << ' ' << r.stars << ' ' << r.timeLeft << ' '
        << r.travelled << ' ' << r.holds.size();
    for (const Hold& hold : r.holds)
        out << ' ' << hold.from << ' ' << hold.to;
    return out.str();
}

FlightResult DeserialiseFlight(const std::string& text) {
    std::istringstream in(text);
    FlightResult r;
    std::size_t count = 0;
    in >> r.landed >> r.wrecked >> r.points >> r.stars >> r.timeLeft >> r.travelled >> count;
    for (std::size_t i = 0; i < count && in; ++i) {
        Hold hold;
        in >> hold.from >> hold.to;
        r.holds.push_back(hold);
    }
    return r;
}

}  // namespace rb
