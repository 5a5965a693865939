/*
 * Checks picture lookup by path, without drawing anything. The first test asks for the pictures of
 * the build's resource folder by name and checks their size; the second damages copies of one
 * shipped picture and checks how they are refused. Both point the static TextResources at the
 * build's folder first and clear it at the end, since what they set there is shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Resources.h"
#include "platform/ui/draw/Pictures.h"

// Every picture the game asks for by path is made by the build, under that exact path.
TEST(BuiltPictures, EveryPathTheGameNamesIsThere) {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    const char* const paths[] = {
        "Sprite/btn_run",     "Sprite/btn_run_cloche", "Sprite/btn_pause",
        "Sprite/btn_audio",   "Sprite/btn_cam_m",      "Sprite/btn_cam_p",
        "Sprite/btn_cam_l",   "Sprite/btn_cam_x",      "sprite/pilota_ok",
        "sprite/pilota_ko",   "sprite/pilota_wait",    "sprite/medaglia",
        "sprite/star",        "sprite/star_empty",     "sprite/lock",
        "Sprite/btn_level_0", "Sprite/btn_level_1",    "Sprite/btn_level_2",
        "Sprite/btn_level_3", "Sprite/btn_level_lock", "sprite/clessidra_0",
        "sprite/clessidra_1", "sprite/clessidra_2",    "sprite/clessidra_3",
        "sprite/ring",        "Sprite/logo",           "icon",
        "Sprite/star",        "Sprite/lock",
    };
    std::vector<std::string> all(std::begin(paths), std::end(paths));
    // Numbers are padded to two digits: 7 gives "Sprite/guide_07" and 13 gives "Sprite/guide_13".
    for (int guide = 0; guide <= 13; ++guide)
        all.push_back((guide < 10 ? "Sprite/guide_0" : "Sprite/guide_") + std::to_string(guide));
    rb::Pictures pictures;
    for (const std::string& path : all) {
        const rb::Pictures::Entry* picture = pictures.Find(path);
        // Has to be an ASSERT, because the next line reads through the pointer.
        ASSERT_NE(picture, nullptr) << path;
        EXPECT_GE(picture->width, 128) << path << ": sharp on a phone's screen";
    }
    // The list holds this picture under "Sprite/", so only the case of one letter differs, and the
    // lookup must fail even so.
    EXPECT_EQ(pictures.Find("sprite/btn_pause"), nullptr) << "paths are told apart by case";
    rb::TextResources::Clear();
}

namespace {

// The CRC-32 that PNG chunks carry, worked out bit by bit over the bytes from `from` up to but not
// including `to`.
std::uint32_t Crc32(const std::string& bytes, std::size_t from, std::size_t to) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < to; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, which must already exist. 60000 is 0xEA60 and becomes 00 00 EA
// 60.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

// Each damaged copy of a shipped picture: no picture, one message naming the file however often it is
// asked for, and the others still load.
TEST(Pictures, EmptyTruncatedDamagedAndOversizedFilesAreRefusedOnceByName) {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    const std::optional<std::string> shipped = rb::TextResources::LoadBytes("pictures/sprite/lock.png");
    ASSERT_TRUE(shipped);
    const std::string& whole = *shipped;
    std::string flipped = whole;
    // Inverting changes every one of the eight bytes, whatever it held.
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 8; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    // A header claiming 60000 x 60000 pixels, with a checksum that agrees: only the size limit stops it.
    std::string huge = whole;
    PutBigEndian(huge, 16, 60000);
    PutBigEndian(huge, 20, 60000);
    // In a PNG the first chunk's type starts at byte 12, its width at 16, its height at 20 and its
    // checksum at 29. The checksum covers type and data, so it has to be computed after both sizes
    // are written.
    PutBigEndian(huge, 29, Crc32(huge, 12, 29));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PNG", "\x89PNG but nothing more"},
        {"truncated in its middle", whole.substr(0, whole.size() / 2)},
        {"cut inside its last image data", whole.substr(0, whole.size() - 20)},
        {"with bytes flipped", flipped},
        {"oversized", huge},
    };
    for (const auto& c : cases) {
        rb::TextResources::Put("pictures/fixture.png", c.bytes);
        // A fresh object for each case, so that a refusal remembered from the previous case cannot
        // hide this one's message.
        rb::Pictures pictures;
        testing::internal::CaptureStderr();
        EXPECT_EQ(pictures.Find("fixture"), nullptr) << c.what;
        EXPECT_EQ(pictures.Find("fixture"), nullptr) << c.what;
        const std::string messages = testing::internal::GetCapturedStderr();
        const auto first = messages.find("pictures/fixture.png");
        EXPECT_NE(first, std::string::npos) << c.what << ": " << messages;
        // Searching on from just past the first match finds a second message, which would mean the
        // second Find reported the file again.
        EXPECT_EQ(messages.find("pictures/fixture.png", first + 1), std::string::npos)
            << c.what << ": " << messages;
        EXPECT_NE(pictures.Find("sprite/lock"), nullptr) << c.what;
        // The one page is accounted for by the lock picture just loaded.
        EXPECT_TRUE(pictures.pages().size() == 1u) << c.what << ": nothing of the refused one was placed";
    }
    rb::TextResources::Clear();
}
