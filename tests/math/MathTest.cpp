/*
 * Checks the rotation, interpolation, rounding and angle helpers against tables of values worked
 * out by hand. Vectors are compared component by component, rotations by the angle between them,
 * because a quaternion and its negative turn a vector the same way. The table loops put their
 * inputs into the failure output, so a failing row names itself. No state is shared between the
 * tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace rb {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_LT(Angle(a, b), 0.01f);
}

TEST(Euler, AppliesRollThenPitchThenYaw) {
    // Each case tells the order apart: applying the turns in another order moves the vector elsewhere.
    struct Case {
        Vector3 degrees, vector, expected;
    } cases[] = {
        {{0, 90, 0}, axes::Right, {0, 0, -1}}, {{90, 0, 0}, axes::Forward, {0, -1, 0}},
        {{0, 0, 90}, axes::Right, {0, 1, 0}},  {{90, 90, 0}, axes::Forward, {0, -1, 0}},
        {{90, 0, 90}, axes::Right, {0, 0, 1}}, {{0, 90, 90}, axes::Right, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
        // Row {90, 90, 0}: the pitch first turns Forward straight down, where the yaw about the
        // vertical cannot move it. With the yaw first, Forward would become Right, which the pitch
        // leaves alone.
        ExpectNear(Euler(c.degrees) * c.vector, c.expected);
        // In a quaternion product the rightmost factor acts first, so this reads roll, pitch, yaw
        // from right to left.
        ExpectSameRotation(Euler(c.degrees), AngleAxis(c.degrees.y, axes::Up) *
                                                 AngleAxis(c.degrees.x, axes::Right) *
                                                 AngleAxis(c.degrees.z, axes::Forward));
    }
}

TEST(Euler, ReadsBackEachAngleInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-30, 45, 200}, {330, 45, 200}}, {{80, 359, 1}, {80, 359, 1}},
        {{0, -90, 0}, {0, 270, 0}},   {{0, 720, 0}, {0, 0, 0}},         {{-0.001f, 0, 0}, {359.999f, 0, 0}},
        {{0, 0, -180}, {0, 0, 180}},  {{45, 0, 0}, {45, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vector3 read = EulerAngles(Euler(c.in));
        ExpectNear(read, c.out, 2e-3f);
        // The range needs its own check: the tolerance above would accept -0.001 where 0 is
        // expected.
        for (float angle : {read.x, read.y, read.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
    }
}

TEST(Euler, ReadBackRebuildsTheRotationAlsoAtPitch90) {
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so many triples describe one
    // rotation. Only the rebuilt rotation is compared, not the angles.
    const Vector3 cases[] = {{90, 30, 0}, {90, 30, 20}, {-90, 10, 40}, {120, 10, 5}, {250, 300, 170}};
    for (const Vector3& degrees : cases) {
        SCOPED_TRACE(testing::Message() << degrees.x << "," << degrees.y << "," << degrees.z);
        const Quaternion q = Euler(degrees);
        const Vector3 read = EulerAngles(q);
        ExpectSameRotation(Euler(read), q);
        // Pitch is read back within a quarter turn of level: {120, 10, 5} is the same rotation as
        // {60, 190, 185}, and a negative pitch shows up as 270 to 360.
        EXPECT_TRUE(read.x <= 90.0f + 1e-3f || read.x >= 270.0f - 1e-3f) << read.x;
    }
}

TEST(CircleTurn, PositiveTurnAboutVerticalDecreasesCircleAngle) {
    struct Case {
        float theta, turn;
    } cases[] = {{0, 90}, {30, 10}, {200, 45}, {10, -20}, {359, 1}};
    const float radius = 7, height = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "theta " << c.theta << " turn " << c.turn);
        // The circle angle runs from +x towards +z. A turn of 90 takes theta 0, the point (7, 2,
        // 0), to (0, 2, -7), which is theta -90.
        const Vector3 point{radius * std::cos(Radians(c.theta)), height, radius * std::sin(Radians(c.theta))};
        const float expected = Radians(c.theta - c.turn);
        ExpectNear(AngleAxis(c.turn, axes::Up) * point,
                   {radius * std::cos(expected), height, radius * std::sin(expected)});
        ExpectNear(Euler({0, c.turn, 0}) * point,
                   {radius * std::cos(expected), height, radius * std::sin(expected)});
    }
}

TEST(Interpolation, NlerpAndSlerpTakeTheShorterArcAndClampT) {
    const Quaternion a = AngleAxis(0, axes::Up);
    const Quaternion b = AngleAxis(90, axes::Up);
    for (auto lerp : {&Nlerp, &Slerp}) {
        ExpectSameRotation(lerp(a, b, 0), a);
        ExpectSameRotation(lerp(a, b, 1), b);
        ExpectSameRotation(lerp(a, b, 0.5f), AngleAxis(45, axes::Up));
        // -b is the same rotation as b: the way there must still be the short 90 degrees.
        ExpectSameRotation(lerp(a, -b, 0.5f), AngleAxis(45, axes::Up));
        ExpectSameRotation(lerp(a, b, 2.0f), b);
        ExpectSameRotation(lerp(a, b, -1.0f), a);
        // A plain blend of the components would have a length of only about 0.94 here, so the
        // result must be normalized.
        EXPECT_NEAR(glm::length(lerp(a, b, 0.3f)), 1.0f, 1e-5f);
    }
    // Slerp moves at constant angular speed, Nlerp does not.
    EXPECT_NEAR(Angle(a, Slerp(a, AngleAxis(160, axes::Up), 0.25f)), 40.0f, 0.01f);
    // A quarter of 160 degrees is 40. The normalized straight blend reaches only about 34.5 there,
    // because it moves slower near the ends.
    EXPECT_GT(std::abs(Angle(a, Nlerp(a, AngleAxis(160, axes::Up), 0.25f)) - 40.0f), 1.0f);
}

TEST(Rounding, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7, 7},     {0.49999997f, 0}};
    // The comparison is exact; -0 equals 0. The last row catches rounding by adding 0.5 and taking
    // the floor: that float sum already rounds up to 1.
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Angles, WrapAndDelta) {
    struct Case {
        float in, wrapped;
    } wraps[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-720, 0}, {359.5f, 359.5f}};
    // The result lies from 0 up to but not including 360: 725 loses two turns and gives 5.
    for (const Case& c : wraps)
        EXPECT_FLOAT_EQ(WrapDegrees(c.in), c.wrapped) << c.in;
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    // A half turn is equally long both ways; the positive one is expected.
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
}

}  // namespace
}  // namespace rb
