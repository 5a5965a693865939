#pragma once
// Reading UTF-8 text one character at a time, for laying out glyphs.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rb {

// Decodes the UTF-8 sequence that starts at byte `i` of `s` and advances `i` past it.
// A malformed or cut-off sequence reads as '?'. `i` must be below s.size().
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

}  // namespace rb
