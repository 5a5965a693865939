/*
 * Puts both the C library and the C++ streams under a locale with a decimal comma, then runs a
 * flight, both report formats and the level checker. Schedules, JSON, text and messages must still
 * use a point, and the fraction in the level file must still be read whole.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "levels/LevelCheck.h"
#include "solver/Flight.h"
#include "solver/Report.h"
#include "tests/harness/CommaLocale.h"

namespace {

// The altitude of 9.5 gives the level a fraction to be read; a reader that followed the comma
// locale would stop at 9.
const std::string kLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo><tempo>20</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione></bersaglio>
<bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Posizione>90</_Posizione><_Altitudine>9.5</_Altitudine><_Points>10</_Points></bersaglio>
</livello></livelli>
)";

// A process whose C library and C++ streams both write "0,5" (a player's system, a host program):
// the solver still presses at tenths of a second, and writes its numbers with a point.
TEST(SolverLocale, TenthsOfASecondAndNumbersWithAPointUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << CommaLocale::kMissing;
    struct Streams {
        // Calling setlocale with null only asks for the current name, so CommaLocale must already
        // be in force. Being declared later, this guard is undone first.
        const std::locale previous = std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
        ~Streams() { std::locale::global(previous); }
    } streams;

    // A tick is a tenth of a second: ticks 5 to 11 are held and 12 lets go, which gives "0.5-1.2".
    const rb::FlightResult flight = rb::FlyWithPilot(
        kLevel, 1, [](const rb::PilotView& view, bool) { return view.tick >= 5 && view.tick < 12; });
    EXPECT_EQ(FormatHolds(flight.holds), "0.5-1.2");

    rb::LevelReport report;
    report.solution.level = 1;
    report.solution.landed = true;
    report.solution.stars = 2.71828f;
    report.solution.timeLeft = 12.25f;
    report.solution.forgiveness = 0.5f;
    report.solution.holds = flight.holds;
    const std::string line = rb::ReportJsonLine(report);
    EXPECT_NE(line.find(R"("stars":2.7183,)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("time_left":12.25,)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("hold":"0.5-1.2",)"), std::string::npos) << line;
    const std::string text = rb::ReportText(report);
    // The text shows the whole stars reached and then the value to two decimals, while the JSON
    // line keeps four.
    EXPECT_NE(text.find("2 stars (2.72)"), std::string::npos) << text;
    EXPECT_NE(text.find("forgiveness 0.50"), std::string::npos) << text;

    const std::vector<rb::LevelFinding> findings = rb::CheckLevelFile("levels.xml", kLevel);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].message.find("at _Altitudine 9.5 it flies above"), std::string::npos)
        << findings[0].message;
}

}  // namespace
