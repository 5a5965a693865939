/*
 * Checks how the helicopter answers contact reports: the recovery after a crash, the wreck left by
 * a destroyer, the slowing inside a cloud and the pad that changes nothing. The tests raise the
 * reports themselves instead of flying into colliders, then step the scene and read Move's state,
 * the sounds alive and the events the listener recorded. Since a report and a step are separate
 * calls, a test can tell what happens inside the handler from what waits for the next step.
 */
#include "Script/GameEngine.h"
#include "tests/helicopter/HeliScene.h"

namespace {

class Collisions : public HeliScene {
  protected:
    // Holds the button for 20 s, which is 1000 steps of 0.02 s, long enough for the tilt to settle
    // at its 40 degree limit.
    void ClimbToFullTilt() {
        move->BtnDw();
        StepSeconds(20);
        ASSERT_NEAR(Tilt(), 40, 1e-3);
    }
    // Steps until the recovery ends; the number of steps it took.
    int StepThroughRecovery() {
        // The cap of 2000 steps, 40 s of physics, keeps a recovery that never ends from hanging
        // the run; the caller's check that the collision flag is clear then fails.
        int steps = 0;
        while (move->state().collision && steps < 2000) {
            Step();
            ++steps;
        }
        return steps;
    }
    // The state a finished recovery must leave: no collision, rotation speed back to 0.5 and the
    // lift factor back to 1.
    void ExpectForwardsAndInControl() {
        EXPECT_FALSE(move->state().collision);
        EXPECT_EQ(move->state().velocitaRotazione, 0.5f);
        EXPECT_EQ(move->state().speedHamerUpCollision, 1);
    }
};

TEST_F(Collisions, RecoveryBacksAwayHoldsSinksAndReturnsControl) {
    ClimbToFullTilt();
    Report(false, false, false, false);
    EXPECT_EQ(Playing(move->collisionSoundClip), 1);

    // Held for about a second at its height while backing away at the speed it came with.
    for (int step = 0; step < 45; ++step) {
        const float before = CircleAngle();
        Step();
        ASSERT_GT(Tilt(), 39.9f) << step;
        // Full tilt times rotation speed times the step: 40 * 0.5 * 0.02 = 0.4 degrees a step. The
        // sign is positive because backing away increases the circle angle, while forward flight
        // decreases it.
        ASSERT_NEAR(rb::DeltaAngle(before, CircleAngle()), 40 * 0.5f * 0.02f, 0.01f) << step;
    }
    StepSeconds(1.5f);
    EXPECT_LT(Tilt(), 39) << "sinking after the hold";
    EXPECT_TRUE(move->state().collision);

    const int steps = StepThroughRecovery();
    EXPECT_LE(Tilt(), 0.2f);
    ExpectForwardsAndInControl();
    const std::vector<bool>& runButton = listener->runButton;
    // One event for each recovery step and one more at the end: 45 held steps, 75 from the 1.5 s
    // wait, those counted by the loop, then the final true that gives the button back.
    ASSERT_EQ(runButton.size(), static_cast<std::size_t>(45 + 75 + steps + 1));
    EXPECT_EQ(std::count(runButton.begin(), runButton.end(), true), 1);
    EXPECT_TRUE(runButton.back());

    Step(10);
    EXPECT_EQ(runButton.size(), static_cast<std::size_t>(45 + 75 + steps + 1)) << "nothing after the end";
    move->BtnDw();
    StepSeconds(2);
    const float before = CircleAngle();
    Step();
    EXPECT_LT(rb::DeltaAngle(before, CircleAngle()), 0) << "flies forwards again";
}

TEST_F(Collisions, LastingContactsHoldUntilOneSecondAfterTheLastReport) {
    ClimbToFullTilt();
    Report(false, false, false, false);
    // Contact lasts 100 steps, or 2 s, longer than the hold itself, so the hold must be counted
    // from the latest report and not from the first. About 0.9 s after the last one the height is
    // still kept; 0.7 s later it is dropping.
    for (int step = 0; step < 100; ++step) {
        Report(false, false, false, true);
        Step();
    }
    StepSeconds(0.9f);
    EXPECT_GT(Tilt(), 39.9f);
    StepSeconds(0.7f);
    EXPECT_LT(Tilt(), 39.9f);
    StepThroughRecovery();
    ExpectForwardsAndInControl();
}

TEST_F(Collisions, ALaterBeginningContactSkipsTheHoldAndEndsForwardsAgain) {
    ClimbToFullTilt();
    Report(false, false, false, false);
    StepThroughRecovery();

    ClimbToFullTilt();
    Report(false, false, false, false);
    Step();
    EXPECT_FALSE(move->state().hammerIsRunUp) << "the timer kept the first recovery's count";
    StepThroughRecovery();
    ExpectForwardsAndInControl();
}

// With the tilt already at zero there is nothing to sink from, so a single step both disables the
// button and enables it again.
TEST_F(Collisions, AContactAtRestStartsAndEndsInOneStep) {
    Report(false, false, false, false);
    Step();
    EXPECT_EQ(listener->runButton, (std::vector<bool>{false, true}));
    ExpectForwardsAndInControl();
}

TEST_F(Collisions, ADestroyerShowsTheWreckAtTheNextStepWithOneCrashSound) {
    move->BtnDw();
    StepSeconds(3);
    Report(true, false, false, false);
    EXPECT_TRUE(move->helicopter->activeSelf()) << "not inside the contact handler";
    EXPECT_FALSE(move->helicopter_destroyed->activeSelf());

    Step();
    EXPECT_FALSE(move->helicopter->activeSelf());
    EXPECT_TRUE(move->helicopter_destroyed->activeSelf());
    for (int i = 0; i < 10; ++i) {
        // Alternates beginning and lasting contacts, so neither kind may start a second crash
        // sound while the wreck is out.
        Report(true, false, false, i % 2 == 0);
        Step();
    }
    EXPECT_EQ(Playing(move->destroySoundClip), 1);
    EXPECT_TRUE(move->state().collision) << "a wreck still recovers";
}

TEST_F(Collisions, ACloudSlowsForFiveSecondsCountingDownOnce) {
    // A cloud report never starts a recovery, whatever its other flags say.
    Report(true, false, true, false);
    EXPECT_EQ(Countdown(), "5");
    EXPECT_EQ(move->state().velocitaRiduzione, 0.2f);
    EXPECT_EQ(Playing(move->collisionSoundClip01), 1);

    std::vector<std::string> texts{Countdown()};
    int frames = 0;
    // Runs rendered frames, not physics steps, as the countdown is measured over 60 frames a
    // second: 5 s is about 300 frames. The 600 limit ends the loop if the slowing never does.
    while (move->state().isInSlowVel && frames < 600) {
        h.Frame();
        ++frames;
        if (frames == 120) Report(false, false, true, true);  // already slowed: ignored
        // Keeps only changes of the text, so the list shows each number once and in order, however
        // many frames it stays up.
        if (Countdown() != texts.back()) texts.push_back(Countdown());
        ASSERT_FALSE(move->state().collision);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0", ""}));
    EXPECT_NEAR(frames, 300, 2);
    EXPECT_EQ(move->state().velocitaRiduzione, 1);
    EXPECT_EQ(Playing(move->collisionSoundClip01), 0) << "the ignored report played nothing";

    Report(false, false, true, true);
    EXPECT_EQ(Countdown(), "5") << "still inside the cloud: slowed again";
    EXPECT_EQ(Playing(move->collisionSoundClip01), 1);
}

TEST_F(Collisions, ALandingPadReportChangesNothing) {
    move->BtnDw();
    StepSeconds(2);
    Report(false, true, false, false);
    Report(false, true, false, true);
    Step();
    EXPECT_FALSE(move->state().collision);
    EXPECT_TRUE(listener->runButton.empty());
    EXPECT_EQ(Playing(move->collisionSoundClip), 0);
    EXPECT_EQ(move->state().velocitaRotazione, 0.5f);
}

// A second subscription would handle the one report twice and leave two copies of the sound
// playing.
TEST_F(Collisions, EnablingAgainDoesNotSubscribeTwice) {
    move->SetEnabled(false);
    move->SetEnabled(true);
    Report(false, false, false, false);
    EXPECT_EQ(Playing(move->collisionSoundClip), 1);
}

TEST_F(Collisions, ADisabledHelicopterHearsNoReportAndNoEndOfGame) {
    move->SetEnabled(false);
    Report(false, false, false, false);
    // Raised directly, since the event is shared by the whole process and reaches whoever is
    // subscribed; a disabled Move must not be.
    GameEngine::onEndGame.Raise();
    EXPECT_FALSE(move->state().collision);
    EXPECT_FALSE(move->state().isEndGame);
    EXPECT_EQ(Playing(move->collisionSoundClip), 0);
}

}  // namespace
