/*
 * Reads, writes and copies the fields of a record by name, and turns text into field values and
 * back. Constant tables pair each field name with a pointer to member, one table per value type,
 * and FindField searches a single table; the setters, getters, TypeOf and CopyField are all built
 * on it. The parsing functions never touch a record: a caller can ask TypeOf what a key holds,
 * parse the text with the matching function and hand the result to Set. Nothing here keeps state
 * between calls.
 */
#include "Script/Strutture/StrBersaglioExtensions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/Numbers.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;
using TipoMovimento = Bersaglio::TipoMovimentoOnulatorio;
using FieldType = StrBersaglioExtensions::FieldType;

// Indexed by value: the values of each enumeration run from 0 without gaps.
constexpr std::array<std::string_view, 5> tipoNames{"nd", "Fisso", "Mobile", "InMovimento", "Score"};
// A name's position is its value: "Fisso_Base" is at index 4, so ParseNome gives 4 for that name
// and for "4". The array size must equal the number of names, since spare entries would be empty
// views that blank text matches in ParseMember.
constexpr std::array<std::string_view, 16> nomeNames{
    "Mobile_AstaBassa", "Mobile_AstaMedia", "Mobile_AstaAlta", "Mobile_Albero",
    "Fisso_Base",       "Fisso_Roccia",     "Fisso_Albero",    "Fisso_BidoneFire",
    "Fisso_FaloFire",   "Mov_Airballoon",   "Mov_Airplane",    "Mov_Camioncar",
    "Mov_Policecar",    "Mov_Firecar",      "Mov_Cloud",       "Score_PlusSec"};
constexpr std::array<std::string_view, 6> tipoMovimentoNames{
    "Disable", "lento", "veloce", "soloDecollo", "soloAtterraggio", "DecolloAtterraggio"};

// T fixes the type of the member, so a table can only hold fields of one type. That is how a Set
// overload turns down a key whose field has another type.
template <class T>
struct Field {
    std::string_view name;
    T StrBersaglio::*member;
};

// The array size must match the rows: a spare row would have an empty name and a null member
// pointer, which an empty key would find. A field belongs in one table only, because TypeOf and
// CopyField stop at the first table that has the key.
constexpr std::array<Field<float>, 7> realFields{{
    {"_Orbita", &StrBersaglio::_Orbita},
    {"_Altitudine", &StrBersaglio::_Altitudine},
    {"_Posizione", &StrBersaglio::_Posizione},
    {"_RotateVelocity", &StrBersaglio::_RotateVelocity},
    {"_StartSec", &StrBersaglio::_StartSec},
    {"_EndSec", &StrBersaglio::_EndSec},
    {"_RepeatAfterSec", &StrBersaglio::_RepeatAfterSec},
}};
constexpr std::array<Field<bool>, 5> flagFields{{
    {"_OnlyOn", &StrBersaglio::_OnlyOn},
    {"_LookAt", &StrBersaglio::_LookAt},
    {"_NoChangeColor", &StrBersaglio::_NoChangeColor},
    {"_IsCollisionTriggered", &StrBersaglio::_IsCollisionTriggered},
    {"_ItIsADestroyer", &StrBersaglio::_ItIsADestroyer},
}};
constexpr std::array<Field<rb::Color>, 2> colorFields{{
    {"_BaseColor", &StrBersaglio::_BaseColor},
    {"_EmissiveColor", &StrBersaglio::_EmissiveColor},
}};
constexpr std::array<Field<std::int32_t>, 1> integerFields{{{"_Points", &StrBersaglio::_Points}}};
constexpr std::array<Field<std::string>, 1> textFields{{{"_Message", &StrBersaglio::_Message}}};
constexpr std::array<Field<Tipo>, 1> tipoFields{{{"_Tipo", &StrBersaglio::_Tipo}}};
constexpr std::array<Field<Nome>, 1> nomeFields{{{"_NomeBersaglio", &StrBersaglio::_NomeBersaglio}}};
constexpr std::array<Field<TipoMovimento>, 1> tipoMovimentoFields{
    {{"_TipoMovOndulatorio", &StrBersaglio::_TipoMovOndulatorio}}};

// Compares names exactly, row by row. The result points into a constant table, so it stays valid
// for the whole run.
template <class T, std::size_t N>
const Field<T>* FindField(const std::array<Field<T>, N>& fields, std::string_view key) {
    for (const Field<T>& field : fields) {
        if (field.name == key) return &field;
    }
    return nullptr;
}

