/*
 * Computes the CRC-32 one bit at a time, without a lookup table; the text overload hands its bytes
 * to the other.
 */
#include "platform/data/Checksum.h"

namespace rb {

std::uint32_t Crc32(std::span<const unsigned char> bytes, std::uint32_t previous) {
    // Undoes the closing inversion of an earlier call, so its result can be continued.
    std::uint32_t crc = ~previous;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous) {
    return Crc32(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), previous);
}

}  // namespace rb
