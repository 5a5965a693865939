/*
 * Checks collision detection at two levels: rb::Physics::Overlap asked directly about two
 * colliders, and whole physics steps whose callbacks a Recorder writes down. The step tests place
 * objects in the harness scene, change something, call Step and compare the lines heard. Together
 * they pin down the contact rules: a pair needs an enabled body on one side, a solid contact is
 * announced once when it begins, and a trigger contact is announced again at each further step. A
 * randomised test compares the steps with a direct test of the possible pairs, and the last one
 * covers handlers that change the scene while callbacks are being delivered.
 */
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/harness/Harness.h"

namespace {

using rb::Vector3;

// Every contact callback an object hears, in order, as "<kind> <other object>".
class Recorder : public rb::Component {
  public:
    // Tests keep references to this list, so they empty it in place with clear() between steps.
    std::vector<std::string> heard;
    // Set by solid contacts only; the trigger callbacks carry no point and leave it as it was.
    Vector3 lastPoint{0, 0, 0};
    // Run after the line has been recorded, for a contact that begins but not for one that lasts,
    // so a handler can change the scene in the middle of the callbacks.
    std::function<void()> onContact;

    void OnCollisionEnter(const rb::Collision& collision) override {
        heard.push_back("collision " + collision.gameObject->name());
        lastPoint = collision.point;
        if (onContact) onContact();
    }
    void OnTriggerEnter(rb::Collider& other) override {
        heard.push_back("enter " + other.gameObject().name());
        if (onContact) onContact();
    }
    void OnTriggerStay(rb::Collider& other) override { heard.push_back("stay " + other.gameObject().name()); }
};

// Each test gets its own harness and so its own scene; objects and contacts do not carry over
// between tests.
class PhysicsTest : public ::testing::Test {
  protected:
    rb::Harness harness;

    // The object has no parent, so the position given is also its world position.
    rb::GameObject& Object(const char* name, Vector3 position) {
        return harness.scene().CreateRoot({.name = name, .position = position});
    }
    // One frame holding exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            harness.engine().StepFrame(rb::Time::fixedDeltaTime());
    }
};

// The rows below fill this by position, so the order of the fields matters. For a sphere only
// aSize.x or bSize.x is read, and rotations are Euler angles in degrees.
struct OverlapCase {
    const char* what;
    bool aIsBox;
    Vector3 aPosition, aRotation, aSize;  // size: box extents, or radius in x
    bool bIsBox;
    Vector3 bPosition, bRotation, bSize;
    bool overlap;
};

