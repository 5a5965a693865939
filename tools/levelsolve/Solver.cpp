/*
 * Finds a schedule of button holds that lands a level, by random search over flight plans flown in
 * the game's own scene, and turns the outcome into a verdict and JSON text. SolveLevel draws plans
 * from Search, FlyAll shares them among forked processes, and Fly runs each with a pilot made from
 * the plan, recording the holds it made. Fitness ranks the flights, and the best plans are mutated
 * for the next round. The winning holds are then flown again with small shifts to measure
 * forgiveness. A flight sets process-wide resources, preferences and parameters, so flights within
 * a process must follow one another.
 */
#include "tools/levelsolve/Solver.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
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

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kTicksPerSecond = 10;  // the pilot looks at the game every tenth of a second
// Fly applies this to presses and releases alike, whatever the pilot wants.
constexpr int kMinTicks = 3;         // and holds, or lets go, for at least 0.3 s
// The headless runner's rule: a hold due at a second starts in the first frame that reaches it.
constexpr float kTimeSlack = 1e-4f;
// Fitness gives ten per point, so a wreck costs as much as five points.
constexpr float kWreckPenalty = 50;

// The second of tick k exactly as the hold list writes it and `--hold` reads it back.
std::string TickText(long tick) {
    // Whole-number arithmetic keeps the text exact: tick 37 gives "3.7" and tick 40 gives "4.0".
    // Ticks must not be negative, or the remainder would bring its own minus sign.
    return std::to_string(tick / kTicksPerSecond) + "." + std::to_string(tick % kTicksPerSecond);
}
float TickSecond(long tick) {
    return std::strtof(TickText(tick).c_str(), nullptr);
}

// Rounds to the nearest tenth: 2.46 s becomes tick 25 and prints as "2.5".
std::string SecondText(float seconds) {
    return TickText(std::lround(seconds * kTicksPerSecond));
}

// One leg of a flight plan: keep the arm near `tilt` until the helicopter has travelled `until`
// degrees from the pad; or, for a wait, let go for `until` seconds from the leg's start.
struct Leg {
    float tilt = 0;
    // Not read on the plan's last leg, which the pilot never leaves.
    float until = 0;
    bool wait = false;
};

struct Plan {
    std::vector<Leg> legs;  // the last travel leg lasts to the end
    float band = 1;         // degrees of tilt either side of the leg's
};

// What the pilot sees of the game at a tick.
struct View {
    long tick = 0;
    float tilt = 0;
    float travelled = 0;
    bool canPress = true;
};

// Decides at each tick whether the run button should be held.
using Pilot = std::function<bool(const View&, bool holding)>;

// The level file and a fresh, empty saved progress for one game, given back when it goes; declared before
// the game's engine, it outlives the scene.
class LevelFileInUse {
  public:
    LevelFileInUse(std::string_view levelText, int level) {
        static bool registered = false;
        // Every flight makes a new object of this class, but the scenes are registered once per
        // process.
        if (!registered) {
            RegisterScenes();
            registered = true;
        }
        // The level text, preferences and selected level have to be in place before the scene
        // loads, so Fly creates this object ahead of LoadSceneNow.
        Preferences::Use(preferences_);
        TextResources::Put("levels", std::string(levelText));
        Parameters::selectedLevel = level;
        Parameters::EntryPointStatus = 1;
    }
    // The default preferences come back in the destructor's body, while preferences_ still exists;
    // members are destroyed only after it.
    ~LevelFileInUse() {
        TextResources::Clear();
        Preferences::UseDefault();
    }
    // A copy's destructor would clear the level text and preferences while the other object's game
    // was still using them.
    LevelFileInUse(const LevelFileInUse&) = delete;
    LevelFileInUse& operator=(const LevelFileInUse&) = delete;

  private:
    MemoryPreferences preferences_;
};

