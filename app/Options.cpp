#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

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

    try {
        cli.parse(argc, argv);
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