TEST_F(PhysicsTest, OverlapFollowsWorldPoseRotationAndShape) {
    // Touching counts as overlap: two radii of 1 at distance 2 meet. Near the box corner at (1, 1)
    // in x and z, a centre at 1.6 lies 0.85 away, beyond the radius of 0.7, while one at 1.4 lies
    // 0.57 away. A sphere at 1.6 with radius 0.3 reaches back to 1.3, which meets the turned box
    // with its corner at 1.414 but not the unturned one that ends at 1.
    const OverlapCase cases[] = {
        {"spheres just touching", false, {0, 0, 0}, {}, {1, 0, 0}, false, {2, 0, 0}, {}, {1, 0, 0}, true},
        {"spheres apart", false, {0, 0, 0}, {}, {1, 0, 0}, false, {2.01f, 0, 0}, {}, {1, 0, 0}, false},
        {"sphere by a box corner, outside",
         false,
         {1.6f, 0, 1.6f},
         {},
         {0.7f, 0, 0},
         true,
         {0, 0, 0},
         {},
         {2, 2, 2},
         false},
        {"sphere by a box corner, inside",
         false,
         {1.4f, 0, 1.4f},
         {},
         {0.7f, 0, 0},
         true,
         {0, 0, 0},
         {},
         {2, 2, 2},
         true},
        {"sphere beside a turned box",
         false,
         {1.6f, 0, 0},
         {},
         {0.3f, 0, 0},
         true,
         {0, 0, 0},
         {0, 45, 0},
         {2, 2, 2},
         true},
        {"sphere beside the box unturned",
         false,
         {1.6f, 0, 0},
         {},
         {0.3f, 0, 0},
         true,
         {0, 0, 0},
         {},
         {2, 2, 2},
         false},
        {"boxes whose bounds meet but faces do not",
         true,
         {0, 0, 0},
         {0, 45, 0},
         {2, 2, 2},
         true,
         {1.55f, 0, 1.55f},
         {0, 45, 0},
         {2, 2, 2},
         false},
        {"turned box reaching another",
         true,
         {0, 0, 0},
         {0, 45, 0},
         {2, 2, 2},
         true,
         {1.8f, 0, 0},
         {},
         {1, 1, 1},
         true},
        // Crossed edges: only the axis across both edges tells these apart.
        {"crossed edges, apart",
         true,
         {0, 0, 0},
         {45, 0, 0},
         {2, 2, 2},
         true,
         {0, 2.878f, 0},
         {0, 0, 45},
         {2, 2, 2},
         false},
        {"crossed edges, crossing",
         true,
         {0, 0, 0},
         {45, 0, 0},
         {2, 2, 2},
         true,
         {0, 2.78f, 0},
         {0, 0, 45},
         {2, 2, 2},
         true},
    };
    // Objects of earlier rows stay in the scene under the same names. That does no harm, as no
    // step runs here and Overlap looks only at the two colliders it is given.
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto& a = Object("a", c.aPosition);
        a.transform().SetEulerAngles(c.aRotation);
        auto& b = Object("b", c.bPosition);
        b.transform().SetEulerAngles(c.bRotation);
        // Box and sphere are sibling types, so one branch is cast to the base to give the
        // conditional expression a common type.
        rb::Collider& ca = c.aIsBox ? static_cast<rb::Collider&>(a.Add<rb::BoxCollider>({.size = c.aSize}))
                                    : a.Add<rb::SphereCollider>({.radius = c.aSize.x});
        rb::Collider& cb = c.bIsBox ? static_cast<rb::Collider&>(b.Add<rb::BoxCollider>({.size = c.bSize}))
                                    : b.Add<rb::SphereCollider>({.radius = c.bSize.x});
        // Asked in both orders, since the answer must not depend on which shape comes first.
        EXPECT_EQ(rb::Physics::Overlap(ca, cb).has_value(), c.overlap);
        EXPECT_EQ(rb::Physics::Overlap(cb, ca).has_value(), c.overlap);
    }
}

