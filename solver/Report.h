#pragma once

// What levelsolve says of each level it solved: a line of text, or one JSON object a line (--json, which
// the editor's Prove reads), the table of levels in markdown and the playtests' schedules.
//
//   rb::LevelReport report{.solution = rb::SolveLevel(text, 3, settings)};
//   std::puts(rb::ReportJsonLine(report).c_str());
//   // {"level":3,"landed":true,"stars":2.7183,...,"errors":[],"warnings":[]}

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/Json.h"
#include "solver/HumanFigures.h"
#include "solver/Search.h"

namespace rb {

struct LevelReport {
    LevelSolution solution;
    std::string teaches;  // the comment at the top of the level
    std::vector<std::string> kinds;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::optional<bool> reproduced;  // by the program, when it replayed the schedule
    std::optional<HumanFigures> human;
};

// The first comment inside each level, its white space collapsed, by the level's number.
std::vector<std::pair<int, std::string>> LevelComments(const std::string& file, const std::string& text);

// "level 3: 2 stars (2.72), ..." and the hold list, then the errors and warnings, a line each.
std::string ReportText(const LevelReport& report);
std::string ReportJsonLine(const LevelReport& report);
// The table of docs/levels.md, made from `file`, and the playtests' CMake schedules.
void WriteMarkdown(const std::string& path, const std::string& file, const std::vector<LevelReport>& reports);
void WritePlaytests(const std::string& path, const std::vector<LevelReport>& reports);

// The solution's members of levelsolve's --json line, from "level" to "forgiveness".
JsonObject SolutionJson(const LevelSolution& solution);
// The human pilot's figures, the "human" member of the --json line.
JsonObject HumanJson(const HumanFigures& figures);

}  // namespace rb
