/*
 * Starts coroutines on components of a live engine and steps frames to see when they resume and
 * when they end. A routine runs up to its first wait as it is started; after that the engine
 * resumes it in a pass that follows Update. Test routines report through the shared log, a frame
 * number or a flag set on destruction, so a test can tell a routine that finished from one that
 * was dropped while waiting. The owner's destruction or deactivation, or a stop request, ends a
 * routine early.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/core/Recorder.h"

namespace rb::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// Sets a flag when the routine's frame is destroyed, whichever way it ends.
struct FrameGuard {
    // Must outlive the coroutine frame, which may be destroyed long after the call that made it.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

Routine WaitScaled(float seconds, long* resumedAt) {
    co_await WaitForSeconds{seconds};
    *resumedAt = Time::frameCount();
}

Routine WaitReal(float seconds, long* resumedAt) {
    co_await WaitForSecondsRealtime{seconds};
    *resumedAt = Time::frameCount();
}

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle after the first wait. The guard is constructed when the body begins, so a
// routine that never starts leaves the flag false.
Routine Steps(Log* log, std::string name, int count, bool* destroyed) {
    FrameGuard guard{destroyed};
    log->push_back(name + " begins");
    for (int i = 1; i <= count; ++i) {
        co_await NextFrame{};
        log->push_back(name + " " + std::to_string(i));
    }
}

class Routines : public ::testing::Test {
  protected:
    Log log;
    Engine engine;
    Recorder& owner = engine.scene().CreateRoot({.name = "owner"}).Add<Recorder>(log, "owner");
    void Frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i)
            engine.StepFrame(seconds);
    }
};

TEST_F(Routines, StartingRunsTheBodyToItsFirstSuspensionAndNextFrameResumesAfterUpdate) {
    bool destroyed = false;
    owner.onUpdate = [&](Recorder&) { log.push_back("update"); };
    RoutineHandle handle = owner.StartCoroutine(Steps(&log, "s", 2, &destroyed));
    EXPECT_EQ(log.back(), "s begins");
    EXPECT_TRUE(handle.running());
    Frames(2);
    EXPECT_EQ(Only(log, "s"), (Log{"s begins", "s 1", "s 2"}));
    // The last entry is "s 2"; the one before it shows that Update ran first in the same frame.
    EXPECT_EQ(log[log.size() - 2], "update");
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(destroyed);
}

TEST(RoutineWaits, AScaledWaitEndsInTheFirstFrameWhoseSummedTimeReachesIt) {
    // The wait ends once the summed scaled time is no less than asked: 1 s at 0.3 s a frame has
    // 0.9 after three frames and 1.2 after four. A wait of 0 still takes one frame.
    struct Case {
        float seconds, frameSeconds, timeScale;
        long expectedFrame;
    } cases[] = {
        {5, 1.0f / 60, 1, 300}, {5, 1.0f / 30, 1, 150}, {5, 1.0f / 60, 0.5f, 600},
        {1, 0.3f, 1, 4},        {0, 1.0f / 60, 1, 1},   {0.01f, 1.0f / 60, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << " s at " << c.frameSeconds << " s/frame, scale " << c.timeScale);
        Log log;
        Engine engine;
        auto& owner = engine.scene().CreateRoot({}).Add<Recorder>(log, "o");
        Time::SetTimeScale(c.timeScale);
        long resumedAt = -1;
        owner.StartCoroutine(WaitScaled(c.seconds, &resumedAt));
        // Five frames past the expected one, so a late resumption gives a wrong number and a
        // missing one leaves -1 instead of looping for ever.
        for (long frame = 1; frame <= c.expectedFrame + 5 && resumedAt < 0; ++frame)
            engine.StepFrame(c.frameSeconds);
        EXPECT_EQ(resumedAt, c.expectedFrame);
    }
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
    long scaled = -1, real = -1;
    owner.StartCoroutine(WaitScaled(1, &scaled));
    owner.StartCoroutine(WaitReal(1, &real));
    Frames(30);
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(scaled, -1);
    // Realtime: 30 frames before the pause and 30 within it make 1 s at frame 60. The scaled wait
    // stops at 0.5 s, sits out 100 frames and ends at 30 + 100 + 30 = 160.
    EXPECT_EQ(real, 60);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(scaled, 160);
}

TEST_F(Routines, ARoutineEndsWithoutResumingWhenItsOwnerIsDestroyedOrDeactivated) {
    bool destroyedGone = false, deactivatedGone = false, stoppedGone = false;
    auto& second = engine.scene().CreateRoot({.name = "second"}).Add<Recorder>(log, "second");
    auto& third = engine.scene().CreateRoot({.name = "third"}).Add<Recorder>(log, "third");
    owner.StartCoroutine(Steps(&log, "destroyed", 10, &destroyedGone));
    RoutineHandle deactivated = second.StartCoroutine(Steps(&log, "deactivated", 10, &deactivatedGone));
    third.StartCoroutine(Steps(&log, "stopped", 10, &stoppedGone));
    Frames(1);
    Destroy(owner.gameObject());  // outside a frame: goes at the end of the next one
    second.gameObject().SetActive(false);
    // Deactivation ends the routine before SetActive returns, while the destroyed owner's routine
    // still resumes once more, in frame 2. Activating the object again later does not revive its
    // routine.
    EXPECT_TRUE(deactivatedGone);
    EXPECT_FALSE(deactivated.running());
    third.StopAllCoroutines();
    EXPECT_TRUE(stoppedGone);
    Frames(3);
    second.gameObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(destroyedGone);
    EXPECT_EQ(Only(log, "destroyed"), (Log{"destroyed begins", "destroyed 1", "destroyed 2"}));
    EXPECT_EQ(Only(log, "deactivated"), (Log{"deactivated begins", "deactivated 1"}));
    EXPECT_EQ(Only(log, "stopped"), (Log{"stopped begins", "stopped 1"}));
}

TEST_F(Routines, StartingOnAnInactiveObjectRunsNothing) {
    bool gone = false;
    owner.gameObject().SetActive(false);
    testing::internal::CaptureStderr();
    RoutineHandle handle = owner.StartCoroutine(Steps(&log, "s", 1, &gone));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("inactive"), std::string::npos);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(Only(log, "s").empty());
    EXPECT_FALSE(gone) << "the body never began";
}

Routine Parent(Component* owner, Log* log, bool* childGone) {
    log->push_back("parent waits");
    co_await owner->StartCoroutine(Steps(log, "child", 2, childGone));
    log->push_back("parent resumes at frame " + std::to_string(Time::frameCount()));
    bool instantGone = false;
    // With no steps the routine is finished when StartCoroutine returns, so awaiting it does not
    // suspend.
    co_await owner->StartCoroutine(Steps(log, "instant", 0, &instantGone));
    log->push_back("parent passes a finished routine");
}

TEST_F(Routines, AwaitingARoutineResumesInTheFrameItFinishes) {
    bool childGone = false;
    owner.StartCoroutine(Parent(&owner, &log, &childGone));
    Frames(2);
    // One frame of 1/60 s is shorter than the fixed step and two together reach it, so FixedUpdate
    // first appears in the second frame.
    EXPECT_EQ(log, (Log{"owner.Awake", "owner.OnEnable", "parent waits", "child begins", "owner.Start",
                        "owner.Update", "child 1", "owner.FixedUpdate", "owner.Update", "child 2",
                        "parent resumes at frame 2", "instant begins", "parent passes a finished routine"}));
}

Routine AwaitHandle(RoutineHandle other, Log* log) {
    co_await other;
    log->push_back("awaiter resumes at frame " + std::to_string(Time::frameCount()));
}

TEST_F(Routines, AwaitingARoutineThatIsStoppedResumesAtTheNextRoutinePass) {
    bool gone = false;
    auto& other = engine.scene().CreateRoot({.name = "other"}).Add<Recorder>(log, "other");
    RoutineHandle child = other.StartCoroutine(Steps(&log, "child", 100, &gone));
    owner.StartCoroutine(AwaitHandle(child, &log));
    Frames(2);
    Destroy(other.gameObject());  // goes at the end of frame 3
    Frames(2);
    EXPECT_TRUE(gone);
    // The owner goes at the end of frame 3, after that frame's routine pass, so the awaiter learns
    // of it in frame 4.
    EXPECT_EQ(Only(log, "awaiter"), (Log{"awaiter resumes at frame 4"}));
}

Routine StopsItself(Component* owner, RoutineHandle* self, Log* log) {
    // The first wait lets StartCoroutine return and the caller store the handle, which self points
    // to, before it is read.
    co_await NextFrame{};
    owner->StopCoroutine(*self);
    log->push_back("runs on to its next suspension");
    co_await NextFrame{};
    log->push_back("never");
}

Routine DeactivatesItsOwner(Component* owner, Log* log) {
    co_await NextFrame{};
    owner->gameObject().SetActive(false);
    log->push_back("deactivated, still in the call");
    co_await NextFrame{};
    log->push_back("never");
}

Routine DestroysItsOwner(Component* owner, Log* log) {
    co_await NextFrame{};
    Destroy(owner->gameObject());
    log->push_back("destroy requested");
    co_await NextFrame{};
    log->push_back("never");
}

TEST_F(Routines, StoppingFromInsideTheRoutineEndsItAtItsNextSuspension) {
    RoutineHandle self;
    self = owner.StartCoroutine(StopsItself(&owner, &self, &log));
    auto& b = engine.scene().CreateRoot({.name = "b"}).Add<Recorder>(log, "b");
    b.StartCoroutine(DeactivatesItsOwner(&b, &log));
    auto& c = engine.scene().CreateRoot({.name = "c"}).Add<Recorder>(log, "c");
    c.StartCoroutine(DestroysItsOwner(&c, &log));
    Frames(4);
    EXPECT_FALSE(self.running());
    EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "runs on to its next suspension"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "deactivated, still in the call"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy requested"), 1);
}

TEST_F(Routines, StoppingFromOnDisableOrAnotherRoutineIsSafe) {
    bool first = false, second = false;
    RoutineHandle victim = owner.StartCoroutine(Steps(&log, "victim", 100, &first));
    // Runs from within SetActive(false), which also ends the owner's routines, so both ask for the
    // same end.
    owner.onDisable = [](Recorder& self) { self.StopAllCoroutines(); };
    auto& killer = engine.scene().CreateRoot({.name = "killer"}).Add<Recorder>(log, "killer");
    RoutineHandle other = killer.StartCoroutine(Steps(&log, "other", 100, &second));
    killer.onUpdate = [&](Recorder& self) {
        self.StopCoroutine(other);
        // The second stop meets a handle that has already ended, as do both calls in the later
        // frames.
        self.StopCoroutine(other);
        owner.gameObject().SetActive(false);
    };
    Frames(3);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(victim.running());
}

}  // namespace
}  // namespace rb::test
