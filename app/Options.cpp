#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Game seconds, read with a '.' whatever the process's locale (CLI11 reads floats through strtold, which
// follows it).
float RunSecond(const std::string& option, const std::string& text) {
    const std::optional<float> seconds = rb::ParseFloat(text);
    if (!seconds || !IsRunSecond(*seconds))
        throw CLI::ValidationError(option, "expects game seconds from 0 to " +
                                               std::to_string(static_cast<long>(kLongestRunSeconds)) + ": " +
                                               text);
    return *seconds;
}

// "1920x1080" into its two sides; false for anything else or a side outside 1..8192.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

// "L,T,R,B": four pixel counts from 0 to 8192.
bool ParseInsets(const std::string& text, ScreenShape& screen) {
    float sides[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return false;
        const std::optional<float> side = rb::ParseFloat(std::string_view(text).substr(start, end - start));
        if (!side || !(*side >= 0 && *side <= 8192)) return false;
        sides[i] = *side;
        start = end + 1;
    }
    screen.left = sides[0];
    screen.top = sides[1];
    screen.right = sides[2];
    screen.bottom = sides[3];
    return true;
}

// --at and --size belong to the --screenshot written before them, so they are handled as they are read.
void AddScreenshotOptions(CLI::App& cli, AppOptions& options) {
    auto last = [&options](const char* option) -> ScreenshotRequest& {
        if (options.screenshots.empty())
            throw CLI::ValidationError(option, "comes after a --screenshot FILE");
        return options.screenshots.back();
    };
    cli.add_option_function<std::string>(
           "--screenshot",
           [&options](const std::string& path) { options.screenshots.push_back({.path = path}); },
           "Write a PNG of the screen, rendered offscreen with no window (repeatable; needs --at)")
        ->type_name("FILE")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option_function<std::string>(
           "--at", [last](const std::string& text) { last("--at").at = RunSecond("--at", text); },
           "Game second at which the screenshot before it is taken")
        ->type_name("T")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option_function<std::string>(
           "--size",
           [last](const std::string& text) {
               ScreenshotRequest& shot = last("--size");
               if (!ParseSize(text, shot.width, shot.height))
                   throw CLI::ValidationError("--size", "expects WIDTHxHEIGHT, each from 1 to 8192: " + text);
           },
           "Pixel size of the screenshot before it (default: the --screen)")
        ->type_name("WxH")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option_function<std::string>(
           "--screen",
           [&options](const std::string& text) {
               if (!ParseSize(text, options.screen.width, options.screen.height))
                   throw CLI::ValidationError("--screen",
                                              "expects WIDTHxHEIGHT, each from 1 to 8192: " + text);
           },
           "Headless: the screen's pixel size, for the layout, the taps and the screenshots (default "
           "1280x720)")
        ->type_name("WxH");
    cli.add_option_function<std::string>(
           "--insets",
           [&options](const std::string& text) {
               if (!ParseInsets(text, options.screen))
                   throw CLI::ValidationError(
                       "--insets", "expects L,T,R,B, pixels from 0 to 8192 kept free at each edge: " + text);
           },
           "Headless: the screen's safe area, as pixels kept free at the left, top, right and bottom edges "
           "(a notch, rounded corners)")
        ->type_name("L,T,R,B");
    cli.add_flag("--stats", options.stats, "Print the frames' draw calls, triangles and CPU time at the end");
}

// "A-B[,C-D...]": game seconds, each interval after the one before it.
InputLog ParseHoldOption(const std::string& text) {
    std::string why;
    std::optional<InputLog> holds = ParseHolds(text, &why);
    if (!holds) throw CLI::ValidationError("--hold", why);
    return *std::move(holds);
}

// "N" or "A-B", frames per second from 1 to 1000, A not above B.
DisplayRate ParseDisplayRate(const std::string& text) {
    DisplayRate rate;
    int consumed = 0;
    const int read =
        std::sscanf(text.c_str(), "%d%n-%d%n", &rate.lowest, &consumed, &rate.highest, &consumed);
    if (read == 1) rate.highest = rate.lowest;
    const bool whole = read >= 1 && consumed == static_cast<int>(text.size()) &&
                       text.find_first_not_of("0123456789-") == std::string::npos && text.front() != '-';
    if (!whole || rate.lowest < 1 || rate.highest > 1000 || rate.lowest > rate.highest)
        throw CLI::ValidationError(
            "--fps", "expects N or A-B, frames per second from 1 to 1000, A up to B: \"" + text + "\"");
    return rate;
}

