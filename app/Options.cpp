/*
 * Turns the command line into an AppOptions, or into an exit code when there is nothing to run.
 * ParseOptions registers the options group by group; their handlers check the text, write into one
 * shared AppOptions and answer with an empty string or the reason for a refusal. Rules that span
 * several options, and the decoding of a replay, wait for CheckWholeLine, which runs only after
 * the line has parsed. The handlers keep references to locals of ParseOptions, so those have to
 * live until parsing is over.
 */
#include "app/Options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/CommandLine.h"
#include "platform/core/Numbers.h"
#include "platform/data/SavedFiles.h"

namespace {

// Game seconds given on the command line are counted in frames of 1/60 s: beyond a day of play the count
// would no longer be a run anybody waits for, and far beyond it would not fit in the frame counter.
constexpr float kLongestRunSeconds = 24 * 3600;

// A game second from 0 to a day; NaN, infinities and anything else are refused.
bool IsRunSecond(float seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestRunSeconds;
}

// Game seconds, read with a '.' whatever the process's locale.
std::string RunSecond(const std::string& text, float& seconds) {
    const std::optional<float> read = rb::ParseFloat(text);
    if (!read || !IsRunSecond(*read))
        return "expects game seconds from 0 to " + std::to_string(static_cast<long>(kLongestRunSeconds)) +
               ": " + text;
    // Written only after both checks pass, so a refused text leaves the earlier value in place.
    seconds = *read;
    return "";
}

// "1920x1080" into its two sides; false for anything else or a side outside 1..8192.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "1920x1080" fills three fields, while
    // "1920x1080p" fills four and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    // The caller's sides change only once both are known to be in range; the --size and --screen
    // handlers pass fields of live options here.
    width = w;
    height = h;
    return true;
}

// "L,T,R,B": four pixel counts from 0 to 8192.
bool ParseInsets(const std::string& text, ScreenShape& screen) {
    float sides[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three sides end at a comma and the last at the end of the text. "0,44,0" has
        // no third comma, so the search fails at the third side and the text is refused.
        const std::size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return false;
        const std::optional<float> side = rb::ParseFloat(std::string_view(text).substr(start, end - start));
        // The range is written as a negated "inside" test because NaN fails both comparisons and
        // so is refused as well.
        if (!side || !(*side >= 0 && *side <= 8192)) return false;
        sides[i] = *side;
        start = end + 1;
    }
    // All four sides have been read by now, so a refusal never leaves the screen with only some of
    // its insets changed.
    screen.left = sides[0];
    screen.top = sides[1];
    screen.right = sides[2];
    screen.bottom = sides[3];
    return true;
}

// "N" or "A-B", frames per second from 1 to 1000, A not above B.
std::string ParseDisplayRate(const std::string& text, DisplayRate& rate) {
    DisplayRate read;
    int consumed = 0;
    // %n stores the number of characters read so far and does not count as a field. "30-60" sets
    // consumed to 2 and then to 5, with two fields; "60" stops after the first %n, with one field
    // and consumed at 2.
    const int fields =
        std::sscanf(text.c_str(), "%d%n-%d%n", &read.lowest, &consumed, &read.highest, &consumed);
    // A single N is a range of one rate, so the checks below and the users of the rate need no
    // special case.
    if (fields == 1) read.highest = read.lowest;
    // The length test refuses leftovers: "30-" gives one field and consumed 2, but the text has 3
    // characters. The character test refuses the spaces and plus signs that %d would accept.
    // Testing fields first matters for an empty text, on which front() must not be called.
    const bool whole = fields >= 1 && consumed == static_cast<int>(text.size()) &&
                       text.find_first_not_of("0123456789-") == std::string::npos && text.front() != '-';
    // With the lowest at least 1, the highest at most 1000 and the two in order, both ends are in
    // range. "30--60" reads its second number as -60 and is refused here by the order.
    if (!whole || read.lowest < 1 || read.highest > 1000 || read.lowest > read.highest)
        return "expects N or A-B, frames per second from 1 to 1000, A up to B: \"" + text + "\"";
    rate = read;
    return "";
}

