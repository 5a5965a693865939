// levelsolve FILE [--level N] [--json]: the best landing of each level, flown in the real game, and the
// schedule that gives it; exits 1 when a level cannot be landed with a star or its points can be farmed.

#include <stdlib.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/data/Xml.h"
#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelsolve/Solver.h"

namespace fs = std::filesystem;

namespace {

struct Report {
    rb::LevelSolution solution;
    std::string teaches;  // the comment at the top of the level
    std::vector<std::string> kinds;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::optional<bool> reproduced;
};

std::string Collapse(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The first comment inside each level, by its number.
std::vector<std::pair<int, std::string>> LevelComments(const std::string& file, const std::string& text) {
    std::vector<std::pair<int, std::string>> comments;
    rb::XmlError error;
    std::optional<rb::XmlDocument> document = rb::XmlDocument::Parse(text, file, error);
    if (!document) return comments;
    for (const rb::XmlNode& livello : document->root().children()) {
        std::string comment;
        int number = 0;
        for (const rb::XmlNode& child : livello.children()) {
            if (child.kind() == rb::XmlNode::Kind::Comment && comment.empty())
                comment = Collapse(child.text());
            if (child.kind() == rb::XmlNode::Kind::Element && child.name() == "numerolivello")
                number = std::atoi(child.text().c_str());
        }
        comments.emplace_back(number, comment);
    }
    return comments;
}

// A resources folder like the program's with this level file in it, for the program to fly.
class ResourcesWith {
  public:
    ResourcesWith(const fs::path& resources, const std::string& levels) {
        char pattern[] = "/tmp/levelsolve.XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder_ = pattern;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(resources, ignored))
            if (entry.path().filename() != "levels.xml")
                fs::create_symlink(fs::absolute(entry.path()), folder_ / entry.path().filename(), ignored);
        std::ofstream(folder_ / "levels.xml", std::ios::binary) << levels;
    }
    ~ResourcesWith() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    const fs::path& folder() const { return folder_; }

  private:
    fs::path folder_;
};

// Flies the schedule with the program itself and compares its end line with the solver's flight.
bool Reproduces(const fs::path& game, const fs::path& resources, const rb::LevelSolution& s) {
    std::string command = "'" + game.string() + "' --headless --level " + std::to_string(s.level) +
                          " --prefs '" + (resources / "prefs").string() + "' --resources '" +
                          resources.string() + "' --hold " + rb::FormatHolds(s.holds) + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string end;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        if (std::string(line).starts_with("{\"event\":\"end\"")) end = line;
    pclose(pipe);
    return end.find("\"state\":\"landed\",\"points\":" + std::to_string(s.points) + ",") != std::string::npos;
}

void PrintLine(const Report& r) {
    const rb::LevelSolution& s = r.solution;
    if (!s.landed) {
        std::printf("level %d: no landing with a star found (%d flights)\n", s.level, s.flights);
    } else {
        std::printf(
            "level %d: %d stars (%.2f), %d of %d points (minimum %d), %.1f of %d s left, forgiveness %.2f, "
            "%d flights%s\n",
            s.level, static_cast<int>(std::floor(s.stars)), s.stars, s.points, s.maximum, s.minimum,
            s.timeLeft, s.time, s.forgiveness, s.flights,
            r.reproduced && !*r.reproduced ? ", NOT REPRODUCED by the program" : "");
        std::printf("  --hold %s\n", rb::FormatHolds(s.holds).c_str());
    }
    for (const std::string& e : r.errors)
        std::printf("  error: %s\n", e.c_str());
    for (const std::string& w : r.warnings)
        std::printf("  warning: %s\n", w.c_str());
}

std::string JsonLine(const Report& r) {
    return "{" + rb::SolutionJsonMembers(r.solution) +
           ",\"reproduced\":" + (r.reproduced ? (*r.reproduced ? "true" : "false") : "null") +
           ",\"flights\":" + std::to_string(r.solution.flights) +
           ",\"teaches\":" + rb::JsonString(r.teaches) + "," + rb::JsonList("kinds", r.kinds) + "," +
           rb::JsonList("errors", r.errors) + "," + rb::JsonList("warnings", r.warnings) + "}";
}

void WriteMarkdown(const fs::path& path, const std::string& file, const std::vector<Report>& reports) {
    std::ofstream out(path);
    out << "# The levels\n\n"
           "Made by `make levels-doc` (`build/levelsolve "
        << file
        << " --markdown docs/levels.md`) from the level file: what each level asks of the player (the "
           "comment at its top), the kinds of target in it, its minimum and maximum points and its time, "
           "and the best landing the solver found flying it in the game itself: stars (unrounded), points, "
           "seconds left, and the forgiveness, the share of schedules made by moving each press of the "
           "best one by up to 0.1 s either way that still land with a star.\n\n"
           "| Level | What it asks | Kinds | Min | Max | Time | Stars | Points | Left | Forgiveness |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Report& r : reports) {
        const rb::LevelSolution& s = r.solution;
        std::string kinds;
        for (const std::string& k : r.kinds)
            kinds += (kinds.empty() ? "" : ", ") + k;
        out << "| " << s.level << " | " << r.teaches << " | " << kinds << " | " << s.minimum << " | "
            << s.maximum << " | " << s.time << " | "
            << (s.landed ? rb::Decimals(s.stars, 2) : std::string("not landed")) << " | " << s.points << " | "
            << rb::Decimals(s.timeLeft, 1) << " | " << rb::Decimals(s.forgiveness, 2) << " |\n";
    }
}

// The playtests' schedules: CI flies each with the program and checks the landing and the stars.
void WritePlaytests(const fs::path& path, const std::vector<Report>& reports) {
    std::ofstream out(path);
    out << "# Made by make levels-doc: the solver's best schedule of every shipped level.\n";
    for (const Report& r : reports) {
        const rb::LevelSolution& s = r.solution;
        if (!s.landed) continue;
        out << "\n# " << s.points << " points, " << rb::Decimals(s.timeLeft, 1) << " s left, forgiveness "
            << rb::Decimals(s.forgiveness, 2) << "\nrotorbit_flight(level_" << s.level << " " << s.level
            << " " << int(std::floor(s.stars)) << "\n  \"" << rb::FormatHolds(s.holds) << "\")\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Finds the best landing of each level of a Rotorbit level file by flying it in the game, "
        "headless, on every core. Errors (exit status 1): a level that cannot be landed with a "
        "star, or whose points can be farmed beyond its maximum."};
    std::string file;
    std::optional<int> only;
    bool json = false;
    bool verify = true;
    std::string markdown, playtests, game;
    rb::SolveSettings settings;
    app.add_option("FILE", file, "the level file")->required();
    app.add_option("--level", only, "solve this level only");
    app.add_flag("--json", json, "print one JSON object per level");
    app.add_option("--jobs", settings.workers, "worker processes (default: one per core)");
    app.add_option("--rounds", settings.rounds, "rounds of the search");
    app.add_option("--per-round", settings.perRound, "candidates per round (default: 12 per worker)");
    app.add_option("--samples", settings.forgivenessSamples, "jittered schedules for the forgiveness");
    app.add_option("--seed", settings.seed, "seed of the search");
    app.add_option("--game", game,
                   "the program that replays each schedule (default: rotorbit next to this tool)");
    app.add_flag("!--no-verify", verify, "do not replay the schedules with the program");
    std::string replay;
    app.add_option("--replay", replay,
                   "fly this hold list in the solver's own game (with --level) and print the end");
    app.add_option("--markdown", markdown, "write the table of levels here");
    app.add_option("--playtests", playtests, "write the playtests' schedules here (CMake)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }

    const std::optional<std::string> text = rb::ReadLevelFile(file);
    if (!text) {
        std::printf("%s: error: cannot be read\n", file.c_str());
        return 1;
    }
    bool broken = false;
    for (const rb::LevelFinding& finding : rb::CheckLevelFile(file, *text)) {
        if (finding.severity != rb::LevelFinding::Severity::Error) continue;
        std::printf("%s\n", rb::FormatFinding(file, finding).c_str());
        broken = true;
    }
    if (broken) return 1;

    if (!replay.empty()) {
        std::vector<rb::Hold> holds;
        for (std::size_t at = 0; at < replay.size();) {
            rb::Hold hold;
            std::sscanf(replay.c_str() + at, "%f-%f", &hold.from, &hold.to);
            holds.push_back(hold);
            std::size_t comma = replay.find(',', at);
            at = comma == std::string::npos ? replay.size() : comma + 1;
        }
        const rb::FlightResult r = rb::FlySchedule(*text, only.value_or(1), holds);
        std::printf("landed %d wrecked %d points %d stars %g time left %g travelled %g\n", r.landed,
                    r.wrecked, r.points, r.stars, r.timeLeft, r.travelled);
        return 0;
    }
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path program = game.empty() ? self.parent_path() / "rotorbit" : fs::path(game);
    std::optional<ResourcesWith> resources;
    if (verify) resources.emplace(self.parent_path() / "resources", *text);

    std::vector<std::pair<int, std::string>> comments = LevelComments(file, *text);
    LoaderScene counter(rb::TextAsset{file, *text});
    const int count = counter.CountLevel();
    const auto start = std::chrono::steady_clock::now();
    std::vector<Report> reports;
    int errors = 0;
    for (int level = 1; level <= count; ++level) {
        if (only && level != *only) continue;
        Report r;
        for (const auto& [number, comment] : comments)
            if (number == level) r.teaches = comment;
        LoaderScene loader(rb::TextAsset{file, *text});
        loader.LoadLevel(level);
        std::set<std::string> seen;
        for (const StrBersaglio& t : loader.BersagliData) {
            std::string name(StrBersaglioExtensions::NameOf(t._NomeBersaglio));
            if (seen.insert(name).second) r.kinds.push_back(name);
        }
        r.solution = rb::SolveLevel(*text, level, settings);
        const rb::LevelSolution& s = r.solution;
        rb::Verdict verdict = rb::Judge(s);
        r.errors = verdict.errors;
        r.warnings = verdict.warnings;
        if (s.landed && resources && !resources->folder().empty()) {
            r.reproduced = Reproduces(program, resources->folder(), s);
            if (!*r.reproduced) r.errors.push_back("the program does not repeat the solver's landing");
        }
        errors += r.errors.empty() ? 0 : 1;
        if (json)
            std::printf("%s\n", JsonLine(r).c_str());
        else
            PrintLine(r);
        std::fflush(stdout);
        reports.push_back(std::move(r));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!json)
        std::printf("%zu level%s solved in %.1f s: %d with errors\n", reports.size(),
                    reports.size() == 1 ? "" : "s", seconds, errors);
    if (!markdown.empty()) WriteMarkdown(markdown, file, reports);
    if (!playtests.empty()) WritePlaytests(playtests, reports);
    return errors > 0 ? 1 : 0;
}
