// libFuzzer target of the glyph atlas reader, and of the widgets' layout over what it accepts.
// Links platform/render/FontAtlas.cpp, platform/render/Utf8.cpp, platform/data/Checksum.cpp and
// platform/ui/draw/UiFont.cpp (no GL, no SDL); seed it with the build's resources/fonts/*.atlas.
//
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/fuzz_font_atlas.cpp \
//     platform/render/FontAtlas.cpp platform/render/Utf8.cpp platform/data/Checksum.cpp \
//     platform/ui/draw/UiFont.cpp -o fuzz_font_atlas

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/FontAtlas.h"
#include "platform/ui/draw/UiFont.h"

namespace {

void Read(std::string_view bytes) {
    std::string error;
    const rb::FontAtlas atlas = rb::FontAtlas::Read(bytes, "fuzz.atlas", &error);
    if (atlas.empty() != !error.empty()) __builtin_trap();
    // Text a player meets: kerned pairs, Latin-1, marks, a character no atlas has and broken UTF-8.
    constexpr std::string_view kText = "AVATAR To r. +10 sec àéìòù ¡Ç “€” \xF0\x9F\x9A\x81 \xC3";
    float advance = 0;
    for (const rb::FontAtlas::Quad& q : atlas.Layout(kText, &advance))
        if (q.u0 < 0 || q.u1 > 1 || q.v0 > 1 || q.v1 < 0) __builtin_trap();
    if (const rb::FontAtlas::Glyph* capital = atlas.Find('H'))
        if (capital->y + capital->height > atlas.height()) __builtin_trap();
    if (!atlas.empty() && atlas.image().size() != static_cast<std::size_t>(atlas.width()) * atlas.height())
        __builtin_trap();

    rb::UiFont font(bytes, "fuzz.atlas", nullptr);
    font.Layout(kText, 40);
    font.Wrap(kText, 24, 60);
    font.LineWidth(kText, 13);
}

}  // namespace

// A mutation rarely keeps the checksum, which the reader checks first: the copy with the checksum made
// right is what reaches the rest of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes);
    if (bytes.size() >= rb::FontAtlas::kHeaderBytes) {
        std::string sealed = bytes;
        const std::uint32_t checksum = rb::FontAtlas::Checksum(sealed);
        for (std::size_t i = 0; i < 4; ++i)
            sealed[rb::FontAtlas::kChecksumAt + i] = static_cast<char>(checksum >> (8 * i) & 0xFF);
        Read(sealed);
    }
    return 0;
}
