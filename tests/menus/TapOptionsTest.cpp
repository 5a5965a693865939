/*
 * Runs the command-line parser on word lists and checks how repeated --tap options become pairs of
 * path and second, and which spellings make the parser give no options. Both tests go through one
 * helper that builds the argument array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

std::optional<AppOptions> Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "rotorbit");
    std::vector<char*> argv;
    // The pointers are taken after the insert, which may move the strings, and stay valid because
    // words lives until the parser returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    int exitCode = -1;
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
}

TEST(TapOptions, EachTapKeepsItsPathAndSecondInOrder) {
    const auto options = Parse({"--tap", "Canvas/pnl_Menu/btn_play@5", "--tap", "Canvas/a@b/c@2.5", "--tap",
                                "Canvas/pnl_livelli/btn_left@0"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->taps, (std::vector<TapRequest>{{"Canvas/pnl_Menu/btn_play", 5},
                                                      {"Canvas/a@b/c", 2.5f},
                                                      {"Canvas/pnl_livelli/btn_left", 0}}));
    EXPECT_TRUE(options->headless) << "taps are a headless script";
    EXPECT_FALSE(Parse({})->headless);
}

TEST(TapOptions, MalformedTapsAreRefused) {
    for (const char* tap : {"Canvas/btn", "@3", "Canvas/btn@", "Canvas/btn@-1", "Canvas/btn@soon",
                            "Canvas/btn@1s", "Canvas/btn@nan", "Canvas/btn@inf", "Canvas/btn@1e30"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse({"--tap", tap})) << tap;
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
