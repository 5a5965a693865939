#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Script/BestFlights.h"
#include "solver/Flight.h"
#include "solver/Report.h"
#include "solver/Search.h"

namespace {

// The pad at position 0 is part of each level and is worth nothing, so the points on offer come
// from the targets passed in.
std::string LevelFile(int minimum, int time, const std::string& targets) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello><punteggiominimo>)" +
           std::to_string(minimum) + "</punteggiominimo><tempo>" + std::to_string(time) + "</tempo>" +
           "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</"
           "_Posizione>"
           "<_Points>0</_Points></bersaglio>" +
           targets + "</livello></livelli>";
}

// Positions run to 360 for a lap, so 330 lies a short way from the pad. With _OnlyOn set, the pole
// pays its 10 points once.
const std::string kLowPole =
    "<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>330</"
    "_Posizione>"
    "<_BaseColor>blue</_BaseColor><_EmissiveColor>yellow</_EmissiveColor><_OnlyOn>True</_OnlyOn><_Points>10</"
    "_Points>"
    "</bersaglio>";
// A tree on a pole that gives its points at every touch.
const std::string kFarmableTree =
    "<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_Albero</_NomeBersaglio><_Posizione>300</"
    "_Posizione>"
    "<_BaseColor>green</_BaseColor><_EmissiveColor>yellow</_EmissiveColor><_OnlyOn>False</"
    "_OnlyOn><_Points>5</_Points>"
    "</bersaglio>";

// A small search: seconds, not minutes.
rb::SolveSettings Quick() {
    // Settings not assigned here keep their defaults.
    rb::SolveSettings settings;
    settings.workers = 4;
    settings.rounds = 3;
    settings.perRound = 32;
    settings.forgivenessSamples = 12;
    return settings;
}

TEST(Solver, LandsAPadAndALowPoleWithThreeStarsOnAScheduleAPlayerCouldPress) {
    const std::string level = LevelFile(10, 60, kLowPole);
    const rb::LevelSolution best = rb::SolveLevel(level, 1, Quick());
    ASSERT_TRUE(best.landed);
    EXPECT_EQ(best.points, 10);
    EXPECT_FLOAT_EQ(best.stars, 3.0f);
    EXPECT_GT(best.timeLeft, 0);
    EXPECT_GT(best.forgiveness, 0);
    EXPECT_TRUE(rb::Judge(best).errors.empty());
    EXPECT_TRUE(rb::Judge(best).warnings.empty());

    ASSERT_FALSE(best.holds.events.empty());
    EXPECT_FALSE(WhyMalformed(best.holds));
    const std::vector<InputEvent>& inputs = best.holds.events;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(inputs[i].frame - inputs[i - 1].frame, 18u) << "held or let go 0.3 s, input " << i;
        }
        EXPECT_EQ(inputs[i].frame % 6, 0u) << "pressed or let go at a tenth of a second, input " << i;
    }
    // The kept schedule, pressed as the headless program presses it, lands the same way.
    const rb::FlightResult replay = rb::FlySchedule(level, 1, best.holds);
    EXPECT_TRUE(replay.landed);
    EXPECT_EQ(replay.points, best.points);
    EXPECT_FLOAT_EQ(replay.timeLeft, best.timeLeft);
    // Nothing of it is kept: a best flight left behind would start a ghost's flight in every later one.
    EXPECT_EQ(BestFlights::Of(1), nullptr);
}

// The workers only share the flights out: the default search, cut to two rounds, gives the same answer
// to the last digit and the same count of flights with any number of them.
TEST(Solver, TheAnswerIsTheSameWithAnyNumberOfWorkers) {
    const std::string level = LevelFile(10, 30, kLowPole);
    std::string first;
    for (int workers : {1, 4, 15}) {
        rb::SolveSettings settings;
        settings.workers = workers;
        settings.rounds = 1;
        settings.forgivenessSamples = 8;
        const rb::LevelSolution best = rb::SolveLevel(level, 1, settings);
        ASSERT_TRUE(best.landed) << workers << " workers";
        const std::string answer = rb::SolutionJson(best).Add("flights", best.flights).Text();
        if (first.empty()) first = answer;
        EXPECT_EQ(answer, first) << workers << " workers";
    }
}

TEST(Solver, ALevelTooShortToComeBackCannotBeLanded) {
    // Half a lap out to the pole and half a lap back take more than 15 s at full tilt.
    const std::string farPole =
        "<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>180</"
        "_Posizione>"
        "<_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>";
    const rb::LevelSolution best = rb::SolveLevel(LevelFile(10, 12, farPole), 1, Quick());
    EXPECT_FALSE(best.landed);
    EXPECT_EQ(rb::Judge(best).errors, std::vector<std::string>{"cannot be landed with a star"});
}

TEST(Solver, ReportsATreeWhosePointsAreFarmed) {
    const rb::LevelSolution best = rb::SolveLevel(LevelFile(10, 90, kLowPole + kFarmableTree), 1, Quick());
    ASSERT_TRUE(best.landed);
    // The maximum counts each target once: 10 for the pole and 5 for the tree. Touching the tree
    // twice already gives 10 + 5 + 5 = 20, which is more than the maximum and marks the level as
    // farmed.
    EXPECT_EQ(best.maximum, 15);
    EXPECT_GT(best.points, best.maximum);
    const rb::Verdict verdict = rb::Judge(best);
    ASSERT_EQ(verdict.errors.size(), 1u);
    EXPECT_NE(verdict.errors[0].find("farmed"), std::string::npos) << verdict.errors[0];
}

}  // namespace
