// libFuzzer target of the picture decoder. Links rb_ui_draw (platform/ui/draw: Pictures) and rb_data,
// with Debian's libpng and zlib (zlib also directly, for the chunk checksums). Its messages go to stderr:
// run it with -close_fd_mask=2 to keep the output to libFuzzer's own.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/draw/Pictures.h"

namespace {

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A mutation rarely keeps a chunk's checksum, and libpng refuses a critical chunk without one: the copy
// with every chunk's checksum made right is what reaches the image decoder.
std::string WithChecksums(std::string bytes) {
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::size_t length = BigEndian(bytes, at);
        if (length > bytes.size() - at - 12) break;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), static_cast<uInt>(length + 4)));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += length + 12;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    rb::Pictures::Decode(bytes, "fuzz.png");
    rb::Pictures::Decode(WithChecksums(bytes), "fuzz.png");
    return 0;
}
