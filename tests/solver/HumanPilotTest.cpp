/*
 * Flies a small level with the simulated human pilot and checks that its presses are ones a person
 * could make, that its errors follow from its seed, and that it leaves alone a target it is told
 * to skip. A last test measures many flights and expects the same figures however many workers
 * share them.
 */
#include <gtest/gtest.h>

#include <string>

#include "solver/HumanFigures.h"
#include "solver/HumanPilot.h"

namespace {

// The pad at 0 and a low pole worth 10 a sixth of a lap ahead; 10 points light the pad.
const std::string kLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo>
<tempo>60</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</_NomeBersaglio><_Posizione>335</_Posizione><_Points>0</_Points></bersaglio>
<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>300</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>
</livello></livelli>)";

TEST(HumanPilot, FliesOverTheRockTouchesThePoleAndLandsPressingAsAPersonCan) {
    int landed = 0;
    std::vector<std::string> schedules;
    // Six seeds give six different sets of errors; no flight may wreck, but one of the six may
    // fail to land.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const rb::FlightResult r = rb::FlyWithFramePilot(kLevel, 1, rb::HumanPilot({}, seed));
        landed += r.landed;
        EXPECT_FALSE(r.wrecked);
        const std::vector<InputEvent>& inputs = r.holds.events;
        ASSERT_FALSE(inputs.empty());
        EXPECT_FALSE(WhyMalformed(r.holds));
        // Frames run at 60 a second, so six of them keep a tenth of a second between one input and
        // the next.
        for (std::size_t i = 1; i < inputs.size(); ++i)
            EXPECT_GE(inputs[i].frame - inputs[i - 1].frame, 6u) << "seed " << seed << ", input " << i;
        schedules.push_back(FormatHolds(r.holds));
    }
    EXPECT_GE(landed, 5);
    // Its errors are its seed's: another seed presses at other moments, the same one at the same.
    EXPECT_NE(schedules[0], schedules[1]);
    EXPECT_EQ(FormatHolds(rb::FlyWithFramePilot(kLevel, 1, rb::HumanPilot({}, 1)).holds), schedules[0]);
}

TEST(HumanPilot, LeavesASkippedTargetAlone) {
    // A parked truck worth the pad's 10 points, which it flies over when it does not go for it.
    std::string level = kLevel;
    const std::string pole = "Mobile_AstaBassa</_NomeBersaglio><_Posizione>300</_Posizione>";
    // The search text must match kLevel exactly: if it were not found, replace would throw
    // std::out_of_range.
    level.replace(
        level.find(pole), pole.size(),
        "Mov_Camioncar</_NomeBersaglio><_Posizione>300</_Posizione><_RotateVelocity>0</_RotateVelocity>");
    const std::string kind = "<_Tipo>Mobile</_Tipo>";
    // The first match is the pole's own entry, as the two targets before it are of the kind Fisso.
    level.replace(level.find(kind), kind.size(), "<_Tipo>InMovimento</_Tipo>");
    // Landing without a skip shows that the changed level can be flown, so the failure below comes
    // from the skip.
    EXPECT_TRUE(rb::FlyWithFramePilot(level, 1, rb::HumanPilot({}, 1)).landed);
    // Targets count from zero in file order: the pad is 0, the rock 1 and the truck 2. Without the
    // truck's 10 points the minimum is not reached and the pad stays unlit.
    const rb::FlightResult r = rb::FlyWithFramePilot(level, 1, rb::HumanPilot({.skipped = {2}}, 1));
    EXPECT_FALSE(r.landed);
    EXPECT_EQ(r.points, 0) << FormatHolds(r.holds);
}

TEST(HumanPilot, FiguresDoNotDependOnTheWorkers) {
    rb::HumanSettings settings{.flights = 12, .trials = 4};
    settings.workers = 1;
    const rb::HumanFigures alone = rb::MeasureHumanPilot(kLevel, 1, settings);
    settings.workers = 3;
    const rb::HumanFigures shared = rb::MeasureHumanPilot(kLevel, 1, settings);
    EXPECT_EQ(alone.flights, 12);
    EXPECT_GT(alone.landed, 0.5f);
    // Floats are compared exactly on purpose: sharing out the flights must not change even the
    // last digit.
    EXPECT_EQ(alone.landed, shared.landed);
    EXPECT_EQ(alone.threeStars, shared.threeStars);
    EXPECT_EQ(alone.timeLeft, shared.timeLeft);
    EXPECT_EQ(rb::DescribeIntentions(alone.intentions), rb::DescribeIntentions(shared.intentions));
    EXPECT_EQ(FormatHolds(alone.example), FormatHolds(shared.example));
}

}  // namespace
