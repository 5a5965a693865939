// font-atlas: makes the game's glyph atlas from a trusted TrueType font at build time, so that the
// game itself never parses a font.
//
//   font-atlas FONT.ttf ATLAS
//
// Every character the font maps gets a glyph: its signed distance field made at a line height of 48
// pixels, which the widgets scale to any size and world-space text draws too. The format is
// FontAtlas's (platform/render/FontAtlas.h), and the file is read back through FontAtlas before the
// tool succeeds, so a build never ships an atlas the game would refuse.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/render/FontAtlas.h"

namespace {

using rb::FontAtlas;

// The field: 128 on the outline (the shader's edge of 0.5), falling by 128 over the six
// pixels of padding around each glyph, where it reaches 0.
constexpr float kLineHeight = 48;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
constexpr float kPerPixel = 128.0f / kPadding;
constexpr int kImageWidth = 1024;

struct Bitmap {
    int width = 0, height = 0;
    float left = 0, top = 0;
    std::vector<std::uint8_t> pixels;
};

struct Character {
    std::uint32_t codepoint;
    int glyph;
};

struct Metrics {
    float ascent, descent;
    float scale;  // font units to atlas pixels
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "font-atlas: %s\n", message.c_str());
    std::exit(1);
}

Bitmap DistanceField(const stbtt_fontinfo& font, int glyph, float scale) {
    Bitmap b;
    int xoff = 0, yoff = 0;
    unsigned char* field = stbtt_GetGlyphSDF(&font, scale, glyph, kPadding, kOnEdge, kPerPixel, &b.width,
                                             &b.height, &xoff, &yoff);
    if (!field) return {};
    b.left = static_cast<float>(xoff);
    b.top = static_cast<float>(yoff);
    b.pixels.assign(field, field + static_cast<std::ptrdiff_t>(b.width) * b.height);
    stbtt_FreeSDF(field, nullptr);
    return b;
}

struct Writer {
    std::string bytes;
    void Unsigned(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    void Float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Unsigned(bits, 4);
    }
};

// One bitmap per glyph, however many characters share it.
std::map<int, Bitmap> Bitmaps(const stbtt_fontinfo& font, const std::vector<Character>& characters,
                              float scale) {
    std::map<int, Bitmap> bitmaps;
    for (const Character& c : characters)
        if (!bitmaps.contains(c.glyph)) bitmaps[c.glyph] = DistanceField(font, c.glyph, scale);
    return bitmaps;
}

// Where each drawn glyph's bitmap lies in the image, and the image's height.
struct Packing {
    std::map<int, std::pair<int, int>> places;
    int height = 1;
};