// A replay's code, or a file that holds one.
std::string ParseReplay(const std::string& text, std::optional<Replay>& replay) {
    std::string code = text;
    // The text is tried as a file name first, so a readable file wins over a code spelled the
    // same. Only when the file is missing is the text itself decoded without further ado.
    const rb::FileContents file = rb::ReadWholeFile(text, kReplayCodeLimit + 2);
    if (file.outcome != rb::FileContents::Outcome::Missing) {
        // A code longer than a file's name may be is no file ("File name too long"): it is read as a code.
        if (file.outcome != rb::FileContents::Outcome::Read) {
            std::string error;
            replay = DecodeReplay(text, error);
            // When the text is no code either, the file's error is reported and the decoder's is
            // dropped, since the text may well have been the path of a file that could not be
            // read.
            return replay ? std::string() : text + ": " + file.error;
        }
        code = file.bytes;
        // An editor or a shell often ends a file with a newline, which is not part of the code.
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // may hold.
        while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back())))
            code.pop_back();
    }
    std::string error;
    replay = DecodeReplay(code, error);
    return replay ? std::string() : error;
}

// "PATH@T": the path up to the last "@", then a game second.
std::string ParseTap(const std::string& text, std::vector<TapRequest>& taps) {
    const std::size_t at = text.rfind('@');
    const std::optional<float> seconds =
        at == std::string::npos ? std::nullopt : rb::ParseFloat(std::string_view(text).substr(at + 1));
    // A text without "@" has no seconds and is refused by the second test; the first refuses an
    // empty path, as in "@3".
    if (at == 0 || !seconds || !IsRunSecond(*seconds))
        return "expects PATH@T, T in game seconds from 0 to a day: \"" + text + "\"";
    taps.push_back({text.substr(0, at), *seconds});
    return "";
}

