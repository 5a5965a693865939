#pragma once

// Who a player is to the server: an id anyone may see and a secret token only the player's game holds.
// The store keeps the token's SHA-256, never the token; a request's token is hashed and the hashes are
// compared in constant time.
//
//   Credentials fresh = NewCredentials();              // 128-bit id, 128-bit token, from the kernel
//   store.AddPlayer({.id = fresh.id, .tokenHash = HashToken(fresh.token), ...});
//   if (TokenMatches(presented, player.tokenHash)) ...

#include <optional>
#include <string>
#include <string_view>

namespace rb::server {

struct Credentials {
    std::string id;     // 32 hexadecimal digits
    std::string token;  // 32 hexadecimal digits
};

Credentials NewCredentials();
// A tag in [1000, 9999], shown after the name so that players may share one.
int NewTag();
std::string HashToken(std::string_view token);
bool TokenMatches(std::string_view token, std::string_view storedHash);

// Why the name is not one a player may take (1 to 16 ASCII letters, digits and spaces, not beginning
// or ending with a space, no two spaces together); nullopt when it is.
std::optional<std::string> WhyNotAName(std::string_view name);

}  // namespace rb::server
