#pragma once
// FontAtlas: a font's glyphs as the build made them with tools/font-atlas, so that the game never
// parses a font itself: one greyscale image holding every glyph, where each glyph sits and how far
// it moves the pen, and the kerning of pairs. The widgets' text and world-space text share one.
//
//   std::string error;
//   rb::FontAtlas atlas = rb::FontAtlas::Read(bytes, "fonts/DejaVuSans-Bold.widgets.atlas", &error);
//   if (atlas.empty()) ... report `error`, which names the file ...
//   float width = 0;
//   for (const rb::FontAtlas::Quad& q : atlas.Layout("+10 sec", &width)) ...
//
// The file, little-endian, every part checked on reading since a player's disk can damage it:
//   header   "RBFA", u16 version, u8 kind, u8 filter, u16 image width, u16 image height,
//            f32 size, f32 ascent, f32 descent, u32 glyph count, u32 kerning count,
//            u32 checksum: the CRC-32 of every byte of the file but its own four      (36 bytes)
//   glyphs   u32 codepoint (increasing), u16 x, u16 y, u16 width, u16 height  (its rectangle in the
//            image), f32 left, f32 top (the rectangle's top-left corner from the pen on the baseline,
//            y down), f32 advance                                                 (24 bytes each)
//   kerning  u16 left glyph, u16 right glyph (their places among the glyphs, pairs in increasing
//            order), f32 what the pen moves between them                           (8 bytes each)
//   pixels   each glyph's rectangle in glyph order, row by row from the top; the rest of the image
//            is 0. With filter 1 a byte is stored as its difference from the one above it in the
//            glyph (modulo 256), which packs distance fields much tighter; with 0 as it is.
// Lengths are in the atlas's pixels; `size` is the height the glyphs were made at.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class FontAtlas {
  public:
    // What the image's bytes are: a glyph's coverage, or its signed distance field (kEdge on the
    // outline, see UiFont).
    enum class Kind : std::uint8_t { Coverage = 1, DistanceField = 2 };
    enum class Filter : std::uint8_t { None = 0, Up = 1 };

    static constexpr char kMagic[4] = {'R', 'B', 'F', 'A'};
    static constexpr std::uint16_t kVersion = 2;
    static constexpr std::size_t kHeaderBytes = 36, kGlyphBytes = 24, kKerningBytes = 8;
    static constexpr std::size_t kChecksumAt = 32;
    static constexpr int kMaxImageSide = 4096;
    // The largest length any field may hold, in pixels: far beyond any real glyph, and small enough
    // that a line of text never sums to infinity.
    static constexpr float kMaxLength = 4096;

    struct Glyph {
        std::uint32_t codepoint = 0;
        int x = 0, y = 0, width = 0, height = 0;
        float left = 0, top = 0, advance = 0;
    };

    // One glyph of a laid-out line: a rectangle from the pen's start (y up, baseline at 0) and its
    // texture coordinates, v0 at the rectangle's bottom edge.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    // An empty atlas, with `error` saying why, naming `name`, when `bytes` are not a whole atlas.
    static FontAtlas Read(std::string_view bytes, std::string_view name, std::string* error);
    // The checksum the header of an atlas of these bytes holds (its own four bytes left out).
    static std::uint32_t Checksum(std::string_view bytes);

    bool empty() const { return glyphs_.empty(); }
    Kind kind() const { return kind_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& image() const { return image_; }
    float size() const { return size_; }
    // How far a line reaches above and below its baseline.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }

    // The glyph of `codepoint`, or nullptr. Layout draws a character the atlas lacks as '?'.
    const Glyph* Find(std::uint32_t codepoint) const;

    // The glyphs of a UTF-8 line, the pen starting at x = 0 and kerned between pairs; `advance`,
    // when given, receives where the pen ends. Glyphs with nothing to draw (a space) give no quad.
    std::vector<Quad> Layout(std::string_view utf8, float* advance = nullptr) const;
    float Advance(std::string_view utf8) const;

  private:
    template <typename Visit>
    float Walk(std::string_view utf8, Visit&& visit) const;
    int IndexOf(std::uint32_t codepoint) const;
    float Kerning(int left, int right) const;

    Kind kind_ = Kind::Coverage;
    int width_ = 0, height_ = 0;
    float size_ = 0, ascent_ = 0, descent_ = 0;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint32_t> kerningPairs_;  // left << 16 | right, increasing
    std::vector<float> kerning_;
    std::vector<std::uint8_t> image_;
};

}  // namespace rb
