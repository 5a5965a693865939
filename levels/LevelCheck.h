#pragma once

// Checks a level file: loads every level the way the game does and looks for what the game would reject,
// what it would silently ignore, and what makes no sense for play.
//
//   for (const rb::LevelFinding& finding : rb::CheckLevelFile("levels.xml", text))
//       std::puts(rb::FormatFinding("levels.xml", finding).c_str());
//       // levels.xml:42: level 3: error: _Posizione "1,5" is not a number

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Bersaglio.h"

namespace rb {

struct LevelFinding {
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    int line = 0;   // 0 for the file as a whole
    int level = 0;  // the level's number; 0 for findings outside any level
    std::string message;
    // The message before its values went in: `wording` with "{0}", "{1}"... for each of `values`, for a
    // screen that words it in the player's language. The message itself when it has no values.
    std::string wording;
    std::vector<std::string> values;
};

// The whole file; nullopt when it cannot be opened or read through (a folder, a failing disk).
std::optional<std::string> ReadLevelFile(const std::string& path);

// Findings ordered by line, the file-wide ones first.
std::vector<LevelFinding> CheckLevelFile(std::string_view fileName, std::string_view text);

// The fields the target factory reads for a kind, _Tipo aside, in the order a level file writes them;
// empty for nd.
std::vector<std::string_view> FieldsReadBy(Bersaglio::Tipo tipo);

// The start of every target name of a kind ("Fisso_", "Mov_"...); empty for nd.
std::string_view NamePrefixOf(Bersaglio::Tipo tipo);

// "FILE:LINE: level N: error: message"; the line and the level are left out when they are 0.
std::string FormatFinding(std::string_view fileName, const LevelFinding& finding);

}  // namespace rb
