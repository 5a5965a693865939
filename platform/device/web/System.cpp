#include <emscripten.h>

#include "platform/device/detail/System.h"

namespace rb::detail {

namespace {

// The browser's first preferred language ("it-IT"), written into `out` with its terminating zero.
EM_JS(void, BrowserLanguage, (char* out, int size), {
    const language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    stringToUTF8(language, out, size);
});

}  // namespace

std::string PreferredLanguage() {
    char language[64] = {};
    BrowserLanguage(language, static_cast<int>(sizeof language));
    return language;
}

bool ProgramCanQuit() {
    return false;
}

}  // namespace rb::detail
