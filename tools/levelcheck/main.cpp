// levelcheck FILE...: prints one line per finding, then a summary; exits 1 when any file has an error.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelCheck.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Checks Rotorbit level files: loads every level the way the game does and reports errors "
        "(exit status 1) and warnings."};
    std::vector<std::string> files;
    app.add_option("FILE", files, "level files to check")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        int status = app.exit(error);
        // A request for help also arrives as a ParseError, with status 0. Real usage errors become
        // 2, which keeps them apart from the 1 that means a level has errors.
        return status == 0 ? 0 : 2;
    }

    int errors = 0;
    int warnings = 0;
    for (const std::string& file : files) {
        const std::optional<std::string> text = rb::ReadLevelFile(file);
        if (!text) {
            std::printf("%s: error: cannot be read\n", file.c_str());
            // An unreadable file counts as an error, and the remaining files are still checked.
            ++errors;
            continue;
        }
        for (const rb::LevelFinding& finding : rb::CheckLevelFile(file, *text)) {
            std::printf("%s\n", rb::FormatFinding(file, finding).c_str());
            // The conditional picks the counter itself, so the increment lands on it; any severity
            // other than Error counts as a warning.
            ++(finding.severity == rb::LevelFinding::Severity::Error ? errors : warnings);
        }
    }
    std::printf("%zu file%s checked: %d error%s, %d warning%s\n", files.size(), files.size() == 1 ? "" : "s",
                errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    // Warnings alone leave the status at 0.
    return errors > 0 ? 1 : 0;
}