TEST_F(PhysicsTest, CollidersFollowParentScaleAndOffset) {
    auto& parent = Object("parent", {10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = parent.AddChild({.name = "child", .position = {1, 0, 0}});           // world x 12
    auto& box = child.Add<rb::BoxCollider>({.center = {0, 1, 0}, .size = {1, 1, 1}});  // spans y 1..3
    auto& probe = Object("probe", {12, 2.9f, 0});
    auto& sphere = probe.Add<rb::SphereCollider>({.radius = 0.05f});
    // The sphere spans y 2.85 to 2.95, which is inside the box only if both its offset and its
    // size are doubled by the parent.
    EXPECT_TRUE(rb::Physics::Overlap(sphere, box));
    // No step runs between the move and the next question, so Overlap has to work from the current
    // transforms. The sphere now starts at x 13.05, just past the box.
    probe.transform().SetPosition({13.1f, 2, 0});  // the scaled box reaches x 13
    EXPECT_FALSE(rb::Physics::Overlap(sphere, box));
}

// Between steps only one thing changes each time, on the still side or above it; the step must see
// it although the collider's own object never moved.
TEST_F(PhysicsTest, StepsSeeChangesAboveAColliderAndToItsShape) {
    // The collider sits on the child while the changes below go to the stand or to the box's own
    // fields.
    auto& stand = Object("stand", {0, 0, 0});
    auto& target = stand.AddChild({.name = "target"});
    auto& box = target.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& heard = target.Add<Recorder>().heard;
    auto& heli = Object("heli", {3, 0, 0});
    heli.Add<rb::KinematicBody>();
    // Covers x 2.5 to 3.5 and stays there for the whole test.
    heli.Add<rb::SphereCollider>({.radius = 0.5f});
    // The rows build on one another and cannot be reordered. At x 2 the box ends at 2.5 and just
    // touches the sphere. The quarter turn lays the box's z axis along world x and stays in force,
    // so growing z to 6 makes it reach x 3, and a centre of 2.5 in z puts it at x 2 to 3. Halving
    // the stand's scale then pulls it back to 1 to 1.5.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool touching;
    } changes[] = {
        {"apart", [] {}, false},
        {"stand moved",
         [&] {
             stand.transform().SetPosition({2, 0, 0});
         },
         true},
        {"stand turned", [&] { stand.transform().SetLocalRotation(rb::Euler(0, 90, 0)); }, true},
        {"stand moved back",
         [&] {
             stand.transform().SetPosition({0, 0, 0});
         },
         false},
        {"box grown",
         [&] {
             box.size = {1, 1, 6};
         },
         true},
        {"box shrunk",
         [&] {
             box.size = {1, 1, 1};
         },
         false},
        {"box centre shifted",
         [&] {
             box.center = {0, 0, 2.5f};
         },
         true},
        {"stand scaled down",
         [&] {
             stand.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
         },
         false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        heard.clear();
        change.apply();
        Step();
        // Any line will do, whether the contact began or lasted: turning the stand continues the
        // contact of the row before.
        EXPECT_EQ(!heard.empty(), change.touching);
    }
}

TEST_F(PhysicsTest, ContactPointLiesWhereTheShapesMeet) {
    auto& wall = Object("wall", {0, 0, 0});
    auto& box = wall.Add<rb::BoxCollider>({.size = {2, 2, 2}});
    auto& ball = Object("ball", {1.5f, 0.2f, 0});
    auto& sphere = ball.Add<rb::SphereCollider>({.radius = 0.6f});
    // The sphere reaches x 0.9, 0.1 deep into the box. The point expected is the one on the box
    // nearest to the sphere's centre: on the face at x 1, at the centre's height of 0.2.
    auto point = rb::Physics::Overlap(sphere, box);
    // The optional must hold a value before the point is read through it.
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 1, 1e-5f);
    EXPECT_NEAR(point->y, 0.2f, 1e-5f);

    auto& other = Object("other", {1.8f, 0.5f, 0});
    auto& crate = other.Add<rb::BoxCollider>({.size = {2, 2, 2}});
    // Two boxes share a whole region, so any x within it is accepted and y and z are left open.
    point = rb::Physics::Overlap(box, crate);
    ASSERT_TRUE(point);
    EXPECT_GE(point->x, 0.8f - 1e-3f);  // in both boxes: x from 0.8 to 1
    EXPECT_LE(point->x, 1 + 1e-3f);
}

// Solid contacts are heard on both sides. The box face is at x 0.5 and the sphere, at 0.8 with
// radius 0.5, reaches x 0.3, so the two overlap by 0.2.
TEST_F(PhysicsTest, SolidContactBeginsOnceAndAgainAfterSeparating) {
    auto& target = Object("target", {0, 0, 0});
    target.Add<rb::BoxCollider>({.size = {1, 1, 1}});
    auto& heard = target.Add<Recorder>().heard;
    auto& heli = Object("heli", {5, 0, 0});
    heli.Add<rb::KinematicBody>();
    heli.Add<rb::SphereCollider>({.radius = 0.5f});
    auto& heliHeard = heli.Add<Recorder>().heard;

    // One step apart first, so that the contact begins through the move and is not there from the
    // start.
    Step();
    heli.transform().SetPosition({0.8f, 0, 0});
    // Three steps in contact must leave a single line, as only the beginning is announced.
    Step(3);
    EXPECT_EQ(heard, std::vector<std::string>{"collision heli"});
    EXPECT_EQ(heliHeard, std::vector<std::string>{"collision target"});
    // The point handed to the helicopter lies on the face of the box.
    EXPECT_NEAR(heli.GetComponent<Recorder>()->lastPoint.x, 0.5f, 1e-5f);

    heli.transform().SetPosition({5, 0, 0});
    // The step in the apart position is what ends the contact. Steps see only where things are
    // when they run, so moving away and back without one would not separate the pair.
    Step();
    heli.transform().SetPosition({0.8f, 0, 0});
    Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"collision heli", "collision heli"}));
}

