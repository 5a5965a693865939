#pragma once

// Searches a level for its best landing: most stars, then most points, then most time left. Every
// candidate is flown in the real "Game" scene, headless, by a pilot who presses and lets go of the run
// button only at tenths of a second and never for less than 0.3 s (nor lets go for less), so the
// schedule it keeps is one a player could press and `rotorbit --headless --level N --hold ...` repeats.
//
//   rb::SolveSettings settings;               // workers: one forked process per core
//   rb::LevelSolution best = rb::SolveLevel(levelText, 3, settings);
//   if (best.landed) std::puts(rb::FormatHolds(best.holds).c_str());
//
// The engine keeps process-wide state, so games never run side by side in one process: the candidates
// of each round are shared out among forked worker processes, each flying its share one after another.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

struct Hold {
    float from = 0;  // game seconds
    float to = 0;
};

// "1-2.5,3.6-4.3"; the hold list `--hold` reads.
std::string FormatHolds(const std::vector<Hold>& holds);

// What one flight came to.
struct FlightResult {
    bool landed = false;
    bool wrecked = false;
    std::int32_t points = 0;
    float stars = 0;      // unrounded
    float timeLeft = 0;   // the countdown when the flight ended
    float travelled = 0;  // degrees round the circle from the pad, net of being pushed back
    std::vector<Hold> holds;
};

// Flies the level of `levelText` (a whole level file) with a fixed schedule, in this process.
FlightResult FlySchedule(std::string_view levelText, int level, const std::vector<Hold>& holds);

struct SolveSettings {
    int workers = 0;   // processes; 0 means one per core
    int rounds = 18;   // rounds of the search after the first
    int perRound = 0;  // candidates per round; 0 means 12 per worker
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
    std::vector<Hold> holds;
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

// levelsolve --json's line is made of these: the text as a JSON string, a list of texts as the member
// `name`, and the solution's members from "level" to "forgiveness".
std::string JsonString(std::string_view text);
std::string JsonList(std::string_view name, const std::vector<std::string>& texts);
std::string SolutionJsonMembers(const LevelSolution& solution);
// A number with that many decimals, as levelsolve's reports give it.
std::string Decimals(double value, int decimals);

}  // namespace rb
