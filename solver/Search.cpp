/*
 * Looks for a good landing by evolution: SolveLevel loads the level, turns its targets into
 * distances and tilts, and flies a first round of flight plans, then rounds made mainly of mutated
 * ones. Plans are steered by PlanPilot, flown through FlyAll in worker processes, ranked by
 * Fitness and kept in Pool, whose best feed the next round. Random numbers are drawn in the
 * calling process before the flights are handed out, so the plans do not depend on the number of
 * workers. The best landing's holds are then flown again slightly shifted to measure forgiveness,
 * and Judge words the outcome.
 */
#include "solver/Search.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "Script/LoaderScene.h"
#include "levels/TargetKinds.h"
#include "platform/data/Resources.h"
#include "platform/device/WorkerPool.h"
#include "platform/math/Math.h"
#include "platform/math/Pcg32.h"

namespace rb {
namespace {

// Taken off a wreck's progress in Fitness, where a point is worth 10, so wrecking costs as much as
// five points.
constexpr float kWreckPenalty = 50;

// One leg of a flight plan: keep the arm near `tilt` until the helicopter has travelled `until`
// degrees from the pad; or, for a wait, let go for `until` seconds from the leg's start.
struct Leg {
    float tilt = 0;
    float until = 0;
    bool wait = false;
};

struct Plan {
    std::vector<Leg> legs;  // the last travel leg lasts to the end
    float band = 1;         // degrees of tilt either side of the leg's
};

// The progress sits behind a shared pointer because the lambda may be copied, and its copies must
// advance through the same legs. It is never reset, so a pilot serves one flight; FlyAll makes a
// new one for each.
Pilot PlanPilot(const Plan& plan) {
    struct Progress {
        std::size_t leg = 0;
        long legStart = 0;
    };
    auto progress = std::make_shared<Progress>();
    return [plan, progress](const PilotView& view, bool holding) {
        Progress& p = *progress;
        // Several legs can end in one tick, as when a leg's distance is already behind the
        // helicopter. The last leg is never tested, so its `until` has no effect.
        while (p.leg + 1 < plan.legs.size()) {
            const Leg& leg = plan.legs[p.leg];
            bool done = leg.wait ? view.tick - p.legStart >= std::lround(leg.until * kPilotTicksPerSecond)
                                 : view.travelled >= leg.until;
            if (!done) break;
            ++p.leg;
            p.legStart = view.tick;
        }
        if (!view.canPress) return false;
        const Leg& leg = plan.legs[p.leg];
        const float target = leg.wait ? 0 : leg.tilt;
        if (target <= 0) return false;
        // The band gives hysteresis: with a target of 10 and a band of 1, a press starts below 9
        // degrees and lasts until 11. A single threshold would make the button flutter.
        return holding ? view.tilt < target + plan.band : view.tilt < target - plan.band;
    };
}

// A candidate: a plan for the pilot, or a fixed schedule.
struct Job {
    // When set, the plan is flown and `holds` is ignored.
    std::optional<Plan> plan;
    InputLog holds;
};

// Flies every job, shared out among `workers` processes.
std::vector<FlightResult> FlyAll(std::string_view levelText, int level, const std::vector<Job>& jobs,
                                 int workers) {
    // Workers are separate processes, so a result has to come back as text. Evaluate pairs results
    // with jobs by index, which needs the lines in job order.
    const std::vector<std::string> lines = RunInWorkers(jobs.size(), workers, [&](std::size_t i) {
        const Job& job = jobs[i];
        return SerialiseFlight(job.plan ? FlyWithPilot(levelText, level, PlanPilot(*job.plan))
                                        : FlySchedule(levelText, level, job.holds));
    });
    std::vector<FlightResult> results;
    for (const std::string& line : lines)
        results.push_back(DeserialiseFlight(line));
    return results;
}

// Most stars, then most points, then most time left; flights that do not land rank by how far they got.
double Fitness(const FlightResult& r) {
    // The weights keep the criteria apart: 2.7 stars, 50 points and 12.5 seconds left give
    // 10,000,000 + 2,000,000 + 5,000 + 12.5. A fraction of a star counts for nothing here; a point
    // outweighs any time difference under 100 seconds.
    if (r.landed) return 1e7 + std::floor(r.stars) * 1e6 + r.points * 100.0 + std::max(0.0f, r.timeLeft);
    // A full turn adds at most 10, the worth of one point, so distance mainly separates flights
    // with equal points.
    double progress = r.points * 10.0 + std::clamp(r.travelled, 0.0f, 360.0f) / 36.0;
    return r.wrecked ? progress - kWreckPenalty : progress;
}

struct TargetInfo {
    float distance = 0;  // degrees ahead of the pad, in the direction of flight
    TiltBand meet;
};

// Tilts at which the helicopter meets a target it wants, or clears one it does not.
std::vector<TargetInfo> Targets(const LoaderScene& loader) {
    float pad = 0;
    for (const StrBersaglio& t : loader.BersagliData)
        if (t._Tipo == Bersaglio::Tipo::Fisso && t._NomeBersaglio == Bersaglio::Nome::Fisso_Base)
            pad = t._Posizione;
    std::vector<TargetInfo> targets;
    for (const StrBersaglio& t : loader.BersagliData) {
        if (t._NomeBersaglio == Bersaglio::Nome::Fisso_Base) continue;
        // Positions fall in the direction of flight: with the pad at 90, a target at 60 is 30
        // degrees ahead.
        TargetInfo info{WrapDegrees(pad - t._Posizione), TargetKindOf(t._NomeBersaglio).meetTilt};
        // A target less than a degree ahead counts as met at the end of the turn: 0.5 becomes
        // 360.5 and sorts last.
        if (info.distance < 1) info.distance += 360;
        targets.push_back(info);
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const TargetInfo& a, const TargetInfo& b) { return a.distance < b.distance; });
    return targets;
}

// Makes and alters plans from one random stream, so adding, removing or reordering a draw changes
// every plan after it. Plans end in a travel leg, which Mutate preserves.
class Search {
  public:
    Search(std::vector<TargetInfo> targets, std::uint32_t seed)
        : targets_(std::move(targets)), random_(seed) {}

