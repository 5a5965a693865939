#pragma once

// The CRC-32 of zlib and PNG (polynomial 0xEDB88320), which tells a damaged or cut file or code from
// a sound one.

#include <cstdint>
#include <span>
#include <string_view>

namespace rb {

// `previous`, the CRC-32 of the bytes before these, gives the CRC-32 of them all, as zlib's crc32 does.
std::uint32_t Crc32(std::span<const unsigned char> bytes, std::uint32_t previous = 0);
std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0);

}  // namespace rb