// One of `choices`, by its name.
template <class Choice>
std::string Choose(const std::string& text, const std::vector<std::pair<std::string, Choice>>& choices,
                   Choice& chosen) {
    // The names gather while the search runs, so when nothing matches they list every choice for
    // the refusal, such as "expects one of fill, nofill, slow: fast". In that case chosen is left
    // untouched.
    std::string names;
    for (const auto& [name, choice] : choices) {
        if (name == text) {
            chosen = choice;
            return "";
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    return "expects one of " + names + ": " + text;
}

// The returned function holds a reference to the flag, not a copy, so it may be called only while
// the flag's owner is alive.
std::function<void()> Set(bool& flag) {
    return [&flag] { flag = true; };
}

void AddRunOptions(rb::CommandLine& line, AppOptions& options) {
    line.Flag("--headless",
              "No window and no audio device; 60 frames per game second, as fast as the CPU allows",
              Set(options.headless));
    line.Flag("--decode-sounds",
              "Headless: decode every sound as a sound device would play it, so that damage found only by "
              "decoding is reported",
              Set(options.decodeSounds));
    line.Value("--seconds", "SECONDS", "Stop after this many game seconds",
               [&options](const std::string& text) { return RunSecond(text, options.seconds); });
    line.Value("--resources", "DIR", "Folder of the game's resources", [&options](const std::string& text) {
        struct stat status {};
        // stat follows symbolic links, so a link to a folder is accepted as a folder.
        if (stat(text.c_str(), &status) != 0) return "no such folder: " + text;
        if (!S_ISDIR(status.st_mode)) return "not a folder: " + text;
        options.resources = text;
        return std::string();
    });
    line.Value("--prefs", "FILE", "File of the saved progress and volumes", options.prefs);
    line.Value("--seed", "N", "Seed of the random numbers, for repeatable runs",
               [&options](const std::string& text) {
                   // Read into a wider type so that a number too large for unsigned is seen before
                   // the cast. With 32 bits, 4294967296 is refused, where the cast alone would
                   // turn it into 0.
                   const std::optional<long long> seed = rb::ParseInteger(text);
                   if (!seed || *seed < 0 || *seed > std::numeric_limits<unsigned>::max())
                       return "expects a whole number from 0 to " +
                              std::to_string(std::numeric_limits<unsigned>::max()) + ": " + text;
                   options.seed = static_cast<unsigned>(*seed);
                   return std::string();
               });
    line.Value("--lang", "CODE",
               "Language code instead of the system's and the saved choice (EN, IT, ES, FR, DE, PT)",
               options.language);
}

// --at and --size belong to the --screenshot written before them.
void AddScreenshotOptions(rb::CommandLine& line, AppOptions& options) {
    line.Value(
        "--screenshot", "FILE",
        "Write a PNG of the screen, rendered offscreen with no window (repeatable; needs --at)",
        [&options](const std::string& path) {
            // Each --screenshot opens a new request, and the --at and --size after it fill in the
            // last one. "--screenshot a.png --at 2 --screenshot b.png --at 5" takes a.png at
            // second 2 and b.png at second 5.
            options.screenshots.push_back({.path = path});
            return std::string();
        },
        true);
    line.Value(
        "--at", "T", "Game second at which the screenshot before it is taken",
        [&options](const std::string& text) {
            // back() on an empty vector is undefined, so this test has to come first. The
            // std::string is spelled out because all returns of the lambda must have the same
            // type.
            if (options.screenshots.empty()) return std::string("comes after a --screenshot FILE");
            return RunSecond(text, options.screenshots.back().at);
        },
        true);
    line.Value(
        "--size", "WxH", "Pixel size of the screenshot before it (default: the --screen)",
        [&options](const std::string& text) {
            if (options.screenshots.empty()) return std::string("comes after a --screenshot FILE");
            ScreenshotRequest& shot = options.screenshots.back();
            return ParseSize(text, shot.width, shot.height)
                       ? ""
                       : "expects WIDTHxHEIGHT, each from 1 to 8192: " + text;
        },
        true);
    line.Value(
        "--screen", "WxH",
        "Headless: the screen's pixel size, for the layout, the taps and the screenshots (default 1280x720)",
        [&options](const std::string& text) {
            return ParseSize(text, options.screen.width, options.screen.height)
                       ? ""
                       : "expects WIDTHxHEIGHT, each from 1 to 8192: " + text;
        });
    line.Value(
        "--insets", "L,T,R,B",
        "Headless: the screen's safe area, as pixels kept free at the left, top, right and bottom edges "
        "(a notch, rounded corners)",
        [&options](const std::string& text) {
            // Fills only the four insets of the same ScreenShape whose width and height --screen
            // sets, so the two options can come in either order.
            return ParseInsets(text, options.screen)
                       ? ""
                       : "expects L,T,R,B, pixels from 0 to 8192 kept free at each edge: " + text;
        });
    line.Flag("--stats", "Print the frames' draw calls, triangles and CPU time at the end",
              Set(options.stats));
}

void AddLevelOptions(rb::CommandLine& line, AppOptions& options) {
    line.Value("--level", "N", "Play this level at once, without the menu",
               [&options](const std::string& text) {
                   const std::optional<long long> level = rb::ParseInteger(text);
                   // The upper bound keeps the cast to int exact. Whether a level of that number
                   // exists is not decided here.
                   if (!level || *level < 1 || *level > std::numeric_limits<int>::max())
                       return "expects a level number from 1: " + text;
                   options.level = static_cast<int>(*level);
                   return std::string();
               });
    line.Value("--hold", "A-B[,C-D...]",
               "Headless: hold the run button from game second A to B, for each interval",
               [&options](const std::string& text) {
                   std::string why;
                   // The holds are replaced only when the whole text was read; whatever reason
                   // ParseHolds left in why becomes the handler's answer.
                   std::optional<InputLog> holds = ParseHolds(text, &why);
                   if (holds) options.holds = *std::move(holds);
                   return why;
               });
    line.Value(
        "--fps", "N|A-B",
        "Headless: display frames per second (default 60), or a rate drawn for each frame from A to B; the "
        "game's logic runs at 60 whatever it is",
        [&options](const std::string& text) { return ParseDisplayRate(text, options.displayRate); });
    line.Flag(
        "--trace",
        "Headless: print the level's points, contacts, endings, popups, rewards and saves as JSON lines",
        Set(options.trace));
}

void AddServiceOptions(rb::CommandLine& line, AppOptions& options) {
    using Fill = rb::DemoAdsSettings::Fill;
    using Viewer = rb::DemoAdsSettings::Viewer;
    using SignIn = rb::DemoGamesSettings::SignIn;
    line.Value("--ads", "fill|nofill|slow",
               "Demo advertisements: fill after 1 s, nofill (never), or slow (after 6 s)",
               [&options](const std::string& text) {
                   // One word sets two settings, so each choice carries a pair, which std::tie
                   // spreads over both fields: "slow" gives Fill::Always with 6 seconds of
                   // latency. A refused word changes neither.
                   std::pair<Fill, float> fill;
                   std::string why = Choose<std::pair<Fill, float>>(text,
                                                                    {{"fill", {Fill::Always, 1.0f}},
                                                                     {"nofill", {Fill::Never, 1.0f}},
                                                                     {"slow", {Fill::Always, 6.0f}}},
                                                                    fill);
                   if (why.empty()) std::tie(options.ads.fill, options.ads.latencySeconds) = fill;
                   return why;
               });
    line.Value(
        "--reward", "watch|close",
        "Rewarded advertisements are watched to the end or closed at once; headless, the time-out popup's "
        "reward is then asked for",
        [&options](const std::string& text) {
            std::string why = Choose<Viewer>(
                text, {{"watch", Viewer::WatchToEnd}, {"close", Viewer::CloseAtOnce}}, options.ads.viewer);
            // Records that a viewer was named at all, which the viewer's value alone cannot tell
            // when it equals the default. The headless runners hand this flag to ScriptedPlayer.
            options.rewardViewerChosen = why.empty();
            return why;
        });
    line.Value("--games", "ok|cancel|error", "Demo games service sign-in: ok, cancel or error",
               [&options](const std::string& text) {
                   return Choose<SignIn>(
                       text, {{"ok", SignIn::Ok}, {"cancel", SignIn::Cancel}, {"error", SignIn::Error}},
                       options.games.signIn);
               });
    line.Value("--leaderboard", "URL",
               "The online leaderboard's server (http://HOST:PORT), instead of the demo games service",
               [&options](const std::string& url) {
                   const bool web = (url.starts_with("http://") && url.size() > 7) ||
                                    (url.starts_with("https://") && url.size() > 8);
                   if (!web) return "expects http://HOST:PORT or https://HOST: " + url;
                   options.leaderboard = url;
                   return std::string();
               });
    line.Value("--leaderboard-name", "NAME",
               "The name the leaderboard's sign-in connects with, when no player is kept yet",
               options.leaderboardName);
}

void AddEditorOptions(rb::CommandLine& line, AppOptions& options) {
    line.Value("--edit", "FILE", "Open the level editor on this level file", options.editFile);
    line.Value("--shared", "CODE",
               "Open the level editor on the level of a shared link (the text after \"#level=\")",
               [&options](const std::string& text) {
                   // The code is kept as plain text; a damaged one is not noticed while the
                   // options are parsed.
                   options.sharedCode = text;
                   return std::string();
               });
    // Exclusions are declared in pairs, so three calls are needed to keep --edit, --shared and
    // --level from being combined. A further way to choose what opens needs a pair with each of
    // them.
    line.Excludes("--edit", "--shared");
    line.Excludes("--level", "--edit");
    line.Excludes("--level", "--shared");
}

// --replay is read once the line is parsed, so that a damaged code is refused like a malformed option.
void AddReplayOptions(rb::CommandLine& line, AppOptions& options, std::string& replay) {
    line.Value("--replay", "CODE|FILE",
               "Fly a replay (its code, or a file holding it) in its level, watching", replay);
    // A replay is flown in its own level, so naming another level or other holds beside it would
    // contradict it.
    line.Excludes("--replay", "--level");
    line.Excludes("--replay", "--hold");
    line.Flag(
        "--ghost-track",
        "Headless: fly the replay and print its track for a ghost, the arm's pose after each fixed step",
        [&options] { options.ghostTrack = true; });
    line.Value("--save-replay", "FILE", "Headless: write the level's replay to this file at the end",
               options.saveReplay);
}

void AddTapOption(rb::CommandLine& line, AppOptions& options) {
    // The handler only checks and stores the tap. That taps imply a headless run is settled in
    // CheckWholeLine.
    line.Value(
        "--tap", "PATH@T",
        "Headless: click the widget at this path from the scene's roots at second T of the run (counted in "
        "frames, so it also comes while the game is paused; repeatable)",
        [&options](const std::string& text) { return ParseTap(text, options.taps); }, true);
}

// What the whole line decides: "" when it holds.
std::string CheckWholeLine(AppOptions& options, const std::string& replay) {
    // RunSecond accepts nothing below 0, so a negative time can only mean that no --at followed
    // this screenshot. That is known only at the end of the line, as --at comes after its
    // --screenshot.
    for (const ScreenshotRequest& shot : options.screenshots)
        if (shot.at < 0) return "--screenshot " + shot.path + ": needs --at T";
    // Screenshots, like the taps and the ghost track below, switch the headless run on by
    // themselves, so --headless need not be written with them.
    if (!options.screenshots.empty()) options.headless = true;
    // An empty text stands for no --replay. Otherwise this may read a file, and it fills
    // options.replay, which no handler has set before.
    if (!replay.empty())
        if (std::string why = ParseReplay(replay, options.replay); !why.empty()) return "--replay: " + why;
    if (options.ghostTrack && replay.empty()) return "--ghost-track: needs --replay";
    if (!options.taps.empty() || options.ghostTrack) options.headless = true;
    return "";
}

}  // namespace

// Returns the options when there is something to run. Otherwise it returns nothing and sets
// exitCode, to 0 after the help and to 2 after a refusal. On success exitCode is not touched, so
// the caller must look at the result first.
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode) {
    AppOptions options;
    // Like options, this is written by a handler during Parse and read by CheckWholeLine
    // afterwards, so it must be declared out here and not inside a helper.
    std::string replay;
    rb::CommandLine line(
        "rotorbit [OPTIONS]",
        "Rotorbit: fly the helicopter round the circle, touch the targets, land on the lit pad.");
    AddRunOptions(line, options);
    AddScreenshotOptions(line, options);
    AddLevelOptions(line, options);
    AddServiceOptions(line, options);
    AddEditorOptions(line, options);
    AddReplayOptions(line, options, replay);
    AddTapOption(line, options);

    std::string refusal;
    switch (line.Parse(argc, argv)) {
        case rb::CommandLine::Outcome::HelpAsked:
            // Help that was asked for is a normal result and goes to stdout; after a refusal the
            // same text goes to stderr, behind the reason.
            std::fputs(line.Usage().c_str(), stdout);
            exitCode = 0;
            return std::nullopt;
        case rb::CommandLine::Outcome::Refused:
            refusal = line.refusal();
            break;
        case rb::CommandLine::Outcome::Parsed:
            refusal = CheckWholeLine(options, replay);
            break;
    }
    // Refusals by the parser and by CheckWholeLine meet here, so both print the same way and end
    // with the same code.
    if (!refusal.empty()) {
        std::fprintf(stderr, "rotorbit: %s\n\n%s", refusal.c_str(), line.Usage().c_str());
        exitCode = 2;
        return std::nullopt;
    }
    return options;
}
