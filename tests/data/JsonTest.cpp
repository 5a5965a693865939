/*
 * Checks the exact text of JSON strings and objects, byte for byte. Objects are built by chained
 * calls whose order is the order of the members, and Text gives the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace {

TEST(Json, StringsEscapeQuotesBackslashesAndEveryControlCharacter) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\levels", R"("C:\\levels")"},
        {"a\tb", R"("a\u0009b")"},
        {"line\nnext\r", R"("line\u000anext\u000d")"},
        {std::string("nul\0bell\a\x1f", 10), R"("nul\u0000bell\u0007\u001f")"},
        {"caf\xc3\xa9 \x7f", "\"caf\xc3\xa9 \x7f\""},  // UTF-8 and DEL stand as they are
    };
    for (const auto& c : cases)
        EXPECT_EQ(rb::JsonString(c.text), c.json) << c.json;
}

TEST(Json, AnObjectWritesItsMembersInOrder) {
    std::vector<rb::JsonObject> levels(2);
    levels[0].Add("level", 1).Add("open", true);
    levels[1].Add("level", 2).Add("open", false);
    // Infinity and NaN have no JSON form and are written as null. Add gives 1/60 as 0.0166667, six
    // significant digits, while AddFixed with 2 decimals gives 3.14. A member name is escaped like
    // a value, and 1 << 40 needs a 64-bit integer to stay whole.
    const std::string text = rb::JsonObject()
                                 .Add("event", "panel")
                                 .Add("time", 1.0 / 60)
                                 .Add("stars", 2.5f)
                                 .Add("big", std::int64_t{1} << 40)
                                 .Add("infinite", std::numeric_limits<double>::infinity())
                                 .AddFixed("left", 3.14159, 2)
                                 .AddFixed("nan", std::nan(""), 2)
                                 .AddNull("reproduced")
                                 .Add("errors", std::vector<std::string>{"a\ttab", "\"q\""})
                                 .Add("none", std::vector<std::string>{})
                                 .Add("levels", levels)
                                 .Add("na\"me", "")
                                 .Text();
    EXPECT_EQ(text, R"({"event":"panel","time":0.0166667,"stars":2.5,"big":1099511627776,"infinite":null,)"
                    R"("left":3.14,"nan":null,"reproduced":null,"errors":["a\u0009tab","\"q\""],"none":[],)"
                    R"("levels":[{"level":1,"open":true},{"level":2,"open":false}],"na\"me":""})");
    EXPECT_EQ(rb::JsonObject().Text(), "{}");
}

}  // namespace
