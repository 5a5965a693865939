/*
 * Makes the players' random ids, tokens and tags, and checks what is presented later: a token
 * against its stored hash, a name against the rules for names. Random bytes and digests both leave
 * as lowercase hexadecimal, so a stored hash has to be in that form to match. An OpenSSL call that
 * fails ends in a std::runtime_error.
 */
#include "server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace rb::server {
namespace {

constexpr std::size_t kSecretBytes = 16;
constexpr std::size_t kLongestName = 16;

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// `bytes` may be at most 64, the size of the buffer; the text is twice as long, 32 digits for 16
// bytes.
std::string RandomHex(std::size_t bytes) {
    std::array<unsigned char, 64> buffer{};
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the system gave no random bytes");
    return Hex(buffer.data(), bytes);
}

// Plain ranges, unlike std::isalnum, do not depend on the locale: the bytes of a UTF-8 letter such
// as é are refused.
bool IsAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

Credentials NewCredentials() {
    return {.id = RandomHex(kSecretBytes), .token = RandomHex(kSecretBytes)};
}

int NewTag() {
    unsigned char bytes[2];
    if (RAND_bytes(bytes, 2) != 1) throw std::runtime_error("the system gave no random bytes");
    // Two bytes make 0 to 65535 and the remainder is 0 to 8999: bytes 0x30 and 0x39 make 12345,
    // which leaves 3345 and gives the tag 4345.
    return 1000 + ((bytes[0] << 8) | bytes[1]) % 9000;
}

std::string HashToken(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest.data(), length);
}

bool TokenMatches(std::string_view token, std::string_view storedHash) {
    const std::string hash = HashToken(token);
    // CRYPTO_memcmp reads hash.size() bytes from both sides, so the lengths must be found equal
    // first.
    return hash.size() == storedHash.size() &&
           CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

std::optional<std::string> WhyNotAName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > kLongestName)
        return "the name is longer than " + std::to_string(kLongestName) + " characters";
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ') {
            // Position 0 is dealt with here, which lets the next test read name[i - 1].
            if (i == 0 || i + 1 == name.size()) return "the name begins or ends with a space";
            if (name[i - 1] == ' ') return "the name has two spaces together";
        } else if (!IsAlphanumeric(name[i])) {
            return "the name may hold only letters, digits and spaces";
        }
    }
    return std::nullopt;
}

}  // namespace rb::server
