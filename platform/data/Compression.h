#pragma once

// Raw deflate streams (no zlib or gzip header) and their CRC-32, for data packed into short texts.
//
//   rb::Bytes packed = rb::Deflate(records);
//   rb::Inflated back = rb::Inflate(packed, 16 * 1024);
//   if (back.outcome == rb::Inflated::Outcome::Whole) ... back.bytes ...

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rb {

using Bytes = std::vector<unsigned char>;

// At the strongest compression.
Bytes Deflate(std::span<const unsigned char> bytes);

struct Inflated {
    enum class Outcome {
        Whole,    // the stream ended exactly at the end of the input
        TooLong,  // it unpacks to more than the limit
        Damaged,  // cut short, spoilt, or followed by more input
    };
    Outcome outcome = Outcome::Damaged;
    Bytes bytes;  // when Whole
};
// Never unpacks more than `limit` bytes, whatever the input claims.
Inflated Inflate(std::span<const unsigned char> packed, std::size_t limit);

std::uint32_t Crc32(std::span<const unsigned char> bytes);

}  // namespace rb
