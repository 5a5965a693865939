/*
 * Checks the scene's tree of objects: path lookup, component queries, world poses through parents,
 * copies made from templates, and handles to destroyed objects. The first tests share a small tree
 * built by the fixture; the others build their own scene in a local engine. Expected poses follow
 * from position, rotation and scale, with angles in degrees and a positive turn about y taking +z
 * towards +x. Several tests read a world value, change something above the object and read again,
 * so a value wrongly kept from the earlier read fails.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tests/core/Recorder.h"

namespace rb::test {
namespace {

// Allows 1e-4 per coordinate, since turned poses carry float rounding and an expected 0 may come
// out as a tiny number.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The id tells which object a query returned: in the fixture 1 is on Canvas, 2 on btn_run, 3 on
// btn_home and 4 on ClearScene.
struct Marker : Component {
    int id = 0;
    explicit Marker(int id) : id(id) {}
};

class Hierarchy : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    // Canvas/Pnl_Game/pnl_info/btn_run, with Pnl_Pause inactive, and a second root "ClearScene".
    void SetUp() override {
        GameObject& canvas = scene.CreateRoot({.name = "Canvas"});
        canvas.Add<Marker>(1);
        GameObject& game = canvas.AddChild({.name = "Pnl_Game"});
        game.AddChild({.name = "pnl_info"}).AddChild({.name = "btn_run"}).Add<Marker>(2);
        GameObject& pause = canvas.AddChild({.name = "Pnl_Pause", .active = false});
        // btn_home is active itself but hidden by its inactive parent, the case that separates own
        // from inherited activity.
        pause.AddChild({.name = "btn_home"}).Add<Marker>(3);
        // A second child with a name already taken: a path through Pnl_Game has to try both.
        canvas.AddChild({.name = "Pnl_Game"}).AddChild({.name = "second"});
        scene.CreateRoot({.name = "ClearScene"}).Add<Marker>(4);
        canvas.AddChild({});  // unnamed: no path reaches it
    }
};

// A leading slash is optional, names match by exact case, and the first name must be a root. An
// empty name matches nothing, so "Canvas/" does not yield the unnamed child. An inactive object
// also hides what lies below it.
TEST_F(Hierarchy, FindFromTheRootsSeesActiveObjectsOnly) {
    struct Case {
        const char* path;
        const char* expected;  // name, or nullptr
    } cases[] = {
        {"Canvas/Pnl_Game/pnl_info/btn_run", "btn_run"},
        {"/ClearScene", "ClearScene"},
        {"ClearScene", "ClearScene"},
        {"Canvas/Pnl_Game/second", "second"},  // in the second child of the same name
        {"Canvas/Pnl_Pause", nullptr},
        {"Canvas/Pnl_Pause/btn_home", nullptr},
        {"canvas", nullptr},
        {"Pnl_Game", nullptr},
        {"Canvas/", nullptr},
        {"Canvas//Pnl_Game", nullptr},
        {"", nullptr},
        {"/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* found = GameObject::Find(c.path);
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name(), c.expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

// The path starts at the children of the transform, not at the object itself, and each name goes
// down one level. So from Canvas neither "Canvas" nor the grandchild "pnl_info" is found.
TEST_F(Hierarchy, FindBelowAnObjectSeesInactiveOnesToo) {
    Transform& canvas = GameObject::Find("Canvas")->transform();
    ASSERT_NE(canvas.Find("Pnl_Pause/btn_home"), nullptr);
    EXPECT_EQ(canvas.Find("Pnl_Pause/btn_home")->gameObject().GetComponent<Marker>()->id, 3);
    EXPECT_EQ(canvas.Find("Pnl_Game/pnl_info")->gameObject().name(), "pnl_info");
    EXPECT_EQ(canvas.Find("Canvas"), nullptr);
    EXPECT_EQ(canvas.Find("pnl_info"), nullptr);
}

TEST_F(Hierarchy, ComponentQueriesSkipInactiveObjectsUnlessAsked) {
    std::vector<int> active;
    for (Marker* m : scene.FindObjectsOfType<Marker>())
        active.push_back(m->id);
    EXPECT_EQ(active, (std::vector<int>{1, 2, 4}));

    GameObject& canvas = *GameObject::Find("Canvas");
    // The search starts with the object itself, so Canvas answers with its own marker.
    EXPECT_EQ(canvas.GetComponentInChildren<Marker>()->id, 1);
    EXPECT_EQ(canvas.GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(canvas.GetComponentsInChildren<Marker>(true).size(), 3u);
    GameObject& pause = canvas.transform().Find("Pnl_Pause")->gameObject();
    // Starting at the inactive object makes no difference: without the flag its child is still
    // skipped.
    EXPECT_EQ(pause.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(pause.GetComponentInChildren<Marker>(true)->id, 3);
}

TEST_F(Hierarchy, SetParentKeepsTheWorldPoseAndFollowsTheNewParentsActivity) {
    GameObject& holder = scene.CreateRoot({.name = "holder", .position = {10, 0, 0}, .rotation = {0, 90, 0}});
    GameObject& item = scene.CreateRoot({.name = "item", .position = {1, 2, 3}});
    auto& marker = item.Add<Marker>(5);

    item.transform().SetParent(&holder.transform());
    // The world pose is kept by changing the local one: the offset (-9, 2, 3) from holder, turned
    // back by 90 degrees, is (-3, 2, -9), the value checked after the next move.
    ExpectNear(item.transform().position(), {1, 2, 3});
    EXPECT_EQ(GameObject::Find("holder/item"), &item);
    EXPECT_EQ(scene.rootCount(), 3u);

    // With false the local pose is kept instead, so the object jumps in the world. The last step
    // uses Transform::Find because a search from the roots would not see the inactive Pnl_Pause.
    item.transform().SetParent(GameObject::Find("Canvas")->transform().Find("Pnl_Pause"), false);
    EXPECT_FALSE(item.activeInHierarchy());
    EXPECT_EQ(scene.FindObjectOfType<Marker>()->id, 1);
    EXPECT_FALSE(marker.isActiveAndEnabled());
    ExpectNear(item.transform().localPosition(), {-3, 2, -9} /* the local pose it had under holder */);

    testing::internal::CaptureStderr();
    // An object cannot become its own parent: the call reports an error and leaves holder a root.
    holder.transform().SetParent(&holder.transform());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("below itself"), std::string::npos);
    EXPECT_EQ(holder.parent(), nullptr);
}