    float Uniform(float a, float b) { return UniformReal(random_, a, b); }
    float Normal(float sd) { return NormalReal(random_, sd); }
    int Index(std::size_t n) { return UniformInt(random_, 0, static_cast<int>(n)); }

    // Holds one tilt up to `landAt` degrees, then `landTilt` to the end. A `landTilt` of 0 means
    // the button stays released.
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
            // Targets at 30, 50 and 120 degrees give legs ending at 40, 85 and 240, the last
            // halfway to the full turn.
            float until = (t.distance + next) * 0.5f;
            // A leg of two degrees or less is dropped, and the next one kept starts where the
            // previous kept leg ended.
            if (until <= from + 2) continue;
            // One draw in five ignores the target's band, so the search also tries tilts the table
            // would not suggest.
            float tilt = Uniform(0, 1) < 0.8f ? Uniform(t.meet.low, t.meet.high) : Uniform(2, 34);
            plan.legs.push_back({tilt, std::min(until, 350.0f), false});
            if (Uniform(0, 1) < 0.1f) plan.legs.push_back({0, Uniform(0.5f, 8), true});
            from = until;
        }
        // Braces evaluate the two draws left to right; as plain function arguments their order
        // would be unspecified, and one seed could give different plans under different compilers.
        plan.legs.push_back({Uniform(4, 16), Uniform(320, 352), false});
        plan.legs.push_back({Uniform(0, 6), 0, false});
        plan.band = Uniform(0.3f, 2);
        return plan;
    }

    // Works on its own copy, so the parent in the pool stays as it was. Repeated case labels set
    // the odds: three in eight for a tilt or a wait's length, two for a leg's end, one each for
    // removal, insertion and the band.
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
                    // A wait's `until` is in seconds and the last leg's is unused, so neither is
                    // moved as a distance.
                    if (!legs[i].wait && i + 1 < static_cast<int>(legs.size()))
                        legs[i].until = std::clamp(legs[i].until + Normal(8), 1.0f, 400.0f);
                    break;
                case 5:
                    // Keeps at least two legs and never removes the last, which carries the flight
                    // to its end.
                    if (legs.size() > 2 && i + 1 < static_cast<int>(legs.size()))
                        legs.erase(legs.begin() + i);
                    break;
                case 6:
                    if (Uniform(0, 1) < 0.5f) {
                        // Inserting before leg `i` leaves the last leg last, even when `i` is that
                        // leg.
                        legs.insert(legs.begin() + i, {0, Uniform(0.5f, 6), true});
                    } else if (!legs[i].wait) {
                        Leg split = legs[i];
                        split.tilt = std::clamp(split.tilt + Normal(6), 0.0f, 38.0f);
                        float before = 0;
                        // The split starts where the nearest earlier travel leg ends; waits are
                        // skipped because their `until` is not a distance. With ends at 40 and 85,
                        // splitting the second may put a new leg up to 60 and leave 60 to 85 to
                        // the old one.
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
        for (Leg& leg : plan.legs)
            if (!leg.wait && &leg != &plan.legs.back()) {
                // Ends are raised, not sorted: 40, 85, 70 becomes 40, 85, 85, and the pilot passes
                // straight over the third leg.
                leg.until = std::max(leg.until, last);
                last = leg.until;
            }
        return plan;
    }

  private:
    std::vector<TargetInfo> targets_;
    Pcg32 random_;
};

