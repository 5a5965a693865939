#pragma once

// What the game asks of the device: its language, random numbers, a way to quit, and links to share.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rb {

// Two upper-case letters ("IT", "EN", "ES"): the override if one is set, else the first preferred locale
// of the system, else "EN".
std::string SystemLanguage();
// Overrides the system language (the program's --lang); an empty code removes the override.
void SetSystemLanguage(std::string code);
// Removes the language override. One step of the game's ResetProcessState(), between runs; the random
// numbers go on with their sequence.
void ResetDeviceState();

// The game's process-wide generator: PCG32 and its distributions (platform/math/Pcg32.h), the same
// sequence for the same seed on every platform. Seeded from the system at start.
class Random {
  public:
    static void Seed(std::uint32_t seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [min, max], both ends included.
    static float Range(float min, float max);
    // A number in [0, 1], both ends included.
    static float Value();
};

// Asks the application loop to end after the current frame.
void RequestQuit();
bool QuitRequested();
// False where the program cannot end itself (in a browser page): the game then offers no way to quit.
bool CanQuit();

// A link to the game with `fragment` ("#level=..."), for the player to share: in a browser the page's
// address with the fragment, also put in the address bar and copied to the clipboard where allowed;
// elsewhere the fragment alone, to be added to the address of the game's site.
std::string ShareLink(const std::string& fragment);
// A link as a player reads it out or types it: the code after its last '=' in blocks of four characters
// with a space between, so that a run of one character can be counted ("#level=AQEo WgQE AAAA A").
std::string ReadableLink(std::string_view link);

// The clipboard, where the program has one: the desktop's window gives it (SetClipboard), until it
// closes (an empty function). CopyToClipboard is false where there is none or it refused the text.
void SetClipboard(std::function<bool(const std::string&)> write);
bool CopyToClipboard(const std::string& text);

// A light buzz of the phone for this many milliseconds, where the platform offers one (a browser's
// navigator.vibrate); nothing elsewhere.
void Vibrate(int milliseconds);

}  // namespace rb
