/*
 * Finds the intentions with which a simulated human pilot does best on a level, then measures how
 * flights with them turn out. Ten cruising styles are tried first, then the best one is tried with
 * targets left alone, and the winner is flown again with seeds of its own for the figures. Flights
 * run as numbered jobs in workers and come back as lines of text, which Trials sorts by candidate
 * and counts.
 */
#include "solver/HumanFigures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglio.h"
#include "levels/TargetKinds.h"
#include "platform/data/Resources.h"
#include "platform/device/WorkerPool.h"

namespace rb {
namespace {

// The measured flights draw other seeds than the trials. Figures taken from the trial flights
// would favour the winner, which was chosen for doing well on just those seeds.
enum class Series : std::uint64_t { Trial = 1, Measure = 2 };

// Packs the parts into separate bits: flight from bit 0, series from 20, level from 24, seed from
// 40. Seed 0, level 2, Trial, flight 3 gives 33554432 + 1048576 + 3 = 34603011. They stay apart
// while flight is below 1048576 and level below 65536. The candidate is not part of it, so all
// candidates of a series meet the same seeds.
std::uint64_t FlightSeed(const HumanSettings& settings, int level, Series series, int flight) {
    return (static_cast<std::uint64_t>(settings.seed) << 40) ^ (static_cast<std::uint64_t>(level) << 24) ^
           (static_cast<std::uint64_t>(series) << 20) ^ static_cast<std::uint64_t>(flight);
}

// Keeps only a view of the level text, which must outlive it.
class Trials {
  public:
    Trials(std::string_view levelText, int level, const HumanSettings& settings)
        : levelText_(levelText),
          level_(level),
          settings_(settings),
          workers_(settings.workers > 0 ? settings.workers : ProcessorCount()) {}

    // Each set of intentions flown `count` times, with the series' first seeds.
    std::vector<std::vector<FlightResult>> Fly(const std::vector<HumanIntentions>& candidates, Series series,
                                               int count) {
        // A negative count would become a huge unsigned number. With 0 there are no jobs, so the
        // divisions by `per` are not reached.
        const std::size_t per = static_cast<std::size_t>(std::max(count, 0));
        const std::vector<std::string> lines =
            RunInWorkers(candidates.size() * per, workers_, [&](std::size_t job) {
                // With 8 flights each, job 19 is flight 3 of candidate 2.
                const HumanIntentions& intentions = candidates[job / per];
                const int flight = static_cast<int>(job % per);
                return SerialiseFlight(
                    FlyWithFramePilot(levelText_, level_,
                                      HumanPilot(intentions, FlightSeed(settings_, level_, series, flight))));
            });
        flown_ += static_cast<int>(lines.size());
        // One entry per candidate even when nothing is flown; the caller's [0] depends on that.
        std::vector<std::vector<FlightResult>> results(candidates.size());
        for (std::size_t job = 0; job < lines.size(); ++job)
            results[job / per].push_back(DeserialiseFlight(lines[job]));
        return results;
    }

    int flown() const { return flown_; }

