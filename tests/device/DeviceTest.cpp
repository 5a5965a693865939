/*
 * Checks seeded random draws, the two-letter system language, the quit flag and the spacing of
 * level links. The generator, the language override, the environment and the quit flag belong to
 * the whole process, so what one test leaves behind the next one meets. The random tests therefore
 * seed first, and the locale test clears the override and puts the variables back.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // The values are fixed (PCG32's, platform/math/Pcg32.h): a change here changes every seeded run.
    rb::Random::Seed(2024);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(rb::Random::Range(0, 100));
    // Integer draws, Value and the float Range take from one stream, so the next two checks hold
    // only after exactly these eight draws.
    EXPECT_EQ(draws, (std::vector<int>{15, 27, 61, 44, 36, 43, 59, 92}));
    EXPECT_EQ(rb::Random::Value(), 0x1.410028p-4f);
    EXPECT_EQ(rb::Random::Range(-2.0f, 2.0f), 0x1.caf68cp+0f);

    rb::Random::Seed(2024);
    EXPECT_EQ(rb::Random::Range(0, 100), draws[0]);
}

TEST(Random, RangesStayInsideTheirBoundsAndReachBothEnds) {
    // The fixed seed makes the 2000 rounds repeat on each run, so reaching both ends is not left
    // to chance.
    rb::Random::Seed(7);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int value = rb::Random::Range(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 3);
        sawMin |= value == -3;
        // Integers exclude the upper bound, so 2 is the largest draw; floats may equal theirs.
        sawMax |= value == 2;
        float real = rb::Random::Range(0.5f, 0.75f);
        ASSERT_GE(real, 0.5f);
        ASSERT_LE(real, 0.75f);
        float unit = rb::Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);

    EXPECT_EQ(rb::Random::Range(5, 5), 5);
    EXPECT_EQ(rb::Random::Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        // The span, 4294967295, does not fit in an int, so Range cannot work it out in one.
        int wide = rb::Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_EQ(rb::Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(rb::Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(SystemLanguage, OverrideIsUpperCaseAndClearsBackToTheSystem) {
    rb::SetSystemLanguage("it");
    EXPECT_EQ(rb::SystemLanguage(), "IT");
    rb::SetSystemLanguage("");
    std::string system = rb::SystemLanguage();
    ASSERT_EQ(system.size(), 2u);
    EXPECT_TRUE(system[0] >= 'A' && system[0] <= 'Z' && system[1] >= 'A' && system[1] <= 'Z') << system;
}

// The desktop's language is LANG's, else the first of LANGUAGE's; English where the locale names none.
TEST(SystemLanguage, ComesFromTheLocaleVariables) {
    // Copies the value, since a later setenv may invalidate getenv's pointer; nullopt keeps an
    // unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> lang = saved("LANG"), language = saved("LANGUAGE");
    struct Case {
        std::optional<std::string> lang, language;
        std::string expected;
    };
    // An empty LANG counts as unset and gives way to LANGUAGE, but C.UTF-8 does not: with LANGUAGE
    // "de" the answer is still EN.
    const Case cases[] = {
        {"fr_FR.UTF-8", "de:en", "FR"},  {"it", std::nullopt, "IT"},    {"es.UTF-8", std::nullopt, "ES"},
        {"pt@euro", std::nullopt, "PT"}, {std::nullopt, "de:en", "DE"}, {"", "nl", "NL"},
        {"C.UTF-8", "de", "EN"},         {"POSIX", std::nullopt, "EN"}, {std::nullopt, std::nullopt, "EN"},
    };
    rb::SetSystemLanguage("");
    for (const Case& c : cases) {
        SCOPED_TRACE("LANG=" + c.lang.value_or("(unset)") + " LANGUAGE=" + c.language.value_or("(unset)"));
        c.lang ? ::setenv("LANG", c.lang->c_str(), 1) : ::unsetenv("LANG");
        c.language ? ::setenv("LANGUAGE", c.language->c_str(), 1) : ::unsetenv("LANGUAGE");
        EXPECT_EQ(rb::SystemLanguage(), c.expected);
    }
    lang ? ::setenv("LANG", lang->c_str(), 1) : ::unsetenv("LANG");
    language ? ::setenv("LANGUAGE", language->c_str(), 1) : ::unsetenv("LANGUAGE");
}

TEST(Quit, RequestIsSeenByTheLoop) {
    // Holds only while nothing earlier in the process has asked to quit.
    EXPECT_FALSE(rb::QuitRequested());
    rb::RequestQuit();
    EXPECT_TRUE(rb::QuitRequested());
}

// Blocks of four after the link's last '=', so that a run of "A" can be counted; the rest as it is.
TEST(Device, ALinkReadsInBlocksOfFour) {
    // Thirteen characters split as 4+4+4+1, and a full last block gets no trailing space. In the
    // link with "?a=b" the count starts after "#level=".
    const std::pair<const char*, const char*> cases[] = {
        {"#level=AQEoWgQEAAAAA", "#level=AQEo WgQE AAAA A"},
        {"#level=AQEo", "#level=AQEo"},
        {"#level=", "#level="},
        {"https://x.example/?a=b#level=AQEoWg", "https://x.example/?a=b#level=AQEo Wg"},
        {"AQEoWgQE", "AQEo WgQE"},
    };
    for (const auto& [link, readable] : cases)
        EXPECT_EQ(rb::ReadableLink(link), readable) << link;
}

}  // namespace
