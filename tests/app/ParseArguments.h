#pragma once
// Runs the program's command-line parser over words as a player would type them after "rotorbit".

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

struct ParsedArguments {
    std::optional<AppOptions> options;
    int exitCode = -1;
};

inline ParsedArguments ParseArguments(std::vector<std::string> words) {
    words.insert(words.begin(), "rotorbit");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    ParsedArguments parsed;
    parsed.options = ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.exitCode);
    return parsed;
}
