#pragma once
// The bytes of a compact code for a link or a small file (a shared level, a replay): variable-length
// numbers, little-endian words and floats, and base64url without padding to carry them as text.
//
//   rb::Bytes bytes;
//   rb::PutVarint(bytes, 300);                   // two bytes
//   std::string code = rb::Base64Url(bytes);     // "rAI"
//   rb::ByteReader in(*rb::FromBase64Url(code));
//   std::uint32_t value = 0;
//   bool read = in.Varint(value);                // true, 300

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

using Bytes = std::vector<unsigned char>;

inline constexpr std::string_view kBase64UrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Seven bits a byte, the lowest first.
void PutVarint(Bytes& out, std::uint32_t value);
// Zigzag: small negative numbers are short too.
void PutSigned(Bytes& out, std::int32_t value);
void PutWord(Bytes& out, std::uint32_t value);  // four bytes, the lowest first
void PutFloat(Bytes& out, float value);         // its bits as a word

// Reads what the Put functions wrote; each call is false, and reads nothing more, at the end of the bytes
// or on a value that cannot be what they wrote.
class ByteReader {
  public:
    explicit ByteReader(const Bytes& bytes) : bytes_(bytes) {}

    bool Varint(std::uint32_t& value);
    bool Signed(std::int32_t& value);
    bool Byte(std::uint8_t& value);
    bool Word(std::uint32_t& value);
    bool Float(float& value);  // a finite one
    // A byte of length, at most `longest`, then that many bytes.
    bool Text(std::string& text, std::size_t longest);
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }

  private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

std::string Base64Url(const Bytes& bytes);
// Nullopt for a character outside the alphabet, a length no bytes give, or stray bits at the end.
std::optional<Bytes> FromBase64Url(std::string_view text);

}  // namespace rb
