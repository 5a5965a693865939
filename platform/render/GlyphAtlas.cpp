#include "platform/render/GlyphAtlas.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/render/TrueType.h"
#include "platform/render/Utf8.h"

namespace rb {

const char* GlyphAtlas::DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

GlyphAtlas::GlyphAtlas(const std::string& path, float pixelHeight, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!TrueTypeTablesFit(font.data(), font.size()) ||
        !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        if (error) *error = path + ": cannot read the font";
        return;
    }
    width_ = 1024;
    height_ = 512;
    bitmap_.assign(static_cast<std::size_t>(width_ * height_), 0);
    std::array<stbtt_bakedchar, kCount> baked{};
    if (stbtt_BakeFontBitmap(font.data(), 0, pixelHeight, bitmap_.data(), width_, height_, kFirst, kCount,
                             baked.data()) == 0) {
        bitmap_.clear();
        if (error) *error = path + ": the font does not fit its atlas";
        return;
    }
    for (int k = 0; k < kCount; ++k) {
        const stbtt_bakedchar& b = baked[static_cast<std::size_t>(k)];
        glyphs_[static_cast<std::size_t>(k)] = {b.xoff,
                                                b.yoff,
                                                b.xoff + static_cast<float>(b.x1 - b.x0),
                                                b.yoff + static_cast<float>(b.y1 - b.y0),
                                                static_cast<float>(b.x0) / static_cast<float>(width_),
                                                static_cast<float>(b.y0) / static_cast<float>(height_),
                                                static_cast<float>(b.x1) / static_cast<float>(width_),
                                                static_cast<float>(b.y1) / static_cast<float>(height_),
                                                b.xadvance};
    }
    const Glyph& capital = glyphs_['H' - kFirst];
    capHeight_ = capital.y1 - capital.y0 > 0 ? capital.y1 - capital.y0 : pixelHeight * 0.7f;
}

std::vector<GlyphAtlas::Quad> GlyphAtlas::Layout(std::string_view utf8, float* width) const {
    std::vector<Quad> quads;
    float pen = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t code = NextCodepoint(utf8, i);
        if (code < kFirst || code >= kFirst + kCount) code = '?';
        const Glyph& g = glyphs_[code - kFirst];
        if (g.x1 > g.x0) quads.push_back({pen + g.x0, -g.y1, pen + g.x1, -g.y0, g.u0, g.v1, g.u1, g.v0});
        pen += g.advance;
    }
    if (width) *width = pen;
    return quads;
}

}  // namespace rb
