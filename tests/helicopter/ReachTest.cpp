/*
 * Checks that the helicopter's colliders really meet the targets' colliders at the heights the
 * game needs. One part places the helicopter at chosen angles and tilts and asks the physics for
 * overlaps, without flying. The others fly it from the pad into a cloud, or sweep it across a pole
 * step by step, so that the contact has to come through the running scene.
 */
#include "tests/helicopter/HeliScene.h"

#include "Script/Bersagli.h"
#include "Script/Config.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "platform/physics/Physics.h"
#include "scenes/TargetTemplates.h"

namespace {

// Which targets the helicopter's colliders meet at which tilt, with the real target templates.
class Reach : public HeliScene {
  protected:
    // Templates are registered before the base class loads the scene and runs its first step, so
    // they are there before a test creates targets.
    void SetUp() override {
        RegisterTargetTemplates();
        HeliScene::SetUp();
    }

    // Puts the pivot at a circle angle and tilt.
    void Pose(float angle, float tilt) {
        // Turning the pivot moves the whole helicopter on its circle. Tilt is negated because a
        // negative pitch raises it, and the yaw runs against the circle angle: angle 20 at tilt 10
        // gives Euler(-10, 70, 0).
        move->sphere->transform().SetRotation(rb::Euler(-tilt, 90 - angle, 0));
    }

    // Tries each collider on the helicopter object itself against those on the target and its
    // children; one overlapping pair is enough.
    bool Touches(const rb::GameObject& target) {
        const std::vector<rb::Collider*> heli = Heli().gameObject().GetComponents<rb::Collider>();
        for (rb::Collider* theirs : target.GetComponentsInChildren<rb::Collider>())
            for (rb::Collider* ours : heli)
                if (rb::Physics::Overlap(*ours, *theirs)) return true;
        return false;
    }
    // The highest tilt, in quarter degrees, at which the helicopter still touches the target; -1 if never.
    float HighestTouch(const rb::GameObject& target, float angle) {
        // Starting at -1 keeps "never touched" apart from "touched only at rest", which gives 0.
        // The sweep goes on after a miss, so a gap between two parts of a target does not hide a
        // higher touch. A quarter is exact in binary, so the loop does reach 40.
        float highest = -1;
        for (float tilt = 0; tilt <= 40; tilt += 0.25f) {
            Pose(angle, tilt);
            if (Touches(target)) highest = tilt;
        }
        return highest;
    }
};

TEST_F(Reach, GroundTargetsAtRestAndPolesAtIncreasingTilt) {
    using Nome = Bersaglio::Nome;
    Bersagli bersagli;
    struct Case {
        Nome nome;
        float angle;
    };
    const Case ground[] = {{Nome::Fisso_Base, 20},
                           {Nome::Fisso_Roccia, 60},
                           {Nome::Fisso_BidoneFire, 100},
                           {Nome::Fisso_FaloFire, 140},
                           {Nome::Fisso_Albero, 180}};
    const Case poles[] = {
        {Nome::Mobile_AstaBassa, 220}, {Nome::Mobile_AstaMedia, 260}, {Nome::Mobile_AstaAlta, 300}};
    for (const Case& c : ground)
        bersagli.CreateBersaglioFisso(c.nome, c.angle, 5);
    for (const Case& c : poles)
        bersagli.CreateBersaglioMobile(c.nome, c.angle, rb::colors::White, rb::colors::Yellow, false, 0, 0, 0,
                                       5);
    bersagli.CreateBersaglioInMovimento(Nome::Mov_Camioncar, 340, 0, 0, 0,
                                        Bersaglio::TipoMovimentoOnulatorio::Disable, 5);

    // Slots follow the order of creation above: 0 to 4 are the ground targets, 5 to 7 the poles
    // and 8 the car. Adding a target earlier shifts the later indexes.
    for (int slot = 0; slot < 5; ++slot) {
        const float highest = HighestTouch(*bersagli.target(slot), ground[slot].angle);
        EXPECT_GE(highest, 0) << StrBersaglioExtensions::NameOf(ground[slot].nome) << " is touched at rest";
        EXPECT_LT(highest, 40) << StrBersaglioExtensions::NameOf(ground[slot].nome)
                               << " is cleared at full tilt";
    }
    const float car = HighestTouch(*bersagli.target(8), 340);
    EXPECT_GE(car, 0) << "a car on the inner circle is touched at rest";
    EXPECT_LT(car, 40);

    // Each pole must reach more than 5 degrees of tilt above the one before, the short one above 5
    // itself. After the loop, lower holds the tall pole's value.
    float lower = 0;
    for (int pole = 0; pole < 3; ++pole) {
        const float highest = HighestTouch(*bersagli.target(5 + pole), poles[pole].angle);
        EXPECT_GT(highest, lower + 5) << StrBersaglioExtensions::NameOf(poles[pole].nome);
        lower = highest;
    }
    EXPECT_LT(lower, 36) << "the tall pole is cleared near full tilt";
}

}  // namespace

