/*
 * Checks how the text of level elements becomes typed values, and how a StrBersaglio field is
 * reached by its name. The parsers for integers, reals, flags and colours return an empty optional
 * for text they refuse, while those for enumerations fall back to the member with value 0. TypeOf
 * tells which kind of value a field name takes, and Set stores a value only if the name and the
 * C++ type both match. The tables pair each input with its exact result, so they also define the
 * accepted syntax.
 */
#include "Script/Strutture/StrBersaglioExtensions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using Ext = StrBersaglioExtensions;
using FieldType = StrBersaglioExtensions::FieldType;

TEST(ValueSyntax, Integers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // White space around the number is dropped, but only the ASCII kind: the no-break space in the
    // last case is refused. That literal is in two pieces because a hex escape would otherwise
    // take in the following 1. The smallest value is written as a subtraction, since 2147483648
    // doesn't fit an int.
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"\t12\r\n", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"1.0", {}},
        {"", {}},
        {"  ", {}},
        {"1 2", {}},
        {"+-5", {}},
        {"-", {}},
        {"0x10", {}},
        {"1,000", {}},
        {"\xc2\xa0"
         "1",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueSyntax, Reals) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // A value too small for a float becomes 0, as 1e-50 does, but one too large, such as 1e40, is
    // refused. Digits may be missing on one side of the point but not on both. Hexadecimal forms,
    // suffixes, NaN and Infinity are refused.
    const Case cases[] = {
        {"1.5e1", 15.f},  {" 45.5 ", 45.5f}, {"-0.25", -0.25f}, {".5", 0.5f},   {"5.", 5.f},
        {"1E-1", 0.1f},   {"+2e+2", 200.f},  {"\n0\t", 0.f},    {"1e-50", 0.f}, {"1,5", {}},
        {"1e", {}},       {".", {}},         {"", {}},          {"1e40", {}},   {"NaN", {}},
        {"Infinity", {}}, {"1 000", {}},     {"0x1p3", {}},     {"1.5f", {}},   {"--1", {}},
        {"1.2.3", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::ParseReal(c.text), c.value) << '"' << c.text << '"';
}

// C functions such as strtof follow the process locale, and under a German or Italian one would
// expect 45,5. Level files always use a point, so the parser must give the same result in each
// locale.
TEST(ValueSyntax, RealsIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "it_IT.UTF-8", "it_IT.utf8", "fr_FR.UTF-8"}) {
        // Returns null and changes nothing when the locale isn't installed, so the next name is
        // tried.
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    std::optional<float> dot = Ext::ParseReal("45.5");
    std::optional<float> comma = Ext::ParseReal("45,5");
    // The locale is restored before the checks, so that neither their output nor later tests run
    // with a decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(dot, 45.5f);
    EXPECT_EQ(comma, std::nullopt);
}