// A replay's code, or a file that holds one.
Replay ParseReplayOption(const std::string& text) {
    std::string code = text;
    std::string error;
    const rb::FileContents file = rb::ReadWholeFile(text, kReplayCodeLimit + 2);
    if (file.outcome != rb::FileContents::Outcome::Missing) {
        if (file.outcome != rb::FileContents::Outcome::Read)
            throw CLI::ValidationError("--replay", text + ": " + file.error);
        code = file.bytes;
        while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back())))
            code.pop_back();
    }
    std::optional<Replay> replay = DecodeReplay(code, error);
    if (!replay) throw CLI::ValidationError("--replay", error);
    return *std::move(replay);
}

// --replay is read once the line is parsed, so that a damaged code is refused like a malformed option.
void AddReplayOptions(CLI::App& cli, AppOptions& options, std::string& replay) {
    cli.add_option("--replay", replay, "Fly a replay (its code, or a file holding it) in its level, watching")
        ->type_name("CODE|FILE")
        ->excludes(cli.get_option("--level"))
        ->excludes(cli.get_option("--hold"));
    cli.add_option("--save-replay", options.saveReplay,
                   "Headless: write the level's replay to this file at the end")
        ->type_name("FILE");
}

void AddEditorOptions(CLI::App& cli, AppOptions& options) {
    CLI::Option* edit = cli.add_option("--edit", options.editFile, "Open the level editor on this level file")
                            ->type_name("FILE");
    CLI::Option* shared =
        cli.add_option("--shared", options.sharedCode,
                       "Open the level editor on the level of a shared link (the text after \"#level=\")")
            ->type_name("CODE");
    edit->excludes(shared);
    cli.get_option("--level")->excludes(edit)->excludes(shared);
}

void AddLevelOptions(CLI::App& cli, AppOptions& options) {
    cli.add_option("--level", options.level, "Play this level at once, without the menu")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    cli.add_option_function<std::string>(
           "--hold", [&options](const std::string& text) { options.holds = ParseHoldOption(text); },
           "Headless: hold the run button from game second A to B, for each interval")
        ->type_name("A-B[,C-D...]");
    cli.add_option_function<std::string>(
           "--fps", [&options](const std::string& text) { options.displayRate = ParseDisplayRate(text); },
           "Headless: display frames per second (default 60), or a rate drawn for each frame from A to B; "
           "the game's logic runs at 60 whatever it is")
        ->type_name("N|A-B");
    cli.add_flag("--trace", options.trace,
                 "Headless: print the level's points, contacts, endings, popups, rewards and saves as JSON "
                 "lines");

    using Fill = rb::DemoAdsSettings::Fill;
    using Viewer = rb::DemoAdsSettings::Viewer;
    const std::map<std::string, std::pair<Fill, float>> fills = {
        {"fill", {Fill::Always, 1.0f}}, {"slow", {Fill::Always, 6.0f}}, {"nofill", {Fill::Never, 1.0f}}};
    cli.add_option_function<std::string>(
           "--ads",
           [&options, fills](const std::string& choice) {
               options.ads.fill = fills.at(choice).first;
               options.ads.latencySeconds = fills.at(choice).second;
           },
           "Demo advertisements: fill after 1 s, nofill (never), or slow (after 6 s)")
        ->check(CLI::IsMember({"fill", "nofill", "slow"}));
    const std::map<std::string, Viewer> viewers = {{"watch", Viewer::WatchToEnd},
                                                   {"close", Viewer::CloseAtOnce}};
    cli.add_option_function<std::string>(
           "--reward",
           [&options, viewers](const std::string& choice) {
               options.ads.viewer = viewers.at(choice);
               options.rewardViewerChosen = true;
           },
           "Rewarded advertisements are watched to the end or closed at once; headless, the time-out "
           "popup's reward is then asked for")
        ->check(CLI::IsMember({"watch", "close"}));
    using SignIn = rb::DemoGamesSettings::SignIn;
    const std::map<std::string, SignIn> signIns = {
        {"ok", SignIn::Ok}, {"cancel", SignIn::Cancel}, {"error", SignIn::Error}};
    cli.add_option_function<std::string>(
           "--games",
           [&options, signIns](const std::string& choice) { options.games.signIn = signIns.at(choice); },
           "Demo games service sign-in: ok, cancel or error")
        ->check(CLI::IsMember({"ok", "cancel", "error"}));
    cli.add_option("--leaderboard", options.leaderboard,
                   "The online leaderboard's server (http://HOST:PORT), instead of the demo games service")
        ->check([](const std::string& url) {
            const bool web = (url.starts_with("http://") && url.size() > 7) ||
                             (url.starts_with("https://") && url.size() > 8);
            return web ? std::string() : "expects http://HOST:PORT or https://HOST: " + url;
        });
    cli.add_option("--leaderboard-name", options.leaderboardName,
                   "The name the leaderboard's sign-in connects with, when no player is kept yet");
}

