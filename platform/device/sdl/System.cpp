/*
 * Takes the language from SDL's locale list; quitting and links have fixed answers.
 */
#include <SDL.h>

#include "platform/device/detail/System.h"

namespace rb::detail {

std::string PreferredLanguage() {
    std::string language;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) language = locales[0].language;
        // SDL leaves freeing the list to the caller; `language` already holds its own copy.
        SDL_free(locales);
    }
    return language;
}

bool ProgramCanQuit() {
    return true;
}

std::string OfferLink(const std::string&) {
    return {};
}

}  // namespace rb::detail
