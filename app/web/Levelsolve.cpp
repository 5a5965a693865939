// levelsolve in the browser, for the editor's Prove: the page's BackgroundProgram starts this program in a
// Web Worker under that name, with the level file copied into the worker's files. It reads what the editor
// gives the desktop's levelsolve, FILE --level N [--json] [--no-verify], and answers in the same JSON
// line. Every candidate is flown in this one process, with the desktop's rounds (a few seconds in the
// browser): a worker forks none. There is no program beside it to replay the schedule with.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/Runners.h"
#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelsolve/Solver.h"

namespace {

std::optional<int> WholeNumber(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) return std::nullopt;
    return static_cast<int>(value);
}

int Levelsolve(int argc, char** argv) {
    std::string file;
    int level = 1;
    const rb::SolveSettings settings{.workers = 1};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--json" || argument == "--no-verify") continue;
        if (argument == "--level" && i + 1 < argc) {
            const std::optional<int> value = WholeNumber(argv[++i]);
            if (!value) {
                std::printf("levelsolve: --level takes a whole number, not \"%s\"\n", argv[i]);
                return 2;
            }
            level = *value;
            continue;
        }
        if (file.empty() && !argument.starts_with("--")) {
            file = argument;
            continue;
        }
        std::printf("levelsolve: the browser's takes FILE --level N [--json] [--no-verify], not %s\n",
                    argv[i]);
        return 2;
    }
    const std::optional<std::string> text = rb::ReadLevelFile(file);
    if (!text) {
        std::printf("%s: error: cannot be read\n", file.c_str());
        return 1;
    }
    for (const rb::LevelFinding& finding : rb::CheckLevelFile(file, *text)) {
        if (finding.severity != rb::LevelFinding::Severity::Error) continue;
        std::printf("%s\n", rb::FormatFinding(file, finding).c_str());
        return 1;
    }
    const rb::LevelSolution solution = rb::SolveLevel(*text, level, settings);
    const rb::Verdict verdict = rb::Judge(solution);
    std::printf("{%s,\"flights\":%d,%s,%s}\n", rb::SolutionJsonMembers(solution).c_str(), solution.flights,
                rb::JsonList("errors", verdict.errors).c_str(),
                rb::JsonList("warnings", verdict.warnings).c_str());
    return verdict.errors.empty() ? 0 : 1;
}

}  // namespace

std::optional<int> RunNamedProgram(int argc, char** argv) {
    const std::string_view self = argc > 0 ? argv[0] : "";
    if (self.substr(self.find_last_of('/') + 1) != "levelsolve") return std::nullopt;
    return Levelsolve(argc, argv);
}