// "PATH@T": the path up to the last "@", then a game second.
TapRequest ParseTap(const std::string& text) {
    const std::size_t at = text.rfind('@');
    const std::optional<float> seconds =
        at == std::string::npos ? std::nullopt : rb::ParseFloat(std::string_view(text).substr(at + 1));
    if (at == 0 || !seconds || !IsRunSecond(*seconds))
        throw CLI::ValidationError("--tap",
                                   "expects PATH@T, T in game seconds from 0 to a day: \"" + text + "\"");
    return {text.substr(0, at), *seconds};
}

void AddTapOption(CLI::App& cli, AppOptions& options) {
    cli.add_option_function<std::string>(
           "--tap", [&options](const std::string& text) { options.taps.push_back(ParseTap(text)); },
           "Headless: click the widget at this path from the scene's roots at second T of the run "
           "(counted in frames, so it also comes while the game is paused; repeatable)")
        ->type_name("PATH@T")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CheckScreenshots(AppOptions& options) {
    for (const ScreenshotRequest& shot : options.screenshots)
        if (shot.at < 0) throw CLI::ValidationError("--screenshot " + shot.path, "needs --at T");
    if (!options.screenshots.empty()) options.headless = true;
}

}  // namespace

std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode) {
    AppOptions options;
    CLI::App cli{"Rotorbit: fly the helicopter round the circle, touch the targets, land on the lit pad."};
    cli.add_flag("--headless", options.headless,
                 "No window and no audio device; 60 frames per game second, as fast as the CPU allows");
    cli.add_flag("--decode-sounds", options.decodeSounds,
                 "Headless: decode every sound as a sound device would play it, so that damage found only "
                 "by decoding is reported");
    cli.add_option_function<std::string>(
           "--seconds",
           [&options](const std::string& text) { options.seconds = RunSecond("--seconds", text); },
           "Stop after this many game seconds")
        ->type_name("SECONDS");
    cli.add_option("--resources", options.resources, "Folder of the game's resources")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--prefs", options.prefs, "File of the saved progress and volumes");
    cli.add_option("--seed", options.seed, "Seed of the random numbers, for repeatable runs");
    cli.add_option("--lang", options.language,
                   "Language code instead of the system's and the saved choice (EN, IT, ES, FR, DE, PT)");
    AddScreenshotOptions(cli, options);
    AddLevelOptions(cli, options);
    AddEditorOptions(cli, options);
    std::string replay;
    AddReplayOptions(cli, options, replay);
    AddTapOption(cli, options);

    try {
        cli.parse(argc, argv);
        CheckScreenshots(options);
        if (!replay.empty()) options.replay = ParseReplayOption(replay);
        if (!options.taps.empty()) options.headless = true;
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "rotorbit: %s\n\n%s", error.what(), cli.help().c_str());
        exitCode = 2;
        return std::nullopt;
    }
    return options;
}
