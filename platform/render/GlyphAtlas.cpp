#include "platform/render/GlyphAtlas.h"

#include <stb_truetype.h>

#include "platform/data/Resources.h"
#include "platform/render/TrueType.h"
#include "platform/render/Utf8.h"

namespace rb {

GlyphAtlas::GlyphAtlas(std::string_view path, float pixelHeight, std::string* error) {
    const std::string name = TextResources::Folder() + "/" + std::string(path);
    const std::string bytes = TextResources::LoadBytes(path).value_or(std::string());
    const auto* font = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info;
    if (!TrueTypeTablesFit(font, bytes.size()) ||
        !stbtt_InitFont(&info, font, stbtt_GetFontOffsetForIndex(font, 0))) {
        if (error) *error = name + ": cannot read the font";
        return;
    }
    width_ = 1024;
    height_ = 512;
    bitmap_.assign(static_cast<std::size_t>(width_ * height_), 0);
    std::array<stbtt_bakedchar, kCount> baked{};
    if (stbtt_BakeFontBitmap(font, 0, pixelHeight, bitmap_.data(), width_, height_, kFirst, kCount,
                             baked.data()) == 0) {
        bitmap_.clear();
        if (error) *error = name + ": the font does not fit its atlas";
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
