#pragma once

// stb_truetype reads a font without bounds checks; a truncated or damaged file must be refused first.

#include <cstddef>

namespace rb {

// Whether `data` is a single TrueType font whose table directory and every table it lists lie within
// its `size` bytes.
bool TrueTypeTablesFit(const unsigned char* data, std::size_t size);

}  // namespace rb
