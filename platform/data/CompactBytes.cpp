/*
 * Packs numbers into bytes and bytes into text, and reads both back. The Put functions append to
 * the caller's vector, and ByteReader walks such bytes with at_ as its one position. No type is
 * stored with a value, so reads must follow the order and the types of the writes.
 */
#include "platform/data/CompactBytes.h"

#include <cmath>
#include <cstring>

namespace rb {

void PutVarint(Bytes& out, std::uint32_t value) {
    while (value >= 0x80) {
        // The top bit says that more follows: 300 gives 0xAC, then 0x02.
        out.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

// The sign moves to the lowest bit: -1 becomes 1, 1 becomes 2, -2 becomes 3. One byte thus covers
// -64 to 63.
void PutSigned(Bytes& out, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    PutVarint(out, (bits << 1) ^ (value < 0 ? 0xffffffffu : 0u));
}

void PutWord(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutFloat(Bytes& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutWord(out, bits);
}

bool ByteReader::Varint(std::uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at_ >= bytes_.size()) return false;
        const unsigned char byte = bytes_[at_++];
        // The fifth byte has room for bits 28 to 31 only; more would be lost in the shift or ask
        // for a sixth byte.
        if (shift == 28 && byte > 0x0f) return false;
        value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

bool ByteReader::Signed(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!Varint(bits)) return false;
    value = static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1)));
    return true;
}

bool ByteReader::Byte(std::uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
}

bool ByteReader::Word(std::uint32_t& value) {
    if (left() < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
    return true;
}

bool ByteReader::Float(float& value) {
    std::uint32_t bits = 0;
    if (!Word(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value);
}

bool ByteReader::Text(std::string& text, std::size_t longest) {
    std::uint8_t size = 0;
    if (!Byte(size) || size > longest || left() < size) return false;
    text.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
}

std::string Base64Url(const Bytes& bytes) {
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // Bits already written stay above the new ones until they are shifted out; the & 63 below
        // ignores them.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kBase64UrlAlphabet[(buffer >> bits) & 63];
        }
    }
    // One byte leaves 2 bits over and two bytes leave 4; zeros on the right fill the last
    // character.
    if (bits > 0) text += kBase64UrlAlphabet[(buffer << (6 - bits)) & 63];
    return text;
}

std::optional<Bytes> FromBase64Url(std::string_view text) {
    // One character beyond a multiple of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    Bytes bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const std::size_t at = kBase64UrlAlphabet.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(buffer >> bits));
        }
    }
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;  // stray bits: not a code we wrote
    return bytes;
}

}  // namespace rb