TEST_F(PhysicsTest, TriggerContactBeginsThenLastsEveryStep) {
    auto& target = Object("target", {0, 0, 0});
    target.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& heard = target.Add<Recorder>().heard;
    // The body's collider sits on a child: the child and the body's object both hear.
    auto& heli = Object("heli", {0.8f, 0, 0});
    // The body's own object has no collider here; it hears through the one on its child.
    heli.Add<rb::KinematicBody>();
    auto& heliHeard = heli.Add<Recorder>().heard;
    auto& hull = heli.AddChild({.name = "hull"});
    hull.Add<rb::SphereCollider>({.radius = 0.5f});
    auto& hullHeard = hull.Add<Recorder>().heard;

    Step(3);
    // The other side is named by the object that holds the collider, so the target hears "hull"
    // and not "heli".
    const std::vector<std::string> expected{"enter hull", "stay hull", "stay hull"};
    EXPECT_EQ(heard, expected);
    const std::vector<std::string> bodySide{"enter target", "stay target", "stay target"};
    EXPECT_EQ(heliHeard, bodySide);
    EXPECT_EQ(hullHeard, bodySide);
}

// All the objects overlap the helicopter at the origin, so each silence comes from a state and not
// from distance: one object inactive, one collider switched off. The third, without a body, also
// overlaps the other two but may hear only the helicopter.
TEST_F(PhysicsTest, HiddenDisabledAndBodilessCollidersTakeNoPart) {
    auto& hidden = Object("hidden", {0, 0, 0});
    hidden.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& hiddenHeard = hidden.Add<Recorder>().heard;
    hidden.SetActive(false);
    auto& disabled = Object("disabled", {0, 0, 0});
    disabled.Add<rb::BoxCollider>({.size = {1, 1, 1}}).SetEnabled(false);
    auto& disabledHeard = disabled.Add<Recorder>().heard;
    auto& still = Object("still", {0.2f, 0, 0});
    still.Add<rb::SphereCollider>({.radius = 1});
    auto& stillHeard = still.Add<Recorder>().heard;
    auto& heli = Object("heli", {0, 0, 0});
    heli.Add<rb::KinematicBody>();
    // One trigger in a pair is enough: the solid sphere of "still" gets enter and stay lines
    // because this side is a trigger.
    heli.Add<rb::SphereCollider>({.radius = 0.5f, .isTrigger = true});

    Step(2);
    EXPECT_TRUE(hiddenHeard.empty());
    EXPECT_TRUE(disabledHeard.empty());
    EXPECT_EQ(stillHeard, (std::vector<std::string>{"enter heli", "stay heli"}));  // only with the body

    // Shown again while overlapping: the contact begins anew.
    hidden.SetActive(true);
    Step();
    EXPECT_EQ(hiddenHeard, std::vector<std::string>{"enter heli"});
}

