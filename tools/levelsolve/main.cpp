// levelsolve FILE [--level N] [--json]: the best landing of each level, flown in the real game, and the
// schedule that gives it; exits 1 when a level cannot be landed with a star or its points can be farmed.
// Each landing is replayed by the program beside this tool (solver/CommandLine.h has the options).

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/device/BackgroundProgram.h"
#include "solver/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// A resources folder like the program's with this level file in it, for the program to fly.
class ResourcesWith {
  public:
    // Links every entry of the resources folder into a new temporary one, except levels.xml, which
    // is written from the text being solved. When the folder cannot be made, folder_ stays empty
    // and main skips the replays.
    ResourcesWith(const fs::path& resources, const std::string& levels) {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/levelsolve.XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder_ = pattern;
        std::error_code ignored;
        // levels.xml must be left out: with a link of that name in place, the write below would go
        // through it and overwrite the program's own level file. The link targets are made
        // absolute because a relative one would be looked up from the temporary folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(resources, ignored))
            if (entry.path().filename() != "levels.xml")
                fs::create_symlink(fs::absolute(entry.path()), folder_ / entry.path().filename(), ignored);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a replay opens it.
        std::ofstream(folder_ / "levels.xml", std::ios::binary) << levels;
    }
    ~ResourcesWith() {
        std::error_code ignored;
        // remove_all deletes the links themselves and not what they point to, so the real
        // resources stay. The prefs path given to the replays lies in this folder and goes with
        // it.
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    const fs::path& folder() const { return folder_; }

  private:
    fs::path folder_;
};

// Flies the schedule with the program itself, started with an argument vector, and compares its end
// line with the solver's flight.
bool Reproduces(const fs::path& game, const fs::path& resources, const rb::LevelSolution& s) {
    rb::BackgroundProgram program;
    std::string error;
    if (!program.Start(
            {game.string(),
             {"--headless", "--level", std::to_string(s.level), "--prefs", (resources / "prefs").string(),
              "--resources", resources.string(), "--hold", FormatHolds(s.holds)},
             {}},
            error))
        return false;
    while (program.Poll() == rb::BackgroundProgram::State::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string& output = program.output();
    const std::size_t end = output.rfind("{\"event\":\"end\"");
    return end != std::string::npos &&
           output.find("\"state\":\"landed\",\"points\":" + std::to_string(s.points) + ",", end) !=
               std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<rb::LevelsolveOptions> options = rb::ReadLevelsolveCommandLine(argc, argv, status);
    if (!options) return status;
    if (!options->verify) return rb::RunLevelsolve(*options, nullptr);

    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path program =
        options->game.empty() ? self.parent_path() / "rotorbit" : fs::path(options->game);
    std::optional<ResourcesWith> resources;
    return rb::RunLevelsolve(*options, [&](const std::string& levelText, const rb::LevelSolution& solution) {
        if (!resources) resources.emplace(self.parent_path() / "resources", levelText);
        if (resources->folder().empty()) return std::optional<bool>();
        return std::optional<bool>(Reproduces(program, resources->folder(), solution));
    });
}
