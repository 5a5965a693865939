#pragma once
// UiFont: the widgets' typeface, kept as signed distance fields so that one glyph image stays sharp
// from small labels to titles at any screen density. A glyph is made the first time a text uses it,
// into one greyscale bitmap that the renderer uploads as it changes.
//
//   rb::UiFont font(ttfBytes, "fonts/DejaVuSans-Bold.ttf");
//   float width = font.LineWidth("Level 1", 40);               // in the units of the size given
//   for (const rb::UiFont::Quad& q : font.Layout("Level 1", 40)) ...  // baseline at y = 0, y up
//
// Sizes are line heights: a size of 40 puts one line 40 units below the one above it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rb {

class UiFont {
  public:
    // Bitmap side, and the line height glyphs are made at.
    static constexpr int kBitmapSize = 1024;
    static constexpr float kBakeLineHeight = 56;

    struct Quad {
        float x0, y0, x1, y1;  // pen at x = 0, baseline at y = 0, y up
        float u0, v0, u1, v1;
    };

    // An empty font (no glyphs drawn) when the bytes are not a TrueType face; `error` says so.
    UiFont(std::string ttf, const std::string& name, std::string* error);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    bool empty() const { return !ready_; }

    // Above and below the baseline, for a line of height `size`.
    float Ascent(float size) const;
    float Descent(float size) const;

    std::vector<Quad> Layout(std::string_view utf8, float size);
    float LineWidth(std::string_view utf8, float size);

    // Words that fit `maxWidth` on each line, broken at spaces; a word longer than a line is
    // broken where it reaches the edge.
    std::vector<std::string> Wrap(std::string_view utf8, float size, float maxWidth);

    const std::vector<std::uint8_t>& bitmap() const { return bitmap_; }
    // True once after glyphs were added to the bitmap.
    bool TakeChanged();
    // The distance-field value of the glyph outline, and the field's change per bitmap pixel.
    static constexpr float kEdge = 0.5f;
    static float DistancePerPixel();

  private:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in baked pixels, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
        int index = 0;
        bool visible = false;
    };
    const Glyph& GlyphFor(std::uint32_t codepoint);

    std::string ttf_;
    struct Info;
    std::unique_ptr<Info> info_;
    bool ready_ = false;
    float scale_ = 1;  // font units to baked pixels
    float ascent_ = 0, descent_ = 0;
    std::vector<std::uint8_t> bitmap_;
    bool changed_ = false;
    bool fullReported_ = false;
    std::string name_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

}  // namespace rb
