#include <emscripten.h>

#include "platform/device/detail/System.h"

namespace rb::detail {

namespace {

// The browser's first preferred language ("it-IT"), written into `out` with its terminating zero; none
// where there is no browser (node).
EM_JS(void, BrowserLanguage, (char* out, int size), {
    const browser = typeof navigator == "object" ? navigator : {};
    const language = (browser.languages && browser.languages[0]) || browser.language || "";
    stringToUTF8(language, out, size);
});

// The page's address without its query (the options of a test or an author, which would override the
// shared level on the receiving page) and with `fragment`: offered through the system's share sheet where
// there is one, else copied to the clipboard where the browser allows it, and put in the address bar
// (without a reload or a history entry); written into `out` with its terminating zero.
EM_JS(void, PageLink, (const char* fragment, char* out, int size), {
    const link = location.origin + location.pathname + UTF8ToString(fragment);
    history.replaceState(history.state, "", location.pathname + location.search + UTF8ToString(fragment));
    const copy = function() {
        if (navigator.clipboard) navigator.clipboard.writeText(link).catch(function(){});
    };
    if (navigator.share)
        navigator.share({url : link}).catch(copy);
    else
        copy();
    stringToUTF8(link, out, size);
});

// Browsers refuse, and complain on the console, until the player has touched the page.
EM_JS(void, BrowserVibrate, (int milliseconds), {
    if (typeof navigator != "object" || !navigator.vibrate) return;  // node, or a browser without it
    const touched = navigator.userActivation ? navigator.userActivation.hasBeenActive : true;
    if (touched) navigator.vibrate(milliseconds);
});

}  // namespace

void Vibrate(int milliseconds) {
    BrowserVibrate(milliseconds);
}

std::string PreferredLanguage() {
    char language[64] = {};
    BrowserLanguage(language, static_cast<int>(sizeof language));
    return language;
}

bool ProgramCanQuit() {
    return false;
}

std::string OfferLink(const std::string& fragment) {
    char link[8192] = {};
    PageLink(fragment.c_str(), link, static_cast<int>(sizeof link));
    return link;
}

}  // namespace rb::detail
