/*
 * Decodes UTF-8 by its lead byte, then adds six bits per continuation byte.
 */
#include "platform/render/Utf8.h"

namespace rb {

std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // For E2 82 AC, extra is 2 and the mask 0x0F, giving 0x20AC.
    std::uint32_t code = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}

}  // namespace rb