// Flies one game. With a pilot, the pilot decides at every tick and the holds it made are returned;
// without one, `fixed` is pressed as the headless runner presses it.
FlightResult Fly(std::string_view levelText, int level, const Pilot& pilot, const std::vector<Hold>& fixed) {
    LevelFileInUse levelFile(levelText, level);
    FlightResult result;
    Engine engine;
    // A default result, neither landed nor wrecked, stands for a flight that could not start.
    if (!engine.LoadSceneNow(kGameScene)) return result;
    Scene& scene = engine.scene();

    GameEngine* game = nullptr;
    GameObject* heli = nullptr;
    GameObject* center = nullptr;
    GameObject* run = nullptr;
    Button* runButton = nullptr;
    // Angle of the helicopter round Center in the x-z plane. It jumps by 360 degrees where atan2
    // wraps, which the sum of travelled allows for.
    auto angleNow = [&] {
        Vector3 p = heli->transform().position() - center->transform().position();
        return Degrees(std::atan2(p.z, p.x));
    };

    bool holding = false;
    // Lets the pilot press at tick 0, since 0 - (-3) already meets the minimum of three ticks.
    long lastChange = -kMinTicks;
    long nextTick = 0;
    std::size_t nextHold = 0;
    float lastAngle = 0;
    bool started = false;
    // Twenty minutes of game time, 72000 frames, bounds a flight that reaches no other end.
    const long frames = 1200L * 60;
    for (long frame = 0; frame < frames; ++frame) {
        const float now = Time::time() + kTimeSlack;
        if (started) {
            if (pilot) {
                // Asks once for each tick, in order, even if one frame passes several. The holds
                // record these same TickSecond values, so a replay compares the clock with the
                // same floats and acts in the same frames.
                while (now >= TickSecond(nextTick)) {
                    View view{nextTick, game->helicopter()->state().angleTilt, result.travelled,
                              runButton && runButton->interactable()};
                    bool want = pilot(view, holding);
                    // A change that comes too soon is dropped, not queued, and the pilot is asked
                    // again at the next tick. A press at tick 12 can be released at tick 15 at the
                    // earliest.
                    if (want != holding && nextTick - lastChange >= kMinTicks) {
                        if (want) {
                            SendPointerDown(*run);
                            // The end stays 0 until the release, or the end of the flight, fills
                            // it in.
                            result.holds.push_back({TickSecond(nextTick), 0});
                        } else {
                            SendPointerUp(*run);
                            result.holds.back().to = TickSecond(nextTick);
                        }
                        holding = want;
                        lastChange = nextTick;
                    }
                    ++nextTick;
                }
            } else {
                // Loops because a release and the next press may fall due in one frame. nextHold
                // moves on only after a release, so the holds must be in order of time.
                while (nextHold < fixed.size()) {
                    if (!holding && now >= fixed[nextHold].from) {
                        SendPointerDown(*run);
                        holding = true;
                    } else if (holding && now >= fixed[nextHold].to) {
                        SendPointerUp(*run);
                        holding = false;
                        ++nextHold;
                    } else {
                        break;
                    }
                }
            }
        } else if (frame > 0) {
            return result;  // the scene did not set the level up
        }
        engine.Tick(kFrameSeconds);
        // The first pass sends no input: the objects are looked up after one step of the scene,
        // and steering starts with the second pass.
        if (!started) {
            game = scene.FindObjectOfType<GameEngine>();
            heli = scene.Find("Accrocco/sphere/Heli");
            center = scene.Find("Center");
            run = scene.Find(kRunButtonPath);
            runButton = run ? run->GetComponent<Button>() : nullptr;
            if (!game || !heli || !center || !run || game->state().levelMissing) return result;
            lastAngle = angleNow();
            started = true;
        }
        const float angle = angleNow();
        // Flight runs towards smaller angles, and the half turn added and taken off picks the
        // short way round, with WrapDegrees giving 0 to 360. From 1 to 359 degrees: 1 - 359 + 180
        // = -178 wraps to 182, less 180 is 2 degrees forward. Being pushed back subtracts.
        result.travelled += WrapDegrees(lastAngle - angle + 180.0f) - 180.0f;
        lastAngle = angle;
        const GameEngine::State& state = game->state();
        result.points = state.points;
        result.stars = state.numstars;
        result.timeLeft = state.timer;
        // A flight that ends well but has destroyerReports counts as a wreck, so landed and
        // wrecked are never both true.
        if (state.isInEndGameOK) {
            result.landed = state.destroyerReports == 0;
            result.wrecked = state.destroyerReports > 0;
            break;
        }
        if (state.destroyerReports > 0) {
            result.wrecked = true;
            break;
        }
        if (state.PopUpIsOpen) break;  // the time ran out
    }
    // The flight ended with the button down, so the last hold is still open. It closes at the next
    // tick, or later if it must still last 0.3 s: pressed at tick 41 with nextTick at 42, it ends
    // at tick 44, or 4.4 s.
    if (holding && pilot) {
        long from = std::lround(result.holds.back().from * kTicksPerSecond);
        result.holds.back().to = TickSecond(std::max(nextTick, from + kMinTicks));
    }
    // The schedule comes back whole, even if the flight ended before all its holds were pressed.
    if (!pilot) result.holds = fixed;
    return result;
}