// A collider belongs to the body above it at each step: moved under one, it is the body's; the body
// switched off, it is nobody's.
TEST_F(PhysicsTest, ACollidersBodyIsTheOneAboveItAtEachStep) {
    auto& target = Object("target", {0, 0, 0});
    target.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& heard = target.Add<Recorder>().heard;
    // Its own sphere stays 10 units from the target, so what the target hears can come only from
    // the hook.
    auto& heli = Object("heli", {10, 0, 0});
    auto& body = heli.Add<rb::KinematicBody>();
    heli.Add<rb::SphereCollider>({.radius = 0.5f});
    // Overlaps the target from the beginning, but neither of them has a body yet.
    auto& hook = Object("hook", {0, 0, 0});
    hook.Add<rb::SphereCollider>({.radius = 0.5f});
    // Each row starts from the state the previous one left. Hanging the hook has to keep its world
    // position: if it took its local position of 0 along, it would land at x 10 and the target
    // would hear nothing. After the body has been off for a step the contact counts as ended, so
    // switching it on gives "enter" and not "stay".
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::vector<std::string> heard;
    } changes[] = {
        {"the hook hangs free", [] {}, {}},
        {"the hook hung under the helicopter",
         [&] { hook.transform().SetParent(&heli.transform()); },
         {"enter hook"}},
        {"the body switched off", [&] { body.SetEnabled(false); }, {}},
        {"the body switched on", [&] { body.SetEnabled(true); }, {"enter hook"}},
        {"the hook let go", [&] { hook.transform().SetParent(nullptr); }, {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        heard.clear();
        change.apply();
        Step();
        EXPECT_EQ(heard, change.heard);
    }
}

// Whatever the step skips or keeps from one step to the next, a trigger hears, at every step, each
// body collider that then overlaps it and nothing else: a randomised scene that moves, hides, shows,
// switches and reparents its objects is checked against every pair tested directly.
TEST_F(PhysicsTest, EveryStepFindsTheOverlapsThatTestingEveryPairFinds) {
    // A fixed seed repeats the same scene on a given standard library, so a failing step number
    // can be reproduced.
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto chance = [&](float p) { return uniform(0, 1) < p; };
    // The braces guarantee that the three draws are made from left to right, which a function
    // call's arguments would not.
    auto somewhere = [&] { return Vector3{uniform(-4, 4), uniform(-2, 2), uniform(-4, 4)}; };

    auto& heli = Object("heli", {0, 0, 0});
    auto& body = heli.Add<rb::KinematicBody>();
    auto& skid = heli.AddChild({.name = "skid", .position = {0, -0.5f, 0}});
    // One collider on the body's own object and one on a child, so both ways of belonging to a
    // body take part.
    std::vector<rb::Collider*> bodyColliders{&heli.Add<rb::SphereCollider>({.radius = 0.6f}),
                                             &skid.Add<rb::BoxCollider>({.size = {1.5f, 0.2f, 0.4f}})};
    // The pointers lead to objects and components that the scene owns; none of them is destroyed
    // during the test.
    struct Target {
        rb::GameObject* stand;  // what moves; the collider sits on it or on its child
        rb::GameObject* owner;
        rb::Collider* collider;
        std::vector<std::string>* heard;
    };
    std::vector<Target> targets;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "t" + std::to_string(i);
        auto& stand = Object(name.c_str(), somewhere());
        stand.transform().SetEulerAngles({uniform(0, 90), uniform(0, 360), 0});
        // Every third collider sits on a child one unit above its stand, and boxes alternate with
        // spheres. Number 3 is a box on a child, number 4 a sphere on the stand itself.
        auto& owner = i % 3 == 0 ? stand.AddChild({.name = name + "m", .position = {0, 1, 0}}) : stand;
        rb::Collider* collider =
            i % 2 ? static_cast<rb::Collider*>(&owner.Add<rb::BoxCollider>(
                        {.size = {uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2)}, .isTrigger = true}))
                  : &owner.Add<rb::SphereCollider>({.radius = uniform(0.2f, 1), .isTrigger = true});
        targets.push_back({&stand, &owner, collider, &owner.Add<Recorder>().heard});
    }

    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        heli.transform().SetPosition(somewhere());
        heli.transform().SetEulerAngles({0, uniform(0, 360), uniform(-20, 20)});
        // Switching the body off must silence all the targets at once, those carried by it
        // included.
        if (chance(0.05f)) body.SetEnabled(!body.enabled());
        for (Target& target : targets) {
            // Emptied before the step, so that only this step's callbacks are compared.
            target.heard->clear();
            // Moves the stand, so for every third target the collider moves only through its
            // parent.
            if (chance(0.3f)) target.stand->transform().SetPosition(somewhere());
            if (chance(0.05f)) target.stand->SetActive(!target.stand->activeSelf());
            if (chance(0.05f)) target.collider->SetEnabled(!target.collider->enabled());
            // Toggles between no parent and the skid. While hung there, a target moves along
            // whenever the helicopter does.
            if (chance(0.02f))
                target.stand->transform().SetParent(target.stand->transform().parent() ? nullptr
                                                                                       : &skid.transform());
        }
        // All changes are made before this call, and the expectation below reads the same
        // unchanged scene.
        Step();
        // A target hung under the helicopter is one of the body's colliders too.
        const auto carried = [&](const Target& target) {
            return target.stand->transform().parent() != nullptr;
        };
        // Rebuilt at each step, because the set of carried targets changes.
        std::vector<rb::Collider*> moving = bodyColliders;
        for (const Target& target : targets)
            if (carried(target)) moving.push_back(target.collider);
        for (const Target& target : targets) {
            std::vector<std::string> expected;
            // Adds the other object's name if its collider takes part and the shapes overlap when
            // tested directly.
            const auto touches = [&](rb::Collider& other) {
                if (other.isActiveAndEnabled() && rb::Physics::Overlap(other, *target.collider))
                    expected.push_back(other.gameObject().name());
            };
            // A target that is switched off, or any target while the body is off, expects nothing.
            // A free target can meet each collider of the body, carried ones included. A carried
            // target belongs to the body itself, so it can meet only free targets, not the
            // helicopter's parts or other carried targets.
            if (target.collider->isActiveAndEnabled() && body.isActiveAndEnabled()) {
                if (!carried(target))
                    for (rb::Collider* collider : moving)
                        touches(*collider);
                else
                    for (const Target& other : targets)
                        if (!carried(other)) touches(*other.collider);
            }
            std::vector<std::string> heard;
            // Drops the kind of contact: "enter t4" and "stay t4" both become "t4", as only the
            // set of partners is compared here.
            for (const std::string& line : *target.heard)
                heard.push_back(line.substr(line.find(' ') + 1));
            // The order of callbacks within a step is not part of the check. Sorting keeps
            // duplicates, so a contact announced twice would still show up.
            std::sort(heard.begin(), heard.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(heard, expected) << target.owner->name();
        }
    }
}

