#pragma once

#include <string>

namespace rb::detail {

// The language part of the system's first preferred locale ("it", "en-GB" gives "en"), as the platform
// tells it; empty when it tells none.
std::string PreferredLanguage();
// Whether the platform lets a program end itself (a browser page is closed by the player, not by it).
bool ProgramCanQuit();
// The whole link for a page fragment ("#level=..."), offered to the player the platform's way; empty
// where the program is no web page.
std::string OfferLink(const std::string& fragment);
void Vibrate(int milliseconds);

}  // namespace rb::detail