// The candidates flown so far, best first: the 40 best of those whose schedules differ.
class Pool {
  public:
    struct Scored {
        Plan plan;
        FlightResult result;
        double fitness;
    };

    Pool(std::string_view levelText, int level, int workers)
        : levelText_(levelText), level_(level), workers_(workers) {}

    void Evaluate(std::vector<Plan> plans) {
        std::vector<Job> jobs;
        for (Plan& plan : plans)
            jobs.push_back({std::move(plan), {}});
        std::vector<FlightResult> results = FlyAll(levelText_, level_, jobs, workers_);
        flights_ += static_cast<int>(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Different plans can press the button identically. `seen_` also remembers schedules
            // that have dropped out of the best 40, so they cannot return, yet `flights_` counts
            // repeats too.
            if (!seen_.insert(FormatHolds(results[i].holds)).second) continue;
            double fitness = Fitness(results[i]);
            best_.push_back({std::move(*jobs[i].plan), std::move(results[i]), fitness});
        }
        // Being stable, the sort keeps the earlier find ahead on equal fitness.
        std::stable_sort(best_.begin(), best_.end(),
                         [](const Scored& a, const Scored& b) { return a.fitness > b.fitness; });
        if (best_.size() > 40) best_.resize(40);
    }

    const std::vector<Scored>& best() const { return best_; }
    int flights() const { return flights_; }

    // The first landing in the list is the best one, as the list is sorted by fitness. The pointer
    // goes stale at the next Evaluate.
    const Scored* BestLanding() const {
        for (const Scored& s : best_)
            if (s.result.landed) return &s;
        return nullptr;
    }

  private:
    std::string_view levelText_;
    int level_;
    int workers_;
    std::vector<Scored> best_;
    std::set<std::string> seen_;
    int flights_ = 0;
};

// Constant tilts landing at a few distances, then informed plans up to a round's worth.
std::vector<Plan> FirstRound(Search& search, int perRound) {
    std::vector<Plan> first;
    // Nine tilts, 5 to 29, at three distances make 27 plans, flown even when `perRound` is
    // smaller.
    for (float tilt = 5; tilt <= 29; tilt += 3)
        for (float landAt : {330.0f, 340.0f, 348.0f})
            first.push_back(search.Constant(tilt, landAt, 0));
    while (static_cast<int>(first.size()) < perRound)
        first.push_back(search.Informed());
    return first;
}

// Mutations of the best so far, and some informed plans afresh.
std::vector<Plan> NextRound(Search& search, const Pool& pool, int perRound) {
    std::vector<Plan> next;
    const std::size_t elite = std::min<std::size_t>(pool.best().size(), 12);
    while (static_cast<int>(next.size()) < perRound) {
        // The test for an empty pool comes first, since Index must not be asked to choose among
        // nothing.
        if (elite == 0 || search.Uniform(0, 1) < 0.1f) {
            next.push_back(search.Informed());
            continue;
        }
        // Better parents more often.
        std::size_t a = static_cast<std::size_t>(search.Index(elite));
        std::size_t b = static_cast<std::size_t>(search.Index(elite));
        // The pool is sorted, so the lower of two indices is the better parent: among 12, the best
        // is drawn 23 times in 144 and the last once.
        next.push_back(search.Mutate(pool.best()[std::min(a, b)].plan));
    }
    return next;
}

