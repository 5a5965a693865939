/*
 * Checks how named assets are found and read: from memory first, then from a folder, by exact name
 * and then by extension. The store is static, so its folder and in-memory assets outlive a test;
 * the fixture points it at a temporary folder and restores it afterwards. Load tries extensions
 * and has a size limit, while LoadBytes takes the name as it is given.
 */
#include "platform/data/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class TextResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("rb_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "sub");
        // Has to be read before SetFolder replaces it, as the last test compares the initial
        // folder with the environment.
        previousFolder_ = rb::TextResources::Folder();
        rb::TextResources::SetFolder(folder_.string());
    }
    void TearDown() override {
        // In-memory assets win over files, so one left behind would hide another test's file.
        rb::TextResources::Clear();
        rb::TextResources::SetFolder(previousFolder_);
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::filesystem::path folder_;
    std::string previousFolder_;
};

TEST_F(TextResourcesTest, FindsExactNameThenXmlThenTxt) {
    Write("levels.xml", "<livelli/>");
    Write("levels.txt", "text");
    Write("notes.txt", "plain");
    Write("sub/guide", "exact");
    Write("sub/guide.xml", "<guide/>");

    auto levels = rb::TextResources::Load("levels");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->text, "<livelli/>");
    // An asset from disk is named by its full path, extension included, while one from memory
    // keeps the name it was put under.
    EXPECT_EQ(levels->name, (folder_ / "levels.xml").string());
    EXPECT_EQ(rb::TextResources::Load("notes")->text, "plain");
    EXPECT_EQ(rb::TextResources::Load("sub/guide")->text, "exact");
    EXPECT_FALSE(rb::TextResources::Load("missing"));
    // A folder with the asset's name is not an asset.
    EXPECT_FALSE(rb::TextResources::Load("sub"));
}

TEST_F(TextResourcesTest, InMemoryAssetsWinUntilCleared) {
    Write("levels.xml", "from disk");
    rb::TextResources::Put("levels", "from memory");
    EXPECT_EQ(rb::TextResources::Load("levels")->text, "from memory");
    EXPECT_EQ(rb::TextResources::Load("levels")->name, "levels");
    rb::TextResources::Clear();
    EXPECT_EQ(rb::TextResources::Load("levels")->text, "from disk");
}

TEST_F(TextResourcesTest, BytesAreReadWhole) {
    std::string bytes(100000, '\0');
    // Since 7 is odd, the products run through all 256 byte values, zero and line breaks included,
    // so a text-mode read or a stop at zero would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Write("sounds.wav", bytes);
    EXPECT_EQ(rb::TextResources::LoadBytes("sounds.wav"), bytes);
    // No extension is guessed for bytes: "sounds" does not find sounds.wav.
    EXPECT_FALSE(rb::TextResources::LoadBytes("sounds"));
}

// A text is read whole and parsed whole: one past the limit is refused before it is read, naming the file,
// and the next extension is not tried in its place.
TEST_F(TextResourcesTest, ATextLargerThanTheLimitIsRefusedNamingTheFile) {
    const std::size_t limit = rb::TextResources::kMaxTextBytes;
    // The limit itself is still accepted; one byte more is refused.
    Write("levels.xml", std::string(limit, 'a'));
    ASSERT_TRUE(rb::TextResources::Load("levels"));
    EXPECT_EQ(rb::TextResources::Load("levels")->text.size(), limit);

    Write("levels.xml", std::string(limit + 1, 'a'));
    // Would be found if the search went on after the refusal, hiding that the real file is too
    // large.
    Write("levels.txt", "small");
    rb::ResourceRefusal refusal;
    EXPECT_FALSE(rb::TextResources::Load("levels", &refusal));
    EXPECT_EQ(refusal.file, (folder_ / "levels.xml").string());
    EXPECT_NE(refusal.ToString().find("larger than the 8 MB"), std::string::npos) << refusal.ToString();

    // An empty file name in the refusal is how a caller tells "not found" from "found but
    // refused".
    rb::ResourceRefusal none;
    EXPECT_FALSE(rb::TextResources::Load("missing", &none));
    EXPECT_EQ(none.file, "") << "a missing file is no refusal";
}

TEST(TextResourcesDefaultFolder, ComesFromTheEnvironment) {
    const char* fromEnvironment = std::getenv("ROTORBIT_RESOURCES");
    if (!fromEnvironment) GTEST_SKIP() << "ROTORBIT_RESOURCES is not set";
    EXPECT_EQ(rb::TextResources::Folder(), fromEnvironment);
}

}  // namespace