TEST(Transform, WorldPoseComposesThroughParents) {
    Engine engine;
    GameObject& center = engine.scene().CreateRoot(
        {.name = "Center", .position = {1, 0, 0}, .rotation = {0, 90, 0}, .scale = {2, 2, 2}});
    GameObject& arm = center.AddChild({.name = "arm", .position = {3, 1, 0}});
    // Scale first, then turn, then move: (3, 1, 0) becomes (6, 2, 0), then (0, 2, -6), then (1, 2,
    // -6).
    ExpectNear(arm.transform().position(), {1, 2, -6});
    ExpectNear(arm.transform().forward(), {1, 0, 0});
    ExpectNear(arm.transform().right(), {0, 0, -1});
    ExpectNear(center.transform().TransformPoint({0, 0, 1}), {3, 0, 0});
    ExpectNear(center.transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1});
    ExpectNear(arm.transform().lossyScale(), {2, 2, 2});

    arm.transform().SetPosition({0, 0, 0});
    ExpectNear(arm.transform().position(), {0, 0, 0});
    arm.transform().SetEulerAngles({0, 30, 0});
    ExpectNear(arm.transform().eulerAngles(), {0, 30, 0});
    // 30 in the world less the parent's 90 is -60, which is reported as 300.
    ExpectNear(arm.transform().localEulerAngles(), {0, 300, 0});
}

