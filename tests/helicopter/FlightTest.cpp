/*
 * Tests the helicopter's motion: climbing, travelling round the circle, sinking, landing and the
 * end of the game, with the tilt events, engine volume and smoke that go with it. A test presses
 * or releases the button, or turns the pivot by hand, then steps the physics and compares. Tilt is
 * read in degrees up to 40, but the listener records it as a fraction of 40, hence the factors of
 * 40 in the checks. Flying forwards lowers the circle angle, so forward travel is negative.
 */
#include "tests/helicopter/HeliScene.h"

#include "Script/GameEngine.h"
#include "platform/render/ParticleSystem.h"

namespace {

using Flight = HeliScene;

TEST_F(Flight, StartsAtTheGivenCircleAngleAtItsLowestAndStaysThereAtRest) {
    EXPECT_NEAR(CircleAngle(), 0, 1e-3);
    const float restHeight = Heli().position().y;
    for (float angle : {75.0f, 200.0f, 330.0f}) {
        // Euler(0, 90, 0) is circle angle 0 without tilt, so the angles are set from the same
        // start and not from the one before.
        move->sphere->transform().SetRotation(rb::Euler(0, 90, 0));
        move->SetIniPosition(angle);
        EXPECT_NEAR(CircleAngle(), angle, 1e-3) << angle;
        // The position at angle a is (cos a, sin a) in x and z, so the tangent towards lower
        // angles is (sin a, -cos a). A dot product above 0.999 keeps the nose within about 2.6
        // degrees of it.
        const rb::Vector3 towardsLowerAngles{std::sin(rb::Radians(angle)), 0, -std::cos(rb::Radians(angle))};
        EXPECT_GT(glm::dot(Heli().forward(), towardsLowerAngles), 0.999f) << "nose first, at " << angle;
    }
    const rb::Quaternion pivot = move->sphere->transform().rotation();
    const rb::Quaternion rotor = Rotor().localRotation();

    StepSeconds(3);

    EXPECT_EQ(Tilt(), 0);
    EXPECT_TRUE(listener->tilts.empty());
    EXPECT_EQ(EngineVolume(), 0);
    EXPECT_TRUE(SoundEngineManager::instance->audiosourceHelicopterEngine->isPlaying());
    EXPECT_LT(rb::Angle(move->sphere->transform().rotation(), pivot), 1e-3f);
    EXPECT_LT(rb::Angle(Rotor().localRotation(), rotor), 1e-3f);
    EXPECT_NEAR(Heli().position().y, restHeight, 1e-4);
}

TEST_F(Flight, HoldingClimbsToFullTiltReportingAboutEveryDegree) {
    const float restHeight = Heli().position().y;
    move->BtnDw();
    float angle = CircleAngle();
    float travelled = 0;
    for (int step = 0; step < 1000; ++step) {
        Step();
        // Adds up the small signed changes, because a single difference between start and end
        // would lose whole turns: 20 s at 20 degrees a second could come to 400 degrees.
        travelled += rb::DeltaAngle(angle, CircleAngle());
        angle = CircleAngle();
    }

    EXPECT_NEAR(Tilt(), 40, 1e-3);
    EXPECT_LT(travelled, -100) << "travels towards decreasing circle angles";
    EXPECT_GT(Heli().position().y, restHeight + 3);

    const std::vector<float>& tilts = listener->tilts;
    ASSERT_GE(tilts.size(), 30u);
    // The first report comes once the tilt rounds to 1 degree.
    EXPECT_GT(tilts.front() * 40, 0.5f);
    EXPECT_LT(tilts.front() * 40, 1.6f);
    for (std::size_t i = 1; i < tilts.size(); ++i) {
        EXPECT_GE((tilts[i] - tilts[i - 1]) * 40, 0.5f) << i;
        EXPECT_LT((tilts[i] - tilts[i - 1]) * 40, 2.0f) << i;
    }
    // The last report may fall short of 1, since a remaining rise too small to move the rounded
    // tilt by a degree raises no event. The volume follows that reported value: 0.2 x the
    // fraction.
    EXPECT_GT(tilts.back(), 0.97f);
    EXPECT_LE(tilts.back(), 1.0f);
    EXPECT_FLOAT_EQ(EngineVolume(), tilts.back() * 0.2f);
}

TEST_F(Flight, ReportsOnlyWhenTheRoundedTiltHasMovedAWholeDegree) {
    struct Case {
        float pitch;
        bool reported;
    };
    // A negative pitch raises the nose, so -2.5 reports 2.5 / 40 = 0.0625. Exactly half a degree
    // must still count as 0.
    for (const Case c : {Case{-0.4f, false}, Case{-0.5f, false}, Case{-0.6f, true}, Case{-2.5f, true}}) {
        move->sphere->transform().SetRotation(rb::Euler(c.pitch, 90, 0));
        listener->tilts.clear();
        Step();
        EXPECT_EQ(listener->tilts.size(), c.reported ? 1u : 0u) << c.pitch;
        if (c.reported) {
            EXPECT_NEAR(listener->tilts[0], -c.pitch / 40, 1e-4) << c.pitch;
        }
        // Levels the pivot and steps once, so the next case is measured from a last report at
        // rest. Any event this raises is dropped by the clear() at the top of the loop.
        move->sphere->transform().SetRotation(rb::Euler(0, 90, 0));
        Step();
    }
}

TEST_F(Flight, ReleasedMidRaiseItHesitatesThenSinksToRest) {
    move->BtnDw();
    StepSeconds(3);
    const float raised = Tilt();
    ASSERT_GT(raised, 20);

    move->BtnUp();
    // Five steps are 0.1 s, in which less than 0.1 degree may be lost.
    Step(5);
    EXPECT_GT(Tilt(), raised - 0.1f) << "the lowering factor restarts at 0";

    float previous = Tilt();
    for (int step = 0; step < 500; ++step) {
        Step();
        ASSERT_LE(Tilt(), previous + 1e-4f) << step;
        previous = Tilt();
    }
    EXPECT_LT(Tilt(), 0.1f);
    ASSERT_FALSE(listener->tilts.empty());
    EXPECT_LT(listener->tilts.back(), 1.0f / 40);
}

TEST_F(Flight, FullTiltTravelsTwentyDegreesASecondAndFourInACloud) {
    move->BtnDw();
    StepSeconds(20);
    ASSERT_NEAR(Tilt(), 40, 1e-3);

    struct Case {
        const char* where;
        float degreesPerSecond;
    };
    // Open air has to come first, because the slowdown from the cloud report would still be
    // running. The cloud's factor of 0.2 turns 20 degrees a second into 4.
    for (const Case c : {Case{"open air", -20}, Case{"cloud", -4}}) {
        if (c.degreesPerSecond == -4) Report(false, false, true, false);
        const float before = CircleAngle();
        const rb::Quaternion rotorBefore = Rotor().localRotation();
        Step();
        // The rotor is measured over one step, 1000 x 0.02 = 20 degrees, because the angle between
        // two rotations cannot exceed 180. The 49 steps below complete the second for the travel.
        EXPECT_NEAR(rb::Angle(rotorBefore, Rotor().localRotation()), 1000 * 0.02f, 1e-2) << c.where;
        Step(49);
        EXPECT_NEAR(rb::DeltaAngle(before, CircleAngle()), c.degreesPerSecond, 0.02f) << c.where;
    }
}

TEST_F(Flight, LandedItNeitherMovesNorReports) {
    move->BtnDw();
    StepSeconds(2);
    move->setIsLandad(true);
    const std::size_t reports = listener->tilts.size();
    const float volume = EngineVolume();
    const rb::Quaternion pivot = move->sphere->transform().rotation();
    const rb::Quaternion rotor = Rotor().localRotation();

    // Both a release and a press are tried after landing; the exact comparisons below allow no
    // change at all.
    move->BtnUp();
    StepSeconds(1);
    move->BtnDw();
    StepSeconds(1);

    EXPECT_EQ(listener->tilts.size(), reports);
    EXPECT_EQ(EngineVolume(), volume);
    EXPECT_EQ(move->sphere->transform().rotation(), pivot);
    EXPECT_EQ(Rotor().localRotation(), rotor);
}

TEST_F(Flight, AfterTheEndOfTheGamePressesAreIgnoredButAReleaseStillSinks) {
    move->BtnDw();
    StepSeconds(2);
    GameEngine::onEndGame.Raise();
    EXPECT_TRUE(move->state().isEndGame);
    EXPECT_TRUE(move->state().hammerIsRunUp) << "the climb in progress goes on";

    // The release clears the run-up, so a press that still worked would show as hammerIsRunUp
    // being true again.
    move->BtnUp();
    move->BtnDw();
    EXPECT_FALSE(move->state().hammerIsRunUp);
    const float raised = Tilt();
    StepSeconds(10);
    EXPECT_LT(Tilt(), raised);
}

TEST_F(Flight, SmokeIsStoppedOnTheFirstFrameAndFollowsStartAndStop) {
    auto* smoke = h.Find("Accrocco/sphere/Heli/smoke")->GetComponent<rb::ParticleSystem>();
    EXPECT_FALSE(smoke->isPlaying());
    move->StartSmoke();
    EXPECT_TRUE(smoke->isPlaying());
    move->StopSmoke();
    EXPECT_FALSE(smoke->isPlaying());
}

}  // namespace
