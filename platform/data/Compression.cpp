/*
 * Packs and unpacks whole buffers with zlib, each in a single Z_FINISH call on an output buffer
 * sized beforehand. Both directions share one window setting, which must match for a stream to
 * read back.
 */
#include "platform/data/Compression.h"

#include <zlib.h>

namespace rb {
namespace {
// Negative means a raw stream without header or trailer; 15 gives a 32 KB window.
constexpr int kRawDeflateWindow = -15;
}

Bytes Deflate(std::span<const unsigned char> bytes) {
    // There is no loop to grow the buffer, so it must hold the worst case from the start.
    Bytes packed(::compressBound(static_cast<uLong>(bytes.size())) + 16);
    z_stream stream{};
    ::deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateWindow, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    ::deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    ::deflateEnd(&stream);
    return packed;
}

Inflated Inflate(std::span<const unsigned char> packed, std::size_t limit) {
    Inflated result;
    result.bytes.resize(limit);
    z_stream stream{};
    if (::inflateInit2(&stream, kRawDeflateWindow) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = result.bytes.data();
    stream.avail_out = static_cast<uInt>(result.bytes.size());
    const int status = ::inflate(&stream, Z_FINISH);
    result.bytes.resize(stream.total_out);
    // Input left over after the stream's end fails this test and stays Damaged, the default
    // outcome.
    if (status == Z_STREAM_END && stream.avail_in == 0)
        result.outcome = Inflated::Outcome::Whole;
    else if (status == Z_BUF_ERROR && stream.avail_out == 0)
        result.outcome = Inflated::Outcome::TooLong;
    ::inflateEnd(&stream);
    // Drops partial output, so a caller can't take it for the real data.
    if (result.outcome != Inflated::Outcome::Whole) result.bytes.clear();
    return result;
}

std::uint32_t Crc32(std::span<const unsigned char> bytes) {
    return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace rb
