#include "platform/render/GlyphAtlas.h"

#include "platform/data/Resources.h"

namespace rb {

GlyphAtlas::GlyphAtlas(std::string_view path, std::string* error) {
    const std::string name = TextResources::Folder() + "/" + std::string(path);
    const std::optional<std::string> bytes = TextResources::LoadBytes(path);
    if (!bytes) {
        if (error) *error = name + ": missing";
        return;
    }
    atlas_ = FontAtlas::Read(*bytes, name, error);
    if (!atlas_.empty() && atlas_.kind() != FontAtlas::Kind::DistanceField) {
        if (error) *error = name + ": an atlas of coverage, where world text needs distance fields";
        atlas_ = FontAtlas();
    }
    // 'H' sits on the baseline with as much of the field's padding below it as above: its rectangle
    // reaches capital + padding above the baseline and is capital + 2 padding tall.
    const FontAtlas::Glyph* capital = atlas_.Find('H');
    capHeight_ = capital && capital->height > 0 ? -2 * capital->top - static_cast<float>(capital->height)
                                                : atlas_.size() * 0.7f;
}

}  // namespace rb
