#pragma once

// The requests' bodies: one JSON object whose members are strings or integers, read strictly (no
// nesting, fractions, duplicates or text after the object), and checked against the members a request
// takes.
//
//   std::string why;
//   auto body = ReadRequest(R"({"name":"Ada"})", {{"name", JsonKind::String}}, why);
//   if (!body) return Refuse(400, why);   // "the body is not JSON: ..."
//   std::string name = body->Text("name");

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rb::server {

enum class JsonKind { String, Integer };

class RequestBody {
  public:
    using Value = std::variant<std::int64_t, std::string>;
    explicit RequestBody(std::map<std::string, Value> members) : members_(std::move(members)) {}
    const std::string& Text(const std::string& name) const {
        return std::get<std::string>(members_.at(name));
    }
    std::int64_t Integer(const std::string& name) const { return std::get<std::int64_t>(members_.at(name)); }

  private:
    std::map<std::string, Value> members_;
};

// Every member of `expected` must be there, of its kind, and no other.
std::optional<RequestBody> ReadRequest(std::string_view text, const std::map<std::string, JsonKind>& expected,
                                       std::string& why);

}  // namespace rb::server
