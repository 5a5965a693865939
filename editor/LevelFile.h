#pragma once

// A level as a level file of its own, in the form resources/levels.xml has: one livello, one line per
// target, _Tipo first and only the fields the target's kind reads. The loader, levelcheck and the game read
// such a file back into the same records.
//
//   std::string text = rb::WriteLevel(editor.level()).text;
//   std::string error;
//   std::optional<rb::EditableLevel> level = rb::ReadLevel("mine.xml", text, error);
//   if (!level) Show(error);   // "mine.xml:12: _Posizione "1,5" is not a number"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditLevel.h"

namespace rb {

struct WrittenLevel {
    std::string text;
    std::vector<int> targetLines;  // the line of each target's element, in target order
};

WrittenLevel WriteLevel(const EditableLevel& level);

// The name a level file gives the colour ("red", "clear"...); nullopt for one no name stands for.
std::optional<std::string_view> ColorName(const rb::Color& color);

// The record with only the fields its kind reads; every other field as a level file leaves it, zero.
StrBersaglio OnlyFieldsRead(const StrBersaglio& record);

// A level file larger than this is refused unread.
inline constexpr std::size_t kLevelFileLimit = 256 * 1024;

// The first level of a level file. Targets of type nd, which the game never builds, are dropped. A file
// that the game could not load, or a target whose name is not of its kind, gives nullopt and a message
// that names the file (and the line, where there is one).
std::optional<EditableLevel> ReadLevel(std::string_view fileName, std::string_view text, std::string& error);

}  // namespace rb