// Each change to an ancestor, or a move to another parent, reaches a position read just before it.
TEST(Transform, WorldPoseFollowsEveryChangeAboveIt) {
    Engine engine;
    GameObject& grand = engine.scene().CreateRoot({.name = "grand", .position = {1, 0, 0}});
    GameObject& parent = grand.AddChild({.name = "parent", .position = {0, 0, 2}});
    GameObject& child = parent.AddChild({.name = "child", .position = {0, 1, 0}});
    GameObject& other = engine.scene().CreateRoot({.name = "other", .position = {5, 0, 0}});
    // The steps run in order on one scene and their changes add up, so each expected value rests
    // on the steps before it.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 expected;
    } steps[] = {
        {"as built", [] {}, {1, 1, 2}},
        {"grand turned", [&] { grand.transform().SetLocalRotation(Euler(0, 180, 0)); }, {1, 1, -2}},
        {"grand scaled",
         [&] {
             // Turned by 180 and scaled by 2, the child's offset (0, 1, 2) from grand becomes (0,
             // 2, -4), and grand stands at x = 1.
             grand.transform().SetLocalScale({2, 2, 2});
         },
         {1, 2, -4}},
        {"parent placed",
         [&] {
             // A world position under the scaled grand: the child's local height of 1 still counts
             // double, giving y = 2.
             parent.transform().SetPosition({0, 0, 0});
         },
         {0, 2, 0}},
        {"child moved to other", [&] { child.transform().SetParent(&other.transform(), false); }, {5, 1, 0}},
        {"other moved",
         [&] {
             other.transform().Translate({0, 0, 1}, Space::World);
         },
         {5, 1, 1}},
        {"grand no longer above",
         [&] {
             // The child now hangs below other, so a change to grand must no longer reach it.
             grand.transform().SetLocalScale({1, 1, 1});
         },
         {5, 1, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ExpectNear(child.transform().position(), step.expected);
        ExpectNear(child.transform().TransformPoint({0, 0, 0}), step.expected);
    }
}

// Each value is read before every change, so one kept from an earlier read must follow the change.
TEST(Transform, WorldRotationScaleAndInverseFollowEveryChangeAboveIt) {
    Engine engine;
    GameObject& grand = engine.scene().CreateRoot({.name = "grand"});
    GameObject& parent = grand.AddChild({.name = "parent", .position = {0, 0, 2}});
    GameObject& child = parent.AddChild({.name = "child", .position = {0, 1, 0}});
    GameObject& other = engine.scene().CreateRoot({.name = "other", .position = {5, 0, 0}});
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 forward, scale;
    } steps[] = {
        {"as built", [] {}, {0, 0, 1}, {1, 1, 1}},
        {"grand turned", [&] { grand.transform().SetLocalRotation(Euler(0, 90, 0)); }, {1, 0, 0}, {1, 1, 1}},
        {"grand scaled",
         [&] {
             grand.transform().SetLocalScale({2, 2, 2});
         },
         {1, 0, 0},
         {2, 2, 2}},
        {"parent turned",
         [&] {
             // Adds to grand's 90 degrees for a turn of 180, so forward points along -z.
             parent.transform().Rotate({0, 90, 0});
         },
         {0, 0, -1},
         {2, 2, 2}},
        {"child moved to other",
         [&] { child.transform().SetParent(&other.transform(), false); },
         {0, 0, 1},
         {1, 1, 1}},
        {"other turned and scaled",
         [&] {
             other.transform().SetRotation(Euler(0, -90, 0));
             other.transform().SetLocalScale({3, 3, 3});
         },
         {-1, 0, 0},
         {3, 3, 3}},
    };
    const Transform& transform = child.transform();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ExpectNear(transform.forward(), step.forward);
        ExpectNear(transform.lossyScale(), step.scale);
        ExpectNear(transform.InverseTransformPoint(transform.position()), {0, 0, 0});
        // The round trip catches an inverse left over from an earlier rotation or scale, which the
        // check of the origin alone could miss.
        ExpectNear(transform.InverseTransformPoint(transform.TransformPoint({1, 2, 3})), {1, 2, 3});
    }
}

TEST(Transform, RotateAroundTheVerticalMovesAlongTheCircleByMinusTheAngle) {
    Engine engine;
    GameObject& heli = engine.scene().CreateRoot({.name = "heli", .position = {5 + 4, 2, 1}});
    const Vector3 center{5, 0, 1};
    // The offset (4, 2, 0) from the center keeps its height and turns to about (3.46, 2, -2), so
    // measured from x towards z the angle runs to -30. The object's own heading turns by +30.
    heli.transform().RotateAround(center, axes::Up, 30);
    const float theta = Radians(-30);
    ExpectNear(heli.transform().position(), {5 + 4 * std::cos(theta), 2, 1 + 4 * std::sin(theta)});
    ExpectNear(heli.transform().eulerAngles(), {0, 30, 0});

    // Turns about the object's own axis by default, which adds a roll of 10 to the yaw of 30. The
    // next turn is about the world's vertical and raises the yaw to 45 without disturbing the
    // roll.
    heli.transform().Rotate({0, 0, 10});
    heli.transform().Rotate({0, 15, 0}, Space::World);
    ExpectNear(heli.transform().eulerAngles(), {0, 45, 10});
    heli.transform().Rotate(axes::Right, 20, Space::Self);
    ExpectNear(heli.transform().up(), heli.transform().rotation() * axes::Up);
    EXPECT_NEAR(Angle(heli.transform().rotation(), Euler(0, 45, 10) * AngleAxis(20, axes::Right)), 0, 0.01f);
}

