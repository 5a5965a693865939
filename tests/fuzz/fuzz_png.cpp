// libFuzzer target of the picture decoder. Links rb_ui_draw (platform/ui/draw: Pictures) and rb_data,
// with Debian's libpng and zlib. Its messages go to stderr: run it with -close_fd_mask=2 to keep the
// output to libFuzzer's own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/draw/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rb::Pictures::Decode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.png");
    return 0;
}
