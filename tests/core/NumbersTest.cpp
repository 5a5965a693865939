/*
 * Pins the exact text that numbers are written as and which texts are read back as numbers. One
 * table of checks runs twice, in the C locale and in a comma locale, so a dependence on the locale
 * shows as a failure of the second run alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/Numbers.h"
#include "tests/harness/CommaLocale.h"

namespace {

// The same table holds in the C locale and in one that writes "0,5": files and traces never change
// with the player's system.
void ExpectLocaleIndependentNumbers() {
    EXPECT_EQ(rb::FormatReal(1.0 / 30), "0.0333333");
    EXPECT_EQ(rb::FormatReal(-2.5), "-2.5");
    EXPECT_EQ(rb::FormatReal(1e-7), "1e-07");
    EXPECT_EQ(rb::FormatReal(0.1f, 9), "0.100000001");
    EXPECT_EQ(rb::FormatFixed(2.71828, 2), "2.72");
    // The double nearest 0.05 lies slightly above it, so one decimal rounds away from zero.
    EXPECT_EQ(rb::FormatFixed(-0.05, 1), "-0.1");
    EXPECT_EQ(rb::FormatFixed(3, 0), "3");
    // 301 digits, the point and one decimal.
    EXPECT_EQ(rb::FormatFixed(1e300, 1).size(), 303u);

    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // An empty value means the text is refused. Overflow (1e39) is refused, while underflow
    // (1e-50) gives 0.
    const Case cases[] = {
        {"2.78", 2.78f}, {"-0.5", -0.5f}, {"1e3", 1000.0f}, {"0x1p-2", 0.25f}, {"7", 7.0f},
        {"2,78", {}},    {"", {}},        {" 1", {}},       {"1 ", {}},        {"1.5s", {}},
        {"1e39", {}},    {".", {}},       {"-", {}},        {"1e-50", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rb::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(rb::ParseFloat("inf").value_or(0)));

    float from = -1;
    // Returns how many characters the number took. The minus after 1.28 ends it, but the one
    // inside 1e-3 belongs to the exponent; 0 means no number, and the output is left alone.
    EXPECT_EQ(rb::ReadFloat("1.28-2.78", from), 4u);
    EXPECT_EQ(from, 1.28f);
    EXPECT_EQ(rb::ReadFloat("1e-3-2", from), 4u);
    EXPECT_EQ(from, 1e-3f);
    from = -1;
    EXPECT_EQ(rb::ReadFloat(",5", from), 0u);
    EXPECT_EQ(rb::ReadFloat("1e40-2", from), 0u) << "overflow";
    EXPECT_EQ(from, -1);
}

TEST(Numbers, WholeNumbersAreTheWholeTextInDecimal) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    // The largest long long is read; one more overflows and is refused.
    const Case cases[] = {
        {"12", 12},
        {"-12", -12},
        {"0", 0},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807},
        {"+12", {}},
        {"12.0", {}},
        {"1e3", {}},
        {" 12", {}},
        {"12 ", {}},
        {"0x10", {}},
        {"", {}},
        {"-", {}},
        {"9223372036854775808", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rb::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, FormatAndParseWithAPointInTheCLocale) {
    ExpectLocaleIndependentNumbers();
}

TEST(Numbers, FormatAndParseWithAPointUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << CommaLocale::kMissing;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is in force for the C library";
    ExpectLocaleIndependentNumbers();
}

}  // namespace
