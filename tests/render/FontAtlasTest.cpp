/*
 * Feeds damaged, altered and missing font atlases to the reader and to the two users of it,
 * GlyphAtlas for world text and UiFont for widgets, and checks that each refusal leaves an empty
 * object and a precise message. The tests start from the bytes of the shipped widgets' atlas and
 * edit a copy with small helpers that write little-endian fields at fixed offsets. The checksum is
 * checked before the fields behind it, so an edit meant for a later check has to be sealed with a
 * new checksum first.
 */
#include "platform/render/FontAtlas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "platform/data/Resources.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/ui/draw/UiFont.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Gives an empty string when the resource cannot be loaded, which the reader then refuses like any
// other bad file.
std::string Shipped(const char* path) {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    return rb::TextResources::LoadBytes(path).value_or(std::string());
}

// Writes the low count bytes of the value, lowest first, over bytes that must already exist: 60000
// is 0xEA60, so two bytes become 60 EA. Higher bytes of the value are dropped.
void Put(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Copies the bit pattern instead of converting the number, so NaN and infinity reach the file as
// they are.
void PutFloat(std::string& bytes, std::size_t at, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bytes, at, bits, 4);
}

// The inverse of Put: it starts at the highest byte and shifts down to the lowest, so 60 EA gives
// 60000 again. The cast to unsigned char keeps a byte above 0x7F from being extended with sign
// bits.
std::uint32_t Get(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The damaged bytes with the checksum they would have if the damage were the writer's: what reaches the
// reader's other checks.
void Seal(std::string& bytes) {
    // Bytes shorter than a header, such as the empty and the 20-byte cases, have no room for a
    // checksum and stay as they are.
    if (bytes.size() >= rb::FontAtlas::kHeaderBytes)
        Put(bytes, rb::FontAtlas::kChecksumAt, rb::FontAtlas::Checksum(bytes), 4);
}

// Offset of a glyph's record. The tables follow one another, so the glyph count itself as the
// index gives the start of the kerning.
constexpr std::size_t Glyph(std::size_t g) {
    return rb::FontAtlas::kHeaderBytes + g * rb::FontAtlas::kGlyphBytes;
}

// Damage done to the shipped widgets' atlas, which has kerning, and the reason the reader gives.
struct Damage {
    // Names the case in a failed expectation.
    const char* what;
    // Edits a fresh copy of the shipped bytes in place, and may change their length.
    std::function<void(std::string&)> damage;
    // A part of the expected message, without the file name that comes before it.
    std::string reason;
};

TEST(FontAtlas, RefusesADamagedAtlasWithTheReasonAndTheFileName) {
    const std::string shipped = Shipped(rb::UiFont::kAtlasPath);
    std::string error;
    // The undamaged file has to be readable first; otherwise every case below would pass for the
    // wrong reason.
    ASSERT_FALSE(rb::FontAtlas::Read(shipped, "widgets", &error).empty()) << error;
    // Header fields used here and in the cases: version at 4, kind at 6, filter at 7, image width
    // at 8 and height at 10, size at 12, ascent at 16, glyph count at 24, kerning count at 28. A
    // change of the format has to move these numbers too.
    const std::uint32_t glyphs = Get(shipped, 24, 4);
    const std::size_t kerning = Glyph(glyphs);
    const std::uint32_t width = Get(shipped, 8, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Glyph 40 is U+0048 because the characters run without a gap from U+0020 at glyph 0: 0x20 +
    // 40 = 0x48. In a glyph's record the character is at 0, the left edge at 4 and the advance at
    // 20. A kerning pair takes 8 bytes, two glyph numbers and then a float, so copying the first 4
    // bytes of pair 0 to pair 1 makes a duplicate, which breaks the order as well.
    const Damage cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "not a font atlas"},
        {"another file", [](std::string& b) { b = "<guide><IT><p01>Tieni premuto</p01></IT></guide>"; },
         "not a font atlas"},
        {"a TrueType font", [](std::string& b) { b.replace(0, 4, std::string("\0\1\0\0", 4)); },
         "not a font atlas"},
        {"header cut off", [](std::string& b) { b.resize(20); }, "cut off in its header"},
        {"tables cut off", [](std::string& b) { b.resize(Glyph(3) + 5); }, "cut off in its tables"},
        {"pixels cut off", [](std::string& b) { b.pop_back(); }, "(cut off)"},
        {"a byte too many", [](std::string& b) { b.push_back('\0'); }, "bytes where its tables promise"},
        {"earlier version", [](std::string& b) { Put(b, 4, 1, 2); }, "version 1, not 2"},
        {"unknown kind", [](std::string& b) { Put(b, 6, 0, 1); }, "unknown kind of glyph image 0"},
        {"unknown filter", [](std::string& b) { Put(b, 7, 9, 1); }, "unknown filter 9"},
        {"no image width", [](std::string& b) { Put(b, 8, 0, 2); }, "an image of 0x"},
        {"huge image", [](std::string& b) { Put(b, 10, 60000, 2); }, "x60000 pixels"},
        {"negative size", [](std::string& b) { PutFloat(b, 12, -56); }, "line metrics out of range"},
        {"huge size", [](std::string& b) { PutFloat(b, 12, 1e30f); }, "line metrics out of range"},
        {"size not a number", [=](std::string& b) { PutFloat(b, 12, nan); }, "line metrics out of range"},
        {"infinite ascent", [](std::string& b) { PutFloat(b, 16, INFINITY); }, "line metrics out of range"},
        {"no glyphs", [](std::string& b) { Put(b, 24, 0, 4); }, "0 glyphs"},
        {"huge glyph count", [](std::string& b) { Put(b, 24, 0xFFFFFFFF, 4); }, "4294967295 glyphs"},
        // The kerning then reads as a glyph.
        {"one glyph more", [=](std::string& b) { Put(b, 24, glyphs + 1, 4); },
         "glyph " + std::to_string(glyphs) + " (U+"},
        {"huge kerning count", [](std::string& b) { Put(b, 28, 0xFFFFFFFF, 4); }, "cut off in its tables"},
        {"characters out of order", [](std::string& b) { Put(b, Glyph(1), Get(b, Glyph(0), 4), 4); },
         "glyph 1 (U+0020) is not a character after the one before it"},
        {"beyond Unicode", [=](std::string& b) { Put(b, Glyph(glyphs - 1), 0x110000, 4); },
         "(U+110000) is not a character"},
        {"rectangle past the right edge", [=](std::string& b) { Put(b, Glyph(40) + 4, width - 1, 2); },
         "glyph 40 (U+0048) lies outside the image"},
        {"rectangle past the bottom", [](std::string& b) { Put(b, Glyph(40) + 10, 0xFFFF, 2); },
         "glyph 40 (U+0048) lies outside the image"},
        {"advance not a number", [=](std::string& b) { PutFloat(b, Glyph(40) + 20, nan); },
         "glyph 40 (U+0048) has its place or advance out of range"},
        {"huge offset", [](std::string& b) { PutFloat(b, Glyph(40) + 12, -1e9f); },
         "glyph 40 (U+0048) has its place or advance out of range"},
        {"kerning of a glyph that is not there", [=](std::string& b) { Put(b, kerning, 0xFFFF, 2); },
         "kerning pair 0 is damaged"},
        {"kerning pairs out of order", [=](std::string& b) { Put(b, kerning + 8, Get(b, kerning, 4), 4); },
         "kerning pair 1 is damaged"},
        {"huge kerning", [=](std::string& b) { PutFloat(b, kerning + 4, 1e20f); },
         "kerning pair 0 is damaged"},
    };
    for (const Damage& c : cases) {
        std::string bytes = shipped;
        c.damage(bytes);
        // Without a new checksum, the cases that reach past the header would stop at the checksum
        // and never get to the check they are for.
        Seal(bytes);
        // Emptied so that the message of the case before cannot satisfy this one.
        error.clear();
        const rb::FontAtlas atlas = rb::FontAtlas::Read(bytes, "fonts/Damaged.atlas", &error);
        EXPECT_TRUE(atlas.empty()) << c.what;
        EXPECT_THAT(error, StartsWith("fonts/Damaged.atlas: ")) << c.what;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.what;
        // Starts at a value no layout gives, so the 0 below proves that Layout wrote it even with
        // no atlas.
        float advance = -1;
        EXPECT_TRUE(atlas.Layout("+10 sec", &advance).empty()) << c.what;
        EXPECT_EQ(advance, 0) << c.what;
    }
}

