/*
 * Checks what one StepFrame does and in which order: posted calls, input, fixed steps, updates,
 * coroutines, deferred destruction, then drawing. Frames are stepped by hand with chosen lengths,
 * so the number of fixed steps follows from arithmetic, at 0.02 s of scaled time to a step.
 * Components and callbacks write to logs or counters that the tests read after stepping. The logs
 * that components write to are declared before the engine, so they still exist when its teardown
 * calls back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/core/Recorder.h"

namespace rb::test {
namespace {

// Waits before it logs, so starting it adds no line. It never returns by itself: it ends with the
// component that runs it, which is why the second frame of the test below has no such line.
Routine LogEachFrame(Log* log) {
    for (;;) {
        co_await NextFrame{};
        log->push_back("routine");
    }
}

TEST(FrameLoop, RunsTheStepsOfAFrameInOrder) {
    Log log;
    Engine engine;
    auto& recorder = engine.scene().CreateRoot({.name = "r"}).Add<Recorder>(log, "r");
    recorder.StartCoroutine(LogEachFrame(&log));
    recorder.onUpdate = [&](Recorder& self) {
        MainThreadQueue::Post([&] { log.push_back("posted"); });
        // Destruction is deferred: the coroutine still gets its turn in this frame, and OnDisable
        // and OnDestroy follow before drawing.
        Destroy(self.gameObject());
    };
    engine.SetInputHandler([&] { log.push_back("input"); });
    engine.AddFixedStepSystem([&] { log.push_back("physics"); });
    engine.SetRenderer([&] { log.push_back("render"); });
    log.clear();

    // 0.04 s holds two steps of 0.02 s; in each, the component runs before the system.
    engine.StepFrame(0.04f);
    EXPECT_EQ(log, (Log{"input", "r.Start", "r.FixedUpdate", "physics", "r.FixedUpdate", "physics",
                        "r.Update", "routine", "r.OnDisable", "r.OnDestroy", "render"}));
    log.clear();
    engine.StepFrame(0.04f);
    EXPECT_EQ(log, (Log{"posted", "input", "physics", "physics", "render"}));
}

TEST(FrameLoop, FixedStepsFollowScaledTimeUpToTheCap) {
    // For example, 60 frames of 1/60 s at scale 0.5 make 0.5 s of game time, so 0.5 / 0.02 = 25
    // steps. One frame of 1 s would hold 50 but is capped at 5.
    struct Case {
        float frameSeconds;
        int frames;
        float timeScale;
        int expectedSteps;
    } cases[] = {
        {1.0f / 60, 60, 1, 50}, {1.0f / 30, 30, 1, 50}, {1.0f / 60, 60, 0.5f, 25},
        {1.0f / 60, 60, 0, 0},  {1.0f, 1, 1, 5},        {1.0f / 144, 144, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frames << " frames of " << c.frameSeconds << " s at scale " << c.timeScale);
        Log log;
        Engine engine;
        engine.scene().CreateRoot({}).Add<Recorder>(log, "r");
        int systemSteps = 0;
        float seenDelta = 0;
        engine.AddFixedStepSystem([&] {
            ++systemSteps;
            // Inside a fixed step deltaTime reads as the step's length, not the frame's.
            seenDelta = Time::deltaTime();
        });
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i)
            engine.StepFrame(c.frameSeconds);
        EXPECT_EQ(systemSteps, c.expectedSteps);
        EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), c.expectedSteps);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(seenDelta, Time::fixedDeltaTime());
        }
        // The cap drops steps but not time: the single 1 s frame still moves both clocks by a full
        // second.
        EXPECT_FLOAT_EQ(Time::unscaledTime(), c.frameSeconds * c.frames);
        EXPECT_NEAR(Time::time(), c.frameSeconds * c.frames * c.timeScale, 1e-5f);
    }
}

TEST(FrameLoop, ASlowFrameDropsTheStepsBeyondTheCap) {
    Engine engine;
    int steps = 0;
    engine.AddFixedStepSystem([&] { ++steps; });
    engine.StepFrame(1.0f);
    // If the 45 steps beyond the cap were kept, this short frame would run more than its one.
    engine.StepFrame(0.02f);
    EXPECT_EQ(steps, Time::maximumFixedStepsPerFrame() + 1);
}

TEST(FrameLoop, RemovedSystemsStopStepping) {
    Engine engine;
    int steps = 0;
    const Engine::SystemId id = engine.AddFixedStepSystem([&] { ++steps; });
    engine.StepFrame(0.02f);
    engine.RemoveFixedStepSystem(id);
    engine.StepFrame(0.02f);
    EXPECT_EQ(steps, 1);
}

// Steps reach every component whose class steps, however the override is declared, in the order
// the components were added; those that keep the empty callbacks are left out.
struct Plain : Component {};
struct Public : Component {
    Log* log;
    explicit Public(Log& l) : log(&l) {}
    void FixedUpdate() override { log->push_back("public.FixedUpdate"); }
    void Update() override { log->push_back("public.Update"); }
};
struct Inherited : Public {
    using Public::Public;
};
class Hidden : public Component {
  public:
    explicit Hidden(Log& l) : log(&l) {}

  private:
    // Private here, so a caller outside the class has to go through the virtual function of the
    // base.
    void FixedUpdate() override { log->push_back("hidden.FixedUpdate"); }
    void Update() override { log->push_back("hidden.Update"); }
    Log* log;
};

TEST(FrameLoop, StepsReachEveryOverrideInTheOrderAdded) {
    Log log;
    Engine engine;
    auto& object = engine.scene().CreateRoot({});
    object.Add<Hidden>(log);
    object.Add<Plain>();
    object.Add<Inherited>(log);
    engine.StepFrame(0.02f);
    EXPECT_EQ(log, (Log{"hidden.FixedUpdate", "public.FixedUpdate", "hidden.Update", "public.Update"}));
}

TEST(FrameLoop, PostsFromOtherThreadsRunAtTheStartOfTheNextFrameInOrder) {
    Engine engine;
    std::vector<int> seen;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadQueue::Post([&seen, i] { seen.push_back(i); });
    });
    // After the join the 100 posts are queued, and from here only this thread touches seen.
    poster.join();
    EXPECT_TRUE(seen.empty());
    engine.StepFrame(0.01f);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST(FrameLoop, KeyEdgesLastOneFrame) {
    Log log;
    Engine engine;
    auto& recorder = engine.scene().CreateRoot({}).Add<Recorder>(log, "r");
    std::vector<bool> down, held;
    recorder.onUpdate = [&](Recorder&) {
        // The edge is true for the one frame after the press, while GetKey stays true until the
        // release.
        down.push_back(Input::GetKeyDown(Key::Escape));
        held.push_back(Input::GetKey(Key::Escape));
    };
    Input::SetKey(Key::Escape, true);
    engine.StepFrame(0.01f);
    engine.StepFrame(0.01f);
    Input::SetKey(Key::Escape, false);
    engine.StepFrame(0.01f);
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(held, (std::vector<bool>{true, true, false}));
}

TEST(FrameLoop, SubsystemsAreMadeOnceAndLiveUntilTheSceneHasClosed) {
    struct Counter {
        int uses = 0;
    };
    Log log;
    // Starts at -1 so that a hook that never ran differs from a counter of 0 made anew during
    // teardown.
    int usesSeenOnDestroy = -1;
    {
        Engine engine;
        auto& recorder = engine.scene().CreateRoot({}).Add<Recorder>(log, "r");
        ++engine.Subsystem<Counter>().uses;
        ++engine.Subsystem<Counter>().uses;
        // Runs while the engine is being destroyed at the end of the block, when current() and the
        // subsystems must still answer.
        recorder.onDestroy = [&](Recorder&) {
            usesSeenOnDestroy = Engine::current().Subsystem<Counter>().uses;
        };
    }
    EXPECT_EQ(usesSeenOnDestroy, 2);
}

}  // namespace
}  // namespace rb::test
