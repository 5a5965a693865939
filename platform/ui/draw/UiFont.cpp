/*
 * Measures, places and wraps text of any line height from one atlas of glyphs. The atlas keeps its
 * metrics at its own size, and the queries multiply them by size / atlas size. Wrap measures its
 * candidates with LineWidth, so its lines fit by the same numbers the caller gets when aligning
 * them.
 */
#include "platform/ui/draw/UiFont.h"

#include "platform/render/Utf8.h"

namespace rb {

UiFont::UiFont(std::string_view atlas, const std::string& name, std::string* error)
    : atlas_(FontAtlas::Read(atlas, name, error)) {
    // A failed read leaves the atlas empty and skips this test, so the message Read wrote stands.
    // An atlas of the wrong kind is emptied too, and empty() then covers both failures.
    if (!atlas_.empty() && atlas_.kind() != FontAtlas::Kind::DistanceField) {
        if (error) *error = name + ": an atlas of coverage, where the widgets need distance fields";
        atlas_ = FontAtlas();
    }
    changed_ = !atlas_.empty();
}

float UiFont::Ascent(float size) const {
    return empty() ? 0 : atlas_.ascent() * size / atlas_.size();
}

float UiFont::Descent(float size) const {
    return empty() ? 0 : atlas_.descent() * size / atlas_.size();
}

bool UiFont::TakeChanged() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

std::vector<UiFont::Quad> UiFont::Layout(std::string_view utf8, float size) const {
    std::vector<Quad> quads = atlas_.Layout(utf8);
    if (quads.empty()) return quads;
    // The texture coordinates stay as they are: for an atlas made at 64 and a size of 32, k is 0.5
    // and only the corners halve.
    const float k = size / atlas_.size();
    for (Quad& q : quads) {
        q.x0 *= k;
        q.y0 *= k;
        q.x1 *= k;
        q.y1 *= k;
    }
    return quads;
}

float UiFont::LineWidth(std::string_view utf8, float size) const {
    return empty() ? 0 : atlas_.Advance(utf8) * size / atlas_.size();
}

std::vector<std::string> UiFont::Wrap(std::string_view utf8, float size, float maxWidth) const {
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](std::string_view candidate) { return LineWidth(candidate, size) <= maxWidth; };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t space = utf8.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? utf8.size() : space;
        std::string_view word = utf8.substr(at, end - at);
        // One space is consumed per word. In "a  b" the second gives an empty word, so both spaces
        // survive inside a line, while leading ones vanish.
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
            // The first character is taken unmeasured, so the loop advances even when maxWidth is
            // 0. NextCodepoint moves probe over whole characters, so a cut never splits one.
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
    // Empty text still gives one empty line, which keeps its height in a block.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace rb
