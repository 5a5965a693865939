#include "platform/render/TrueType.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/GlyphAtlas.h"

namespace {

std::vector<unsigned char> ReadFont() {
    std::ifstream file(rb::GlyphAtlas::DefaultFontPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TrueType, TruncatedFontsAreRefusedBeforeTheyAreRead) {
    const std::vector<unsigned char> font = ReadFont();
    if (font.empty()) GTEST_SKIP() << "no font at " << rb::GlyphAtlas::DefaultFontPath();
    EXPECT_TRUE(rb::TrueTypeTablesFit(font.data(), font.size()));
    for (std::size_t length : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{40},
                               font.size() / 2, font.size() * 3 / 4})
        EXPECT_FALSE(rb::TrueTypeTablesFit(font.data(), length)) << length << " bytes";

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("rb_truncated_font_" + std::to_string(::getpid()) + ".ttf"))
                                 .string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), 40);
    std::string error;
    rb::GlyphAtlas atlas(path, 48, &error);
    std::filesystem::remove(path);
    EXPECT_TRUE(atlas.empty());
    EXPECT_EQ(error, path + ": cannot read the font");
}

}  // namespace
