#pragma once
// World-space text's glyphs: the widgets' atlas of the game's font (see FontAtlas), every character
// as a signed distance field made at a line height of 48 pixels, with the placement of each. Used by
// the renderer, whose shader turns the field into coverage at any size on screen.
//
//   rb::GlyphAtlas atlas(rb::GlyphAtlas::kAtlasPath, &error);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontAtlas.h"

namespace rb {

class GlyphAtlas {
  public:
    // In font pixels, y up, baseline at 0; each glyph's rectangle holds the field's padding round it.
    using Quad = FontAtlas::Quad;

    // The widgets' atlas by resources path (UiFont::kAtlasPath): world text shares their face.
    static constexpr const char* kAtlasPath = "fonts/DejaVuSans-Bold.widgets.atlas";

    // Reads the atlas at resources path `path` (through TextResources); when it is missing or
    // damaged the atlas is empty and `error` says why, naming the file.
    GlyphAtlas(std::string_view path, std::string* error);

    bool empty() const { return atlas_.empty(); }
    int width() const { return atlas_.width(); }
    int height() const { return atlas_.height(); }
    const std::vector<std::uint8_t>& bitmap() const { return atlas_.image(); }
    // Height of a capital letter in font pixels, without the padding.
    float capHeight() const { return capHeight_; }

    // The glyphs of a UTF-8 line, starting at x = 0; `width` receives the line's advance.
    std::vector<Quad> Layout(std::string_view utf8, float* width) const { return atlas_.Layout(utf8, width); }

  private:
    FontAtlas atlas_;
    float capHeight_ = 1;
};

}  // namespace rb