// Bits flipped anywhere past the version, one at a time, at 30 places drawn with a fixed seed: the
// checksum refuses every one (before it, each was read and drawn as garbage).
TEST(FontAtlas, AnyFlippedBitIsRefusedByTheChecksum) {
    const std::string shipped = Shipped(rb::UiFont::kAtlasPath);
    // A fixed seed with unsigned arithmetic, which wraps at 32 bits, picks the same places in
    // every run, so a failure can be repeated from the bit it prints.
    std::uint32_t state = 20270103;
    for (int flip = 0; flip < 30; ++flip) {
        state = state * 1664525u + 1013904223u;
        // The first 48 bits are the 4 opening bytes and the 2 of the version, whose damage gets
        // messages of its own. The remainder spreads the rest up to the last bit of the file.
        const std::size_t bit = 48 + state % ((shipped.size() - 6) * 8);
        std::string bytes = shipped;
        // Bit 51, for example, is bit 3 of byte 6, so that byte is combined with 1 << 3 = 8.
        bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
        std::string error;
        EXPECT_TRUE(rb::FontAtlas::Read(bytes, "fonts/Flipped.atlas", &error).empty()) << "bit " << bit;
        // The whole message is compared: a flip in a count or an image size must also be reported
        // as a bad checksum, not as whatever the changed field would seem to say.
        EXPECT_EQ(error, "fonts/Flipped.atlas: its checksum does not match: the file is damaged") << bit;
    }
}

