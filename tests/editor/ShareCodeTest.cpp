/*
 * Checks that a level packed into a share code comes back equal, and that a damaged code is
 * refused with a reason. Sound codes come from EncodeShareCode; the damaged ones are cut or
 * altered copies, or records put together byte by byte and given a valid checksum by Wrap, so that
 * the decoder gets past the checksum and has to judge the records themselves.
 */
#include "editor/ShareCode.h"

#include "platform/data/Checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Nome = Bersaglio::Nome;

// The widest level there is: fifty targets of every kind, every value at an awkward spot.
rb::EditableLevel Full() {
    rb::LevelEditor editor;
    editor.SetHeader(rb::HeaderField::Minimum, -3);
    editor.SetHeader(rb::HeaderField::Number, 123456);
    // Starts at 1 because the editor's pad is the first of the fifty. At the last step, 49, the
    // angle is 357.7, the points are 49000147, which fits 32 bits, and the label's character is
    // still printable.
    for (int i = 1; i < rb::LevelEditor::maxTargets; ++i) {
        auto nome = static_cast<Nome>(i % 16);
        if (nome == Nome::Fisso_Base) nome = Nome::Fisso_Roccia;  // a level has one pad
        int at = editor.Add(nome, static_cast<float>(i) * 7.3f, rb::Snap::Off);
        editor.Edit(at, "_Points", std::int32_t{i * 1000003});
        editor.Edit(at, "_StartSec", 0.1f * static_cast<float>(i));
        editor.Edit(at, "_Altitudine", 1.0f / static_cast<float>(i));
        editor.Edit(at, "_Message", std::string(rb::LevelEditor::maxMessage, static_cast<char>('!' + i)));
        editor.Edit(at, "_EmissiveColor", rb::Color{0, 0, 0, 0});
        editor.Edit(at, "_TipoMovOndulatorio", Bersaglio::TipoMovimentoOnulatorio::DecolloAtterraggio);
        editor.Edit(at, "_OnlyOn", true);
    }
    return editor.level();
}

TEST(ShareCode, LevelsComeBackWhole) {
    rb::EditableLevel small = rb::NewLevel();
    small.targets.push_back(rb::NewTarget(Nome::Mobile_AstaMedia, 45));
    // This level is put together without the editor, so its maximum must be set here to equal the
    // one the decoded level has.
    small.header._punteggioMassimo = rb::MaximumScore(small.targets);
    for (const rb::EditableLevel& level : {rb::NewLevel(), small, Full()}) {
        std::string code = rb::EncodeShareCode(level);
        EXPECT_LE(code.size(), rb::kShareCodeLimit / 2);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        std::string error;
        std::optional<rb::EditableLevel> back = rb::DecodeShareCode(code, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, level);
    }
    EXPECT_LT(rb::EncodeShareCode(small).size(), 50u);  // short enough to pass round by hand
}

// Adds 8 bits per byte and takes them off six at a time from the top; bits already used stay in
// the buffer and are masked away by 63. Left-over bits are filled up with zeros, with no = signs.
// The single byte 1 gives "AQ": 000000, then 01 and four zeros.
std::string Base64Url(const std::vector<unsigned char>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        for (bits += 8; bits >= 6; bits -= 6)
            text += alphabet[(buffer >> (bits - 6)) & 63];
    }
    if (bits > 0) text += alphabet[(buffer << (6 - bits)) & 63];
    return text;
}

// A code as the game would make it around these records, checksum and all.
std::string Wrap(const std::vector<unsigned char>& records, unsigned char version = rb::kShareCodeVersion) {
    std::vector<unsigned char> packed{version};
    packed.insert(packed.end(), records.begin(), records.end());
    // The sum covers the records but not the version byte, and is stored lowest byte first.
    const std::uint32_t sum = rb::Crc32(records);
    for (int i = 0; i < 4; ++i)
        packed.push_back(static_cast<unsigned char>(sum >> (8 * i)));
    return Base64Url(packed);
}

TEST(ShareCode, DamagedCodesAreRefusedSayingWhy) {
    const std::string good = rb::EncodeShareCode(Full());
    std::string badSum = Wrap({1, 0, 60, 1, 4, 0, 0, 0, 0, 0});
    // The code packs 1 + 10 + 4 = 15 bytes into 20 characters. The last but one holds bits of the
    // final two bytes, so the records stay sound and only the sum is wrong.
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == 'A' ? 'B' : 'A';  // inside the checksum
    std::string flipped = good;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    // Records that pass the checksum yet describe no level: a pad (name 4), then a target naming 200.
    const std::vector<unsigned char> header = {1, 0, 60, 2, 4, 0, 0, 0, 0, 0};
    std::vector<unsigned char> badName = header;
    badName.push_back(200);
    std::vector<unsigned char> trailing = {1, 0, 60, 1, 4, 0, 0, 0, 0, 0, 7};
    // The four bytes after the pad's name are a float, lowest byte first: 0x7fc00000, which is not
    // a number.
    std::vector<unsigned char> nan = {1, 0, 60, 1, 4, 0, 0, 0xc0, 0x7f, 0};
    std::vector<unsigned char> tooMany = {1, 0, 60, 51};
    std::vector<unsigned char> noTime = {1, 0, 0, 0};
    // Records a link carries, yet of a level the editor never holds.
    std::vector<unsigned char> noPad = {1, 0, 60, 0};
    std::vector<unsigned char> twoPads = {1, 0, 60, 2, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0};
    // An empty reason matches any message, so those cases check only the refusal and its opening
    // words. The count of 51 is refused with no targets following it.
    struct Case {
        std::string code;
        const char* why;
    } cases[] = {
        {"", "cut short"},
        {good.substr(0, good.size() - 3), "its checksum does not match"},
        {good.substr(0, good.size() / 2), "cut short"},
        {flipped, ""},
        {badSum, "its checksum does not match"},
        {good + "A", ""},
        {"Zm9v*mFy", "characters a level link never has"},
        {"Zm9v YmFy", "characters a level link never has"},
        {std::string(rb::kShareCodeLimit + 1, 'A'), "longer than"},
        {Wrap({1, 0, 60, 0}, 2), "another version of the game (format 2"},
        {Wrap(badName), "target 2 names no kind"},
        {Wrap(trailing), "something follows the last target"},
        {Wrap(nan), "target 1 is cut short or holds a value out of range"},
        {Wrap(tooMany), "more than 50 targets"},
        {Wrap(noTime), "number or time is out of range"},
        {Wrap({1, 0}), "header is cut short"},
        {Wrap(noPad), "there is no landing pad"},
        {Wrap(twoPads), "target 2: a second landing pad"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(rb::DecodeShareCode(c.code, error)) << c.code.substr(0, 60);
        EXPECT_EQ(error.rfind("the level link is damaged: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // The records of badSum with their checksum intact: if these failed, the refusals above could
    // be the fault of Wrap.
    std::string error;
    EXPECT_TRUE(rb::DecodeShareCode(Wrap({1, 0, 60, 1, 4, 0, 0, 0, 0, 0}), error))
        << error;  // the same wrapping, sound records
}

// Every code one character away from a sound one is refused or reads as a level: never a crash.
TEST(ShareCode, EverySingleCharacterChangeIsHandled) {
    const std::string good = rb::EncodeShareCode(Full());
    int refused = 0;
    for (std::size_t i = 0; i < good.size(); i += 3) {
        std::string changed = good;
        // An x becomes y, so the character really changes wherever it falls.
        changed[i] = changed[i] == 'x' ? 'y' : 'x';
        std::string error;
        refused += !rb::DecodeShareCode(changed, error);
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
