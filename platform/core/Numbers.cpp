#include "platform/core/Numbers.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rb {

namespace {

// The C library's conversions follow the thread's locale; for the length of one conversion this thread
// is switched to the "C" locale, which no other thread sees and setlocale() cannot change.
class ClassicNumbers {
  public:
    ClassicNumbers() : previous_(Classic() ? uselocale(Classic()) : locale_t{}) {}
    ~ClassicNumbers() {
        if (previous_) uselocale(previous_);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    static locale_t Classic() {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
        return classic;
    }
    locale_t previous_;
};

}  // namespace

std::string FormatReal(double value, int significantDigits) {
    char text[64];
    ClassicNumbers classic;
    std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return text;
}

std::string FormatFixed(double value, int decimals) {
    char text[352];  // the longest double, 309 digits, and up to 40 decimals
    ClassicNumbers classic;
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 40), value);
    return text;
}

std::size_t ReadFloat(std::string_view text, float& value) {
    if (text.empty() || text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')) return 0;
    const std::string copy(text);
    char* end = nullptr;
    float read = 0;
    {
        ClassicNumbers classic;
        errno = 0;
        read = std::strtof(copy.c_str(), &end);
    }
    // A value too small for a float still reads as its nearest; only overflow is an error.
    if (end == copy.c_str() || (errno == ERANGE && std::isinf(read))) return 0;
    value = read;
    return static_cast<std::size_t>(end - copy.c_str());
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    if (ReadFloat(text, value) != text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return value;
}

}  // namespace rb
