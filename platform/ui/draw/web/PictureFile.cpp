#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "platform/ui/draw/detail/PictureFile.h"

// The browser decodes the pictures, not libpng: app/web/hooks.js has the page decode each one as it
// comes (before the program starts, for those of the first package), and this takes its pixels.
namespace rb::detail {

namespace {

// 1 with the size when the page has the picture's pixels, 0 when it has no such picture, -1 when the
// browser cannot decode it, -2 for an empty file.
EM_JS(int, DecodedPicture, (const char* file, int* width, int* height), {
    var picture = Module.rotorbitPicture ? Module.rotorbitPicture(UTF8ToString(file)) : null;
    if (!picture) return 0;
    if (picture.error) return picture.error;
    HEAP32[width >> 2] = picture.width;
    HEAP32[height >> 2] = picture.height;
    return 1;
});

// Copies the pixels and lets the page forget them: the widgets keep their own copy.
EM_JS(void, TakeDecodedPicture, (const char* file, std::uint8_t* rgba),
      { HEAPU8.set(Module.rotorbitTakePicture(UTF8ToString(file)), rgba); });

}  // namespace

std::optional<Pictures::Pixels> ReadPictureFile(const std::string& file, const std::string& where,
                                                bool& missing) {
    int width = 0, height = 0;
    const int found = DecodedPicture(file.c_str(), &width, &height);
    missing = found == 0;
    if (missing) return std::nullopt;
    const auto refuse = [&](const char* why) -> std::optional<Pictures::Pixels> {
        std::fprintf(stderr, "%s: not a readable PNG picture (%s)\n", where.c_str(), why);
        return std::nullopt;
    };
    if (found == -2) return refuse("empty file");
    if (found < 0) return refuse("the browser cannot decode it");
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPicturePixels)
        return refuse("implausible size");
    Pictures::Pixels pixels{width, height,
                            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    TakeDecodedPicture(file.c_str(), pixels.rgba.data());
    return pixels;
}

}  // namespace rb::detail
