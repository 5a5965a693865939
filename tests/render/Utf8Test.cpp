/*
 * Decodes short strings to their end and compares the code points, where a malformed sequence must
 * give '?' without swallowing the character after it.
 */
#include "platform/render/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> Decode(std::string_view s) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < s.size();)
        codes.push_back(rb::NextCodepoint(s, i));
    return codes;
}

TEST(Utf8, DecodesWellFormedAndReplacesMalformedSequences) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> codes;
    };
    // C3 A9 gives 3 * 64 + 0x29 = 0xE9. The literal "\xE2" "A" is split because A is a hex digit
    // and would otherwise join the escape.
    const std::vector<Case> cases = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9!", {0xE9, '!'}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x9A\x81", {0x1F681}},
        {"stray continuation byte", "\x80x", {'?', 'x'}},
        {"lead byte cut short by the end", "a\xC3", {'a', '?'}},
        {"lead byte followed by ascii",
         "\xE2"
         "A",
         {'?', 'A'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text), c.codes) << c.what;
}

}  // namespace
