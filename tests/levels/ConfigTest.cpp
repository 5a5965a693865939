/*
 * Pins down the records that Config's builders make for each kind of target. A table gives the
 * expected fields for the names it lists, whole records are compared for chosen names, and smaller
 * tests cover the rules that depend on the name and the timing values each builder takes. The
 * builders also leave their latest record in the shared Config::cf, so the last test checks that
 * nothing from one call leaks into the next.
 */
#include "Script/Config.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "Script/Strutture/StrBersaglioExtensions.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;
using TipoMovimento = Bersaglio::TipoMovimentoOnulatorio;

// The two colours expected from builders that take none as arguments.
constexpr rb::Color kWhite{1, 1, 1, 1};
constexpr rb::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
// The eight components of the two file colours all differ, so a swapped channel, or base and
// emissive exchanged, shows up as a mismatch.
constexpr rb::Color kFileBase{0.1f, 0.2f, 0.3f, 0.4f};
constexpr rb::Color kFileEmissive{0.5f, 0.6f, 0.7f, 0.8f};
// Not zero, so a record expected to have no altitude can be told from one that received this
// value.
constexpr float kFileAltitude = 2.5f;

// Builds `nome` with the builder its prefix names, as the factory does, from distinctive file values.
StrBersaglio BuildByPrefix(Nome nome) {
    // None of the three prefixes begins another, so the order of the tests does not matter. A name
    // that matches none of them goes to the score builder, which is how Score_PlusSec gets there.
    std::string_view name = StrBersaglioExtensions::NameOf(nome);
    if (name.starts_with("Fisso_")) return Config::BersaglioFisso(nome, 33, 7);
    if (name.starts_with("Mobile_")) {
        return Config::BersaglioMobile(nome, 33, kFileBase, kFileEmissive, true, 1, 2, 3, 7);
    }
    if (name.starts_with("Mov_")) {
        return Config::BersaglioInMovimento(nome, 33, 12, kFileAltitude, 1, TipoMovimento::veloce, 7);
    }
    return Config::BersaglioScore(nome, 33, 7, "+7", 1, 2, 3);
}

// Expected values for one name. The rows fill it by position, and the last six fields are all
// bool, so a changed field order would still compile while checking the wrong things; keep it in
// step with the column heads of the table.
struct CatalogueRow {
    Nome nome;
    Tipo tipo;
    float orbita;
    bool colorsFromFile;
    bool onlyOn;
    bool lookAt;
    bool noChangeColor;
    bool isCollisionTriggered;
    bool itIsADestroyer;
};

// Holds no state of its own; it only ties the rows to the test below.
class Catalogue : public testing::TestWithParam<CatalogueRow> {};

