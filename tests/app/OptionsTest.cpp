/*
 * Checks how the command line turns into screenshot requests, and which lines it refuses. Words go
 * through ParseArguments, which puts the program name in front and hands back the options, if
 * there are any, with the exit code. That code starts at -1, so a 2 seen here was set by the
 * parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/app/ParseArguments.h"

namespace {

TEST(ScreenshotOptions, EachScreenshotTakesTheTimeAndSizeWrittenAfterIt) {
    // The first screenshot leaves out its size and the second gives its size before its time, so
    // both the default and the free order of the two are covered.
    const ParsedArguments parsed =
        ParseArguments({"--screenshot", "start.png", "--at", "0", "--screenshot", "wide.png", "--size",
                        "2400x1080", "--at", "3.5", "--stats"});
    ASSERT_TRUE(parsed.options);
    const std::vector<ScreenshotRequest>& shots = parsed.options->screenshots;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].path, "start.png");
    EXPECT_EQ(shots[0].at, 0);
    EXPECT_EQ(shots[0].width, 1280);
    EXPECT_EQ(shots[0].height, 720);
    EXPECT_EQ(shots[1].path, "wide.png");
    EXPECT_FLOAT_EQ(shots[1].at, 3.5f);
    EXPECT_EQ(shots[1].width, 2400);
    EXPECT_EQ(shots[1].height, 1080);
    EXPECT_TRUE(parsed.options->stats);
    EXPECT_TRUE(parsed.options->headless) << "screenshots are always taken offscreen";

    const ParsedArguments plain = ParseArguments({"--stats"});
    ASSERT_TRUE(plain.options);
    EXPECT_FALSE(plain.options->headless) << "--stats alone keeps the window";
}

TEST(ScreenshotOptions, MisplacedOrMalformedPartsAreRefused) {
    // In turn: a time or size with no screenshot before it, a screenshot left without a time
    // (alone, or after a complete one), times that are negative, not numbers or far too large, and
    // sizes with a part missing, a part too many, a zero side or too wide a side.
    const std::vector<std::vector<std::string>> refused = {
        {"--at", "2"},
        {"--size", "640x360", "--screenshot", "a.png", "--at", "1"},
        {"--screenshot", "a.png"},
        {"--screenshot", "a.png", "--at", "1", "--screenshot", "b.png"},
        {"--screenshot", "a.png", "--at", "-1"},
        {"--screenshot", "a.png", "--at", "soon"},
        {"--screenshot", "a.png", "--at", "nan"},
        {"--screenshot", "a.png", "--at", "1e30"},
        {"--screenshot", "a.png", "--at", "1", "--size", "640"},
        {"--screenshot", "a.png", "--at", "1", "--size", "640x"},
        {"--screenshot", "a.png", "--at", "1", "--size", "640x360x2"},
        {"--screenshot", "a.png", "--at", "1", "--size", "0x360"},
        {"--screenshot", "a.png", "--at", "1", "--size", "9000x360"},
    };
    for (const std::vector<std::string>& words : refused) {
        // Joins the words back into one line, so a failure names the case it came from.
        std::string line;
        for (const std::string& word : words)
            line += word + " ";
        const ParsedArguments parsed = ParseArguments(words);
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_EQ(parsed.exitCode, 2) << line;
    }
}

}  // namespace
