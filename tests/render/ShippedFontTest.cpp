#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <stb_truetype.h>

#include "platform/data/Resources.h"
#include "platform/data/Xml.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TrueType.h"
#include "platform/render/Utf8.h"

namespace {

std::vector<std::uint32_t> Codepoints(std::string_view utf8) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < utf8.size();)
        codes.push_back(rb::NextCodepoint(utf8, i));
    return codes;
}

// The font the build cut down from Debian's, as stb_truetype reads it.
class ShippedFont : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
        bytes_ = rb::TextResources::LoadBytes(rb::GlyphAtlas::kFontPath).value_or(std::string());
        const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
        read_ = rb::TrueTypeTablesFit(data, bytes_.size()) &&
                stbtt_InitFont(&font_, data, stbtt_GetFontOffsetForIndex(data, 0));
    }
    void SetUp() override {
        ASSERT_TRUE(read_) << ROTORBIT_BUILD_RESOURCES << "/" << rb::GlyphAtlas::kFontPath
                           << " is not a font stb_truetype reads";
    }

    // The characters among `codes` that have no glyph, one "U+2019" each; white space aside.
    static std::string Missing(const std::vector<std::uint32_t>& codes) {
        std::string missing;
        for (std::uint32_t code : codes) {
            if (code < 0x20 || stbtt_FindGlyphIndex(&font_, static_cast<int>(code)) != 0) continue;
            char name[16];
            std::snprintf(name, sizeof name, " U+%04X", static_cast<unsigned>(code));
            if (missing.find(name) == std::string::npos) missing += name;
        }
        return missing;
    }

    static inline std::string bytes_;
    static inline stbtt_fontinfo font_{};
    static inline bool read_ = false;
};

TEST_F(ShippedFont, HasAGlyphForEveryCharacterOfTheTextResources) {
    for (const char* file : {"guide.xml", "levels.xml"}) {
        const auto asset = rb::TextResources::Load(file);
        ASSERT_TRUE(asset) << ROTORBIT_BUILD_RESOURCES << "/" << file << " is missing";
        rb::XmlError error;
        const auto document = rb::XmlDocument::Parse(asset->text, asset->name, error);
        ASSERT_TRUE(document) << error.ToString();
        EXPECT_EQ(Missing(Codepoints(document->root().text())), "") << asset->name;
    }
}

TEST_F(ShippedFont, KeepsLatin1ForWorldTextAndTheMarksALevelAuthorMayType) {
    std::vector<std::uint32_t> latin1;
    for (std::uint32_t code = 0x20; code <= 0xFF; ++code)
        if (code < 0x7F || code >= 0xA0) latin1.push_back(code);
    EXPECT_EQ(Missing(latin1), "");
    EXPECT_EQ(Missing(Codepoints("– — ‘ ’ “ ” … € •")), "");
}

TEST_F(ShippedFont, KeepsItsKerning) {
    for (const char* pair : {"AV", "To", "LT", "r."})
        EXPECT_LT(stbtt_GetCodepointKernAdvance(&font_, pair[0], pair[1]), 0) << pair;
}

}  // namespace
