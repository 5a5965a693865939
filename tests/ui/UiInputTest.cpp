/*
 * Sends made-up pointers and keys through rb::UiInput and checks which widget each event reaches.
 * Most tests stand on Routing, which puts two buttons on a panel and lets their press, release and
 * click handlers append lines to one shared log. Comparing the whole log with the expected lines
 * checks the order of events as well as their presence. Clicks runs the same setup over a table of
 * down and up points, while the slider test needs just the bare canvas and records values instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Input.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace {

using rb::Vector2;
using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// The screen pixel of a canvas point: screen and canvas are both 1920 x 1080 here.
Vector2 Px(float x, float y) {
    // Canvas y grows upwards and screen y downwards, so canvas y 150 becomes pixel row 930. x is
    // the same in both.
    return {x, 1080 - y};
}

// Inside btn_run, which covers 1600..1880 by 40..320.
const Vector2 kOnRun = Px(1700, 150);
// The centre of btn_pause, which covers 40..140 by 940..1040.
const Vector2 kOnPause = Px(90, 990);
// The centre of the icon inside btn_pause: the icon starts 10 units in from the button's corner,
// so it covers 50..90 by 950..990.
const Vector2 kOnPauseIcon = Px(70, 970);
// The hud panel spans this point as well, but it carries no graphic that could catch a press.
const Vector2 kOnNothing = Px(960, 540);

class Routing : public UiFixture {
  protected:
    rb::GameObject& hud = [this]() -> rb::GameObject& {
        auto& panel = canvas.AddChild({.name = "hud"});
        panel.Add<rb::RectTransform>().StretchToParent();
        return panel;
    }();
    // Must follow hud, because members are initialised in order of declaration and AddButton needs
    // the panel. The handlers touch log when an event fires, so log may come later.
    rb::Button& run = AddButton(hud, "btn_run", 1600, 40, 280, 280);
    rb::Button& pause = AddButton(hud, "btn_pause", 40, 940, 100, 100);
    rb::UiInput input;
    Log log;

    void SetUp() override {
        // Icon and label lie over the button but have no Button of their own, so a press on them
        // has to be handed up to the parent. The label even sticks out 50 units on each side.
        Box(pause.gameObject(), "icon", 10, 10, 40, 40).Add<rb::Image>();
        Box(pause.gameObject(), "label", -50, -50, 200, 200).Add<rb::Text>({.text = "Pause"});
    }

    rb::Button& AddButton(rb::GameObject& parent, std::string name, float x, float y, float w, float h) {
        // The name is copied here, not moved, since the three handlers below still capture it.
        auto& object = Box(parent, name, x, y, w, h);
        object.Add<rb::Image>();
        auto& button = object.Add<rb::Button>();
        button.onPress.Add([this, name] { log.push_back(name + " press"); });
        button.onRelease.Add([this, name] { log.push_back(name + " release"); });
        button.onClick.Add([this, name] { log.push_back(name + " click"); });
        return button;
    }

    void Tap(Vector2 at) {
        input.PointerDown(7, at);
        input.PointerUp(7, at);
    }
};

// Pointer 1 goes through a full click on pause while pointer 0 keeps run pressed, so presses must
// be tracked per pointer id.
TEST_F(Routing, TwoPointersHoldAndTapAtOnce) {
    input.PointerDown(0, kOnRun);
    input.PointerDown(1, kOnPause);
    input.PointerUp(1, kOnPause);
    EXPECT_TRUE(run.pressed());
    EXPECT_EQ(input.pressedBy(0), &run.gameObject());
    EXPECT_EQ(input.pressedBy(1), nullptr);

    // The finger slides but stays within btn_run, so letting go still counts as a click.
    input.PointerMove(0, Px(1750, 200));
    input.PointerUp(0, Px(1750, 200));
    EXPECT_THAT(log, ElementsAre("btn_run press", "btn_pause press", "btn_pause release", "btn_pause click",
                                 "btn_run release", "btn_run click"));
}

struct ClickCase {
    const char* what;
    Vector2 down;
    Vector2 up;
    Log log;
};
// Found by GoogleTest through the argument's namespace, so a failing case is shown by its
// description.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.what;
}

class Clicks : public Routing, public ::testing::WithParamInterface<ClickCase> {};

// The release goes to the widget that took the press, wherever the pointer comes up. The click
// follows when the pointer comes up over that same widget.
TEST_P(Clicks, NeedThePressAndTheReleaseOnTheSameWidget) {
    const ClickCase& c = GetParam();
    input.PointerDown(3, c.down);
    input.PointerUp(3, c.up);
    EXPECT_EQ(log, c.log) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, Clicks,
    ::testing::Values(
        ClickCase{"down and up on pause, up on its icon",
                  kOnPause,
                  kOnPauseIcon,
                  {"btn_pause press", "btn_pause release", "btn_pause click"}},
        ClickCase{"down on pause, up on run", kOnPause, kOnRun, {"btn_pause press", "btn_pause release"}},
        ClickCase{"down on run, up on nothing", kOnRun, kOnNothing, {"btn_run press", "btn_run release"}},
        ClickCase{"down on nothing, up on pause", kOnNothing, kOnPause, {}}));

TEST_F(Routing, NonInteractableButtonsIgnoreInputAndShieldWhatIsBelow) {
    // Both buttons cover 800..1000 by 400..600 and the locked one, added later, lies on top. An
    // empty log shows that it neither reacts nor lets the tap through.
    AddButton(hud, "btn_under", 800, 400, 200, 200);
    AddButton(hud, "btn_locked", 800, 400, 200, 200).SetInteractable(false);
    Tap(Px(900, 500));
    EXPECT_TRUE(log.empty());

    // A press taken before the lock still gets its release, but no click.
    input.PointerDown(0, kOnRun);
    run.SetInteractable(false);  // a collision takes control away while the finger is down
    input.PointerUp(0, kOnRun);
    EXPECT_THAT(log, ElementsAre("btn_run press", "btn_run release"));
}

TEST_F(Routing, PanelsOnTopShieldTheWidgetsBelowUntilHiddenOrScaledAway) {
    auto& popup = Box(canvas, "popup", 0, 0, 1920, 1080);
    popup.Add<rb::Image>({.color = {0, 0, 0, 0.5f}});
    AddButton(popup, "btn_close", 900, 500, 120, 120);

    // The popup's image spans the whole canvas and swallows this tap; the next one hits the centre
    // of btn_close, which covers 900..1020 by 500..620.
    Tap(kOnPause);
    Tap(Px(960, 560));
    EXPECT_THAT(log, ElementsAre("btn_close press", "btn_close release", "btn_close click"));

    log.clear();
    // Zero scale and deactivation are tried one after the other, with the scale restored in
    // between. Each lets one tap through to pause, which gives the six lines below.
    popup.transform().SetLocalScale({0, 0, 0});
    Tap(kOnPause);
    popup.transform().SetLocalScale({1, 1, 1});
    popup.SetActive(false);
    Tap(kOnPause);
    EXPECT_THAT(log, ElementsAre("btn_pause press", "btn_pause release", "btn_pause click", "btn_pause press",
                                 "btn_pause release", "btn_pause click"));

    // A second canvas shields this one only when it sorts above it.
    auto& overlay = engine.scene().CreateRoot({.name = "Overlay"});
    auto& overlayCanvas = overlay.Add<rb::Canvas>({.sortOrder = -1});
    overlay.Add<rb::Image>();
    EXPECT_EQ(rb::UiInput::PressTargetAt(kOnPause), &pause.gameObject());
    overlayCanvas.sortOrder = 1;
    // The overlay now has the topmost graphic but no button, so there is no press target, although
    // HitAt still names the object in the way.
    EXPECT_EQ(rb::UiInput::PressTargetAt(kOnPause), nullptr);
    EXPECT_EQ(rb::UiInput::HitAt(kOnPause), &overlay) << "what swallows the press";
    overlay.SetActive(false);
    popup.SetActive(true);
    EXPECT_EQ(rb::UiInput::HitAt(kOnPause), &popup);
    EXPECT_EQ(rb::UiInput::HitAt(Px(960, 560)), &popup.transform().Find("btn_close")->gameObject());
}

TEST_F(Routing, BoundKeysHoldTheFirstBoundWidgetFound) {
    // Escape has two paths, tried in the order they were bound. Nothing exists at the popup path,
    // so the pause button takes the key.
    input.BindKey(rb::Key::Space, "Canvas/hud/btn_run");
    input.BindKey(rb::Key::Escape, "Canvas/popup/btn_cancel");
    input.BindKey(rb::Key::Escape, "Canvas/hud/btn_pause");

    input.KeyDown(rb::Key::Space);
    input.KeyDown(rb::Key::Space);  // key repeat
    EXPECT_TRUE(rb::Input::GetKey(rb::Key::Space));
    EXPECT_TRUE(run.pressed());
    input.KeyUp(rb::Key::Space);
    EXPECT_FALSE(rb::Input::GetKey(rb::Key::Space));

    input.KeyDown(rb::Key::Escape);  // no popup: the pause button takes it
    input.KeyUp(rb::Key::Escape);
    input.KeyDown(rb::Key::Enter);  // bound to nothing: key state only
    EXPECT_TRUE(rb::Input::GetKey(rb::Key::Enter));
    EXPECT_THAT(log, ElementsAre("btn_run press", "btn_run release", "btn_run click", "btn_pause press",
                                 "btn_pause release", "btn_pause click"));
}

TEST_F(Routing, LostReleasesNeverLeaveAWidgetHeld) {
    input.PointerDown(0, kOnRun);
    // A second down with the same id first ends the old press, with a release and no click, and
    // then presses pause.
    input.PointerDown(0, kOnPause);  // the release of the first press never came
    input.BindKey(rb::Key::Space, "Canvas/hud/btn_run");
    input.KeyDown(rb::Key::Space);
    // Lets go of the pointer's button and then the key's. Neither gets a click, since the user did
    // not finish the gesture.
    input.ReleaseAll();  // focus lost

    EXPECT_THAT(log, ElementsAre("btn_run press", "btn_run release", "btn_pause press", "btn_run press",
                                 "btn_pause release", "btn_run release"));
    EXPECT_FALSE(rb::Input::GetKey(rb::Key::Space));
    EXPECT_EQ(input.pressedBy(0), nullptr);
}

TEST_F(UiFixture, SliderFollowsThePointerThatHoldsIt) {
    auto& object = Box(canvas, "sld_master", 100, 500, 400, 40);
    auto& slider = object.Add<rb::Slider>({.minValue = 0, .maxValue = 100, .value = 50});
    std::vector<float> changes;
    slider.onValueChanged.Add([&](float v) { changes.push_back(v); });
    rb::UiInput input;

    // The track runs from x 100 to 500 for values 0 to 100: x 200 gives 25, x 400 gives 75, and x
    // 900 is clamped to 100. The last move comes after the release and must not add a 0.
    input.PointerDown(0, Px(200, 520));
    input.PointerMove(0, Px(400, 560));  // off the track vertically: the value still follows x
    input.PointerMove(0, Px(900, 520));
    input.PointerUp(0, Px(900, 520));
    input.PointerMove(0, Px(100, 520));
    EXPECT_THAT(changes, ElementsAre(25, 75, 100));
}

}  // namespace
