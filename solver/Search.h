#pragma once

// Searches a level for its best landing: most stars, then most points, then most time left. Every
// candidate is a flight plan flown by the pilot of solver/Flight.h in the real game, so the schedule it
// keeps is one a player could press and `rotorbit --headless --level N --hold ...` repeats.
//
//   rb::SolveSettings settings;               // workers: one forked process per core
//   rb::LevelSolution best = rb::SolveLevel(levelText, 3, settings);
//   if (best.landed) std::puts(FormatHolds(best.holds).c_str());
//
// The engine keeps process-wide state, so games never run side by side in one process: the candidates
// of each round are shared out among forked workers (platform/device/WorkerPool.h), each flying its share
// one after another.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Flight.h"

namespace rb {

struct SolveSettings {
    int workers = 0;     // processes; 0 means one per core. They share the flights out, nothing more:
                         // the answer is the same with any number of them, on any machine.
    int rounds = 18;     // rounds of the search after the first
    int perRound = 180;  // candidates per round
    int forgivenessSamples = 100;
    std::uint32_t seed = 1;
};

struct LevelSolution {
    int level = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t time = 0;
    bool landed = false;
    float stars = 0;  // unrounded; the saved stars are its whole part
    std::int32_t points = 0;
    float timeLeft = 0;
    InputLog holds;
    float forgiveness = 0;  // share of jittered schedules that still land with a star
    int flights = 0;        // candidates flown
};

LevelSolution SolveLevel(std::string_view levelText, int level, const SolveSettings& settings);

// What the solution says of the level: errors (no landing with a star; points farmed beyond the
// maximum by touching a target again and again) and warnings (three stars out of reach).
struct Verdict {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};
Verdict Judge(const LevelSolution& solution);

}  // namespace rb
