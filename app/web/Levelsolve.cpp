// levelsolve in the browser, for the editor's Prove: the page's BackgroundProgram starts this program in a
// Web Worker under that name, with the level file copied into the worker's files. It reads the desktop's
// command line and answers as the desktop's does; every candidate is flown in this one process (a worker
// forks none), and there is no program beside it to replay the schedule with. It searches for the best
// landing only: the human pilot (--pilot) and the documents (--markdown, --playtests) are the desktop
// tool's.

#include <optional>
#include <string_view>

#include "app/Runners.h"
#include "solver/CommandLine.h"

std::optional<int> RunNamedProgram(int argc, char** argv) {
    const std::string_view self = argc > 0 ? argv[0] : "";
    if (self.substr(self.find_last_of('/') + 1) != "levelsolve") return std::nullopt;
    int status = 0;
    const std::optional<rb::LevelsolveOptions> options = rb::ReadLevelsolveCommandLine(argc, argv, status);
    if (!options) return status;
    return rb::RunLevelsolve(*options, nullptr);
}
