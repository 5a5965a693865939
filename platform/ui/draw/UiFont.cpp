#include "platform/ui/draw/UiFont.h"

#include <cmath>
#include <cstdio>

#include <stb_truetype.h>

#include "platform/render/TrueType.h"
#include "platform/render/Utf8.h"

namespace rb {

namespace {

// Field values fall from kOnEdge on the outline by kPerPixel per baked pixel outside it.
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
constexpr float kPerPixel = 128.0f / kPadding;

}  // namespace

struct UiFont::Info {
    stbtt_fontinfo font;
};

UiFont::UiFont(std::string ttf, const std::string& name, std::string* error)
    : ttf_(std::move(ttf)), info_(std::make_unique<Info>()), name_(name) {
    const auto* data = reinterpret_cast<const unsigned char*>(ttf_.data());
    const int offset = TrueTypeTablesFit(data, ttf_.size()) ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info_->font, data, offset)) {
        if (error) *error = name + ": not a TrueType font";
        return;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    const int lineHeight = ascent - descent + gap;
    if (lineHeight <= 0) {
        if (error) *error = name + ": the font has no line height";
        return;
    }
    scale_ = kBakeLineHeight / static_cast<float>(lineHeight);
    // Half the line gap above the ascent and half below the descent, so lines sit centred in their height.
    ascent_ = (static_cast<float>(ascent) + static_cast<float>(gap) / 2) * scale_;
    descent_ = (static_cast<float>(-descent) + static_cast<float>(gap) / 2) * scale_;
    bitmap_.assign(static_cast<std::size_t>(kBitmapSize) * kBitmapSize, 0);
    ready_ = true;
}

UiFont::~UiFont() = default;

float UiFont::Ascent(float size) const {
    return ascent_ * size / kBakeLineHeight;
}

float UiFont::Descent(float size) const {
    return descent_ * size / kBakeLineHeight;
}

float UiFont::DistancePerPixel() {
    return kPerPixel / 255.0f;
}

bool UiFont::TakeChanged() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

const UiFont::Glyph& UiFont::GlyphFor(std::uint32_t codepoint) {
    if (auto found = glyphs_.find(codepoint); found != glyphs_.end()) return found->second;
    Glyph glyph;
    glyph.index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    if (glyph.index == 0 && codepoint != '?') return glyphs_[codepoint] = GlyphFor('?');
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph.index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale_;

    int width = 0, height = 0, xoff = 0, yoff = 0;
    unsigned char* field = stbtt_GetGlyphSDF(&info_->font, scale_, glyph.index, kPadding, kOnEdge, kPerPixel,
                                             &width, &height, &xoff, &yoff);
    if (field) {
        if (shelfX_ + width + 1 > kBitmapSize) {
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + height + 1 > kBitmapSize) {
            if (!fullReported_)
                std::fprintf(stderr, "%s: too many different characters; the rest are not drawn\n",
                             name_.c_str());
            fullReported_ = true;
        } else {
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    bitmap_[static_cast<std::size_t>(shelfY_ + row) * kBitmapSize +
                            static_cast<std::size_t>(shelfX_ + column)] = field[row * width + column];
            const float size = static_cast<float>(kBitmapSize);
            glyph.x0 = static_cast<float>(xoff);
            glyph.x1 = static_cast<float>(xoff + width);
            glyph.y0 = static_cast<float>(-(yoff + height));
            glyph.y1 = static_cast<float>(-yoff);
            glyph.u0 = static_cast<float>(shelfX_) / size;
            glyph.u1 = static_cast<float>(shelfX_ + width) / size;
            glyph.v0 = static_cast<float>(shelfY_ + height) / size;
            glyph.v1 = static_cast<float>(shelfY_) / size;
            glyph.visible = true;
            shelfX_ += width + 1;
            shelfHeight_ = std::max(shelfHeight_, height);
            changed_ = true;
        }
        stbtt_FreeSDF(field, nullptr);
    }
    return glyphs_[codepoint] = glyph;
}

std::vector<UiFont::Quad> UiFont::Layout(std::string_view utf8, float size) {
    std::vector<Quad> quads;
    if (!ready_) return quads;
    const float k = size / kBakeLineHeight;
    float pen = 0;
    int previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph& g = GlyphFor(NextCodepoint(utf8, i));
        if (previous)
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, previous, g.index)) * scale_;
        if (g.visible)
            quads.push_back({(pen + g.x0) * k, g.y0 * k, (pen + g.x1) * k, g.y1 * k, g.u0, g.v0, g.u1, g.v1});
        pen += g.advance;
        previous = g.index;
    }
    return quads;
}

float UiFont::LineWidth(std::string_view utf8, float size) {
    if (!ready_) return 0;
    float pen = 0;
    int previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph& g = GlyphFor(NextCodepoint(utf8, i));
        if (previous)
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, previous, g.index)) * scale_;
        pen += g.advance;
        previous = g.index;
    }
    return pen * size / kBakeLineHeight;
}

std::vector<std::string> UiFont::Wrap(std::string_view utf8, float size, float maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](std::string_view candidate) { return LineWidth(candidate, size) <= maxWidth; };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t space = utf8.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? utf8.size() : space;
        std::string_view word = utf8.substr(at, end - at);
        at = end == utf8.size() ? end : end + 1;
        const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the line goes in pieces, as many characters as fit (at least one).
        while (!word.empty() && !fits(word)) {
            std::size_t cut = 0, next = 0;
            while (next < word.size()) {
                std::size_t probe = next;
                NextCodepoint(word, probe);
                if (cut > 0 && !fits(word.substr(0, probe))) break;
                cut = next = probe;
            }
            lines.emplace_back(word.substr(0, cut));
            word = word.substr(cut);
        }
        line = std::string(word);
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace rb