// Makes a pilot for a single flight: it remembers the leg it has reached between calls, so another
// flight needs a new pilot. The plan must have at least one leg.
Pilot PlanPilot(const Plan& plan) {
    struct Progress {
        std::size_t leg = 0;
        long legStart = 0;
    };
    // Shared, because copying a std::function copies the lambda inside it; every copy then
    // advances the same progress.
    auto progress = std::make_shared<Progress>();
    return [plan, progress](const View& view, bool holding) {
        Progress& p = *progress;
        // Several legs can end at one tick, so a leg whose end is already behind the helicopter is
        // passed at once. A wait counts from the tick it is reached: 1.5 s is 15 ticks.
        while (p.leg + 1 < plan.legs.size()) {
            const Leg& leg = plan.legs[p.leg];
            bool done = leg.wait ? view.tick - p.legStart >= std::lround(leg.until * kTicksPerSecond)
                                 : view.travelled >= leg.until;
            if (!done) break;
            ++p.leg;
            p.legStart = view.tick;
        }
        if (!view.canPress) return false;
        const Leg& leg = plan.legs[p.leg];
        const float target = leg.wait ? 0 : leg.tilt;
        if (target <= 0) return false;
        // The two thresholds keep the button from flickering around the target. With a target of
        // 12 and a band of 1, a held button is let go once the tilt reaches 13 and pressed again
        // only below 11.
        return holding ? view.tilt < target + plan.band : view.tilt < target - plan.band;
    };
}

// Candidates flown in worker processes.
struct Job {
    // When set, a pilot flies the plan and holds is ignored; otherwise holds is pressed as a fixed
    // schedule.
    std::optional<Plan> plan;
    std::vector<Hold> holds;
};

std::string Serialise(const FlightResult& r) {
    std::ostringstream out;
    // Nine significant digits bring a float back unchanged, so a result from a worker equals the
    // one it computed.
    out.precision(9);
    out << r.landed << ' ' << r.wrecked << ' ' << r.points << ' ' << r.stars << ' ' << r.timeLeft << ' '
        << r.travelled << ' ' << r.holds.size();
    for (const Hold& hold : r.holds)
        out << ' ' << hold.from << ' ' << hold.to;
    return out.str();
}

// Reads the fields in the order Serialise writes them; the two must change together.
FlightResult Deserialise(const std::string& text) {
    std::istringstream in(text);
    FlightResult r;
    std::size_t count = 0;
    in >> r.landed >> r.wrecked >> r.points >> r.stars >> r.timeLeft >> r.travelled >> count;
    // The check of the stream stops the loop after a failed read, whatever the count says.
    for (std::size_t i = 0; i < count && in; ++i) {
        Hold hold;
        in >> hold.from >> hold.to;
        r.holds.push_back(hold);
    }
    return r;
}