TEST_F(Reach, FromThePadItClimbsTravelsForwardsAndACloudAheadSlowsIt) {
    Bersagli bersagli;
    bersagli.Crea(Config::BersaglioFisso(Bersaglio::Nome::Fisso_Base, 25, 5));
    bersagli.Crea(Config::BersaglioInMovimento(Bersaglio::Nome::Mov_Cloud, 355, 0, 2.5f, 0,
                                               Bersaglio::TipoMovimentoOnulatorio::Disable, 5));
    move->SetIniPosition(bersagli.GetBaseAngle());
    EXPECT_NEAR(CircleAngle(), 25, 1e-3);
    const float restHeight = Heli().position().y;

    move->BtnDw();
    float travelled = 0;
    float angle = CircleAngle();
    // Forward flight lowers the angle, so from 25 the cloud at 355 lies 30 degrees ahead. Adding
    // signed differences keeps the sum right across the step from 0 to 360, and the limit of -60
    // ends the flight if the cloud is missed.
    while (!move->state().isInSlowVel && travelled > -60) {
        Step();
        travelled += rb::DeltaAngle(angle, CircleAngle());
        angle = CircleAngle();
    }
    EXPECT_TRUE(move->state().isInSlowVel) << "reached the cloud";
    EXPECT_LT(travelled, -5);
    EXPECT_GT(Heli().position().y, restHeight + 2);
    EXPECT_EQ(Countdown(), "5");
    EXPECT_FALSE(move->state().collision);
}

namespace {

// Counts point reports and ignores their arguments, since only the number of them matters here.
class PointsCounter : public rb::Component {
  public:
    int reports = 0;
    void OnEnable() override { Base::onTriggerPoint.Add(this, &PointsCounter::Count); }
    void OnDestroy() override { Base::onTriggerPoint.Remove(this, &PointsCounter::Count); }
    void Count(int, rb::Vector3) { ++reports; }
};

}  // namespace

TEST_F(Reach, ATouchedPoleScoresOnceForTheWholeHelicopter) {
    Bersagli bersagli;
    bersagli.CreateBersaglioMobile(Bersaglio::Nome::Mobile_AstaBassa, 90, rb::colors::White,
                                   rb::colors::Yellow, false, 0, 0, 0, 5);
    auto& counter = h.scene().CreateRoot({.name = "Counter"}).Add<PointsCounter>();
    Step();
    bool touched = false;
    // Goes from 100 down to 80 in quarter degrees, past the pole at 90, with a physics step at
    // each pose. Several colliders may meet the pole over many steps, yet one report is expected.
    for (float angle = 100; angle >= 80; angle -= 0.25f) {  // nose first across the pole, at rest height
        Pose(angle, 0);
        touched = touched || Touches(*bersagli.target(0));
        Step();
    }
    // Separates a sweep that missed the pole from a contact that was not reported.
    ASSERT_TRUE(touched);
    EXPECT_EQ(counter.reports, 1);
}
