#pragma once

// Decimal numbers as the game writes and reads them in files, traces and on the command line: always
// with a '.' for the decimal point, whatever locale the process has set (a player's "de_DE" writes
// "0,5" through printf, which no file of ours may hold).
//
//   rb::FormatReal(1.0 / 30);           // "0.0333333", as printf's "%.6g" in the C locale
//   rb::FormatFixed(2.71828, 2);        // "2.72", as printf's "%.2f" in the C locale
//   rb::ParseFloat("2.78");             // 2.78f; nullopt for "2,78", "", " 2.78" or "2.78s"
//   float from; std::size_t used = rb::ReadFloat("1.28-2.78", from);   // 4, from = 1.28f
//   rb::ParseInteger("-12");            // -12; nullopt for "+12", "12.0", "" or "99999999999999999999"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// printf's "%.*g" with `significantDigits` (1 to 17).
std::string FormatReal(double value, int significantDigits = 6);
// printf's "%.*f": `decimals` digits after the point.
std::string FormatFixed(double value, int decimals);

// strtof's syntax (decimal or hexadecimal, "inf", "nan"), the whole text and nothing else: no blank
// before or after. A value beyond a float's range is refused; one too small for it reads as its nearest.
std::optional<float> ParseFloat(std::string_view text);

// The number at the start of `text`, with ParseFloat's syntax: how many characters it takes (0 when no
// number starts there, or it overflows a float; `value` is then left as it was).
std::size_t ReadFloat(std::string_view text, float& value);

// A decimal whole number, the whole text and nothing else: digits with an optional '-' before them.
std::optional<long long> ParseInteger(std::string_view text);

}  // namespace rb