// Each hold moved by up to a tenth of a second either way, in order, `samples` times: the share that
// still lands with a star.
float Forgiveness(std::string_view levelText, int level, const InputLog& best, const SolveSettings& settings,
                  int workers) {
    Pcg32 random(settings.seed * 7919u + static_cast<std::uint32_t>(level));
    std::vector<Job> jittered;
    for (int s = 0; s < settings.forgivenessSamples; ++s) {
        InputLog holds;
        float floor = 0;
        // Events are read in pairs, press then release; a press without a release at the end is
        // left out.
        for (std::size_t i = 0; i + 1 < best.events.size(); i += 2) {
            float from = SecondOfFrame(best.events[i].frame);
            float to = SecondOfFrame(best.events[i + 1].frame);
            float d = UniformReal(random, -0.1f, 0.1f);
            // A hold may not start before second 0 or within two frames of the previous one's
            // shifted end, so neighbours never merge or swap. The shift moves both ends, keeping
            // the hold's length.
            d = std::max(d, floor - from);
            from += d;
            to += d;
            AddHold(holds, from, to);
            floor = to + kFlightFrameSeconds * 2;
        }
        jittered.push_back({std::nullopt, std::move(holds)});
    }
    int good = 0;
    for (const FlightResult& r : FlyAll(levelText, level, jittered, workers))
        good += r.landed && r.stars >= 1.0f;
    return jittered.empty() ? 0 : static_cast<float>(good) / static_cast<float>(jittered.size());
}

}  // namespace

LevelSolution SolveLevel(std::string_view levelText, int level, const SolveSettings& settings) {
    LevelSolution solution;
    solution.level = level;
    LoaderScene loader(TextAsset{"levels", std::string(levelText)});
    // A level that does not load returns with only its number set, which Judge reports as one that
    // cannot be landed.
    if (!loader.LoadLevel(level)) return solution;
    solution.minimum = loader.LivelloData._punteggioMinimo;
    solution.maximum = loader.LivelloData._punteggioMassimo;
    solution.time = loader.LivelloData._tempo;

    const int workers = settings.workers > 0 ? settings.workers : ProcessorCount();
    const int perRound = std::max(1, settings.perRound);
    Search search(Targets(loader), settings.seed);
    Pool pool(levelText, level, workers);
    pool.Evaluate(FirstRound(search, perRound));
    for (int round = 0; round < settings.rounds; ++round)
        pool.Evaluate(NextRound(search, pool, perRound));
    solution.flights = pool.flights();

    const Pool::Scored* best = pool.BestLanding();
    // Without a landing the limits and the flight count are still filled in, and no forgiveness is
    // measured.
    if (!best) return solution;
    solution.landed = true;
    solution.stars = best->result.stars;
    solution.points = best->result.points;
    solution.timeLeft = best->result.timeLeft;
    solution.holds = best->result.holds;
    solution.forgiveness = Forgiveness(levelText, level, solution.holds, settings, workers);
    // The jittered flights bypass the pool's count; a negative sample count flies none and must
    // not lower the total.
    solution.flights += std::max(0, settings.forgivenessSamples);
    return solution;
}

// Without a star the other checks are skipped, leaving that single error. Stars are compared
// unrounded, so 2.99 still earns the warning.
Verdict Judge(const LevelSolution& s) {
    Verdict verdict;
    if (!s.landed || s.stars < 1.0f) {
        verdict.errors.emplace_back("cannot be landed with a star");
        return verdict;
    }
    if (s.points > s.maximum)
        verdict.errors.push_back("points can be farmed: " + std::to_string(s.points) + " above the maximum " +
                                 std::to_string(s.maximum) + " by touching a target again and again");
    if (s.stars < 3.0f) verdict.warnings.emplace_back("three stars were not reached");
    return verdict;
}

}  // namespace rb
