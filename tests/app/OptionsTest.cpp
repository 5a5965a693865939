/*
 * Checks how command-line words become options, by handing ParseArguments a list of words and
 * reading what it returns. Good input must give options with the expected values; bad input must
 * give none and exit code 2. The tests cover screenshots, the screen and its insets, the display
 * rate, and replay codes with the ghost track that needs one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Script/InputLog.h"
#include "Script/Replay.h"
#include "app/Options.h"
#include "tests/app/ParseArguments.h"

namespace {

// The first picture has no `--size` and must not pick up the second's. The second puts `--size`
// before `--at`, so the two may come in either order.
TEST(ScreenshotOptions, EachScreenshotTakesTheTimeAndSizeWrittenAfterIt) {
    const ParsedArguments parsed =
        ParseArguments({"--screenshot", "start.png", "--at", "0", "--screenshot", "wide.png", "--size",
                        "2400x1080", "--at", "3.5", "--stats"});
    // An ASSERT, because the lines below dereference the optional and must not run when it is
    // empty.
    ASSERT_TRUE(parsed.options);
    const std::vector<ScreenshotRequest>& shots = parsed.options->screenshots;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].path, "start.png");
    EXPECT_EQ(shots[0].at, 0);
    EXPECT_EQ(shots[0].width, 0) << "the screen's size";
    EXPECT_EQ(shots[0].height, 0);
    EXPECT_EQ(shots[1].path, "wide.png");
    EXPECT_FLOAT_EQ(shots[1].at, 3.5f);
    EXPECT_EQ(shots[1].width, 2400);
    EXPECT_EQ(shots[1].height, 1080);
    EXPECT_TRUE(parsed.options->stats);
    EXPECT_TRUE(parsed.options->headless) << "screenshots are always taken offscreen";

    // Parsed without a screenshot, to show that it was the screenshots and not `--stats` that made
    // the first run headless.
    const ParsedArguments plain = ParseArguments({"--stats"});
    ASSERT_TRUE(plain.options);
    EXPECT_FALSE(plain.options->headless) << "--stats alone keeps the window";
}

TEST(ScreenOptions, TheScreenAndItsInsetsAreReadWithDefaultsOfA720pScreen) {
    const ParsedArguments plain = ParseArguments({});
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->screen, (ScreenShape{1280, 720, 0, 0, 0, 0}));
    // Insets may have fractions, as 44.5 shows, and follow the width and height in ScreenShape in
    // the order they are written.
    const ParsedArguments parsed = ParseArguments({"--screen", "1024x768", "--insets", "44,0,44.5,21"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->screen, (ScreenShape{1024, 768, 44, 0, 44.5f, 21}));
}

TEST(ScreenshotOptions, MisplacedOrMalformedPartsAreRefused) {
    // Besides wrong shapes, the rows cover order and range. `--size` and `--at` need a screenshot
    // before them, and each screenshot needs its own `--at`, whether it is the first or the last.
    // "nan" has its own rows because it compares false with any bound, so a plain range check can
    // let it through.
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
        {"--screen", "1024"},
        {"--screen", "0x768"},
        {"--insets", "1,2,3"},
        {"--insets", "1,2,3,4,5"},
        {"--insets", "1,-2,3,4"},
        {"--insets", "1,2,,4"},
        {"--insets", "1,2,3,nan"},
    };
    for (const std::vector<std::string>& words : refused) {
        // The words are joined for the failure message, which would otherwise not tell which row
        // failed.
        std::string line;
        for (const std::string& word : words)
            line += word + " ";
        const ParsedArguments parsed = ParseArguments(words);
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_EQ(parsed.exitCode, 2) << line;
    }
}

}  // namespace

namespace {

// A single rate becomes a range with equal ends. The limits 1 and 1000 are included, while 0 and
// 1001 fall just outside. "20-+200" is listed because common number parsers accept a leading plus
// sign.
TEST(DisplayRateOption, ReadsOneRateOrARangeAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<DisplayRate> expected;
    } cases[] = {
        {"144", DisplayRate{144, 144}},
        {"20-200", DisplayRate{20, 200}},
        {"1-1000", DisplayRate{1, 1000}},
        {"0", std::nullopt},
        {"1001", std::nullopt},
        {"200-20", std::nullopt},
        {"60-", std::nullopt},
        {"-60", std::nullopt},
        {"60.5", std::nullopt},
        {"20-+200", std::nullopt},
        {"fast", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--fps \"") + c.text + "\"");
        const ParsedArguments parsed = ParseArguments({"--fps", c.text});
        if (!c.expected) {
            EXPECT_FALSE(parsed.options);
            EXPECT_EQ(parsed.exitCode, 2);
            // Moves on before `*c.expected` is read, which is empty for the refused rows.
            continue;
        }
        ASSERT_TRUE(parsed.options);
        EXPECT_EQ(parsed.options->displayRate, *c.expected);
    }
    const ParsedArguments plain = ParseArguments({});
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->displayRate, (DisplayRate{60, 60}));
}

// A long flight's code is longer than a file's name may be, and is still read as the code it is.
TEST(ReplayOption, ACodeLongerThanAFileNameIsReadAsACodeAndAGhostTrackNeedsOne) {
    // Holds of 0.3 seconds every 0.7 seconds up to second 90, about 128 of them, make the code
    // long.
    Replay replay{.level = 3, .levelHash = 0x12345678, .seed = 7};
    for (float second = 1; second < 90; second += 0.7f)
        AddHold(replay.inputs, second, second + 0.3f);
    const std::string code = EncodeReplay(replay);
    // 255 is the usual limit for a file name; with a shorter code the test would pass without
    // trying the long case.
    ASSERT_GT(code.size(), 255u);
    const ParsedArguments parsed = ParseArguments({"--replay", code});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->replay, replay);
    // With its last four characters cut off, the code must be refused rather than flown in part.
    EXPECT_EQ(ParseArguments({"--replay", code.substr(0, code.size() - 4)}).exitCode, 2);

    // A ghost's track is flown headless, and only from a replay.
    const ParsedArguments track = ParseArguments({"--ghost-track", "--replay", code});
    ASSERT_TRUE(track.options);
    EXPECT_TRUE(track.options->ghostTrack && track.options->headless);
    EXPECT_EQ(ParseArguments({"--ghost-track"}).exitCode, 2);
}

}  // namespace
