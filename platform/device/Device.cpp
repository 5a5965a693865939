#include "platform/device/Device.h"

#include <random>

#include "platform/device/detail/System.h"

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

// std::mt19937's sequence is fixed by the standard; the mappings to ranges below are ours, so the numbers
// are the same with every standard library.
std::mt19937& Generator() {
    static std::mt19937 generator(std::random_device{}());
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
    if (language.size() >= 2 && IsLetter(language[0]) && IsLetter(language[1]))
        return UpperCase(language.substr(0, 2));
    return "EN";
}

void SetSystemLanguage(std::string code) {
    LanguageOverride() = UpperCase(std::move(code));
}

void ResetDeviceState() {
    LanguageOverride().clear();
}

void Random::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws past the largest multiple of the span are thrown away, so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float min, float max) {
    float value = min + (max - min) * Value();
    // Rounding can step just past an end; the ends are part of the range, what lies beyond is not.
    if (min <= max) return value < min ? min : (value > max ? max : value);
    return value > min ? min : (value < max ? max : value);
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0);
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

std::string ShareLink(const std::string& fragment) {
    std::string link = detail::OfferLink(fragment);
    return link.empty() ? fragment : link;
}

}  // namespace rb