FlightResult RunJob(std::string_view levelText, int level, const Job& job) {
    if (job.plan) return Fly(levelText, level, PlanPilot(*job.plan), {});
    return Fly(levelText, level, nullptr, job.holds);
}

// Flies every job, shared out among `workers` forked processes that report one line per flight.
std::vector<FlightResult> FlyAll(std::string_view levelText, int level, const std::vector<Job>& jobs,
                                 int workers) {
    std::vector<FlightResult> results(jobs.size());
    // Never more workers than jobs. With no jobs this gives 1, and the branch below returns an
    // empty list.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
    if (workers == 1) {
        for (std::size_t i = 0; i < jobs.size(); ++i)
            results[i] = RunJob(levelText, level, jobs[i]);
        return results;
    }
    // Empties the stdio buffers first, so that no child inherits a copy of output still waiting to
    // be written.
    std::fflush(nullptr);
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            // The child inherited the read ends of the earlier workers' pipes, which only the
            // parent uses.
            for (int fd : fds)
                close(fd);
            // Worker w takes every workers-th job: with 4 workers and 10 jobs, worker 1 flies 1, 5
            // and 9. The index heads each line because lines from different workers arrive in no
            // fixed order.
            for (std::size_t i = w; i < jobs.size(); i += workers) {
                std::string line =
                    std::to_string(i) + ' ' + Serialise(RunJob(levelText, level, jobs[i])) + '\n';
                // A write to a pipe may take only part of the line, so the rest is sent in further
                // rounds.
                for (std::size_t sent = 0; sent < line.size();) {
                    ssize_t n = write(pipeFds[1], line.data() + sent, line.size() - sent);
                    if (n <= 0) _exit(1);
                    sent += static_cast<std::size_t>(n);
                }
            }
            // Leaves without running the exit handlers and static destructors copied from the
            // parent.
            _exit(0);
        }
        // The parent must drop its write end, and before the next fork. While any process holds it
        // open, read never reports the end of the pipe and the loop below would not finish.
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            break;
        }
        fds.push_back(pipeFds[0]);
        pids.push_back(pid);
    }
    std::vector<bool> done(jobs.size(), false);
    std::vector<std::string> pending(fds.size());
    std::vector<pollfd> polls;
    for (int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    std::size_t open = fds.size();
    char buffer[65536];
    while (open > 0) {
        // A poll cut short by a signal is simply tried again.
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t k = 0; k < polls.size(); ++k) {
            // Entries set to -1 belong to finished workers; poll skips negative descriptors. A
            // hang-up still leads to a read, because data may be left in the pipe.
            if (polls[k].fd < 0 || !(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(polls[k].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(polls[k].fd);
                polls[k].fd = -1;
                --open;
                continue;
            }
            pending[k].append(buffer, static_cast<std::size_t>(n));
            std::size_t newline;
            // A read can stop in mid-line, so text waits in pending until its newline arrives. A
            // line cut off by a dying worker is never parsed, and its job stays not done.
            while ((newline = pending[k].find('\n')) != std::string::npos) {
                std::string line = pending[k].substr(0, newline);
                pending[k].erase(0, newline + 1);
                std::size_t space = line.find(' ');
                std::size_t index = std::stoul(line.substr(0, space));
                if (index < results.size()) {
                    results[index] = Deserialise(line.substr(space + 1));
                    done[index] = true;
                }
            }
        }
    }
    // Collects the exit of each child so that none is left as a zombie.
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
    // A worker that could not be started, or died, leaves its flights to this process.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!done[i]) results[i] = RunJob(levelText, level, jobs[i]);
    return results;
}

// Most stars, then most points, then most time left; flights that do not land rank by how far they got.
double Fitness(const FlightResult& r) {
    // Stars count whole, and one point outweighs 100 seconds. Landing with 2.7 stars, 14 points
    // and 33.5 s left gives 10000000 + 2000000 + 1400 + 33.5 = 12001433.5.
    if (r.landed) return 1e7 + std::floor(r.stars) * 1e6 + r.points * 100.0 + std::max(0.0f, r.timeLeft);
    // A full circle is worth as much as one point: 3 points and 180 degrees give 30 + 5 = 35, or
    // -15 after a wreck.
    double progress = r.points * 10.0 + std::clamp(r.travelled, 0.0f, 360.0f) / 36.0;
    return r.wrecked ? progress - kWreckPenalty : progress;
}

struct TargetInfo {
    float distance = 0;  // degrees ahead of the pad, in the direction of flight
    float lo = 4, hi = 30;
};

// Tilts at which the helicopter meets a target it wants, or clears one it does not.
std::vector<TargetInfo> Targets(const LoaderScene& loader) {
    float pad = 0;
    for (const StrBersaglio& t : loader.BersagliData)
        if (t._Tipo == Bersaglio::Tipo::Fisso && t._NomeBersaglio == Bersaglio::Nome::Fisso_Base)
            pad = t._Posizione;
    std::vector<TargetInfo> targets;
    for (const StrBersaglio& t : loader.BersagliData) {
        using N = Bersaglio::Nome;
        TargetInfo info;
        // Measured against the angle, as travelled is: with the pad at 90, a target at 60 is 30
        // degrees ahead and one at 100 is 350 ahead.
        info.distance = WrapDegrees(pad - t._Posizione);
        switch (t._NomeBersaglio) {
            case N::Mobile_AstaBassa:
                info.lo = 3, info.hi = 10;
                break;
            case N::Mobile_AstaMedia:
                info.lo = 8, info.hi = 18;
                break;
            case N::Mobile_AstaAlta:
                info.lo = 12, info.hi = 26;
                break;
            case N::Mobile_Albero:
                info.lo = 3, info.hi = 16;
                break;
            case N::Fisso_Base:
                // Goes on to the next target, not just out of the switch: the pad gets no leg of
                // its own, as plans end with legs for the landing.
                continue;
            case N::Fisso_Roccia:
                info.lo = 8, info.hi = 30;
                break;
            case N::Fisso_Albero:
                info.lo = 22, info.hi = 34;
                break;
            case N::Fisso_BidoneFire:
            case N::Fisso_FaloFire:
                info.lo = 12, info.hi = 32;
                break;
            default:
                info.lo = 2, info.hi = 34;
                break;
        }
        // A target right at the pad is met at the end of the lap, so 0.5 becomes 360.5 and sorts
        // last.
        if (info.distance < 1) info.distance += 360;
        targets.push_back(info);
    }
    // Informed takes midpoints between neighbours and relies on this order.
    std::sort(targets.begin(), targets.end(),
              [](const TargetInfo& a, const TargetInfo& b) { return a.distance < b.distance; });
    return targets;
}

class Search {
  public:
    // All random choices of the search come from this one generator, so adding or reordering draws
    // changes every later plan for the same seed.
    Search(std::vector<TargetInfo> targets, std::uint32_t seed)
        : targets_(std::move(targets)), random_(seed) {}

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }
    float Normal(float sd) { return std::normal_distribution<float>(0, sd)(random_); }
    // Gives 0 to n - 1; n must be at least 1.
    int Index(std::size_t n) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_);
    }

    // Holds one tilt until landAt degrees and then landTilt to the end, where 0 means letting go.
    Plan Constant(float tilt, float landAt, float landTilt) {
        Plan plan;
        plan.legs = {{tilt, landAt, false}, {landTilt, 0, false}};
        return plan;
    }

    // One leg per target, at a tilt that meets or clears it, changing halfway between targets.
    Plan Informed() {
        Plan plan;
        float from = 0;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            const TargetInfo& t = targets_[i];
            float next = i + 1 < targets_.size() ? targets_[i + 1].distance : 360;
            float until = (t.distance + next) * 0.5f;
            // Drops a leg that would be 2 degrees or shorter. With targets at 40, 41, 42 and 100
            // the first leg ends at 40.5, the second would end at 41.5 and is skipped, and the
            // third runs from 40.5 to 71.
            if (until <= from + 2) continue;
            // One time in five the tilt ignores the target's range, so the search can also find
            // tilts that the table in Targets does not suggest.
            float tilt = Uniform(0, 1) < 0.8f ? Uniform(t.lo, t.hi) : Uniform(2, 34);
            plan.legs.push_back({tilt, std::min(until, 350.0f), false});
            if (Uniform(0, 1) < 0.1f) plan.legs.push_back({0, Uniform(0.5f, 8), true});
            from = until;
        }
        // The approach and the landing. They are added even without targets, so a plan has at
        // least two legs. If an earlier leg ends beyond the approach, the pilot passes the
        // approach at once.
        plan.legs.push_back({Uniform(4, 16), Uniform(320, 352), false});
        plan.legs.push_back({Uniform(0, 6), 0, false});
        plan.band = Uniform(0.3f, 2);
        return plan;
    }

    // Works on its own copy of the plan and makes one to three changes, with repeated case labels
    // making tilt and distance changes likelier. The last leg is never removed and nothing goes in
    // after it, so a plan still ends with a travel leg.
    Plan Mutate(Plan plan) {
        int changes = 1 + Index(3);
        for (int c = 0; c < changes; ++c) {
            std::vector<Leg>& legs = plan.legs;
            int i = Index(legs.size());
            switch (Index(8)) {
                case 0:
                case 1:
                case 2:
                    if (legs[i].wait)
                        legs[i].until = std::max(0.3f, legs[i].until + Normal(1.5f));
                    else
                        legs[i].tilt = std::clamp(legs[i].tilt + Normal(2.5f), 0.0f, 38.0f);
                    break;
                case 3:
                case 4:
                    // The last leg is left out because its end is never read.
                    if (!legs[i].wait && i + 1 < static_cast<int>(legs.size()))
                        legs[i].until = std::clamp(legs[i].until + Normal(8), 1.0f, 400.0f);
                    break;
                case 5:
                    if (legs.size() > 2 && i + 1 < static_cast<int>(legs.size()))
                        legs.erase(legs.begin() + i);
                    break;
                case 6:
                    if (Uniform(0, 1) < 0.5f) {
                        legs.insert(legs.begin() + i, {0, Uniform(0.5f, 6), true});
                    } else if (!legs[i].wait) {
                        // Splits a travel leg by putting a copy with another tilt in front of it.
                        // Between a leg ending at 100 and one ending at 200, the new leg may end
                        // at 150, and the old one then covers the rest. The last leg has no end,
                        // so 355 is used for it.
                        Leg split = legs[i];
                        split.tilt = std::clamp(split.tilt + Normal(6), 0.0f, 38.0f);
                        float before = 0;
                        for (int k = i - 1; k >= 0; --k)
                            if (!legs[k].wait) {
                                before = legs[k].until;
                                break;
                            }
                        split.until = i + 1 < static_cast<int>(legs.size()) ? Uniform(before, legs[i].until)
                                                                            : Uniform(before, 355);
                        legs.insert(legs.begin() + i, split);
                    }
                    break;
                case 7:
                    plan.band = std::clamp(plan.band + Normal(0.4f), 0.1f, 3.0f);
                    break;
            }
        }
        // Travel legs in order of distance.
        float last = 0;
        // Raises ends rather than moving legs: 120, 90, 200 becomes 120, 120, 200, and the pilot
        // passes the second leg as soon as the first is done. Waits keep their seconds.
        for (Leg& leg : plan.legs)
            if (!leg.wait && &leg != &plan.legs.back()) {
                leg.until = std::max(leg.until, last);
                last = leg.until;
            }
        return plan;
    }

  private:
    std::vector<TargetInfo> targets_;
    std::mt19937 random_;
};

}  // namespace