  private:
    std::string_view levelText_;
    int level_;
    HumanSettings settings_;
    int workers_;
    int flown_ = 0;
};

// What a player who means to master the level gets from the flights: a landing, a star more for each
// star saved and as much again for the third; between equals, the time to spare.
double Worth(const std::vector<FlightResult>& flights) {
    // A landing with 2.4 stars and 10 s left is worth 1 + 2 + 0.01 = 3.01. Flights that do not
    // land add 0 but still count in the average, so one such landing in two flights gives 1.505.
    double sum = 0;
    for (const FlightResult& r : flights)
        if (r.landed)
            sum += 1 + std::floor(r.stars) + (r.stars >= 3 ? 3 : 0) + 0.001 * std::max(0.0f, r.timeLeft);
    return flights.empty() ? 0 : sum / static_cast<double>(flights.size());
}

// The targets the pilot may choose to leave alone: the ones that score, apart from bonus seconds.
std::vector<int> Optional(std::string_view levelText, int level) {
    LoaderScene loader(TextAsset{"levels", std::string(levelText)});
    std::vector<int> ids;
    if (!loader.LoadLevel(level)) return ids;
    int id = 0;
    for (const StrBersaglio& t : loader.BersagliData) {
        // Skipped before `id` advances, so these targets take no number: the ids are not indices
        // into BersagliData.
        if (t._Tipo == Bersaglio::Tipo::nd) continue;
        if (t._Tipo != Bersaglio::Tipo::Score && t._Points > 0 && !TargetKindOf(t._NomeBersaglio).destroys)
            ids.push_back(id);
        ++id;
    }
    return ids;
}

}  // namespace

HumanFigures MeasureHumanPilot(std::string_view levelText, int level, const HumanSettings& settings) {
    Trials trials(levelText, level, settings);
    // `worth` carries over between calls, so a later candidate must beat the best so far. The
    // small margin lets the earlier one win a tie.
    auto best = [&](const std::vector<HumanIntentions>& candidates, HumanIntentions& chosen, double& worth) {
        const auto results = trials.Fly(candidates, Series::Trial, settings.trials);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double w = Worth(results[i]);
            if (w > worth + 1e-9) {
                worth = w;
                chosen = candidates[i];
            }
        }
    };

    HumanIntentions chosen;
    // Below any average Worth can give, so the first cruise is taken even if none of its flights
    // lands.
    double worth = -1;
    std::vector<HumanIntentions> cruises;
    for (float tilt : {8.0f, 12.0f, 16.0f, 20.0f, 24.0f})
        for (bool laps : {true, false})
            cruises.push_back({.cruiseTilt = tilt, .extraLaps = laps});
    best(cruises, chosen, worth);

    // Leaving a target alone, one more at a time, while that is worth more.
    const std::vector<int> optional = Optional(levelText, level);
    // Each round adds one target, so at most two are skipped. With ids 0, 2, 5 and 2 winning the
    // first round, the second tries {0, 2} and {2, 5}.
    for (int round = 0; round < 2; ++round) {
        std::vector<HumanIntentions> fewer;
        for (int id : optional) {
            if (std::find(chosen.skipped.begin(), chosen.skipped.end(), id) != chosen.skipped.end()) continue;
            HumanIntentions c = chosen;
            c.skipped.push_back(id);
            std::stable_sort(c.skipped.begin(), c.skipped.end());
            fewer.push_back(c);
        }
        const double before = worth;
        best(fewer, chosen, worth);
        if (worth <= before) break;
    }

    HumanFigures f;
    f.intentions = chosen;
    const std::vector<FlightResult> flights = trials.Fly({chosen}, Series::Measure, settings.flights)[0];
    f.flights = static_cast<int>(flights.size());
    if (!flights.empty()) f.example = flights.front().holds;
    int landed = 0;
    int stars[4] = {0, 0, 0, 0};
    double left = 0;
    for (const FlightResult& r : flights) {
        if (!r.landed) continue;
        ++landed;
        // A landing with less than one star falls in stars[0], which shows only in the landed
        // share. Each landing counts in one class: three stars do not count as two.
        ++stars[std::clamp(static_cast<int>(std::floor(r.stars)), 0, 3)];
        left += r.timeLeft;
    }
    // At least 1, so that no flights give shares of 0 instead of a division by zero. The shares
    // are of all flights, while the time left is averaged over landings alone.
    const float n = static_cast<float>(std::max(f.flights, 1));
    f.landed = static_cast<float>(landed) / n;
    f.oneStar = static_cast<float>(stars[1]) / n;
    f.twoStars = static_cast<float>(stars[2]) / n;
    f.threeStars = static_cast<float>(stars[3]) / n;
    f.timeLeft = landed > 0 ? static_cast<float>(left / landed) : 0;
    // Read after the measurement, so it covers the trial flights and the measured ones.
    f.flown = trials.flown();
    return f;
}

}  // namespace rb