// Runs once for each row. What the row does not hold comes from the fixed arguments in
// BuildByPrefix: position 33, points 7 and the altitude.
TEST_P(Catalogue, BuilderOfThePrefixFixesTheKindsFields) {
    const CatalogueRow& row = GetParam();
    StrBersaglio built = BuildByPrefix(row.nome);

    EXPECT_EQ(built._Tipo, row.tipo);
    EXPECT_EQ(built._NomeBersaglio, row.nome);
    EXPECT_FLOAT_EQ(built._Orbita, row.orbita);
    // Only the mobile builder is handed colours. The other kinds must come out white with yellow
    // emission, whatever the name.
    EXPECT_EQ(built._BaseColor, row.colorsFromFile ? kFileBase : kWhite);
    EXPECT_EQ(built._EmissiveColor, row.colorsFromFile ? kFileEmissive : kYellow);
    // For mobile targets this flag is an argument, given as true by BuildByPrefix, so their rows
    // say true. For the other kinds the builder decides: false for fixed targets, true for moving
    // and score ones.
    EXPECT_EQ(built._OnlyOn, row.onlyOn);
    EXPECT_EQ(built._LookAt, row.lookAt);
    EXPECT_EQ(built._NoChangeColor, row.noChangeColor);
    EXPECT_EQ(built._IsCollisionTriggered, row.isCollisionTriggered);
    EXPECT_EQ(built._ItIsADestroyer, row.itIsADestroyer);
    // Only the moving builder takes an altitude, so the other kinds must have 0.
    EXPECT_FLOAT_EQ(built._Altitudine, row.tipo == Tipo::InMovimento ? kFileAltitude : 0);
    EXPECT_FLOAT_EQ(built._Posizione, 33);
    EXPECT_EQ(built._Points, 7);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryName, Catalogue, testing::Values(
    //           nome                    tipo              orbit colours onlyOn lookAt noChange collide destroy
    CatalogueRow{Nome::Mobile_AstaBassa, Tipo::Mobile,      9.0f, true,  true,  true,  false,   false,  false},
    CatalogueRow{Nome::Mobile_AstaMedia, Tipo::Mobile,      9.0f, true,  true,  true,  false,   false,  false},
    CatalogueRow{Nome::Mobile_AstaAlta,  Tipo::Mobile,      9.0f, true,  true,  true,  false,   false,  false},
    CatalogueRow{Nome::Mobile_Albero,    Tipo::Mobile,      9.0f, true,  true,  true,  true,    false,  false},
    CatalogueRow{Nome::Fisso_Base,       Tipo::Fisso,       6.8f, false, false, true,  true,    true,   false},
    CatalogueRow{Nome::Fisso_Roccia,     Tipo::Fisso,       6.8f, false, false, true,  true,    true,   false},
    CatalogueRow{Nome::Fisso_Albero,     Tipo::Fisso,       6.8f, false, false, true,  true,    true,   false},
    CatalogueRow{Nome::Fisso_BidoneFire, Tipo::Fisso,       6.8f, false, false, true,  true,    true,   true},
    CatalogueRow{Nome::Fisso_FaloFire,   Tipo::Fisso,       6.8f, false, false, true,  true,    true,   true},
    CatalogueRow{Nome::Mov_Airballoon,   Tipo::InMovimento, 5.9f, false, true,  false, true,    true,   false},
    CatalogueRow{Nome::Mov_Airplane,     Tipo::InMovimento, 5.9f, false, true,  true,  true,    true,   false},
    CatalogueRow{Nome::Mov_Camioncar,    Tipo::InMovimento, 5.9f, false, true,  true,  true,    true,   false},
    CatalogueRow{Nome::Mov_Policecar,    Tipo::InMovimento, 5.9f, false, true,  true,  true,    true,   false},
    CatalogueRow{Nome::Mov_Firecar,      Tipo::InMovimento, 5.9f, false, true,  true,  true,    true,   true},
    CatalogueRow{Nome::Mov_Cloud,        Tipo::InMovimento, 5.9f, false, true,  true,  true,    true,   false},
    CatalogueRow{Nome::Score_PlusSec,    Tipo::Score,       6.8f, false, true,  false, true,    true,   false}),
    [](const testing::TestParamInfo<CatalogueRow>& info) {
        // The target's name becomes the end of the test's name, so a failure tells which row
        // broke. GoogleTest needs these to be unique and made of letters, digits and underscores,
        // so a name may appear in one row only.
        return std::string(StrBersaglioExtensions::NameOf(info.param.nome));
    });
// clang-format on

TEST(Config, NameTestsFollowTheNameNotTheKind) {
    // The name tests read the name only: a "Fire" name built as a fixed target is a destroyer, and the
    // facing rule of moving targets applies to any name handed to that builder.
    EXPECT_TRUE(Config::BersaglioFisso(Nome::Mov_Firecar, 0, 0)._ItIsADestroyer);
    // Same builder as the line above with a name that has no "Fire" in it, which shows that the
    // flag comes from the name and not from the builder.
    EXPECT_FALSE(Config::BersaglioFisso(Nome::Fisso_Base, 0, 0)._ItIsADestroyer);
    EXPECT_TRUE(Config::BersaglioInMovimento(Nome::Fisso_FaloFire, 0, 0, 0, 0, TipoMovimento::Disable, 0)
                    ._ItIsADestroyer);
    // The moving builder gives most moving names a facing flag of true, but not this one, even
    // though its prefix belongs to another kind.
    EXPECT_FALSE(
        Config::BersaglioInMovimento(Nome::Score_PlusSec, 0, 0, 0, 0, TipoMovimento::Disable, 0)._LookAt);
    // The tree name that counts for the mobile builder is Mobile_Albero. Fisso_Albero handed to it
    // keeps its colour changes, although the fixed builder sets the flag for that same name.
    EXPECT_FALSE(
        Config::BersaglioMobile(Nome::Fisso_Albero, 0, kWhite, kWhite, false, 0, 0, 0, 0)._NoChangeColor);
}

