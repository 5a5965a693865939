#pragma once
// What each platform gives the widgets' pictures: a picture file's pixels. The desktop decodes the PNG
// file with libpng (Pictures::Decode); the browser has decoded it already, as the page took it in.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/draw/Pictures.h"

namespace rb::detail {

// Far beyond any widget's picture; a damaged header must not make the decoder allocate gigabytes.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::size_t kMaxPicturePixels = 4u << 20;

// The pixels of the picture at `file` (a resources path, "pictures/Sprite/logo.png"), rows top first;
// nullopt with `missing` set when there is no such file, and nullopt after one message on stderr naming
// `where` for an empty, damaged or implausibly large picture.
std::optional<Pictures::Pixels> ReadPictureFile(const std::string& file, const std::string& where,
                                                bool& missing);

}  // namespace rb::detail