TEST(ValueSyntax, Flags) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    // Only the two words count, in upper or lower case and with blanks around them. The numbers 1
    // and 0 aren't accepted as flags.
    const Case cases[] = {
        {"True", true}, {"false", false}, {" TRUE\n", true}, {"FaLsE", false}, {"1", {}},
        {"0", {}},      {"yes", {}},      {"", {}},          {"Truee", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::ParseFlag(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValueSyntax, ColorNames) {
    struct Case {
        const char* text;
        std::optional<rb::Color> color;
    };
    // Case doesn't matter, but blanks do: unlike numbers and flags, colour names aren't trimmed.
    // Clear is the only one listed with an alpha of 0.
    const Case cases[] = {
        {"red", rb::Color{1, 0, 0, 1}},
        {"RED", rb::Color{1, 0, 0, 1}},
        {"Grey", rb::Color{0.5f, 0.5f, 0.5f, 1}},
        {"gray", rb::Color{0.5f, 0.5f, 0.5f, 1}},
        {"yellow", rb::Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
        {"clear", rb::Color{0, 0, 0, 0}},
        {"Magenta", rb::Color{1, 0, 1, 1}},
        {" red", {}},
        {"red ", {}},
        {"purple", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::ParseColor(c.text), c.color) << '"' << c.text << '"';
}

// A name must match in case, though blanks around it are dropped. Text that is a number selects
// the member with that value.
TEST(ValueSyntax, EnumerationMembersByExactNameOrValueElseZero) {
    EXPECT_EQ(Ext::ParseNome("Fisso_Base"), Bersaglio::Nome::Fisso_Base);
    EXPECT_EQ(Ext::ParseNome(" Fisso_Base\n"), Bersaglio::Nome::Fisso_Base);
    EXPECT_EQ(Ext::ParseNome("fisso_base"), Bersaglio::Nome::Mobile_AstaBassa);
    EXPECT_EQ(Ext::ParseNome("4"), Bersaglio::Nome::Fisso_Base);
    EXPECT_EQ(Ext::ParseNome("15"), Bersaglio::Nome::Score_PlusSec);
    // The last member is 15, so 16 and, below, -1 are out of range and give the member with value
    // 0.
    EXPECT_EQ(Ext::ParseNome("16"), Bersaglio::Nome::Mobile_AstaBassa);
    EXPECT_EQ(Ext::ParseNome("-1"), Bersaglio::Nome::Mobile_AstaBassa);
    EXPECT_EQ(Ext::ParseTipo("InMovimento"), Bersaglio::Tipo::InMovimento);
    EXPECT_EQ(Ext::ParseTipo("mobile"), Bersaglio::Tipo::nd);
    // A list of names separated by commas isn't combined or searched; it counts as an unknown
    // name.
    EXPECT_EQ(Ext::ParseTipo("Score, Fisso"), Bersaglio::Tipo::nd);
    EXPECT_EQ(Ext::ParseTipo(""), Bersaglio::Tipo::nd);
    EXPECT_EQ(Ext::ParseTipoMovimento("DecolloAtterraggio"),
              Bersaglio::TipoMovimentoOnulatorio::DecolloAtterraggio);
    // The member is spelled veloce, so the capital letter leads to the fallback. The next check
    // reaches it by number, with a plus sign allowed.
    EXPECT_EQ(Ext::ParseTipoMovimento("Veloce"), Bersaglio::TipoMovimentoOnulatorio::Disable);
    EXPECT_EQ(Ext::ParseTipoMovimento("+2"), Bersaglio::TipoMovimentoOnulatorio::veloce);
}

TEST(KeyedAccess, EveryFieldNameHasItsType) {
    struct Case {
        const char* key;
        FieldType type;
    };
    // The last three keys differ from real names only in case, underscore or a trailing blank, and
    // must give None. Keys are compared exactly as written, without trimming.
    const Case cases[] = {
        {"_Tipo", FieldType::Tipo},
        {"_NomeBersaglio", FieldType::Nome},
        {"_BaseColor", FieldType::Color},
        {"_EmissiveColor", FieldType::Color},
        {"_OnlyOn", FieldType::Flag},
        {"_Orbita", FieldType::Real},
        {"_Altitudine", FieldType::Real},
        {"_Posizione", FieldType::Real},
        {"_LookAt", FieldType::Flag},
        {"_RotateVelocity", FieldType::Real},
        {"_TipoMovOndulatorio", FieldType::TipoMovimento},
        {"_NoChangeColor", FieldType::Flag},
        {"_IsCollisionTriggered", FieldType::Flag},
        {"_ItIsADestroyer", FieldType::Flag},
        {"_Points", FieldType::Integer},
        {"_Message", FieldType::Text},
        {"_StartSec", FieldType::Real},
        {"_EndSec", FieldType::Real},
        {"_RepeatAfterSec", FieldType::Real},
        {"_tipo", FieldType::None},
        {"Tipo", FieldType::None},
        {"_Points ", FieldType::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::TypeOf(c.key), c.type) << c.key;
}

TEST(KeyedAccess, SetWritesOnlyTheNamedFieldOfTheValuesType) {
    // Starts from a default record and sets fields of each type, so that comparing the whole
    // record below also shows that no other field changed.
    StrBersaglio record;
    EXPECT_TRUE(Ext::Set(record, "_Points", 10));
    EXPECT_TRUE(Ext::Set(record, "_Posizione", 45.5f));
    EXPECT_TRUE(Ext::Set(record, "_RepeatAfterSec", 3.0f));
    EXPECT_TRUE(Ext::Set(record, "_ItIsADestroyer", true));
    // A string literal converts to bool more readily than to a string class, so this also shows
    // that the text isn't taken for a flag.
    EXPECT_TRUE(Ext::Set(record, "_Message", "+5 sec"));
    EXPECT_TRUE(Ext::Set(record, "_EmissiveColor", rb::Color{0, 1, 0, 1}));
    EXPECT_TRUE(Ext::Set(record, "_Tipo", Bersaglio::Tipo::Score));
    EXPECT_TRUE(Ext::Set(record, "_NomeBersaglio", Bersaglio::Nome::Score_PlusSec));
    EXPECT_TRUE(Ext::Set(record, "_TipoMovOndulatorio", Bersaglio::TipoMovimentoOnulatorio::lento));

    StrBersaglio expected;
    expected._Points = 10;
    expected._Posizione = 45.5f;
    expected._RepeatAfterSec = 3;
    expected._ItIsADestroyer = true;
    expected._Message = "+5 sec";
    expected._EmissiveColor = {0, 1, 0, 1};
    expected._Tipo = Bersaglio::Tipo::Score;
    expected._NomeBersaglio = Bersaglio::Nome::Score_PlusSec;
    expected._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::lento;
    EXPECT_EQ(record, expected);

    // Set converts nothing, even where C++ would: a float is refused for an integer field and an
    // int for a real one. A key in the wrong case and a text for a flag fail too. Each refusal
    // must leave the record as it was.
    EXPECT_FALSE(Ext::Set(record, "_Points", 1.5f));
    EXPECT_FALSE(Ext::Set(record, "_Posizione", 7));
    EXPECT_FALSE(Ext::Set(record, "_points", 7));
    EXPECT_FALSE(Ext::Set(record, "_OnlyOn", "True"));
    EXPECT_FALSE(Ext::Set(record, "_Message", false));
    EXPECT_EQ(record, expected);

    EXPECT_EQ(Ext::Get(record, "_Message"), "+5 sec");
    // Get hands out text fields only. _Points holds 10 at this moment, yet the result is an empty
    // string and not "10".
    EXPECT_EQ(Ext::Get(record, "_Points"), "");
}

TEST(KeyedAccess, MemberNamesRoundTrip) {
    // Covers each Nome value from 0 to 15. Turning the value into its name and parsing that name
    // must lead back to the same value, which ties NameOf and ParseNome together.
    for (int value = 0; value <= 15; ++value) {
        auto nome = static_cast<Bersaglio::Nome>(value);
        EXPECT_EQ(Ext::ParseNome(Ext::NameOf(nome)), nome) << value;
    }
    EXPECT_EQ(Ext::NameOf(Bersaglio::Nome::Mov_Firecar), "Mov_Firecar");
    EXPECT_EQ(Ext::NameOf(Bersaglio::Tipo::InMovimento), "InMovimento");
    EXPECT_EQ(Ext::NameOf(Bersaglio::TipoMovimentoOnulatorio::soloAtterraggio), "soloAtterraggio");
}

}  // namespace
