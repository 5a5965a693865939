#include <gtest/gtest.h>

#include <string>

#include "solver/Report.h"

namespace {

// A level's comment or a reason may hold anything an author typed: the line stays one valid JSON object.
TEST(SolverReport, TheJsonLineEscapesWhatAnAuthorTyped) {
    rb::LevelReport report;
    report.solution.level = 4;
    report.solution.landed = true;
    report.solution.stars = 2.71828f;
    report.solution.points = 45;
    report.solution.holds = {{{0, InputKind::Press},
                              {192, InputKind::Release},
                              {318, InputKind::Press},
                              {396, InputKind::Release}}};
    report.teaches = "dip\tlow \"then\" climb\x01";
    report.kinds = {"Fisso_Base"};
    report.errors = {"a\nreason"};
    const std::string line = rb::ReportJsonLine(report);
    EXPECT_EQ(
        line,
        R"({"level":4,"landed":true,"stars":2.7183,"saved_stars":2,"points":45,"minimum":0,"maximum":0,)"
        R"("time":0,"time_left":0.00,"hold":"0.0-3.2,5.3-6.6","forgiveness":0.00,"reproduced":null,)"
        R"("flights":0,"teaches":"dip\u0009low \"then\" climb\u0001","kinds":["Fisso_Base"],)"
        R"("errors":["a\u000areason"],"warnings":[]})");
}

}  // namespace
