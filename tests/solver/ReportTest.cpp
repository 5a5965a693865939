/*
 * Pins down the exact wording of the solver's reports, since a change in a field's order, rounding
 * or escaping would show here. Reports are filled in by hand, without any flight, and turned into
 * a JSON line or a Markdown table. The table is written to the test's temporary directory and read
 * back as one string, in which the expected rows are searched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "solver/Report.h"

namespace {

// A level's comment or a reason may hold anything an author typed: the line stays one valid JSON object.
TEST(SolverReport, TheJsonLineEscapesWhatAnAuthorTyped) {
    rb::LevelReport report;
    report.solution.level = 4;
    report.solution.landed = true;
    report.solution.stars = 2.71828f;
    report.solution.points = 45;
    // Frames become seconds at 60 to the second: 192 is 3.2, 318 is 5.3 and 396 is 6.6, so the two
    // holds read "0.0-3.2,5.3-6.6".
    report.solution.holds = {{{0, InputKind::Press},
                              {192, InputKind::Release},
                              {318, InputKind::Press},
                              {396, InputKind::Release}}};
    report.teaches = "dip\tlow \"then\" climb\x01";
    report.kinds = {"Fisso_Base"};
    report.errors = {"a\nreason"};
    const std::string line = rb::ReportJsonLine(report);
    // The whole line is compared, so a new or moved field has to be entered here too. Results that
    // were not set, reproduced and human, are written as null, and 2.7183 stars are saved as 2.
    EXPECT_EQ(
        line,
        R"({"level":4,"landed":true,"stars":2.7183,"saved_stars":2,"points":45,"minimum":0,"maximum":0,)"
        R"("time":0,"time_left":0.00,"hold":"0.0-3.2,5.3-6.6","forgiveness":0.00,"reproduced":null,"human":null,)"
        R"("flights":0,"teaches":"dip\u0009low \"then\" climb\u0001","kinds":["Fisso_Base"],)"
        R"("errors":["a\u000areason"],"warnings":[]})");
}

}  // namespace

// The human pilot's figures go into the line's "human" object and beside the perfect pilot's in the table.
TEST(SolverReport, GivesTheHumanPilotsFiguresInTheLineAndTheTable) {
    rb::LevelReport report;
    report.solution.level = 2;
    report.human = rb::HumanFigures{.flights = 200,
                                    .landed = 0.955f,
                                    .oneStar = 0.1f,
                                    .twoStars = 0.355f,
                                    .threeStars = 0.5f,
                                    .timeLeft = 12.345f,
                                    .intentions = {.skipped = {3}, .cruiseTilt = 16, .extraLaps = false}};
    // The line keeps three decimals for shares and two for time. The table below rounds the same
    // figures further: 0.955 becomes 96 %, 0.355 becomes 36 % and 12.345 s becomes 12.3.
    EXPECT_NE(
        rb::ReportJsonLine(report).find(
            R"("human":{"flights":200,"landed":0.955,"one_star":0.100,"two_stars":0.355,)"
            R"("three_stars":0.500,"time_left":12.35,"intentions":"cruise 16, skips 3, lands at once"})"),
        std::string::npos)
        << rb::ReportJsonLine(report);

    // TempDir ends with a separator, so the file name can be appended directly.
    const std::string path = ::testing::TempDir() + "levels.md";
    rb::WriteMarkdown(path, "levels.xml", {report});
    std::ifstream in(path);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(table.find("| Person lands | 1 / 2 / 3 stars | Person left | Intentions |"), std::string::npos);
    EXPECT_NE(table.find("| 96 % | 10 / 36 / 50 % | 12.3 | cruise 16, skips 3, lands at once |"),
              std::string::npos)
        << table;
}

// The table says which kinds each level brings in, and beneath it how the person fares over the campaign.
TEST(SolverReport, SaysWhatEachLevelBringsInAndWhereTheHardLevelsStand) {
    std::vector<rb::LevelReport> reports(3);
    const float landed[] = {1.0f, 0.7f, 0.75f};
    for (int i = 0; i < 3; ++i) {
        reports[i].solution.level = i + 1;
        reports[i].kinds = {"Fisso_Base", "Mobile_AstaBassa"};
        // The three-star shares fall from 0.5 to 0.3 to 0.1, so each level has figures of its own.
        reports[i].human =
            rb::HumanFigures{.flights = 200, .landed = landed[i], .threeStars = 0.5f - 0.2f * i};
    }
    // Only the second level gets a third kind. The column of new kinds therefore holds both kinds
    // for level 1, the cloud for level 2 and nothing for level 3, while the next column lists all
    // the kinds of each level.
    reports[1].kinds.push_back("Mov_Cloud");
    const std::string path = ::testing::TempDir() + "campaign.md";
    rb::WriteMarkdown(path, "levels.xml", reports);
    std::ifstream in(path);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(table.find("| 1 |  | Fisso_Base, Mobile_AstaBassa | Fisso_Base, Mobile_AstaBassa |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("| 2 |  | Mov_Cloud | Fisso_Base, Mobile_AstaBassa, Mov_Cloud |"),
              std::string::npos);
    EXPECT_NE(table.find("| 3 |  |  | Fisso_Base, Mobile_AstaBassa |"), std::string::npos);
    // Level 1 lands every time and is left out. Levels 2 and 3, at 70 % and 75 %, are under the 80
    // % mark and so count as hard, and being neighbours they are also named as side by side.
    EXPECT_NE(
        table.find("70 % on each of levels 1 to 10 and 70 % on every level, and it lands with three stars "
                   "in at least 10 % of its flights on every level. The hard levels, landed in fewer than "
                   "80 % of its flights: 2 (70 %), 3 (75 %); side by side: 2 and 3.\n"),
        std::string::npos);
}
