#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rb::test {
namespace {

// The logic frames each Tick runs and where its drawing stands between the last two.
struct TickSeen {
    long frames;
    float interpolation;
};

std::vector<TickSeen> TickAll(Engine& engine, const std::vector<double>& displaySeconds) {
    std::vector<TickSeen> seen;
    long framesBefore = 0;
    float drawnAt = -1;
    engine.SetRenderer([&] { drawnAt = engine.interpolation(); });
    for (double seconds : displaySeconds) {
        drawnAt = -1;
        engine.Tick(seconds);
        seen.push_back({Time::frameCount() - framesBefore, drawnAt});
        framesBefore = Time::frameCount();
    }
    return seen;
}

TEST(FixedRate, DisplayFramesRunTheLogicFramesTheirTimeHolds) {
    struct Case {
        const char* name;
        std::vector<double> displaySeconds;
        std::vector<TickSeen> expected;
    } cases[] = {
        {"60 Hz: one each, the latest drawn", {1.0 / 60, 1.0 / 60, 1.0 / 60}, {{1, 1}, {1, 1}, {1, 1}}},
        {"30 Hz: two each", {1.0 / 30, 1.0 / 30}, {{2, 1}, {2, 1}}},
        {"120 Hz: one, then none, drawn half way",
         {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120},
         {{1, 0.5f}, {0, 1}, {1, 0.5f}, {0, 1}}},
        {"90 Hz: a third, two thirds, then the frame reached",
         {1.0 / 90, 1.0 / 90, 1.0 / 90},
         {{1, 2 / 3.0f}, {1, 1 / 3.0f}, {0, 1}}},
        {"a stall runs six and drops the rest", {1.0 / 60, 2.0, 1.0 / 60}, {{1, 1}, {6, 1}, {1, 1}}},
        {"no time, or a clock that went back: no frame, still a drawing", {0.0, -1.0}, {{0, 1}, {0, 1}}},
        {"a frame a hair short of 1/60 s still runs its logic frame",
         {1.0f / 60, 1.0f / 60},
         {{1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        const std::vector<TickSeen> seen = TickAll(engine, c.displaySeconds);
        ASSERT_EQ(seen.size(), c.expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE("display frame " + std::to_string(i + 1));
            EXPECT_EQ(seen[i].frames, c.expected[i].frames);
            EXPECT_NEAR(seen[i].interpolation, c.expected[i].interpolation, 1e-4f);
        }
    }
}

// Every display rate gives the same game: the same logic frames, each of 1/60 s scaled, with a fixed
// step for every 0.02 s of game time.
TEST(FixedRate, TheGameTimeIsTheSameAtEveryRate) {
    for (const double hertz : {24.0, 60.0, 75.0, 144.0, 240.0}) {
        SCOPED_TRACE(testing::Message() << hertz << " Hz");
        Engine engine;
        int steps = 0;
        std::vector<float> deltas;
        engine.AddFixedStepSystem([&] { ++steps; });
        engine.SetAfterLogicFrame([&] {
            deltas.push_back(Time::deltaTime());
            return true;
        });
        Time::SetTimeScale(0.5f);
        for (int i = 0; i < static_cast<int>(hertz) * 2; ++i)
            engine.Tick(1.0 / hertz);
        EXPECT_EQ(Time::frameCount(), 120);
        EXPECT_EQ(steps, 50);
        ASSERT_EQ(deltas.size(), 120u);
        for (float delta : deltas)
            EXPECT_FLOAT_EQ(delta, 0.5f / 60);
    }
}

TEST(FixedRate, HooksFrameEachLogicFrameAndTheAfterHookCanEndTheTick) {
    Engine engine;
    std::vector<std::string> log;
    engine.SetBeforeLogicFrame([&] { log.push_back("before " + std::to_string(Time::frameCount())); });
    engine.SetAfterLogicFrame([&] {
        log.push_back("after " + std::to_string(Time::frameCount()));
        return Time::frameCount() < 2;
    });
    engine.SetRenderer([&] { log.emplace_back("render"); });
    engine.Tick(4.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"before 0", "after 1", "before 1", "after 2", "render"}));
}

// Goes one unit along x and turns 90 degrees about y every logic frame.
struct Mover : Component {
    void Update() override {
        transform().SetPosition(transform().position() + Vector3(1, 0, 0));
        transform().Rotate(Vector3(0, 90, 0));
    }
};

TEST(FixedRate, MovingObjectsAreDrawnBetweenTheLastTwoLogicFrames) {
    Engine engine;
    engine.SetRenderer([] {});  // only an engine that draws keeps the poses to draw between
    GameObject& mover = engine.scene().CreateRoot({.name = "mover"});
    mover.Add<Mover>();
    GameObject& rider = mover.AddChild({.name = "rider", .position = {0, 0, 1}});
    GameObject& still = engine.scene().CreateRoot({.name = "still", .position = {5, 0, 0}});
    GameObject* born = nullptr;
    engine.SetAfterLogicFrame([&] {
        if (Time::frameCount() == 3) born = &mover.AddChild({.name = "born", .position = {0, 2, 0}});
        return true;
    });

    engine.Tick(1.0 / 60);  // frame 1: x from 0 to 1
    EXPECT_FLOAT_EQ(engine.interpolation(), 1);
    EXPECT_EQ(mover.transform().drawnPosition(), mover.transform().position());
    EXPECT_EQ(rider.transform().drawnMatrix(), rider.transform().localToWorldMatrix());

    engine.Tick(1.0 / 120);  // frame 2: x from 1 to 2, drawn half way, turned 45 degrees of the 90
    ASSERT_FLOAT_EQ(engine.interpolation(), 0.5f);
    EXPECT_NEAR(mover.transform().drawnPosition().x, 1.5f, 1e-5f);
    const Quaternion halfTurn = mover.transform().drawnRotation();
    EXPECT_NEAR(EulerAngles(halfTurn).y, 90 + 45, 1e-3f);
    // The rider sits on the mover's drawn pose; what has not moved stays where it is.
    const Vector3 riderAt = rider.transform().drawnPosition();
    const Vector3 expected = mover.transform().drawnPosition() + halfTurn * Vector3(0, 0, 1);
    EXPECT_NEAR(glm::length(riderAt - expected), 0, 1e-5f);
    EXPECT_EQ(still.transform().drawnPosition(), Vector3(5, 0, 0));

    engine.Tick(1.0 / 120);  // no logic frame: frame 2 reached, drawn where it is
    EXPECT_FLOAT_EQ(engine.interpolation(), 1);
    EXPECT_NEAR(mover.transform().drawnPosition().x, 2, 1e-6f);

    engine.Tick(1.0 / 120);  // frame 3, in which `born` comes: it rides on the mover's drawn pose
    ASSERT_NE(born, nullptr);
    EXPECT_NEAR(mover.transform().drawnPosition().x, 2.5f, 1e-5f);
    EXPECT_NEAR(glm::length(born->transform().drawnPosition() -
                            (mover.transform().drawnPosition() + Vector3(0, 2, 0))),
                0, 1e-5f);
    // Placed between logic frames: drawn where it is put.
    still.transform().SetPosition({7, 0, 0});
    EXPECT_EQ(still.transform().drawnPosition(), Vector3(7, 0, 0));
}

}  // namespace
}  // namespace rb::test
