/*
 * Answers the game's requests to the device: language, random numbers, quitting, clipboard,
 * vibration and links. Shared state sits in function-local statics, created on first use and
 * reached by reference, so setters and readers meet on one object. Platform work goes to the
 * detail functions, while fallbacks are chosen here.
 */
#include "platform/device/Device.h"

#include <random>

#include "platform/device/detail/System.h"
#include "platform/math/Pcg32.h"

namespace rb {

namespace {

std::string& LanguageOverride() {
    static std::string code;
    return code;
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Seeded from the system on first use, until Random::Seed replaces it for a repeatable sequence.
rb::Pcg32& Generator() {
    static rb::Pcg32 generator(std::random_device{}());
    return generator;
}

bool& QuitFlag() {
    static bool requested = false;
    return requested;
}

}  // namespace

std::string SystemLanguage() {
    if (!LanguageOverride().empty()) return LanguageOverride();
    const std::string language = detail::PreferredLanguage();
    // "it-IT" gives "IT"; "C" is too short and falls through to "EN".
    if (language.size() >= 2 && IsLetter(language[0]) && IsLetter(language[1]))
        return UpperCase(language.substr(0, 2));
    return "EN";
}

// An empty code removes the override. The code is not shortened: "ita" comes back as "ITA".
void SetSystemLanguage(std::string code) {
    LanguageOverride() = UpperCase(std::move(code));
}

// The random generator and the quit request are left as they are.
void ResetDeviceState() {
    LanguageOverride().clear();
    SetClipboard({});
}

void Random::Seed(std::uint32_t seed) {
    Generator() = Pcg32(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    return UniformInt(Generator(), minInclusive, maxExclusive);
}

float Random::Range(float min, float max) {
    return UniformReal(Generator(), min, max);
}

float Random::Value() {
    return UnitReal(Generator());
}

void RequestQuit() {
    QuitFlag() = true;
}

bool QuitRequested() {
    return QuitFlag();
}

bool CanQuit() {
    return detail::ProgramCanQuit();
}

namespace {

std::function<bool(const std::string&)>& Clipboard() {
    static std::function<bool(const std::string&)> write;
    return write;
}

}  // namespace

void SetClipboard(std::function<bool(const std::string&)> write) {
    Clipboard() = std::move(write);
}

bool CopyToClipboard(const std::string& text) {
    // False when no writer is set, since calling an empty std::function would throw.
    return Clipboard() && Clipboard()(text);
}

void Vibrate(int milliseconds) {
    if (milliseconds > 0) detail::Vibrate(milliseconds);
}

// Splits what follows the last '=' into fours: "x=ABCDEFGHIJ" becomes "x=ABCD EFGH IJ". Without
// '=' the whole link is split.
std::string ReadableLink(std::string_view link) {
    constexpr std::size_t kBlock = 4;
    const std::size_t start = link.rfind('=') == std::string_view::npos ? 0 : link.rfind('=') + 1;
    std::string readable(link.substr(0, start));
    for (std::size_t at = start; at < link.size(); at += kBlock) {
        if (at > start) readable += ' ';
        readable += link.substr(at, kBlock);
    }
    return readable;
}

std::string ShareLink(const std::string& fragment) {
    std::string link = detail::OfferLink(fragment);
    return link.empty() ? fragment : link;
}

}  // namespace rb
