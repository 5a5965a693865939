/*
 * Checks where a target is placed, which way it faces and how it moves over time. Each test builds
 * a record, has the fixture's factory make the target, advances the scene one physics step at a
 * time and compares the transform with values worked out by hand. Placement tests use a centre
 * away from the origin, while the vertical ones keep it at the origin so that a height can be read
 * directly. A step lasts 0.02 s, and the step counts below rest on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/targets/TargetScene.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;
using Pattern = Bersaglio::TipoMovimentoOnulatorio;

// Differs from zero on every axis, so a formula that forgets to add the centre, or mixes up two
// axes, gives a wrong position.
constexpr rb::Vector3 kCenter{2, 1, -3};

// The tolerance applies to each axis on its own. Passing 0 demands exactly equal values, which the
// tests use to show that a target no longer moves at all.
void ExpectNear(rb::Vector3 actual, rb::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

StrBersaglio Moving(Nome nome, float posizione, float rotateVelocity, float altitudine, float startSec,
                    Pattern pattern) {
    StrBersaglio record = Record(Tipo::InMovimento, nome, posizione);
    record._RotateVelocity = rotateVelocity;
    record._Altitudine = altitudine;
    record._StartSec = startSec;
    record._TipoMovOndulatorio = pattern;
    return record;
}

class Placement : public TargetScene {
  protected:
    void SetUp() override { MakeScene(kCenter); }

    // The angle of a target on its circle, degrees, as the circle's formula measures it.
    static float CircleAngle(const Bersaglio& target) {
        const rb::Vector3 offset = target.transform().position() - kCenter;
        // Inverts x = cos, z = sin, so it matches the record's angle. The result lies between -180
        // and 180, so a record's 260 would read as -100.
        return std::atan2(offset.z, offset.x) * 57.29578f;
    }
};

TEST_F(Placement, OnItsCircleAroundAnOffCentreCentre) {
    // Radius 9 at 90 degrees adds only to z: -3 + 9 = 6.
    ExpectNear(Make(Record(Tipo::Mobile, Nome::Mobile_AstaBassa, 90)).transform().position(), {2, 1, 6});
    ExpectNear(Make(Record(Tipo::Fisso, Nome::Fisso_Roccia, 180)).transform().position(), {2 - 6.8f, 1, -3});
    // Radius 5.9 at angle 0 adds only to x, and the altitude counts from the centre: 1 + 2.5 =
    // 3.5.
    ExpectNear(Make(Moving(Nome::Mov_Airplane, 0, 0, 2.5f, 0, Pattern::Disable)).transform().position(),
               {2 + 5.9f, 3.5f, -3});
}

TEST_F(Placement, FacingTheCentreOrTurnedAQuarter) {
    for (float angle : {0.0f, 30.0f, 135.0f, 260.0f}) {
        SCOPED_TRACE(std::to_string(angle));
        Bersaglio& balloon = Make(Moving(Nome::Mov_Airballoon, angle, 0, 0, 0, Pattern::Disable));
        // The balloon keeps the same world direction at every angle on the circle, unlike the
        // plane below.
        ExpectNear(balloon.transform().forward(), {1, 0, 0});
        ExpectNear(balloon.transform().up(), {0, 1, 0});

        Bersaglio& plane = Make(Moving(Nome::Mov_Airplane, angle, 0, 2, 0, Pattern::Disable));
        // The plane flies 2 above the centre and points at the centre itself, so its nose tips
        // down: the y part is -2 / 6.23, about -0.32.
        const rb::Vector3 toCentre = glm::normalize(kCenter - plane.transform().position());
        ExpectNear(plane.transform().forward(), toCentre);
    }
}

TEST_F(Placement, ShowsOnlyTheNamedModel) {
    Bersaglio& truck = Make(Record(Tipo::InMovimento, Nome::Mov_Camioncar));
    ASSERT_NE(truck.model(), nullptr);
    EXPECT_EQ(truck.model()->name(), "Mov_Camioncar");
    int shown = 0;
    for (std::size_t i = 0; i < truck.gameObject().childCount(); ++i) {
        const rb::GameObject& child = truck.gameObject().child(i);
        // The children that are not shown stay in place but inactive, so they are counted by
        // activity and not by presence.
        if (child.CompareTag("Bersaglio") && child.activeInHierarchy()) ++shown;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(truck.model()->activeInHierarchy());
}

TEST_F(Placement, RecordOfAnotherKindShowsNothingAndStaysPut) {
    // The name belongs to a moving target but the kind is fixed, so no model matches. The target
    // is not even moved to the centre: it stays at the origin. The steps at the end check that
    // updating copes without a model.
    Bersaglio& stray = Make(Record(Tipo::Fisso, Nome::Mov_Cloud, 90));
    EXPECT_EQ(stray.model(), nullptr);
    ExpectNear(stray.transform().position(), {0, 0, 0});
    Step(5);
}

TEST_F(Placement, WaitsItsStartThenLosesCircleAngle) {
    // Starts at 60 degrees, waits 2 s, then turns at 30 degrees a second, which is 0.6 a step. A
    // positive velocity lowers the angle.
    Bersaglio& truck = Make(Moving(Nome::Mov_Camioncar, 60, 30, 0, 2, Pattern::Disable));
    const rb::Vector3 start = truck.transform().position();
    Step(100);  // 2 s of physics steps
    ExpectNear(truck.transform().position(), start);
    Step(50);
    // 49 moving steps of 0.6 degrees (48 if the summed steps fall just short of 2 s).
    EXPECT_NEAR(CircleAngle(truck), 60 - 29.4f, 0.61f);
    EXPECT_NEAR(glm::length(truck.transform().position() - kCenter), 5.9f, 1e-3f);
    // The facing is renewed along the way; a target that kept its first direction would be about
    // 29 degrees off by now.
    ExpectNear(truck.transform().forward(), glm::normalize(kCenter - truck.transform().position()), 1e-3f);
}

class Vertical : public TargetScene {
  protected:
    void SetUp() override { MakeScene(); }
    float Height(const Bersaglio& target) const { return target.transform().position().y; }
};

// The vertical speed follows a sine, so the height gained up to the peak is its integral over half
// a cycle: 0.5 * 10 * 2/pi = 3.18 for lento, and 3 * 1 * 2/pi = 1.91 for veloce. After the full
// cycle the height is back where it began.
TEST_F(Vertical, OscillationsStartRisingAndCloseTheirCycle) {
    struct Case {
        Pattern pattern;
        int cycleSteps;
        float peakRise;  // amplitude x half a cycle's duration x 2/pi
    } cases[] = {{Pattern::lento, 1000, 0.5f * 10 * 0.63662f}, {Pattern::veloce, 100, 3 * 1.0f * 0.63662f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pattern));
        Bersaglio& cloud = Make(Moving(Nome::Mov_Cloud, 0, 0, 2, 0, c.pattern));
        const float start = Height(cloud);
        Step();
        EXPECT_GT(Height(cloud), start);
        float peak = start;
        // Starts at 1 because one step of the cycle has already been taken above.
        for (int i = 1; i < c.cycleSteps; ++i) {
            Step();
            peak = std::max(peak, Height(cloud));
        }
        EXPECT_NEAR(peak - start, c.peakRise, c.peakRise * 0.02f);
        EXPECT_NEAR(Height(cloud), start, c.peakRise * 0.02f);
        EXPECT_TRUE(cloud.moving());
        cloud.gameObject().SetActive(false);
    }
}

TEST_F(Vertical, LevelPatternsKeepTheirHeightAndTravelForEver) {
    for (Pattern pattern : {Pattern::Disable, Pattern::DecolloAtterraggio}) {
        Bersaglio& plane = Make(Moving(Nome::Mov_Airplane, 0, 30, 2, 0, pattern));
        const rb::Vector3 start = plane.transform().position();
        // 500 steps at 30 degrees a second make 300 degrees. That is no full turn, so the plane
        // ends 5.9 from its start and the distance check below cannot fail by coming round.
        Step(500);
        EXPECT_FLOAT_EQ(Height(plane), start.y);
        EXPECT_TRUE(plane.moving());
        EXPECT_GT(glm::length(plane.transform().position() - start), 1);
        plane.gameObject().SetActive(false);
    }
}

TEST_F(Vertical, LandingStopsAtOnceWhenAlreadyLow) {
    // 0.5 is already under the landing height of 0.6, so the first step ends the movement and
    // leaves the height alone.
    Bersaglio& low = Make(Moving(Nome::Mov_Airplane, 0, 0, 0.5f, 0, Pattern::soloAtterraggio));
    Step();
    EXPECT_FALSE(low.moving());
    EXPECT_FLOAT_EQ(Height(low), 0.5f);
}

TEST_F(Vertical, LandingSinksUntilLowThenEverythingStops) {
    Bersaglio& plane = Make(Moving(Nome::Mov_Airplane, 0, 10, 0.7f, 0, Pattern::soloAtterraggio));
    float last = Height(plane);
    int steps = 0;
    // The cap keeps a plane that never lands from hanging the test; the check after the loop then
    // fails.
    while (plane.moving() && steps < 30000) {
        Step();
        ++steps;
        if (plane.moving()) {
            EXPECT_LT(Height(plane), last);
        }
        last = Height(plane);
    }
    EXPECT_FALSE(plane.moving());
    EXPECT_GT(Height(plane), 0.6f - 0.01f);
    EXPECT_LE(Height(plane), 0.6f + 0.01f);
    const rb::Vector3 stopped = plane.transform().position();
    Step(50);
    // The plane was also circling at 10 degrees a second, so this shows that landing ends the
    // turning as well.
    ExpectNear(plane.transform().position(), stopped, 0);
}

TEST_F(Vertical, TakeOffRisesFasterThenStopsWithoutAFinalMove) {
    Bersaglio& balloon = Make(Moving(Nome::Mov_Airballoon, 0, 5, 1, 0, Pattern::soloDecollo));
    float last = Height(balloon), lastRise = 0;
    int steps = 0;
    while (steps < 30000) {
        Step();
        ++steps;
        const float rise = Height(balloon) - last;
        last = Height(balloon);
        if (!balloon.moving()) {
            EXPECT_EQ(rise, 0);  // the step that reaches the end of the phase moves nothing
            break;
        }
        EXPECT_GE(rise, lastRise - 1e-4f);  // heights of tens of units carry rounding
        lastRise = rise;
    }
    // 25000 steps, or 500 s, give or take 30 for rounding in the sum. A balloon that never stops
    // leaves the loop at 30000 and fails here.
    EXPECT_NEAR(steps, 90 / 0.0036f, 30);
    // lastRise still holds the step before the stopping one: full speed, 3 units a second, or 0.06
    // a step.
    EXPECT_NEAR(lastRise, 3 * 0.02f, 1e-4f);
    const rb::Vector3 stopped = balloon.transform().position();
    Step(50);
    ExpectNear(balloon.transform().position(), stopped, 0);
}

}  // namespace