// T is deduced from both the table and the value, so the two must agree exactly and no conversion
// happens here.
template <class T, std::size_t N>
bool SetField(const std::array<Field<T>, N>& fields, StrBersaglio& record, std::string_view key, T value) {
    const Field<T>* field = FindField(fields, key);
    if (!field) return false;
    // The arrow binds tighter than the member access, so this reads as record.*(field->member).
    record.*field->member = std::move(value);
    return true;
}

// The range from '\t' to '\r' is the codes 9 to 13. The test does not depend on the locale, and a
// char with a negative value simply fails it, where std::isspace would be undefined.
bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's characters and lives no longer than they do. Text that is
// all white space ends as an empty view, which is why each loop tests for empty before it looks at
// a character.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives the index of the first character from i on that is no digit, or the size of the text.
// Getting i back unchanged means there was no digit, which ParseReal uses to refuse an empty
// exponent.
std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A to Z are folded; any other byte must match as it is.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

// Names are tried first, then numbers. With tipoNames, "Mobile" and "2" both give 2, while
// "mobile", "5", "-1" and blank text all give 0, so a caller cannot tell unknown text from the
// first member.
template <class E, std::size_t N>
E ParseMember(const std::array<std::string_view, N>& names, std::string_view text) {
    std::string_view trimmed = Trim(text);
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == trimmed) return static_cast<E>(i);
    }
    std::optional<std::int32_t> value = StrBersaglioExtensions::ParseInteger(trimmed);
    if (value && *value >= 0 && static_cast<std::size_t>(*value) < N) return static_cast<E>(*value);
    return static_cast<E>(0);
}

// A value outside the table gives an empty view; a negative one becomes a huge index and fails the
// same test. The names are literals, so the views never expire.
template <class E, std::size_t N>
std::string_view MemberName(const std::array<std::string_view, N>& names, E value) {
    auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view{};
}

struct NamedColor {
    std::string_view name;
    rb::Color color;
};

// Yellow is not pure red plus green: its green is 235/255, about 0.92, and its blue 4/255, about
// 0.016. Both spellings of grey give the same colour.
constexpr std::array<NamedColor, 11> colorNames{{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"yellow", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"clear", {0, 0, 0, 0}},
}};

}  // namespace

// Each key is in exactly one table, so the order of the tests changes only how many rows are
// compared.
StrBersaglioExtensions::FieldType StrBersaglioExtensions::TypeOf(std::string_view key) {
    if (FindField(realFields, key)) return FieldType::Real;
    if (FindField(flagFields, key)) return FieldType::Flag;
    if (FindField(colorFields, key)) return FieldType::Color;
    if (FindField(integerFields, key)) return FieldType::Integer;
    if (FindField(textFields, key)) return FieldType::Text;
    if (FindField(tipoFields, key)) return FieldType::Tipo;
    if (FindField(nomeFields, key)) return FieldType::Nome;
    if (FindField(tipoMovimentoFields, key)) return FieldType::TipoMovimento;
    return FieldType::None;
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, std::string_view value) {
    return SetField(textFields, record, key, std::string(value));
}

// Without this overload a literal would pick bool, because a pointer converts to bool more readily
// than to string_view. Null is stored as empty text, since a string_view must not be built from a
// null pointer.
bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, const char* value) {
    return Set(record, key, std::string_view(value ? value : ""));
}

