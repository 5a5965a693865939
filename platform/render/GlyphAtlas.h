#pragma once
// A font baked into one greyscale bitmap: Latin-1 glyphs laid out in a texture, with the
// placement of each character. Used by the renderer for world-space text.
//
//   rb::GlyphAtlas atlas(rb::GlyphAtlas::kFontPath, 48, &error);

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class GlyphAtlas {
  public:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;  // through U+00FF, all kept in the build's font

    // One glyph of a laid-out line: a rectangle in font pixels (y up, baseline at 0) and its
    // texture coordinates.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    // The game's face, by resources path: the one the widgets' text is drawn with too.
    static constexpr const char* kFontPath = "fonts/DejaVuSans-Bold.ttf";

    // Bakes the TrueType file at resources path `path` (read through TextResources); when it is
    // missing or damaged the atlas is empty and `error` says why, naming the file.
    GlyphAtlas(std::string_view path, float pixelHeight, std::string* error);

    bool empty() const { return bitmap_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& bitmap() const { return bitmap_; }
    // Height of a capital letter in font pixels.
    float capHeight() const { return capHeight_; }

    // The glyphs of a UTF-8 line, starting at x = 0; `width` receives the line's advance.
    std::vector<Quad> Layout(std::string_view utf8, float* width) const;

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen, y down as baked
        float u0, v0, u1, v1;
        float advance;
    };
    int width_ = 0;
    int height_ = 0;
    float capHeight_ = 1;
    std::vector<std::uint8_t> bitmap_;
    std::array<Glyph, kCount> glyphs_{};
};

}  // namespace rb
