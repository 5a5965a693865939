/*
 * Checks the font atlas in the build's resources against the font file it was made from, with
 * stb_truetype as the reference. The suite loads the atlas three ways, as raw data, as the
 * widgets' font and as the world text's atlas, together with the font file, and the tests only
 * read these shared objects. Some tests look for missing characters and lost kerning; the others
 * rebuild layout, glyph fields and capital height from the font and compare them with what the
 * atlas gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <stb_truetype.h>

#include "platform/data/Resources.h"
#include "platform/data/Xml.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Utf8.h"
#include "platform/ui/draw/UiFont.h"

namespace {

// The loop has no step of its own: NextCodepoint moves i past the character it reads, and must do
// so for malformed bytes too or the loop would not end.
std::vector<std::uint32_t> Codepoints(std::string_view utf8) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < utf8.size();)
        codes.push_back(rb::NextCodepoint(utf8, i));
    return codes;
}

// The atlas the build put in its resources, and the font it cut down from Debian's and made it
// from, read by stb_truetype as the game did before it had an atlas.
class ShippedAtlas : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Has to come before the loads below, which look in this folder.
        rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
        // A missing resource does not stop the suite at this point; SetUp checks what was read and
        // fails the tests.
        atlas_ = rb::FontAtlas::Read(
            rb::TextResources::LoadBytes(rb::UiFont::kAtlasPath).value_or(std::string()), "atlas", &error_);
        widgets_ = std::make_unique<rb::UiFont>(
            rb::TextResources::LoadBytes(rb::UiFont::kAtlasPath).value_or(std::string()), "widgets", &error_);
        world_ = std::make_unique<rb::GlyphAtlas>(rb::GlyphAtlas::kAtlasPath, &error_);
        std::ifstream file(ROTORBIT_CUT_FONTS "/DejaVuSans-Bold.ttf", std::ios::binary);
        ttf_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // stb_truetype keeps this pointer and does not copy the bytes, so ttf_ must stay unchanged
        // for as long as font_ is used.
        const auto* data = reinterpret_cast<const unsigned char*>(ttf_.data());
        // The check for an empty file comes first because stb_truetype reads the header without
        // knowing how many bytes there are.
        read_ = !ttf_.empty() && stbtt_InitFont(&font_, data, stbtt_GetFontOffsetForIndex(data, 0));
    }
    static void TearDownTestSuite() {
        atlas_ = rb::FontAtlas();
        widgets_.reset();
        world_.reset();
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // shared objects without checking them again.
        ASSERT_FALSE(atlas_.empty() || widgets_->empty() || world_->empty()) << error_;
        ASSERT_TRUE(read_) << ROTORBIT_CUT_FONTS "/DejaVuSans-Bold.ttf is not a font stb_truetype reads";
    }

    // The characters among `codes` that the atlas lacks, one "U+2019" each; white space aside.
    static std::string Missing(const std::vector<std::uint32_t>& codes) {
        std::string missing;
        for (std::uint32_t code : codes) {
            // Only codes below 0x20, such as line breaks and tabs, are passed over. The space
            // itself is looked up like a letter.
            if (code < 0x20 || atlas_.Find(code)) continue;
            char name[16];
            std::snprintf(name, sizeof name, " U+%04X", static_cast<unsigned>(code));
            // Names a character once, however often the text uses it.
            if (missing.find(name) == std::string::npos) missing += name;
        }
        return missing;
    }

    // The pixels of a laid-out quad in `atlas`, row by row from the top.
    static std::vector<std::uint8_t> Pixels(const rb::FontAtlas::Quad& q, int width, int height,
                                            const std::vector<std::uint8_t>& image) {
        // The quad holds fractions of the atlas's size, so multiplying gives back pixel positions:
        // 0.25 of a width of 1024 is column 256. Rounding removes the small float error that
        // truncation could turn into the column before.
        const auto x0 = static_cast<int>(std::lround(q.u0 * static_cast<float>(width)));
        const auto x1 = static_cast<int>(std::lround(q.u1 * static_cast<float>(width)));
        // The image's rows run downward, so the glyph's top edge, v1, is the smaller row. The
        // right and bottom edges are not included.
        const auto top = static_cast<int>(std::lround(q.v1 * static_cast<float>(height)));
        const auto bottom = static_cast<int>(std::lround(q.v0 * static_cast<float>(height)));
        std::vector<std::uint8_t> pixels;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x)
                pixels.push_back(image[static_cast<std::size_t>(y) * width + x]);
        return pixels;
    }

    static inline std::string error_;
    static inline rb::FontAtlas atlas_;
    static inline std::unique_ptr<rb::UiFont> widgets_;
    static inline std::unique_ptr<rb::GlyphAtlas> world_;
    static inline std::string ttf_;
    static inline stbtt_fontinfo font_{};
    static inline bool read_ = false;
};

TEST_F(ShippedAtlas, HasAGlyphForEveryCharacterOfTheTextResources) {
    for (const char* file : {"guide.xml", "levels.xml"}) {
        const auto asset = rb::TextResources::Load(file);
        ASSERT_TRUE(asset) << ROTORBIT_BUILD_RESOURCES << "/" << file << " is missing";
        rb::XmlError error;
        const auto document = rb::XmlDocument::Parse(asset->text, asset->name, error);
        ASSERT_TRUE(document) << error.ToString();
        EXPECT_EQ(Missing(Codepoints(document->root().text())), "") << asset->name;
    }
}

TEST_F(ShippedAtlas, HasLatin1AndTheMarksALevelAuthorMayType) {
    std::vector<std::uint32_t> latin1;
    // Leaves out 0x7F to 0x9F, which are control codes without a shape, so 191 characters remain.
    for (std::uint32_t code = 0x20; code <= 0xFF; ++code)
        if (code < 0x7F || code >= 0xA0) latin1.push_back(code);
    EXPECT_EQ(Missing(latin1), "");
    EXPECT_EQ(Missing(Codepoints("– — ‘ ’ “ ” … € •")), "");
}

TEST_F(ShippedAtlas, KeepsTheWidgetsKerning) {
    for (const char* pair : {"AV", "To", "LT", "r."}) {
        const std::string_view both(pair, 2);
        // The right side measures each letter alone, where no kerning can apply. Without kerning
        // both sides would be equal, so the comparison is strict.
        EXPECT_LT(widgets_->LineWidth(both, 56),
                  widgets_->LineWidth(both.substr(0, 1), 56) + widgets_->LineWidth(both.substr(1), 56))
            << pair;
    }
}

// The widgets' glyphs sit, advance, kern and look as the distance fields stb_truetype made for them
// at run time did, to the bit: the same quads at any size, the same field in every glyph.
TEST_F(ShippedAtlas, WidgetTextIsLaidOutAndDrawnAsTheFontMadeIt) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    const float made = atlas_.size();  // the line height the fields were made at
    // Turns font units into atlas pixels. The descent is negative, so subtracting it adds to the
    // line height: 1500, -500 and no gap make 2000 units, and a size of 40 gives 0.02.
    const float scale = made / static_cast<float>(ascent - descent + gap);
    // Half of the line gap goes above the ascent. The comparison is exact, so even a different
    // order of the float operations in UiFont could fail it.
    EXPECT_EQ(widgets_->Ascent(40),
              (static_cast<float>(ascent) + static_cast<float>(gap) / 2) * scale * 40 / made);
    const rb::FontAtlas& atlas = atlas_;
    // The texts cover kerned capitals, accents, marks beyond Latin-1, spaces, and a control
    // character that has to fall back to the question mark.
    for (const char* text : {"Rotorbit", "Points: 30", "AVATAR, Tàpòù?", "“L’été” – 5 € …", "x\x01y"}) {
        for (const float size : {56.0f, 40.0f, 13.5f}) {
            const float k = size / made;
            std::vector<rb::UiFont::Quad> expected;
            std::vector<std::vector<std::uint8_t>> fields;
            // The pen moves in atlas pixels whatever the size; k is applied only when a position
            // is written out.
            float pen = 0;
            int previous = 0;
            for (std::uint32_t code : Codepoints(text)) {
                int glyph = stbtt_FindGlyphIndex(&font_, static_cast<int>(code));
                if (glyph == 0) glyph = stbtt_FindGlyphIndex(&font_, '?');
                // Zero stands for no previous glyph, so kerning starts with the second one.
                if (previous)
                    pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&font_, previous, glyph)) * scale;
                int width = 0, height = 0, x = 0, y = 0, advance = 0, bearing = 0;
                // The glyph gets 6 pixels of padding and the value 128 on its outline. Each pixel
                // outward takes off 128 / 6, so the value reaches 0 at 6 pixels. A glyph without
                // an outline, such as the space, gives null: it adds no quad but still moves the
                // pen.
                unsigned char* field =
                    stbtt_GetGlyphSDF(&font_, scale, glyph, 6, 128, 128.0f / 6, &width, &height, &x, &y);
                if (field) {
                    // stb_truetype measures y downward from the baseline and the quads measure it
                    // upward. A field with y = -30 and height 36 therefore runs from -6 to 30.
                    expected.push_back(
                        {(pen + static_cast<float>(x)) * k, static_cast<float>(-(y + height)) * k,
                         (pen + static_cast<float>(x + width)) * k, static_cast<float>(-y) * k});
                    fields.emplace_back(field, field + width * height);
                    stbtt_FreeSDF(field, nullptr);
                }
                stbtt_GetGlyphHMetrics(&font_, glyph, &advance, &bearing);
                pen += static_cast<float>(advance) * scale;
                previous = glyph;
            }
            EXPECT_EQ(widgets_->LineWidth(text, size), pen * size / made) << text << " at " << size;
            const std::vector<rb::UiFont::Quad> quads = widgets_->Layout(text, size);
            // Fatal, because the loop below uses the same index in all three lists.
            ASSERT_EQ(quads.size(), expected.size()) << text;
            for (std::size_t i = 0; i < quads.size(); ++i) {
                EXPECT_EQ(quads[i].x0, expected[i].x0) << text << " glyph " << i << " at " << size;
                EXPECT_EQ(quads[i].x1, expected[i].x1) << text << " glyph " << i << " at " << size;
                EXPECT_EQ(quads[i].y0, expected[i].y0) << text << " glyph " << i << " at " << size;
                EXPECT_EQ(quads[i].y1, expected[i].y1) << text << " glyph " << i << " at " << size;
                EXPECT_EQ(Pixels(quads[i], atlas.width(), atlas.height(), atlas.image()), fields[i])
                    << text << " glyph " << i;
            }
        }
    }
}

// World text draws the widgets' fields, and a label's size is its capitals' height: that of 'H' at
// the atlas's scale, as stb_truetype boxes it and as the font measures it, without the padding.
TEST_F(ShippedAtlas, WorldTextMeasuresItsCapitalWithoutTheFieldsPadding) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    const float scale = atlas_.size() / static_cast<float>(ascent - descent + gap);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // This box is in whole pixels with y downward, so its height is y1 - y0.
    stbtt_GetCodepointBitmapBox(&font_, 'H', scale, scale, &x0, &y0, &x1, &y1);
    EXPECT_EQ(world_->capHeight(), static_cast<float>(y1 - y0));
    // Reuses the variables for the box in font units, with y upward. With the bottom at 0, y1
    // times the scale is the unrounded height, which the whole-pixel box exceeds by less than one.
    stbtt_GetCodepointBox(&font_, 'H', &x0, &y0, &x1, &y1);
    ASSERT_EQ(y0, 0) << "'H' sits on the baseline";
    EXPECT_NEAR(world_->capHeight(), static_cast<float>(y1) * scale, 1);

    const rb::GlyphAtlas::Quad capital = world_->Layout("H", nullptr).at(0);
    // With a capital 30 high and 6 of padding, y0 is -6 and y1 is 36, and 36 - 30 equals 6.
    EXPECT_EQ(capital.y1 - world_->capHeight(), -capital.y0) << "as much padding above as below";
    EXPECT_GT(-capital.y0, 0) << "the rectangle holds the padding";
}

}  // namespace