// The overload follows the static type of the value, not the field: Set(record, "_Altitudine", 5)
// lands here and returns false, while 5.0f reaches the float table.
bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, std::int32_t value) {
    return SetField(integerFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, float value) {
    return SetField(realFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, Bersaglio::Tipo value) {
    return SetField(tipoFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, rb::Color value) {
    return SetField(colorFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key,
                                 Bersaglio::TipoMovimentoOnulatorio value) {
    return SetField(tipoMovimentoFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, bool value) {
    return SetField(flagFields, record, key, value);
}

bool StrBersaglioExtensions::Set(StrBersaglio& record, std::string_view key, Bersaglio::Nome value) {
    return SetField(nomeFields, record, key, value);
}

// Returns a copy. An empty result can also mean an empty field, so use TypeOf to tell whether the
// key exists.
std::string StrBersaglioExtensions::Get(const StrBersaglio& record, std::string_view key) {
    const Field<std::string>* field = FindField(textFields, key);
    return field ? record.*field->member : std::string();
}

// Integer fields are not converted: "_Points" gives 0 here whatever the record holds.
float StrBersaglioExtensions::GetReal(const StrBersaglio& record, std::string_view key) {
    const Field<float>* field = FindField(realFields, key);
    return field ? record.*field->member : 0.0f;
}

bool StrBersaglioExtensions::CopyField(StrBersaglio& to, const StrBersaglio& from, std::string_view key) {
    // The lambda is instantiated once per table, so each copy is made with the field's own type.
    auto copy = [&](const auto& fields) {
        const auto* field = FindField(fields, key);
        if (field) to.*field->member = from.*field->member;
        return field != nullptr;
    };
    // Evaluation stops at the first table that has the key, so at most one field is copied.
    return copy(realFields) || copy(flagFields) || copy(colorFields) || copy(integerFields) ||
           copy(textFields) || copy(tipoFields) || copy(nomeFields) || copy(tipoMovimentoFields);
}

std::optional<std::int32_t> StrBersaglioExtensions::ParseInteger(std::string_view text) {
    std::string_view number = Trim(text);
    std::size_t firstDigit = !number.empty() && (number.front() == '+' || number.front() == '-') ? 1 : 0;
    // Empty text and a lone sign stop here, before the first character is read below. "+-5" does
    // too; otherwise dropping the plus would leave "-5", which from_chars accepts.
    if (firstDigit == number.size() || SkipDigits(number, firstDigit) != number.size()) return std::nullopt;
    if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no plus sign
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The text is known to be a sign and digits by now, so what fails here is a value out of
    // range: "2147483647" passes and "2147483648" does not.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Checks the shape by hand before converting, so "inf", "nan", "0x10" and "1,5" are refused
// whatever the converter would accept.
std::optional<float> StrBersaglioExtensions::ParseReal(std::string_view text) {
    std::string_view number = Trim(text);
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    std::size_t integerEnd = SkipDigits(number, i);
    // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." does
    // not. For "1.5e1" the integer part ends at 1, the fraction at 3 with two digits counted, and
    // the exponent at 5, the size of the text.
    std::size_t digits = integerEnd - i;
    i = integerEnd;
    if (i < number.size() && number[i] == '.') {
        std::size_t fractionEnd = SkipDigits(number, i + 1);
        digits += fractionEnd - (i + 1);
        i = fractionEnd;
    }
    if (digits == 0) return std::nullopt;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        std::size_t exponentEnd = SkipDigits(number, i);
        if (exponentEnd == i) return std::nullopt;
        i = exponentEnd;
    }
    // Anything left over, such as the "f" of "1.5f", makes the whole text invalid.
    if (i != number.size()) return std::nullopt;

    const std::optional<float> value = rb::ParseFloat(number);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Numbers are not flags: "1" and "0" give nullopt, as does empty text.
std::optional<bool> StrBersaglioExtensions::ParseFlag(std::string_view text) {
    std::string_view flag = Trim(text);
    if (EqualsIgnoringCase(flag, "true")) return true;
    if (EqualsIgnoringCase(flag, "false")) return false;
    return std::nullopt;
}

// The text is not trimmed, unlike in the other parsers: "RED" is found and " red" is not.
std::optional<rb::Color> StrBersaglioExtensions::ParseColor(std::string_view text) {
    for (const NamedColor& named : colorNames) {
        if (EqualsIgnoringCase(text, named.name)) return named.color;
    }
    return std::nullopt;
}

Bersaglio::Tipo StrBersaglioExtensions::ParseTipo(std::string_view text) {
    return ParseMember<Tipo>(tipoNames, text);
}

Bersaglio::Nome StrBersaglioExtensions::ParseNome(std::string_view text) {
    return ParseMember<Nome>(nomeNames, text);
}

Bersaglio::TipoMovimentoOnulatorio StrBersaglioExtensions::ParseTipoMovimento(std::string_view text) {
    return ParseMember<TipoMovimento>(tipoMovimentoNames, text);
}

std::string_view StrBersaglioExtensions::NameOf(Bersaglio::Tipo value) {
    return MemberName(tipoNames, value);
}

// Undoes ParseNome for values in the table: 4 gives "Fisso_Base", which parses back to 4.
std::string_view StrBersaglioExtensions::NameOf(Bersaglio::Nome value) {
    return MemberName(nomeNames, value);
}

std::string_view StrBersaglioExtensions::NameOf(Bersaglio::TipoMovimentoOnulatorio value) {
    return MemberName(tipoMovimentoNames, value);
}
