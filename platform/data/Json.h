#pragma once

// JSON text written member by member: strings escaped whole (quotes, backslashes and every control
// character), numbers as printf's "%.6g" in the C locale, or with fixed decimals where a report wants
// them.
//
//   std::string line = rb::JsonObject().Add("event", "points").Add("time", 3.2).Add("open", true).Text();
//   // {"event":"points","time":3.2,"open":true}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

// The text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

class JsonObject {
  public:
    JsonObject& Add(std::string_view name, std::string_view text);
    JsonObject& Add(std::string_view name, const char* text) { return Add(name, std::string_view(text)); }
    JsonObject& Add(std::string_view name, const std::string& text) {
        return Add(name, std::string_view(text));
    }
    JsonObject& Add(std::string_view name, bool value);
    JsonObject& Add(std::string_view name, std::int64_t value);
    JsonObject& Add(std::string_view name, std::int32_t value) { return Add(name, std::int64_t{value}); }
    // Six significant digits; null when the value is not finite.
    JsonObject& Add(std::string_view name, double value);
    JsonObject& AddFixed(std::string_view name, double value, int decimals);
    JsonObject& AddNull(std::string_view name);
    JsonObject& Add(std::string_view name, const std::vector<std::string>& texts);
    JsonObject& Add(std::string_view name, const std::vector<JsonObject>& objects);
    JsonObject& Add(std::string_view name, const JsonObject& object) { return Member(name, object.Text()); }

    // "{...}"
    std::string Text() const { return "{" + members_ + "}"; }

  private:
    JsonObject& Member(std::string_view name, std::string_view json);

    std::string members_;
};

}  // namespace rb