// Writes tenths of a second, such as "1.0-2.5,3.6-4.3"; no holds give an empty text. SolveLevel
// also uses the text to recognise equal schedules.
std::string FormatHolds(const std::vector<Hold>& holds) {
    std::string text;
    for (const Hold& hold : holds) {
        if (!text.empty()) text += ',';
        text += SecondText(hold.from) + "-" + SecondText(hold.to);
    }
    return text;
}

Verdict Judge(const LevelSolution& s) {
    Verdict verdict;
    // Without a landing worth a star the other checks would say nothing useful, so this error
    // stands alone.
    if (!s.landed || s.stars < 1.0f) {
        verdict.errors.push_back("cannot be landed with a star");
        return verdict;
    }
    if (s.points > s.maximum)
        verdict.errors.push_back("points can be farmed: " + std::to_string(s.points) + " above the maximum " +
                                 std::to_string(s.maximum) + " by touching a target again and again");
    if (s.stars < 3.0f) verdict.warnings.push_back("three stars were not reached");
    return verdict;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // A line break becomes a backslash and an n, as JSON strings may not contain a raw one.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Gives a member without braces, such as "errors":["a","b"], for the caller to join with others;
// an empty list gives [].
std::string JsonList(std::string_view name, const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts)
        list += (list.empty() ? "" : ",") + JsonString(text);
    return JsonString(name) + ":[" + list + "]";
}

