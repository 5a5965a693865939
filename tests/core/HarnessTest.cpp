/*
 * Checks the test harness itself: it loads a registered scene, finds objects by path, sends
 * pointer events to them and advances frames. Small components count the events and updates in a
 * panel that one function builds, with a hidden button and a label that takes no pointer input for
 * the failing cases.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "tests/harness/Harness.h"

namespace rb {
namespace {

struct Button : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
    void OnPointerClick() override { ++clicks; }
};

struct Ticker : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

void BuildPanel(Scene& scene) {
    GameObject& canvas = scene.CreateRoot({.name = "Canvas"});
    canvas.AddChild({.name = "btn_run"}).Add<Button>();
    canvas.AddChild({.name = "btn_hidden", .active = false}).Add<Button>();
    canvas.AddChild({.name = "label"}).Add<Ticker>();
}

// Two seconds must be exactly 120 frames, so neither loading nor the pointer calls run a frame.
// The sum of 3 shows that Click sends no extra down or up.
TEST(Harness, DrivesARegisteredSceneByPath) {
    Harness h;
    SceneManager::Register("Tests/Harness/Panel", BuildPanel);
    ASSERT_TRUE(h.LoadScene("Tests/Harness/Panel"));
    Button* run = h.Get<Button>("Canvas/btn_run");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(h.Press("Canvas/btn_run"));
    EXPECT_TRUE(h.Release("Canvas/btn_run"));
    EXPECT_TRUE(h.Click("Canvas/btn_run"));
    EXPECT_EQ(run->downs + run->ups + run->clicks, 3);

    h.Seconds(2);
    EXPECT_EQ(h.Get<Ticker>("Canvas/label")->updates, 120);
    EXPECT_EQ(Time::frameCount(), 120);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-4f);
}

// Failed calls are reported as non-fatal test failures, which the macros expect and swallow. Get
// is different: for an unknown path it just returns null.
TEST(Harness, ReportsWhatItCannotReach) {
    Harness h;
    SceneManager::Register("Tests/Harness/Panel", BuildPanel);
    h.LoadScene("Tests/Harness/Panel");
    EXPECT_NONFATAL_FAILURE(h.Click("Canvas/btn_hidden"), "no active object");
    EXPECT_NONFATAL_FAILURE(h.Press("Canvas/label"), "nothing on");
    EXPECT_NONFATAL_FAILURE(h.LoadScene("Tests/Harness/Unknown"), "no scene");
    EXPECT_EQ(h.Get<Ticker>("Canvas/missing"), nullptr);
}

}  // namespace
}  // namespace rb
