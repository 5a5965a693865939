// The one translation unit that compiles stb_truetype; the glyph atlas and the widget font share it.
#include "platform/render/TrueType.h"

#include <cstdint>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace rb {

namespace {

std::uint32_t BigEndian(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | at[i];
    return value;
}

}  // namespace

bool TrueTypeTablesFit(const unsigned char* data, std::size_t size) {
    constexpr std::size_t kHeader = 12, kRecord = 16;
    if (!data || size < kHeader) return false;
    const std::size_t tables = BigEndian(data + 4, 2);
    if (tables == 0 || kHeader + tables * kRecord > size) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const unsigned char* record = data + kHeader + t * kRecord;
        const std::uint64_t offset = BigEndian(record + 8, 4), length = BigEndian(record + 12, 4);
        if (offset + length > size) return false;
    }
    return true;
}

}  // namespace rb
