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
    if (!atlas_.empty() && atlas_.kind() != FontAtlas::Kind::Coverage) {
        if (error) *error = name + ": an atlas of distance fields, where world text needs coverage";
        atlas_ = FontAtlas();
    }
    const FontAtlas::Glyph* capital = atlas_.Find('H');
    capHeight_ = capital && capital->height > 0 ? static_cast<float>(capital->height) : atlas_.size() * 0.7f;
}

}  // namespace rb