// A missing, damaged or swapped atlas leaves its text empty, with a message that names the file.
TEST(FontAtlas, TextWithoutItsAtlasIsEmptyAndTheMessageNamesTheFile) {
    const std::string widgets = Shipped(rb::UiFont::kAtlasPath);
    std::string coverage = widgets;
    Put(coverage, 6, static_cast<std::uint32_t>(rb::FontAtlas::Kind::Coverage), 1);
    Seal(coverage);  // a whole atlas, of the other kind
    const std::string folder = ROTORBIT_BUILD_RESOURCES;
    // Put supplies the bytes for a path from memory, so the damaged files need not exist on disk.
    rb::TextResources::Put("fonts/Cut.atlas", widgets.substr(0, widgets.size() / 2));
    rb::TextResources::Put("fonts/Coverage.atlas", coverage);
    const std::pair<const char*, const char*> worldCases[] = {
        {"fonts/Missing.atlas", "missing"},
        {"fonts/Cut.atlas", "its checksum does not match"},
        {"fonts/Coverage.atlas", "an atlas of coverage, where world text needs distance fields"},
    };
    for (const auto& [path, reason] : worldCases) {
        std::string error;
        const rb::GlyphAtlas atlas(path, &error);
        EXPECT_TRUE(atlas.empty()) << path;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the folder and path, even for bytes that came from Put.
        EXPECT_EQ(error.rfind(folder + "/" + path + ": ", 0), 0u) << error;
        EXPECT_THAT(error, HasSubstr(reason)) << path;
        float width = -1;
        EXPECT_TRUE(atlas.Layout("+5 sec", &width).empty()) << path;
        EXPECT_EQ(width, 0) << path;
    }
    // Drops the two atlases put above, which would otherwise stay for the tests that follow.
    rb::TextResources::Clear();

    // UiFont takes the bytes and a name directly, so its messages carry the name as given, with no
    // folder before it.
    const std::pair<std::string, const char*> widgetCases[] = {
        {widgets.substr(0, 100), "its checksum does not match: the file is damaged"},
        {coverage, "an atlas of coverage, where the widgets need distance fields"},
    };
    for (const auto& [bytes, reason] : widgetCases) {
        std::string error;
        rb::UiFont font(bytes, "fonts/Widgets.atlas", &error);
        EXPECT_TRUE(font.empty()) << reason;
        EXPECT_EQ(error, std::string("fonts/Widgets.atlas: ") + reason);
        // An empty font still has to answer every question about text, with no glyphs and sizes of
        // 0, so that a widget can be laid out without it.
        EXPECT_TRUE(font.Layout("Play", 40).empty());
        EXPECT_EQ(font.LineWidth("Play", 40), 0);
        EXPECT_EQ(font.Ascent(40), 0);
        EXPECT_FALSE(font.TakeChanged()) << "nothing to upload";
    }
}

}  // namespace