// Each builder takes a different part of the timing fields, and those it does not take must stay
// at zero or Disable. The arguments differ from each other, so two values passed in the wrong
// order would be seen.
TEST(Config, EachBuilderPassesOnlyItsKindsTimingFields) {
    StrBersaglio mobile =
        Config::BersaglioMobile(Nome::Mobile_AstaAlta, 60, kWhite, kYellow, false, 3, 8, 4, 10);
    // Comparing the three times as one array checks value and order together, and a failure prints
    // them all.
    EXPECT_EQ((std::array{mobile._StartSec, mobile._EndSec, mobile._RepeatAfterSec}),
              (std::array{3.f, 8.f, 4.f}));
    EXPECT_EQ(mobile._TipoMovOndulatorio, TipoMovimento::Disable);

    // The 3 is the start time, the only one of the three times this builder accepts; end and
    // repeat stay 0.
    StrBersaglio moving =
        Config::BersaglioInMovimento(Nome::Mov_Airballoon, 120, 0.5f, 6, 3, TipoMovimento::lento, 15);
    EXPECT_FLOAT_EQ(moving._RotateVelocity, 0.5f);
    EXPECT_EQ(moving._TipoMovOndulatorio, TipoMovimento::lento);
    EXPECT_EQ((std::array{moving._StartSec, moving._EndSec, moving._RepeatAfterSec}),
              (std::array{3.f, 0.f, 0.f}));

    // A score target takes its message and all three times, so 10, 20 and 30 must arrive in that
    // order.
    StrBersaglio bonus = Config::BersaglioScore(Nome::Score_PlusSec, 200, 5, "+5 sec", 10, 20, 30);
    EXPECT_EQ(bonus._Message, "+5 sec");
    EXPECT_EQ((std::array{bonus._StartSec, bonus._EndSec, bonus._RepeatAfterSec}),
              (std::array{10.f, 20.f, 30.f}));

    // A fixed target has no timing arguments at all: times, rotation and message keep their empty
    // values.
    StrBersaglio pad = Config::BersaglioFisso(Nome::Fisso_Base, 30, 0);
    EXPECT_EQ((std::array{pad._StartSec, pad._EndSec, pad._RepeatAfterSec}), (std::array{0.f, 0.f, 0.f}));
    EXPECT_FLOAT_EQ(pad._RotateVelocity, 0);
    EXPECT_TRUE(pad._Message.empty());
}

