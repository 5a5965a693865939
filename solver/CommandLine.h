#pragma once

// levelsolve, whose two front ends (the desktop's tool, and the browser's program when a worker starts it
// under that name) share this command line and this run:
//
//   levelsolve FILE [--level N] [--json] [--markdown PATH] [--playtests PATH] [--replay HOLDS] ...
//
//   int status = 0;
//   std::optional<rb::LevelsolveOptions> options = rb::ReadLevelsolveCommandLine(argc, argv, status);
//   if (!options) return status;
//   return rb::RunLevelsolve(*options, nullptr);   // no program to replay the schedules with
//
// A file with a levelcheck error is not solved (exit status 1); with --level N, only an error of level N
// stops it. A level that cannot be landed with a star or whose points can be farmed is an error too (see
// Judge). Standard output holds the reports alone (with --json, one JSON object a line); levelcheck's
// findings and every other message go to standard error.

#include <functional>
#include <optional>
#include <string>

#include "solver/HumanFigures.h"
#include "solver/Search.h"

namespace rb {

struct LevelsolveOptions {
    std::string file;
    std::optional<int> only;  // the one level to solve
    bool json = false;
    bool verify = true;     // replay each schedule with the program, where there is one
    std::string game;       // that program, when not the one beside the tool
    std::string replay;     // a hold list to fly in the solver's own game instead of solving
    std::string markdown;   // where to write the table of levels
    std::string playtests;  // where to write the playtests' schedules
    SolveSettings settings;
    bool perfect = true;  // the search for the best landing
    bool human = false;   // the human pilot's figures
    HumanSettings humanSettings;
};

// nullopt when the program is to end at once, with `status`: 0 after --help, 2 for a mistake on the
// command line (the usage and the reason printed).
std::optional<LevelsolveOptions> ReadLevelsolveCommandLine(int argc, char** argv, int& status);

// Whether the program itself lands the solution's schedule of a level of `levelText` the same way;
// nullopt when it cannot be asked.
using Reproducer = std::function<std::optional<bool>(const std::string& levelText, const LevelSolution&)>;

// Checks the file, then flies --replay or solves each level and prints its report; the exit status.
// Without a reproducer no schedule is replayed.
int RunLevelsolve(const LevelsolveOptions& options, const Reproducer& reproduces);

}  // namespace rb
