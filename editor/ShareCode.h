#pragma once

// A level as a short text for a link's fragment ("#level=<code>"): a version byte, then the level's
// records in a compact binary form (variable-length numbers, names by index), then a CRC-32 of the
// records, all in base64url without padding. Decoding checks everything a link could have spoilt and refuses
// with a message instead.
//
//   std::string code = rb::EncodeShareCode(editor.level());
//   std::string error;
//   if (std::optional<rb::EditableLevel> level = rb::DecodeShareCode(code, error)) editor.Replace(*level);
//   else Show(error);   // "the level link is damaged: its checksum does not match"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/EditLevel.h"

namespace rb {

inline constexpr unsigned char kShareCodeVersion = 1;
// Longer codes are refused unread; a full level of 50 targets takes well under half of this.
inline constexpr std::size_t kShareCodeLimit = 4096;

std::string EncodeShareCode(const EditableLevel& level);
std::optional<EditableLevel> DecodeShareCode(std::string_view code, std::string& error);

}  // namespace rb
