/*
 * Reads a request's body in two stages. Reader walks the text once with the index at_, which moves
 * past what has been consumed, and builds a map from names to strings or integers; ReadRequest
 * then holds that map against the names and kinds the request expects. The first failure ends the
 * reading and puts its reason in `why`, which a success leaves untouched. After a success
 * RequestBody's accessors can be called for the expected names, by their kinds, without throwing.
 */
#include "server/RequestJson.h"

namespace rb::server {
namespace {

// Fifteen digits reach 999999999999999, well inside 64 bits, so std::stoll in Integer cannot
// overflow.
constexpr int kLongestInteger = 15;

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // An empty object skips the loop and gives an empty map. After a comma another member must
    // follow, so {"a":1,} fails in String, which finds } where a quote is due.
    std::optional<std::map<std::string, RequestBody::Value>> Object(std::string& why) {
        std::map<std::string, RequestBody::Value> members;
        Space();
        if (!Take('{')) return Fail(why, "it does not begin with {");
        Space();
        if (!Take('}')) {
            for (;;) {
                Space();
                std::string name;
                if (!String(name, why)) return std::nullopt;
                Space();
                if (!Take(':')) return Fail(why, "a member's name is not followed by :");
                Space();
                RequestBody::Value value;
                if (Peek() == '"') {
                    std::string text;
                    if (!String(text, why)) return std::nullopt;
                    value = std::move(text);
                } else {
                    std::int64_t number = 0;
                    if (!Integer(number, why)) return std::nullopt;
                    value = number;
                }
                // emplace leaves the first member in place and reports false, which is how a
                // repeated name is noticed.
                if (!members.emplace(name, std::move(value)).second)
                    return Fail(why, "the member \"" + name + "\" comes twice");
                Space();
                if (Take('}')) break;
                if (!Take(',')) return Fail(why, "members are not separated by ,");
            }
        }
        Space();
        if (at_ != text_.size()) return Fail(why, "something follows the object");
        return members;
    }

  private:
    // Returning nullopt lets Object refuse in one statement; String and Integer drop it with the
    // comma operator and give false. The byte reported is where the index stands, often just past
    // the offending one.
    std::nullopt_t Fail(std::string& why, const std::string& reason) {
        why = "the body is not the JSON asked for: " + reason + " (at byte " + std::to_string(at_) + ")";
        return std::nullopt;
    }
    // The '\0' given at the end may also be a real byte of the text, so Take checks the index as
    // well.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c || at_ >= text_.size()) return false;
        ++at_;
        return true;
    }
    void Space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Appends the decoded characters to `out`, so callers pass it empty. On failure `out` may hold
    // part of the string.
    bool String(std::string& out, std::string& why) {
        if (!Take('"')) return Fail(why, "a string or a member's name was expected"), false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail(why, "a string holds a control character"), false;
            if (c != '\\') {
                out += c;
                continue;
            }
            // At the end of the text this is '\0', which matches no case, so a body cut off after
            // a backslash is refused by the default.
            const char escaped = Peek();
            ++at_;
            switch (escaped) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const char h = Peek();
                        ++at_;
                        const int digit = h >= '0' && h <= '9'   ? h - '0'
                                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                                 : -1;
                        if (digit < 0) return Fail(why, "a \\u escape is not four hexadecimal digits"), false;
                        code = code * 16 + static_cast<unsigned>(digit);
                    }
                    if (code >= 0xD800 && code <= 0xDFFF)
                        return Fail(why, "a string holds a lone surrogate"), false;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default:
                    return Fail(why, "a string holds an unknown escape"), false;
            }
        }
        return Fail(why, "a string is not closed"), false;
    }

    bool Integer(std::int64_t& out, std::string& why) {
        // The sign is taken first, so a lone - has no digits and is refused, and the limit on
        // length does not count it.
        const bool negative = Take('-');
        const std::size_t first = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        const std::size_t digits = at_ - first;
        if (digits == 0) return Fail(why, "a value is neither a string nor an integer"), false;
        // 0 passes and 07 does not, as in JSON's own grammar.
        if (digits > 1 && text_[first] == '0') return Fail(why, "an integer has a leading zero"), false;
        if (digits > kLongestInteger) return Fail(why, "an integer is too large"), false;
        // Reading 1.5 or 1e3 stops after the 1. Without this test Object would refuse it too, but
        // for a missing comma.
        if (Peek() == '.' || Peek() == 'e' || Peek() == 'E')
            return Fail(why, "a number is not an integer"), false;
        out = std::stoll(std::string(text_.substr(first, digits)));
        if (negative) out = -out;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<RequestBody> ReadRequest(std::string_view text, const std::map<std::string, JsonKind>& expected,
                                       std::string& why) {
    std::optional<std::map<std::string, RequestBody::Value>> members = Reader(text).Object(why);
    if (!members) return std::nullopt;
    // Unknown names and wrong kinds are found here, absent ones in the loop below. The map is
    // sorted, so of several faulty members the one first in byte order is reported.
    for (const auto& [name, value] : *members) {
        const auto wanted = expected.find(name);
        if (wanted == expected.end()) {
            why = "the body has the member \"" + name + "\", which this request does not take";
            return std::nullopt;
        }
        const bool isText = std::holds_alternative<std::string>(value);
        // A value is a string or an integer, so this one comparison catches both mistakes: text
        // where an integer is expected and the reverse.
        if (isText != (wanted->second == JsonKind::String)) {
            why = "the member \"" + name + "\" is not " + (isText ? "an integer" : "a string");
            return std::nullopt;
        }
    }
    for (const auto& [name, kind] : expected)
        if (!members->contains(name)) {
            why = "the body lacks the member \"" + name + "\"";
            return std::nullopt;
        }
    return RequestBody(std::move(*members));
}

}  // namespace rb::server