std::string Decimals(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The caller adds the braces. Stars appear both unrounded and as their whole part: 2.7 gives
// 2.7000 and 2.
std::string SolutionJsonMembers(const LevelSolution& s) {
    return "\"level\":" + std::to_string(s.level) + ",\"landed\":" + (s.landed ? "true" : "false") +
           ",\"stars\":" + Decimals(s.stars, 4) +
           ",\"saved_stars\":" + std::to_string(int(std::floor(s.stars))) +
           ",\"points\":" + std::to_string(s.points) + ",\"minimum\":" + std::to_string(s.minimum) +
           ",\"maximum\":" + std::to_string(s.maximum) + ",\"time\":" + std::to_string(s.time) +
           ",\"time_left\":" + Decimals(s.timeLeft, 2) + ",\"hold\":" + JsonString(FormatHolds(s.holds)) +
           ",\"forgiveness\":" + Decimals(s.forgiveness, 2);
}

FlightResult FlySchedule(std::string_view levelText, int level, const std::vector<Hold>& holds) {
    return Fly(levelText, level, nullptr, holds);
}

LevelSolution SolveLevel(std::string_view levelText, int level, const SolveSettings& settings) {
    LevelSolution solution;
    solution.level = level;
    LoaderScene loader(TextAsset{"levels", std::string(levelText)});
    // A level that does not load returns as not landed, with only its number filled in.
    if (!loader.LoadLevel(level)) return solution;
    solution.minimum = loader.LivelloData._punteggioMinimo;
    solution.maximum = loader.LivelloData._punteggioMassimo;
    solution.time = loader.LivelloData._tempo;

    const int workers = settings.workers > 0 ? settings.workers
                                             : std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    // The default depends on the number of workers, so the same seed can search differently on
    // machines with different core counts unless perRound or workers is set.
    const int perRound = settings.perRound > 0 ? settings.perRound : 12 * workers;
    Search search(Targets(loader), settings.seed);

    struct Scored {
        Plan plan;
        FlightResult result;
        double fitness;
    };
    std::vector<Scored> pool;
    std::set<std::string> seen;
    auto evaluate = [&](std::vector<Plan> plans) {
        std::vector<Job> jobs;
        for (Plan& plan : plans)
            jobs.push_back({std::move(plan), {}});
        std::vector<FlightResult> results = FlyAll(levelText, level, jobs, workers);
        solution.flights += static_cast<int>(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Different plans can lead to the same holds, and only the first is kept. The set also
            // remembers schedules already dropped from the pool, so they do not come back.
            if (!seen.insert(FormatHolds(results[i].holds)).second) continue;
            double fitness = Fitness(results[i]);
            pool.push_back({std::move(*jobs[i].plan), std::move(results[i]), fitness});
        }
        std::sort(pool.begin(), pool.end(),
                  [](const Scored& a, const Scored& b) { return a.fitness > b.fitness; });
        if (pool.size() > 40) pool.resize(40);
    };

    std::vector<Plan> first;
    // Nine tilts from 5 to 29 with three landing points make 27 simple plans. They are flown even
    // if perRound is smaller; informed plans fill up the rest.
    for (float tilt = 5; tilt <= 29; tilt += 3)
        for (float landAt : {330.0f, 340.0f, 348.0f})
            first.push_back(search.Constant(tilt, landAt, 0));
    while (static_cast<int>(first.size()) < perRound)
        first.push_back(search.Informed());
    evaluate(std::move(first));

    for (int round = 0; round < settings.rounds; ++round) {
        std::vector<Plan> next;
        const std::size_t elite = std::min<std::size_t>(pool.size(), 12);
        while (static_cast<int>(next.size()) < perRound) {
            // A tenth of the plans, on average, start afresh, so the search does not depend only
            // on the current best.
            if (elite == 0 || search.Uniform(0, 1) < 0.1f) {
                next.push_back(search.Informed());
                continue;
            }
            // Better parents more often.
            std::size_t a = static_cast<std::size_t>(search.Index(elite));
            std::size_t b = static_cast<std::size_t>(search.Index(elite));
            // The lower of two draws favours the front of the sorted pool: with 12 parents the
            // first is picked 23 times in 144 and the twelfth once.
            next.push_back(search.Mutate(pool[std::min(a, b)].plan));
        }
        evaluate(std::move(next));
    }

    // The pool is sorted by fitness, so the first landing found is the best one.
    const Scored* best = nullptr;
    for (const Scored& s : pool)
        if (s.result.landed) {
            best = &s;
            break;
        }
    if (!best) return solution;
    solution.landed = true;
    solution.stars = best->result.stars;
    solution.points = best->result.points;
    solution.timeLeft = best->result.timeLeft;
    solution.holds = best->result.holds;

    // Forgiveness: each hold moved by up to a tenth of a second either way, in order.
    std::mt19937 random(settings.seed * 7919u + static_cast<std::uint32_t>(level));
    std::uniform_real_distribution<float> shift(-0.1f, 0.1f);
    std::vector<Job> jittered;
    for (int s = 0; s < settings.forgivenessSamples; ++s) {
        std::vector<Hold> holds = solution.holds;
        float floor = 0;
        for (Hold& hold : holds) {
            float d = shift(random);
            // Keeps a hold from starting before the game does, or within two frames of the
            // previous release. A hold from 0 with a shift of -0.08 stays at 0. Both ends move
            // together, so its length is kept.
            d = std::max(d, floor - hold.from);
            hold.from += d;
            hold.to += d;
            floor = hold.to + kFrameSeconds * 2;
        }
        jittered.push_back({std::nullopt, std::move(holds)});
    }
    int good = 0;
    for (const FlightResult& r : FlyAll(levelText, level, jittered, workers))
        good += r.landed && r.stars >= 1.0f;
    solution.flights += static_cast<int>(jittered.size());
    // With 73 good flights out of 100 this is 0.73; no samples give 0 instead of a division by
    // zero.
    solution.forgiveness =
        jittered.empty() ? 0 : static_cast<float>(good) / static_cast<float>(jittered.size());
    return solution;
}

}  // namespace rb
