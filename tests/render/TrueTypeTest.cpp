/*
 * Gives the font check and the world's text bytes that are cut short, absent or no font at all,
 * and expects a refusal with a usable message. ShippedFont points TextResources at the build's
 * folder, which must happen before the second test adds its own entries with Put.
 */
#include "platform/render/TrueType.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/data/Resources.h"
#include "platform/render/GlyphAtlas.h"

namespace {

// The font the build put in its resources.
std::string ShippedFont() {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    return rb::TextResources::LoadBytes(rb::GlyphAtlas::kFontPath).value_or(std::string());
}

TEST(TrueType, TruncatedFontsAreRefusedBeforeTheyAreRead) {
    const std::string font = ShippedFont();
    ASSERT_FALSE(font.empty()) << "no font at " << ROTORBIT_BUILD_RESOURCES << "/"
                               << rb::GlyphAtlas::kFontPath;
    const auto* data = reinterpret_cast<const unsigned char*>(font.data());
    EXPECT_TRUE(rb::TrueTypeTablesFit(data, font.size()));
    // 11 and 12 lie on either side of the 12-byte file header, and 40 ends inside the second
    // 16-byte table record. The larger fractions leave tables reaching past the end.
    for (std::size_t length : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{40},
                               font.size() / 2, font.size() * 3 / 4})
        EXPECT_FALSE(rb::TrueTypeTablesFit(data, length)) << length << " bytes";
}

TEST(TrueType, WorldTextWithoutAReadableFontIsEmptyAndTheMessageNamesTheFile) {
    const std::string font = ShippedFont();
    rb::TextResources::Put("fonts/Cut.ttf", font.substr(0, 40));
    rb::TextResources::Put("fonts/Words.ttf", "<guide><IT><p01>Tieni premuto</p01></IT></guide>");
    for (const char* path : {"fonts/Missing.ttf", "fonts/Cut.ttf", "fonts/Words.ttf"}) {
        std::string error;
        rb::GlyphAtlas atlas(path, 48, &error);
        EXPECT_TRUE(atlas.empty()) << path;
        EXPECT_EQ(error, std::string(ROTORBIT_BUILD_RESOURCES) + "/" + path + ": cannot read the font");
        // Starts at a value Layout would not return, so the check for 0 proves that it was
        // written.
        float width = -1;
        EXPECT_TRUE(atlas.Layout("+5 sec", &width).empty()) << path;
        EXPECT_EQ(width, 0) << path;
    }
    rb::TextResources::Clear();
}

}  // namespace
