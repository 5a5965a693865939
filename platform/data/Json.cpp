/*
 * Builds JSON text directly in members_, with no tree of values in memory. The Add functions turn
 * a value into JSON and pass it to Member, which writes the comma, the escaped name and the colon.
 * A name added twice appears twice.
 */
#include "platform/data/Json.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Numbers.h"

namespace rb {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            // Bytes from 0x80 up, such as those of UTF-8, pass unchanged; the cast in the test
            // above keeps a signed char from taking them for control characters.
            quoted += c;
        }
    }
    return quoted + "\"";
}

// `json` goes in as it stands, so it must already be valid JSON.
JsonObject& JsonObject::Member(std::string_view name, std::string_view json) {
    if (!members_.empty()) members_ += ',';
    members_ += JsonString(name);
    members_ += ':';
    members_ += json;
    return *this;
}

JsonObject& JsonObject::Add(std::string_view name, std::string_view text) {
    return Member(name, JsonString(text));
}

JsonObject& JsonObject::Add(std::string_view name, bool value) {
    return Member(name, value ? "true" : "false");
}

JsonObject& JsonObject::Add(std::string_view name, std::int64_t value) {
    return Member(name, std::to_string(value));
}

JsonObject& JsonObject::Add(std::string_view name, double value) {
    // JSON has no NaN or infinity.
    return Member(name, std::isfinite(value) ? FormatReal(value) : "null");
}

JsonObject& JsonObject::AddFixed(std::string_view name, double value, int decimals) {
    if (!std::isfinite(value)) return AddNull(name);
    return Member(name, FormatFixed(value, decimals));
}

JsonObject& JsonObject::AddNull(std::string_view name) {
    return Member(name, "null");
}

JsonObject& JsonObject::Add(std::string_view name, const std::vector<std::string>& texts) {
    // A size above 1 means an element already follows the bracket, so a comma is due; an empty
    // vector gives [].
    std::string list = "[";
    for (const std::string& text : texts)
        list += (list.size() > 1 ? "," : "") + JsonString(text);
    return Member(name, list + "]");
}

JsonObject& JsonObject::Add(std::string_view name, const std::vector<JsonObject>& objects) {
    std::string list = "[";
    for (const JsonObject& object : objects)
        list += (list.size() > 1 ? "," : "") + object.Text();
    return Member(name, list + "]");
}

}  // namespace rb
