#pragma once
// UiFont: the widgets' typeface, kept as signed distance fields so that one glyph image stays sharp
// from small labels to titles at any screen density. The fields come made by the build, every
// character of the font in one atlas (see FontAtlas), which the renderer uploads once.
//
//   rb::UiFont font(atlasBytes, "resources/fonts/DejaVuSans-Bold.widgets.atlas", &error);
//   float width = font.LineWidth("Level 1", 40);               // in the units of the size given
//   for (const rb::UiFont::Quad& q : font.Layout("Level 1", 40)) ...  // baseline at y = 0, y up
//
// Sizes are line heights: a size of 40 puts one line 40 units below the one above it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontAtlas.h"

namespace rb {

class UiFont {
  public:
    // The widgets' atlas, by resources path.
    static constexpr const char* kAtlasPath = "fonts/DejaVuSans-Bold.widgets.atlas";
    // The fixed-width face of codes and links (Text::code), printable ASCII only.
    static constexpr const char* kCodeAtlasPath = "fonts/DejaVuSansMono-Bold.widgets.atlas";

    using Quad = FontAtlas::Quad;

    // An empty font (no glyphs drawn) when the bytes are not a whole atlas of distance fields;
    // `error` says so, naming the file `name`.
    UiFont(std::string_view atlas, const std::string& name, std::string* error);

    bool empty() const { return atlas_.empty(); }

    // Above and below the baseline, for a line of height `size`.
    float Ascent(float size) const;
    float Descent(float size) const;

    std::vector<Quad> Layout(std::string_view utf8, float size) const;
    float LineWidth(std::string_view utf8, float size) const;

    // Words that fit `maxWidth` on each line, broken at spaces; a word longer than a line is
    // broken where it reaches the edge.
    std::vector<std::string> Wrap(std::string_view utf8, float size, float maxWidth) const;

    // The atlas image, and whether it has changed since the last call (once, after loading).
    int width() const { return atlas_.width(); }
    int height() const { return atlas_.height(); }
    const std::vector<std::uint8_t>& bitmap() const { return atlas_.image(); }
    bool TakeChanged();
    // The distance-field value of the glyph outline.
    static constexpr float kEdge = 0.5f;

  private:
    FontAtlas atlas_;
    bool changed_ = false;
};

}  // namespace rb
