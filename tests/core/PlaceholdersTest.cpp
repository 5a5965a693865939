/*
 * Checks that numbered places in a text are filled by index, in whatever order and however often
 * they occur.
 */
#include "platform/core/Placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Placeholders, EachPlaceTakesItsValueInTheirOrder) {
    // Filled text is not scanned again, so a value of "{0}" stays as it is, and a place without a
    // value, {2} with one value given, is left standing.
    const struct {
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    } cases[] = {
        {"{0} of {1} points", {"25", "40"}, "25 of 40 points"},
        {"from {1} s on, {1} and {0}", {"a", "b"}, "from b s on, b and a"},
        {"{0}{0}", {"{0}"}, "{0}{0}"},
        {"{1} {0}", {"{1}", "x"}, "x x"},
        {"{0} and {2}", {"a"}, "a and {2}"},
        {"no places", {"a"}, "no places"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rb::FillPlaceholders(c.text, c.values), c.filled) << c.text;
    EXPECT_EQ(rb::FillPlaceholders("{0}, {1}", std::initializer_list<std::string_view>{"one", "two"}),
              "one, two");
}

}  // namespace