// Shelves of glyphs, tallest first, a pixel of background between glyphs and round the edge so that
// filtering never blends two glyphs.
Packing PackOnShelves(const std::map<int, Bitmap>& bitmaps) {
    std::vector<int> order;
    for (const auto& [glyph, bitmap] : bitmaps)
        if (!bitmap.pixels.empty()) order.push_back(glyph);
    std::stable_sort(order.begin(), order.end(),
                     [&](int l, int r) { return bitmaps.at(l).height > bitmaps.at(r).height; });
    Packing packing;
    int x = 1, y = 1, shelf = 0;
    for (int glyph : order) {
        const Bitmap& b = bitmaps.at(glyph);
        if (b.width + 2 > kImageWidth) Fail("a glyph wider than the atlas");
        if (x + b.width + 1 > kImageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        packing.places[glyph] = {x, y};
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    // A height of a power of two keeps every texture coordinate exact in a float, as the width does.
    while (packing.height < y + shelf + 1)
        packing.height *= 2;
    if (packing.height > FontAtlas::kMaxImageSide) Fail("the glyphs do not fit an atlas");
    return packing;
}

struct KerningPair {
    std::uint32_t left, right;  // indices into the characters
    float amount;
};

std::vector<KerningPair> KerningPairs(const stbtt_fontinfo& font, const std::vector<Character>& characters,
                                      float scale) {
    std::vector<KerningPair> pairs;
    for (std::uint32_t l = 0; l < characters.size(); ++l)
        for (std::uint32_t r = 0; r < characters.size(); ++r)
            if (const int kern = stbtt_GetGlyphKernAdvance(&font, characters[l].glyph, characters[r].glyph))
                pairs.push_back({l, r, static_cast<float>(kern) * scale});
    return pairs;
}

void WriteGlyphs(Writer& out, const stbtt_fontinfo& font, const std::vector<Character>& characters,
                 const std::map<int, Bitmap>& bitmaps, const Packing& packing, float scale) {
    for (const Character& c : characters) {
        const Bitmap& b = bitmaps.at(c.glyph);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, c.glyph, &advance, &bearing);
        const auto found = packing.places.find(c.glyph);
        const auto place = found != packing.places.end() ? found->second : std::pair<int, int>{0, 0};
        const bool drawn = !b.pixels.empty();
        out.Unsigned(c.codepoint, 4);
        out.Unsigned(static_cast<std::uint32_t>(place.first), 2);
        out.Unsigned(static_cast<std::uint32_t>(place.second), 2);
        out.Unsigned(drawn ? static_cast<std::uint32_t>(b.width) : 0, 2);
        out.Unsigned(drawn ? static_cast<std::uint32_t>(b.height) : 0, 2);
        out.Float(drawn ? b.left : 0);
        out.Float(drawn ? b.top : 0);
        out.Float(static_cast<float>(advance) * scale);
    }
}

// Each glyph's own pixels, so that the shapes accented letters share with their base letters sit whole,
// one after another, for the compression to find; each row below the first as its difference from the
// row above.
void WritePixels(Writer& out, const std::vector<Character>& characters,
                 const std::map<int, Bitmap>& bitmaps) {
    for (const Character& c : characters) {
        const Bitmap& b = bitmaps.at(c.glyph);
        const auto width = static_cast<std::size_t>(b.width);
        for (std::size_t i = 0; i < b.pixels.size(); ++i)
            out.bytes.push_back(
                static_cast<char>(i >= width ? b.pixels[i] - b.pixels[i - width] : b.pixels[i]));
    }
}

std::string MakeAtlas(const stbtt_fontinfo& font, const std::vector<Character>& characters,
                      const Metrics& m) {
    const std::map<int, Bitmap> bitmaps = Bitmaps(font, characters, m.scale);
    const Packing packing = PackOnShelves(bitmaps);
    const std::vector<KerningPair> pairs = KerningPairs(font, characters, m.scale);

    Writer out;
    out.bytes.append(FontAtlas::kMagic, sizeof FontAtlas::kMagic);
    out.Unsigned(FontAtlas::kVersion, 2);
    out.Unsigned(static_cast<std::uint32_t>(FontAtlas::Kind::DistanceField), 1);
    out.Unsigned(static_cast<std::uint32_t>(FontAtlas::Filter::Up), 1);
    out.Unsigned(kImageWidth, 2);
    out.Unsigned(static_cast<std::uint32_t>(packing.height), 2);
    out.Float(kLineHeight);
    out.Float(m.ascent);
    out.Float(m.descent);
    out.Unsigned(static_cast<std::uint32_t>(characters.size()), 4);
    out.Unsigned(static_cast<std::uint32_t>(pairs.size()), 4);
    out.Unsigned(0, 4);  // the checksum, once the rest is written
    WriteGlyphs(out, font, characters, bitmaps, packing, m.scale);
    for (const KerningPair& p : pairs) {
        out.Unsigned(p.left, 2);
        out.Unsigned(p.right, 2);
        out.Float(p.amount);
    }
    WritePixels(out, characters, bitmaps);
    const std::uint32_t checksum = FontAtlas::Checksum(out.bytes);
    for (std::size_t i = 0; i < 4; ++i)
        out.bytes[FontAtlas::kChecksumAt + i] = static_cast<char>(checksum >> (8 * i) & 0xFF);
    return out.bytes;
}

void Write(const std::string& path, const std::string& bytes) {
    std::string error;
    const FontAtlas check = FontAtlas::Read(bytes, path, &error);
    if (check.empty()) Fail("wrote an atlas the game refuses: " + error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font-atlas FONT.ttf ATLAS\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string ttf{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, data, stbtt_GetFontOffsetForIndex(data, 0)))
        Fail(std::string(argv[1]) + ": not a TrueType font");

    std::vector<Character> characters;
    for (std::uint32_t code = 0; code <= 0x10FFFF; ++code)
        if (const int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(code)))
            characters.push_back({code, glyph});
    if (characters.empty() || characters.size() > 0xFFFF)
        Fail(std::string(argv[1]) + ": no usable character map");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    if (ascent - descent + gap <= 0) Fail(std::string(argv[1]) + ": the font has no line height");

    // Lines are as tall as their size, half the line gap above the ascent and half below the descent,
    // so that lines sit centred in their height.
    const float scale = kLineHeight / static_cast<float>(ascent - descent + gap);
    Write(argv[2], MakeAtlas(font, characters,
                             {(static_cast<float>(ascent) + static_cast<float>(gap) / 2) * scale,
                              (static_cast<float>(-descent) + static_cast<float>(gap) / 2) * scale, scale}));
    return 0;
}
