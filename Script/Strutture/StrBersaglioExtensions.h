#pragma once

// Keyed access to the fields of a StrBersaglio by field name, and the text forms a level file writes the
// values in.
//
//   StrBersaglio target;
//   StrBersaglioExtensions::Set(target, "_Points", 10);    // true: _Points is an integer field
//   StrBersaglioExtensions::Set(target, "_Points", 1.5f);  // false: nothing changes
//   auto angle = StrBersaglioExtensions::ParseReal(" 1.5e1 ");  // 15
//
// Field names are the member names of StrBersaglio ("_Tipo" ... "_RepeatAfterSec"); letter case counts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Script/Strutture/StrBersaglio.h"

class StrBersaglioExtensions {
  public:
    enum class FieldType { None, Text, Integer, Real, Flag, Color, Tipo, Nome, TipoMovimento };
    // The type of the field that `key` names; None when it names no field.
    static FieldType TypeOf(std::string_view key);

    // Each Set writes `value` into the field named `key` and returns true; when `key` names no field of the
    // value's type it changes nothing and returns false.
    static bool Set(StrBersaglio& record, std::string_view key, std::string_view value);
    static bool Set(StrBersaglio& record, std::string_view key, const char* value);  // not the bool overload
    static bool Set(StrBersaglio& record, std::string_view key, std::int32_t value);
    static bool Set(StrBersaglio& record, std::string_view key, float value);
    static bool Set(StrBersaglio& record, std::string_view key, Bersaglio::Tipo value);
    static bool Set(StrBersaglio& record, std::string_view key, rb::Color value);
    static bool Set(StrBersaglio& record, std::string_view key, Bersaglio::TipoMovimentoOnulatorio value);
    static bool Set(StrBersaglio& record, std::string_view key, bool value);
    static bool Set(StrBersaglio& record, std::string_view key, Bersaglio::Nome value);
    // The text field named `key` (_Message is the only one); empty for any other key.
    static std::string Get(const StrBersaglio& record, std::string_view key);
    // The real field named `key` (_Posizione, _Altitudine...); 0 for any other key.
    static float GetReal(const StrBersaglio& record, std::string_view key);
    // Copies the field named `key` from `from` into `to`; false, copying nothing, for an unknown key.
    static bool CopyField(StrBersaglio& to, const StrBersaglio& from, std::string_view key);

    // The value syntax. White space means space, tab, and the line and page breaks.
    // Integer: decimal, 32-bit, optional sign, white space around ignored.
    static std::optional<std::int32_t> ParseInteger(std::string_view text);
    // Real: optional sign, digits with "." as decimal point, optional exponent, white space around ignored;
    // "," is never a decimal point. nullopt also when the value does not fit a float.
    static std::optional<float> ParseReal(std::string_view text);
    // Flag: "True" or "False" in any letter case, white space around ignored.
    static std::optional<bool> ParseFlag(std::string_view text);
    // Colour: a name of the colour table in any letter case, with no white space.
    static std::optional<rb::Color> ParseColor(std::string_view text);
    // Enumerations: the member's name exactly (white space around ignored) or its decimal value; any other
    // text gives the member whose value is 0.
    static Bersaglio::Tipo ParseTipo(std::string_view text);
    static Bersaglio::Nome ParseNome(std::string_view text);
    static Bersaglio::TipoMovimentoOnulatorio ParseTipoMovimento(std::string_view text);

    // Member names as written in level files; for Nome, also the name of the model in its template.
    static std::string_view NameOf(Bersaglio::Tipo value);
    static std::string_view NameOf(Bersaglio::Nome value);
    static std::string_view NameOf(Bersaglio::TipoMovimentoOnulatorio value);
};
