/*
 * Turns the arguments of levelsolve into options and carries them out on one level file. A run
 * reads the file, ends if the level check finds it unfit, then either flies one given hold list or
 * takes the levels in ascending order, printing each report before the next level begins. The
 * reports are also kept, since the closing count and the optional output files need them together.
 * The exit status tells a refused command line or hold list (2) from an unreadable file or a level
 * with errors (1).
 */
#include "solver/CommandLine.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "levels/LevelCheck.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Numbers.h"
#include "platform/data/Resources.h"
#include "solver/Report.h"

namespace rb {
namespace {

// False when the levels to solve (every level, or `only`) are not fit to be solved. Levelcheck's findings
// on them go to stderr; with `only`, the errors of other levels are left aside, and counted there.
bool PassesLevelCheck(const std::string& file, const std::string& text, std::optional<int> only) {
    bool broken = false;
    int elsewhere = 0;
    for (const LevelFinding& finding : CheckLevelFile(file, text)) {
        const bool error = finding.severity == LevelFinding::Severity::Error;
        // With --level 3, an error of level 5 is counted and skipped, and a warning of level 5 is
        // skipped without being counted. A finding with level 0 is printed if it is not an error;
        // an error with level 0 counts as one found elsewhere.
        if (only && finding.level != *only && (error || finding.level != 0)) {
            elsewhere += error ? 1 : 0;
            continue;
        }
        std::fprintf(stderr, "%s\n", FormatFinding(file, finding).c_str());
        broken = broken || error;
    }
    // `elsewhere` can only grow when `only` is set, so `*only` has a value here.
    if (elsewhere > 0 && !broken)
        std::fprintf(stderr,
                     "levelsolve: %s: %d error%s outside level %d left aside (levelcheck lists them)\n",
                     file.c_str(), elsewhere, elsewhere == 1 ? "" : "s", *only);
    // An error left aside above may still keep the chosen level from loading, so the level is
    // loaded once as a test. SolveOne does not look at what LoadLevel returns and relies on this.
    if (only && !broken) {
        LoaderScene loader(TextAsset{file, text});
        if (!loader.LoadLevel(*only)) {
            std::fprintf(stderr, "%s: level %d: error: %s\n", file.c_str(), *only,
                         loader.lastError()->message.c_str());
            broken = true;
        }
    }
    return !broken;
}

// --replay: the hold list flown once, and how it ended.
int Replay(const LevelsolveOptions& options, const std::string& text) {
    std::string why;
    // The hold list is parsed only now, after the file has passed its check, but a mistake in it
    // still gives 2, the status of a bad command line.
    const std::optional<InputLog> holds = ParseHolds(options.replay, &why);
    if (!holds) {
        std::fprintf(stderr, "levelsolve: --replay %s\n", why.c_str());
        return 2;
    }
    // Without --level the list is flown in level 1. The way the flight ends is printed and does
    // not change the status: a wreck returns 0 too.
    const FlightResult r = FlySchedule(text, options.only.value_or(1), *holds);
    std::printf("landed %d wrecked %d points %d stars %s time left %s travelled %s\n", r.landed, r.wrecked,
                r.points, FormatReal(r.stars).c_str(), FormatReal(r.timeLeft).c_str(),
                FormatReal(r.travelled).c_str());
    return 0;
}

// One level solved, judged and, with a reproducer, replayed by the program.
LevelReport SolveOne(const LevelsolveOptions& options, const std::string& text, int level,
                     const std::vector<std::pair<int, std::string>>& comments, const Reproducer& reproduces) {
    LevelReport r;
    // There is no early exit, so if a level number occurs more than once the last comment stands.
    for (const auto& [number, comment] : comments)
        if (number == level) r.teaches = comment;
    LoaderScene loader(TextAsset{options.file, text});
    loader.LoadLevel(level);
    // The set drops repeats while the vector keeps the order of first appearance: targets A, B, A
    // give the kinds A, B.
    std::set<std::string> seen;
    for (const StrBersaglio& t : loader.BersagliData) {
        std::string name(StrBersaglioExtensions::NameOf(t._NomeBersaglio));
        if (seen.insert(name).second) r.kinds.push_back(name);
    }
#ifndef ROTORBIT_SOLVER_PROVE_ONLY
    if (options.human) {
        HumanSettings human = options.humanSettings;
        // The human pilot takes its workers and seed from the search's settings, so --jobs and
        // --seed govern both.
        human.workers = options.settings.workers;
        human.seed = options.settings.seed;
        r.human = MeasureHumanPilot(text, level, human);
    }
#endif
    // These limits come from the loaded level so that a report without the search still carries
    // them. With the search, SolveLevel's result replaces the whole solution below.
    r.solution.level = level;
    r.solution.minimum = loader.LivelloData._punteggioMinimo;
    r.solution.maximum = loader.LivelloData._punteggioMassimo;
    r.solution.time = loader.LivelloData._tempo;
    if (!options.perfect) return r;
    r.solution = SolveLevel(text, level, options.settings);
    Verdict verdict = Judge(r.solution);
    r.errors = verdict.errors;
    r.warnings = verdict.warnings;
    // An empty `reproduces` tests false, and no schedule is replayed. Otherwise the answer has
    // three states: true, false, and nullopt when the program could not be asked. Only false adds
    // an error, and it comes on top of those Judge found.
    if (r.solution.landed && reproduces) {
        r.reproduced = reproduces(text, r.solution);
        if (r.reproduced && !*r.reproduced)
            r.errors.emplace_back("the program does not repeat the solver's landing");
    }
    return r;
}

}  // namespace

std::optional<LevelsolveOptions> ReadLevelsolveCommandLine(int argc, char** argv, int& status) {
    CommandLine line(
        "levelsolve FILE [OPTIONS]",
        "Finds the best landing of each level of a Rotorbit level file by flying it in the game, "
        "headless, on every core. Errors (exit status 1): a level that cannot be landed with a "
        "star, or whose points can be farmed beyond its maximum.");
    LevelsolveOptions options;
    SolveSettings& settings = options.settings;
    // Makes a setter for one numeric option. The setter holds a reference to the variable itself,
    // which must therefore outlive Parse, and it takes the accepted range from that variable's
    // type. For the int `only`, 3000000000 is refused instead of being cut down to fit. An empty
    // string means the value was accepted; other text is the reason for refusing it.
    const auto whole = [](auto& into) {
        return [&into](const std::string& value) {
            using Number = std::remove_reference_t<decltype(into)>;
            const std::optional<long long> read = ParseInteger(value);
            if (!read || *read < std::numeric_limits<Number>::min() ||
                *read > std::numeric_limits<Number>::max())
                return "expects a whole number: " + value;
            into = static_cast<Number>(*read);
            return std::string();
        };
    };
    int only = 0;
    line.Positional("FILE", "the level file", options.file);
    // The number goes through a plain int because options.only is an optional. It is copied over
    // only after a successful read, so without --level options.only stays empty, which means every
    // level.
    line.Value("--level", "N", "solve this level only", [&](const std::string& value) {
        std::string why = whole(only)(value);
        if (why.empty()) options.only = only;
        return why;
    });
    line.Flag("--json", "print one JSON object per level", [&options] { options.json = true; });
    line.Value("--jobs", "N", "worker processes (default: one per core)", whole(settings.workers));
    line.Value("--rounds", "N", "rounds of the search", whole(settings.rounds));
    line.Value("--per-round", "N", "candidates per round (default: 180)", whole(settings.perRound));
    line.Value("--samples", "N", "jittered schedules for the forgiveness",
               whole(settings.forgivenessSamples));
    line.Value("--seed", "N", "seed of the search", whole(settings.seed));
    // Declared outside the conditional block because the two flags after parsing are derived from
    // it. In a build without --pilot it keeps this value, which leaves the search on and the human
    // pilot off.
    std::string pilot = "perfect";
#ifndef ROTORBIT_SOLVER_PROVE_ONLY
    line.Value("--pilot", "perfect|human|both",
               "perfect: the search for the best landing; human: the figures of a pilot who flies as a "
               "person does (solver/HumanPilot.h); both",
               [&pilot](const std::string& value) {
                   if (value != "perfect" && value != "human" && value != "both")
                       return "expects perfect, human or both: " + value;
                   pilot = value;
                   return std::string();
               });
    line.Value("--human-flights", "N", "flights of the human pilot measured on each level",
               whole(options.humanSettings.flights));
#endif
    line.Value("--game", "PROGRAM",
               "the program that replays each schedule (default: rotorbit next to this tool)", options.game);
    line.Flag("--no-verify", "do not replay the schedules with the program",
              [&options] { options.verify = false; });
    line.Value("--replay", "HOLDS",
               "fly this hold list in the solver's own game (with --level) and print the end",
               options.replay);
#ifndef ROTORBIT_SOLVER_PROVE_ONLY
    line.Value("--markdown", "FILE", "write the table of levels here", options.markdown);
    line.Value("--playtests", "FILE", "write the playtests' schedules here (CMake)", options.playtests);
#endif
    // Parsing fills `options` and `pilot` through the references handed over above, so whatever is
    // derived from them has to come after this switch. `status` is written only when the program
    // is to end.
    switch (line.Parse(argc, argv)) {
        case CommandLine::Outcome::HelpAsked:
            std::fputs(line.Usage().c_str(), stdout);
            status = 0;
            return std::nullopt;
        case CommandLine::Outcome::Refused:
            std::fprintf(stderr, "levelsolve: %s\n\n%s", line.refusal().c_str(), line.Usage().c_str());
            status = 2;
            return std::nullopt;
        case CommandLine::Outcome::Parsed:
            break;
    }
    // Each flag excludes the other pilot's name instead of matching its own, so that "both" turns
    // on the two of them.
    options.perfect = pilot != "human";
    options.human = pilot != "perfect";
    return options;
}

int RunLevelsolve(const LevelsolveOptions& options, const Reproducer& reproduces) {
    const std::string& file = options.file;
    const std::optional<std::string> text = ReadLevelFile(file);
    if (!text) {
        std::fprintf(stderr, "%s: error: cannot be read\n", file.c_str());
        return 1;
    }
    // The check comes before --replay as well, so a hold list is not flown in a level that fails
    // it.
    if (!PassesLevelCheck(file, *text, options.only)) return 1;
    if (!options.replay.empty()) return Replay(options, *text);

    const std::vector<std::pair<int, std::string>> comments = LevelComments(file, *text);
    LoaderScene counter(TextAsset{file, *text});
    // With --level N both bounds are N and the loop runs once. Otherwise it runs from 1 to the
    // number of levels, and not at all if the file has none.
    const int first = options.only.value_or(1);
    const int last = options.only.value_or(counter.CountLevel());
    const auto start = std::chrono::steady_clock::now();
    std::vector<LevelReport> reports;
    int errors = 0;
    for (int level = first; level <= last; ++level) {
        LevelReport r = SolveOne(options, *text, level, comments, reproduces);
        // Counts levels with errors, not errors: a level with two of them adds 1.
        errors += r.errors.empty() ? 0 : 1;
        if (options.json)
            std::printf("%s\n", ReportJsonLine(r).c_str());
        else
            std::fputs(ReportText(r).c_str(), stdout);
        // Output to a pipe or file is usually buffered in blocks; flushing lets a reader see each
        // level as soon as it is done.
        std::fflush(stdout);
        reports.push_back(std::move(r));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Left out with --json, where a closing sentence would break the rule of one object per line.
    if (!options.json)
        std::printf("%zu level%s solved in %s s: %d with errors\n", reports.size(),
                    reports.size() == 1 ? "" : "s", FormatFixed(seconds, 1).c_str(), errors);
#ifndef ROTORBIT_SOLVER_PROVE_ONLY
    if (!options.markdown.empty()) WriteMarkdown(options.markdown, file, reports);
    if (!options.playtests.empty()) WritePlaytests(options.playtests, reports);
#endif
    return errors > 0 ? 1 : 0;
}

}  // namespace rb
