#pragma once
// World-space text's glyphs: every character of the game's font at 48 pixels, in one greyscale
// image the build made (see FontAtlas), with the placement of each. Used by the renderer.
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
    using Quad = FontAtlas::Quad;  // in font pixels, y up, baseline at 0

    // The atlas of the game's face by resources path: the face the widgets' text is drawn in.
    static constexpr const char* kAtlasPath = "fonts/DejaVuSans-Bold.world.atlas";

    // Reads the atlas at resources path `path` (through TextResources); when it is missing or
    // damaged the atlas is empty and `error` says why, naming the file.
    GlyphAtlas(std::string_view path, std::string* error);

    bool empty() const { return atlas_.empty(); }
    int width() const { return atlas_.width(); }
    int height() const { return atlas_.height(); }
    const std::vector<std::uint8_t>& bitmap() const { return atlas_.image(); }
    // Height of a capital letter in font pixels.
    float capHeight() const { return capHeight_; }

    // The glyphs of a UTF-8 line, starting at x = 0; `width` receives the line's advance.
    std::vector<Quad> Layout(std::string_view utf8, float* width) const { return atlas_.Layout(utf8, width); }

  private:
    FontAtlas atlas_;
    float capHeight_ = 1;
};

}  // namespace rb