// A root is turned in place, without going through the world setters: it must end where a child of an
// untransformed object ends, and carry what lies below it.
TEST(Transform, RotateAroundTurnsARootAsItTurnsAChildAndCarriesWhatIsBelow) {
    Engine engine;
    GameObject& root =
        engine.scene().CreateRoot({.name = "root", .position = {9, 2, 1}, .rotation = {0, 20, 0}});
    GameObject& rider = root.AddChild({.name = "rider", .position = {0, 1, 2}});
    // Stands at the origin unturned, so the child's local pose is also its world pose and can be
    // given the root's numbers.
    GameObject& stand = engine.scene().CreateRoot({.name = "stand"});
    GameObject& child = stand.AddChild({.name = "child", .position = {9, 2, 1}, .rotation = {0, 20, 0}});
    const Vector3 center{5, 0, 1};
    const Vector3 riderBefore = rider.transform().TransformPoint({0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        root.transform().RotateAround(center, axes::Up, 30);
        child.transform().RotateAround(center, axes::Up, 30);
    }
    ExpectNear(root.transform().position(), child.transform().position());
    ExpectNear(root.transform().eulerAngles(), child.transform().eulerAngles());
    ExpectNear(root.transform().eulerAngles(), {0, 110, 0});
    // Three turns of 30 about the center must move the rider as a single turn of 90 would.
    ExpectNear(rider.transform().TransformPoint({0, 0, 0}),
               center + AngleAxis(90, axes::Up) * (riderBefore - center));
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    Transform& camera = engine.scene().CreateRoot({.position = {0, 5, 0}}).transform();
    // The last two lie straight below and above the camera. There the view runs along the up axis,
    // so a cross product of the two is zero and normalizing it would give NaN.
    const Vector3 targets[] = {{0, 5, 10}, {10, 5, 0}, {3, 0, -4}, {0, -5, 0}, {0, 15, 0}};
    for (const Vector3& target : targets) {
        camera.LookAt(target);
        ExpectNear(camera.forward(), glm::normalize(target - camera.position()));
        EXPECT_FALSE(std::isnan(camera.up().x));
    }
    camera.LookAt({0, 5, 10});
    ExpectNear(camera.up(), {0, 1, 0});
    ExpectNear(camera.right(), {1, 0, 0});
}

TEST(Templates, CopiesAreIndependentAndUnknownPathsGiveAnEmptyTemplate) {
    Engine engine;
    int built = 0;
    Resources::RegisterTemplate("Tests/Hierarchy/Pole", [&built](GameObject& root) {
        ++built;
        root.AddChild({.name = "Sphere", .position = {0, 2, 0}}).Add<Marker>(7);
    });
    const Template pole = Resources::LoadTemplate("Tests/Hierarchy/Pole");
    ASSERT_TRUE(pole);
    EXPECT_EQ(pole.path(), "Tests/Hierarchy/Pole");
    GameObject& parent = engine.scene().CreateRoot({.name = "Bersagli", .position = {0, 1, 0}});
    // The position is in world space even with a parent given: the sphere ends at (3, 0, 0) + (0,
    // 2, 0), without the parent's y of 1.
    GameObject* first = Instantiate(pole, {3, 0, 0}, Euler(0, 0, 0), &parent);
    // Without a pose the copy sits at the parent's origin, so the sphere's y is the parent's 1
    // plus its own 2.
    GameObject* second = Instantiate(pole, &parent);
    ASSERT_TRUE(first && second);
    // The builder runs anew for each copy, which is why changing one copy's marker cannot reach
    // the other.
    EXPECT_EQ(built, 2);
    first->transform().Find("Sphere")->gameObject().GetComponent<Marker>()->id = 8;
    EXPECT_EQ(second->transform().Find("Sphere")->gameObject().GetComponent<Marker>()->id, 7);
    ExpectNear(first->transform().Find("Sphere")->position(), {3, 2, 0});
    ExpectNear(second->transform().Find("Sphere")->position(), {0, 3, 0});
    // A copy is named after the last part of the template's path, and the lookup finds the one
    // made first.
    EXPECT_EQ(GameObject::Find("Bersagli/Pole/Sphere"), &first->child(0));

    const Template missing = Resources::LoadTemplate("Tests/Hierarchy/Nothing");
    EXPECT_FALSE(missing);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Instantiate(missing, {0, 0, 0}, Euler(0, 0, 0)), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyed) {
    Engine engine;
    GameObject& object = engine.scene().CreateRoot({.name = "o"});
    Marker& marker = object.Add<Marker>(1);
    Handle<Marker> typed(&marker);
    Handle<Component> base = typed;
    Handle<GameObject> objectHandle = object.handle();
    Handle<Marker> copy = typed;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the case
    EXPECT_EQ(typed->id, 1);
    EXPECT_TRUE(base == typed);
    EXPECT_TRUE(copy == &marker);
    EXPECT_FALSE(Handle<Marker>());

    Destroy(object);
    EXPECT_TRUE(typed) << "destruction waits for the end of the frame";
    // After this frame the references object and marker are dangling, so the checks below go
    // through the handles alone.
    engine.StepFrame(0.01f);
    EXPECT_FALSE(typed);
    EXPECT_FALSE(base);
    EXPECT_FALSE(copy);
    EXPECT_EQ(objectHandle.get(), nullptr);
}

}  // namespace
}  // namespace rb::test