// The three boxes cover x -0.5 to 0.5, 0 to 1 and -1 to 0, and a sphere of radius 0.2 at the
// origin overlaps each of them. The test relies on "first" being called before the other two.
TEST_F(PhysicsTest, HandlersActAfterTheWholeStepWasCollected) {
    auto& first = Object("first", {0, 0, 0});
    first.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& firstRecorder = first.Add<Recorder>();
    auto& second = Object("second", {0.5f, 0, 0});
    second.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& secondHeard = second.Add<Recorder>().heard;
    auto& third = Object("third", {-0.5f, 0, 0});
    third.Add<rb::BoxCollider>({.size = {1, 1, 1}, .isTrigger = true});
    auto& thirdHeard = third.Add<Recorder>().heard;
    auto& heli = Object("heli", {0, 0, 0});
    heli.Add<rb::KinematicBody>();
    heli.Add<rb::SphereCollider>({.radius = 0.2f});

    // The first handler sends the helicopter away and hides the third target.
    firstRecorder.onContact = [&] {
        // The second target's contact was already found in this step and is still delivered. The
        // third one's is dropped, because its object is inactive by the time its turn comes.
        heli.transform().SetPosition({50, 0, 0});
        third.SetActive(false);
    };
    Step();
    EXPECT_EQ(firstRecorder.heard, std::vector<std::string>{"enter heli"});
    EXPECT_EQ(secondHeard, std::vector<std::string>{"enter heli"});  // the move did not undo its contact
    EXPECT_TRUE(thirdHeard.empty());                                 // a hidden object hears nothing
    Step();
    // The count stays at 1: with the helicopter at x 50 this step adds neither an "enter" nor a
    // "stay".
    EXPECT_EQ(secondHeard.size(), 1u);  // apart now
}

}  // namespace
