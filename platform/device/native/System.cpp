#include "platform/device/detail/System.h"

#include <cstdlib>

namespace rb::detail {

// The language of the desktop's locale: LANG's, as "fr" in "fr_FR.UTF-8", else the first of LANGUAGE's
// list ("fr:en"); "" for neither, or for the C and POSIX locales.
std::string PreferredLanguage() {
    for (const char* variable : {"LANG", "LANGUAGE"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string locale = value;
        const std::string language = locale.substr(0, locale.find_first_of("_.@:"));
        return language == "C" || language == "POSIX" ? std::string() : language;
    }
    return {};
}

bool ProgramCanQuit() {
    return true;
}

std::string OfferLink(const std::string&) {
    return {};
}

void Vibrate(int) {}

}  // namespace rb::detail
