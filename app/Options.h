#pragma once
// The program's command line.

#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    float seconds = 0;  // game seconds to run; 0 runs until the game quits
    std::string resources;
    std::string prefs;
    std::optional<unsigned> seed;
    std::string language;
};

// Parses the command line. On --help prints the usage and sets exitCode to 0; on an unknown or malformed
// option prints the error and the usage and sets exitCode to 2. Returns the options otherwise.
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode);
