#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

namespace {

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
    cli.add_option_function<float>(
           "--at", [last](float seconds) { last("--at").at = seconds; },
           "Game second at which the screenshot before it is taken")
        ->type_name("T")
        ->check(CLI::NonNegativeNumber)
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option_function<std::string>(
           "--size",
           [last](const std::string& text) {
               ScreenshotRequest& shot = last("--size");
               if (!ParseSize(text, shot.width, shot.height))
                   throw CLI::ValidationError("--size", "expects WIDTHxHEIGHT, each from 1 to 8192: " + text);
           },
           "Pixel size of the screenshot before it (default 1280x720)")
        ->type_name("WxH")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--stats", options.stats, "Print the frames' draw calls, triangles and CPU time at the end");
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
    cli.add_option("--seconds", options.seconds, "Stop after this many game seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--resources", options.resources, "Folder of the game's resources")->check(CLI::ExistingDirectory);
    cli.add_option("--prefs", options.prefs, "File of the saved progress and volumes");
    cli.add_option("--seed", options.seed, "Seed of the random numbers, for repeatable runs");
    cli.add_option("--lang", options.language, "Language code instead of the system's (IT, EN, ES)");
    AddScreenshotOptions(cli, options);

    try {
        cli.parse(argc, argv);
        CheckScreenshots(options);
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