// Every field of one record of each builder, written out: the values the game has always given them.
TEST(Config, EachBuilderMakesTheWholeRecordOfItsKind) {
    const rb::Color base{0.1f, 0.2f, 0.3f, 0.4f};
    const rb::Color emissive{0.5f, 0.6f, 0.7f, 0.8f};
    // Pairs a builder's result with the record written out by hand.
    struct Case {
        StrBersaglio built;
        StrBersaglio expected;
    };
    // Fields left out of a designated initializer take their default, so the comparison also
    // covers values that a builder should not touch. For example, the Mobile_Albero record names
    // no times because 0, 0, 0 was passed. C++ requires the designators to follow the order in
    // which StrBersaglio declares its fields.
    const Case cases[] = {
        {Config::BersaglioFisso(Nome::Fisso_FaloFire, 45, 3),
         {._Tipo = Tipo::Fisso,
          ._NomeBersaglio = Nome::Fisso_FaloFire,
          ._BaseColor = kWhite,
          ._EmissiveColor = kYellow,
          ._OnlyOn = false,
          ._Orbita = 6.8f,
          ._Altitudine = 0,
          ._Posizione = 45,
          ._LookAt = true,
          ._RotateVelocity = 0,
          ._TipoMovOndulatorio = TipoMovimento::Disable,
          ._NoChangeColor = true,
          ._IsCollisionTriggered = true,
          ._ItIsADestroyer = true,
          ._Points = 3}},
        {Config::BersaglioMobile(Nome::Mobile_AstaMedia, 90, base, emissive, false, 1, 2, 3, 10),
         {._Tipo = Tipo::Mobile,
          ._NomeBersaglio = Nome::Mobile_AstaMedia,
          ._BaseColor = base,
          ._EmissiveColor = emissive,
          ._OnlyOn = false,
          ._Orbita = 9.0f,
          ._Altitudine = 0,
          ._Posizione = 90,
          ._LookAt = true,
          ._RotateVelocity = 0,
          ._TipoMovOndulatorio = TipoMovimento::Disable,
          ._NoChangeColor = false,
          ._IsCollisionTriggered = false,
          ._ItIsADestroyer = false,
          ._Points = 10,
          ._StartSec = 1,
          ._EndSec = 2,
          ._RepeatAfterSec = 3}},
        {Config::BersaglioMobile(Nome::Mobile_Albero, 91, base, emissive, true, 0, 0, 0, 5),
         {._Tipo = Tipo::Mobile,
          ._NomeBersaglio = Nome::Mobile_Albero,
          ._BaseColor = base,
          ._EmissiveColor = emissive,
          ._OnlyOn = true,
          ._Orbita = 9.0f,
          ._Posizione = 91,
          ._LookAt = true,
          ._NoChangeColor = true,
          ._Points = 5}},
        {Config::BersaglioInMovimento(Nome::Mov_Firecar, 180, 2.5f, 1.5f, 4, TipoMovimento::veloce, -5),
         {._Tipo = Tipo::InMovimento,
          ._NomeBersaglio = Nome::Mov_Firecar,
          ._BaseColor = kWhite,
          ._EmissiveColor = kYellow,
          ._OnlyOn = true,
          ._Orbita = 5.9f,
          ._Altitudine = 1.5f,
          ._Posizione = 180,
          ._LookAt = true,
          ._RotateVelocity = 2.5f,
          ._TipoMovOndulatorio = TipoMovimento::veloce,
          ._NoChangeColor = true,
          ._IsCollisionTriggered = true,
          ._ItIsADestroyer = true,
          ._Points = -5,
          ._StartSec = 4}},
        {Config::BersaglioInMovimento(Nome::Mov_Airballoon, 10, -1, 6, 0, TipoMovimento::lento, 0),
         {._Tipo = Tipo::InMovimento,
          ._NomeBersaglio = Nome::Mov_Airballoon,
          ._BaseColor = kWhite,
          ._EmissiveColor = kYellow,
          ._OnlyOn = true,
          ._Orbita = 5.9f,
          ._Altitudine = 6,
          ._Posizione = 10,
          ._LookAt = false,
          ._RotateVelocity = -1,
          ._TipoMovOndulatorio = TipoMovimento::lento,
          ._NoChangeColor = true,
          ._IsCollisionTriggered = true}},
        {Config::BersaglioScore(Nome::Score_PlusSec, 270, 8, "+8", 5, 6, 7),
         {._Tipo = Tipo::Score,
          ._NomeBersaglio = Nome::Score_PlusSec,
          ._BaseColor = kWhite,
          ._EmissiveColor = kYellow,
          ._OnlyOn = true,
          ._Orbita = 6.8f,
          ._Posizione = 270,
          ._LookAt = false,
          ._NoChangeColor = true,
          ._IsCollisionTriggered = true,
          ._ItIsADestroyer = false,
          ._Points = 8,
          ._Message = "+8",
          ._StartSec = 5,
          ._EndSec = 6,
          ._RepeatAfterSec = 7}},
    };
    // Compares whole records, so a single differing field fails the case; the target's name in the
    // message tells which one.
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << StrBersaglioExtensions::NameOf(c.expected._NomeBersaglio);
}

// Every builder works in the one static Config::cf, so the order of the calls in this test
// matters: each check on cf refers to the call just before it.
TEST(Config, WorkAreaHoldsTheLastRecordAndStartsAfreshEachCall) {
    StrBersaglio bonus = Config::BersaglioScore(Nome::Score_PlusSec, 200, 5, "+5 sec", 10, 20, 30);
    EXPECT_EQ(Config::cf, bonus);

    // The bonus before it had a message, an end time of 20 and the only-on flag set, and a fixed
    // target has none of these. Finding them cleared proves that the work area is reset and not
    // just partly overwritten.
    StrBersaglio pad = Config::BersaglioFisso(Nome::Fisso_Base, 30, 0);
    EXPECT_EQ(Config::cf, pad);
    EXPECT_TRUE(Config::cf._Message.empty());
    EXPECT_FLOAT_EQ(Config::cf._EndSec, 0);
    EXPECT_FALSE(Config::cf._OnlyOn);

    StrBersaglio moving = Config::BersaglioInMovimento(Nome::Mov_Cloud, 0, 0, 4, 0, TipoMovimento::veloce, 0);
    // The result is dropped on purpose, as the call is there for its effect on cf. The cloud left
    // altitude 4 and the veloce movement there, two values the mobile builder has no arguments
    // for, so only a reset can bring them back to 0 and Disable.
    Config::BersaglioMobile(Nome::Mobile_AstaBassa, 0, kWhite, kWhite, false, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(Config::cf._Altitudine, 0);
    EXPECT_EQ(Config::cf._TipoMovOndulatorio, TipoMovimento::Disable);
    EXPECT_FLOAT_EQ(moving._Altitudine, 4);  // a returned record is a copy, not the work area
}

}  // namespace
