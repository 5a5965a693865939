/*
 * Reads a glyph atlas from bytes and lays out text with it. Read checks the header and checksum,
 * then the tables, then the exact file size, and only then unpacks pixels; the later steps index
 * without checks because the earlier ones passed. Any failure yields an empty atlas and a reason.
 * Glyphs are kept in strictly increasing order of codepoint and kerning pairs in order of their
 * packed key, which the binary searches in IndexOf and Kerning depend on. Layout and Advance share
 * Walk, so their widths agree.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/data/Checksum.h"
#include "platform/render/Utf8.h"

namespace rb {

namespace {

// Reads the file front to back; every read is checked against the end, so a cut-off file can only
// ever fail a read, never reach past the bytes.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }
    // Little-endian, so the last byte is taken first: bytes 34 12 (hex) give 0x1234. A read past
    // the end returns 0 and does not advance, which looks like a stored 0; Read therefore compares
    // sizes beforehand. `count` must not exceed 4.
    std::uint32_t Unsigned(int count) {
        if (left() < static_cast<std::size_t>(count)) return 0;
        std::uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
        at_ += static_cast<std::size_t>(count);
        return value;
    }
    float Float() {
        const std::uint32_t bits = Unsigned(4);
        float value = 0;
        // Copies the bit pattern; a cast of the value would convert the number instead.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string_view Rest() const { return bytes_.substr(at_); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Negative values pass, since offsets and kerning may point either way; NaN and infinities do not.
bool Length(float value) {
    return std::isfinite(value) && std::fabs(value) <= FontAtlas::kMaxLength;
}

std::string Codepoint(std::uint32_t code) {
    // Room for "U+", up to eight hex digits and the terminator. At least four digits are written,
    // so 0x41 becomes U+0041.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The glyph table, each glyph checked against the image and the one before it; why it is damaged, or
// "" when it is whole.
std::string ReadGlyphs(Reader& in, std::uint32_t count, int width, int height,
                       std::vector<FontAtlas::Glyph>& glyphs) {
    // Read has already found the file long enough for this many entries, so a false count cannot
    // reserve more than the file's size warrants.
    glyphs.reserve(count);
    for (std::uint32_t g = 0; g < count; ++g) {
        FontAtlas::Glyph glyph;
        glyph.codepoint = in.Unsigned(4);
        glyph.x = static_cast<int>(in.Unsigned(2));
        glyph.y = static_cast<int>(in.Unsigned(2));
        glyph.width = static_cast<int>(in.Unsigned(2));
        glyph.height = static_cast<int>(in.Unsigned(2));
        glyph.left = in.Float();
        glyph.top = in.Float();
        glyph.advance = in.Float();
        auto which = [&] { return "glyph " + std::to_string(g) + " (" + Codepoint(glyph.codepoint) + ")"; };
        // Demanding a strict increase also rejects duplicates, so each codepoint has one glyph.
        if (glyph.codepoint > 0x10FFFF || (g > 0 && glyph.codepoint <= glyphs.back().codepoint))
            return which() + " is not a character after the one before it";
        // Each field comes from 16 bits, so the sums cannot overflow an int. Unpack relies on this
        // check to stay inside the image.
        if (glyph.x + glyph.width > width || glyph.y + glyph.height > height)
            return which() + " lies outside the image";
        if (!Length(glyph.left) || !Length(glyph.top) || !Length(glyph.advance))
            return which() + " has its place or advance out of range";
        glyphs.push_back(glyph);
    }
    return "";
}

// The kerning table, of pairs of glyph indices in increasing order; why it is damaged, or "".
std::string ReadKerning(Reader& in, std::uint32_t count, std::uint32_t glyphs,
                        std::vector<std::uint32_t>& pairs, std::vector<float>& amounts) {
    pairs.reserve(count);
    amounts.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t left = in.Unsigned(2), right = in.Unsigned(2);
        const float amount = in.Float();
        // The left index fills the high half, so pairs sort by left glyph and then by right: 2 and
        // 5 give 0x00020005. Kerning builds the same key.
        const std::uint32_t pair = left << 16 | right;
        if (left >= glyphs || right >= glyphs || !Length(amount) || (k > 0 && pair <= pairs.back()))
            return "kerning pair " + std::to_string(k) + " is damaged";
        // Key and amount go to the same position in two vectors; Kerning uses the index found in
        // one to read the other.
        pairs.push_back(pair);
        amounts.push_back(amount);
    }
    return "";
}

// Each glyph's pixels into its rectangle of the image; `filtered`, each row below a glyph's first is
// stored as its difference from the row above.
void Unpack(std::string_view pixels, const std::vector<FontAtlas::Glyph>& glyphs, bool filtered, int width,
            int height, std::vector<std::uint8_t>& image) {
    const auto w = static_cast<std::size_t>(width);
    // Pixels outside the glyph rectangles stay zero.
    image.assign(w * static_cast<std::size_t>(height), 0);
    // Runs on through all glyphs, whose pixels are stored one after another without padding. Read
    // has made sure that their areas add up to the bytes present.
    std::size_t from = 0;
    for (const FontAtlas::Glyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            std::uint8_t* to =
                &image[static_cast<std::size_t>(g.y + row) * w + static_cast<std::size_t>(g.x)];
            for (int column = 0; column < g.width; ++column) {
                const auto stored = static_cast<std::uint8_t>(pixels[from++]);
                // The row above is already decoded when it is added, so rows must go top to
                // bottom. The sum wraps at 256: 250 above and a stored 10 give 4.
                to[column] =
                    filtered && row > 0
                        ? static_cast<std::uint8_t>(stored + to[column - static_cast<std::ptrdiff_t>(w)])
                        : stored;
            }
        }
    }
}

}  // namespace

std::uint32_t FontAtlas::Checksum(std::string_view bytes) {
    // Covers everything but the checksum's own four bytes, the first part's result being passed on
    // to the second. The min keeps substr from throwing when the bytes end before that point.
    return Crc32(bytes.substr(std::min(bytes.size(), kChecksumAt + 4)), Crc32(bytes.substr(0, kChecksumAt)));
}

FontAtlas FontAtlas::Read(std::string_view bytes, std::string_view name, std::string* error) {
    FontAtlas atlas;
    // `error` may be null. The half-filled atlas is dropped and a fresh one returned, so no
    // partial data gets out.
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string(name) + ": " + why;
        return FontAtlas();
    };
    if (bytes.substr(0, 4) != std::string_view(kMagic, 4)) return fail("not a font atlas");
    if (bytes.size() < kHeaderBytes) return fail("cut off in its header");
    Reader in(bytes.substr(4));
    // Compared before the checksum, so a file of another version is reported as that and not as
    // damaged.
    const std::uint32_t version = in.Unsigned(2);
    if (version != kVersion)
        return fail("a font atlas of version " + std::to_string(version) + ", not " +
                    std::to_string(kVersion));
    // A separate Reader looks ahead to the field, leaving `in` at its place in the header.
    if (Reader(bytes.substr(kChecksumAt)).Unsigned(4) != Checksum(bytes))
        return fail("its checksum does not match: the file is damaged");
    const std::uint32_t kind = in.Unsigned(1);
    if (kind != static_cast<std::uint32_t>(Kind::Coverage) &&
        kind != static_cast<std::uint32_t>(Kind::DistanceField))
        return fail("unknown kind of glyph image " + std::to_string(kind));
    atlas.kind_ = static_cast<Kind>(kind);
    const std::uint32_t filter = in.Unsigned(1);
    if (filter > static_cast<std::uint32_t>(Filter::Up))
        return fail("unknown filter " + std::to_string(filter));
    atlas.width_ = static_cast<int>(in.Unsigned(2));
    atlas.height_ = static_cast<int>(in.Unsigned(2));
    if (atlas.width_ < 1 || atlas.height_ < 1 || atlas.width_ > kMaxImageSide ||
        atlas.height_ > kMaxImageSide)
        return fail("an image of " + std::to_string(atlas.width_) + "x" + std::to_string(atlas.height_) +
                    " pixels, beyond 1 to " + std::to_string(kMaxImageSide) + " a side");
    atlas.size_ = in.Float();
    atlas.ascent_ = in.Float();
    atlas.descent_ = in.Float();
    // The size must be above zero; ascent and descent may have either sign.
    if (!Length(atlas.size_) || atlas.size_ <= 0 || !Length(atlas.ascent_) || !Length(atlas.descent_))
        return fail("line metrics out of range");
    const std::uint32_t glyphs = in.Unsigned(4);
    const std::uint32_t pairs = in.Unsigned(4);
    in.Unsigned(4);  // the checksum, checked above
    // The upper limit keeps every glyph index within the 16 bits a kerning pair gives it.
    if (glyphs == 0 || glyphs > 0xFFFF) return fail(std::to_string(glyphs) + " glyphs, beyond 1 to 65535");
    // In 64 bits no count can wrap the sum.
    const std::uint64_t tables =
        kHeaderBytes + std::uint64_t{glyphs} * kGlyphBytes + std::uint64_t{pairs} * kKerningBytes;
    // Must come before the tables are read: from here on their reads cannot run short.
    if (bytes.size() < tables) return fail("cut off in its tables");

    if (std::string why = ReadGlyphs(in, glyphs, atlas.width_, atlas.height_, atlas.glyphs_); !why.empty())
        return fail(why);
    if (std::string why = ReadKerning(in, pairs, glyphs, atlas.kerningPairs_, atlas.kerning_); !why.empty())
        return fail(why);
    // Every rectangle lies in the image, so the sum of their areas stays far below 2^64.
    std::uint64_t expected = tables;
    for (const Glyph& g : atlas.glyphs_)
        expected += std::uint64_t(g.width) * std::uint64_t(g.height);
    // Bytes left over are refused as well as missing ones.
    if (bytes.size() != expected)
        return fail(std::to_string(bytes.size()) + " bytes where its tables promise " +
                    std::to_string(expected) + (bytes.size() < expected ? " (cut off)" : ""));
    // Both tables have been consumed whole, so the rest is exactly the pixels.
    Unpack(in.Rest(), atlas.glyphs_, filter != 0, atlas.width_, atlas.height_, atlas.image_);
    return atlas;
}

int FontAtlas::IndexOf(std::uint32_t codepoint) const {
    const auto found =
        std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                         [](const Glyph& g, std::uint32_t code) { return g.codepoint < code; });
    // lower_bound gives the first glyph not below the codepoint, which may be a different one,
    // hence the comparison.
    return found != glyphs_.end() && found->codepoint == codepoint ? static_cast<int>(found - glyphs_.begin())
                                                                   : -1;
}

// The pointer leads into the atlas's own table and lasts only as long as that does.
const FontAtlas::Glyph* FontAtlas::Find(std::uint32_t codepoint) const {
    const int index = IndexOf(codepoint);
    return index < 0 ? nullptr : &glyphs_[static_cast<std::size_t>(index)];
}

// Takes glyph indices as IndexOf returns them, not codepoints, and neither may be -1. A pair not
// in the table has no kerning.
float FontAtlas::Kerning(int left, int right) const {
    const std::uint32_t pair = static_cast<std::uint32_t>(left) << 16 | static_cast<std::uint32_t>(right);
    const auto found = std::lower_bound(kerningPairs_.begin(), kerningPairs_.end(), pair);
    return found != kerningPairs_.end() && *found == pair
               ? kerning_[static_cast<std::size_t>(found - kerningPairs_.begin())]
               : 0;
}

// Calls `visit` with each glyph and the pen position before its advance, and returns the final
// pen. With advances 10 and 8 and a kerning of -1, the glyphs stand at 0 and 9 and the result is
// 17.
template <typename Visit>
float FontAtlas::Walk(std::string_view utf8, Visit&& visit) const {
    float pen = 0;
    int previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        // NextCodepoint moves `i` on; the loop has no step of its own.
        int index = IndexOf(NextCodepoint(utf8, i));
        if (index < 0) index = IndexOf('?');
        // With no '?' in the atlas either, the character takes no room, and its neighbours are not
        // kerned across it.
        if (index < 0) {
            previous = -1;
            continue;
        }
        if (previous >= 0) pen += Kerning(previous, index);
        const Glyph& g = glyphs_[static_cast<std::size_t>(index)];
        visit(g, pen);
        pen += g.advance;
        previous = index;
    }
    return pen;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view utf8, float* advance) const {
    std::vector<Quad> quads;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float pen = Walk(utf8, [&](const Glyph& g, float x) {
        // A glyph without pixels, such as a space, needs no quad; Walk still adds its advance.
        if (g.width == 0 || g.height == 0) return;
        // The right edge is summed before the pen is added, so that positions equal to the bit those of
        // the font laid out with stb_truetype.
        const float right = g.left + static_cast<float>(g.width);
        // Glyph offsets run downwards and quads upwards, so y changes sign: top -20 and height 20
        // span 0 to 20. The lower edge therefore takes the larger image row, y + height.
        quads.push_back({x + g.left, -(g.top + static_cast<float>(g.height)), x + right, -g.top,
                         static_cast<float>(g.x) / w, static_cast<float>(g.y + g.height) / h,
                         static_cast<float>(g.x + g.width) / w, static_cast<float>(g.y) / h});
    });
    if (advance) *advance = pen;
    return quads;
}

float FontAtlas::Advance(std::string_view utf8) const {
    return Walk(utf8, [](const Glyph&, float) {});
}

}  // namespace rb
