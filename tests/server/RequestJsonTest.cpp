/*
 * Checks that the request reader takes a flat JSON object holding just the members asked for, each
 * of its expected kind, and refuses other texts with a telling reason. One table of member names
 * and kinds serves both tests: the first reads values back out, the second matches a fragment of
 * the reason, so the rest of the wording may change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/RequestJson.h"

namespace {

using rb::server::JsonKind;
using rb::server::ReadRequest;

const std::map<std::string, JsonKind> kFlight = {{"replay", JsonKind::String}, {"points", JsonKind::Integer}};

TEST(RequestJson, AnObjectOfTheMembersAskedForIsRead) {
    std::string why;
    const auto body = ReadRequest(" {\"points\" : -30,\n\"replay\":\"a\\\"b\\u00e9\\n\"} ", kFlight, why);
    ASSERT_TRUE(body) << why;
    EXPECT_EQ(body->Integer("points"), -30);
    EXPECT_EQ(body->Text("replay"), "a\"b\xc3\xa9\n");
}

TEST(RequestJson, AnythingElseIsRefusedWithItsReason) {
    // Each text breaks one rule. The control character case is no raw string, because the tab must
    // reach the reader as a real tab byte and not as an escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "does not begin with {"},
        {"[]", "does not begin with {"},
        {R"({"replay":"a","points":1} x)", "something follows"},
        {R"({"replay":"a","points":1,})", "a string or a member's name"},
        {R"({"replay":"a" "points":1})", "separated by ,"},
        {R"({"replay":"a","points":01})", "leading zero"},
        {R"({"replay":"a","points":1e3})", "not an integer"},
        {R"({"replay":"a","points":1234567890123456})", "too large"},
        {R"({"replay":"a","points":true})", "neither a string nor an integer"},
        {R"({"replay":{"x":1},"points":1})", "neither a string nor an integer"},
        {"{\"replay\":\"a\tb\",\"points\":1}", "control character"},
        {R"({"replay":"\q","points":1})", "unknown escape"},
        {R"({"replay":"\ud800","points":1})", "lone surrogate"},
        {R"({"replay":"a)", "not closed"},
        {R"({"replay":"a","points":1,"replay":"b"})", "comes twice"},
        {R"({"replay":"a"})", "lacks the member \"points\""},
        {R"({"replay":1,"points":1})", "\"replay\" is not a string"},
        {R"({"replay":"a","points":1,"name":"x"})", "does not take"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(ReadRequest(text, kFlight, why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
    }
}

}  // namespace
