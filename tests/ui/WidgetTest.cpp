/*
 * Checks the behaviour of single widgets apart from layout: how text splits into lines, when
 * buttons raise press, release and click, how sliders and progress bars limit their values, and
 * how an image animation advances. Text and Slider are built on their own, while the others are
 * components on the fixture's canvas. Button and slider tests record events in a list and compare
 * it whole, so an extra or misplaced event fails as surely as a missing one. Animation tests step
 * the engine and read the sprite after each frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Widgets.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

struct TextCase {
    std::string text;
    bool richText;
    Lines lines;
};
// Quotes the text and shows the mode, since the same text splits differently when rich and plain.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"' << (c.richText ? " rich" : " plain");
}

class TextLines : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextLines, BreakAtNewlinesAndRichBreakTags) {
    const TextCase& c = GetParam();
    rb::Text text({.text = c.text, .richText = c.richText});
    // Splitting must leave the source text as it was set, break tags included.
    EXPECT_EQ(text.text(), c.text);
    EXPECT_EQ(text.lines(), c.lines);
}

// A newline at the end opens one more, empty line, and empty text is still one line. Break tags
// count only in rich text, and an unfinished one stays as characters: "<br><br" gives an empty
// line and then "<br".
INSTANTIATE_TEST_SUITE_P(
    Texts, TextLines,
    ::testing::Values(TextCase{"Min Points: 20<br>Max Points: 25<br>Time: 90",
                               true,
                               {"Min Points: 20", "Max Points: 25", "Time: 90"}},
                      TextCase{
                          "watch the video to\nwin more time", true, {"watch the video to", "win more time"}},
                      TextCase{"Show ADS\nClose ADS\n", true, {"Show ADS", "Close ADS", ""}},
                      TextCase{"a<br>b", false, {"a<br>b"}}, TextCase{"<br><br", true, {"", "<br"}},
                      TextCase{"", true, {""}}));

// A component to bind widget events to, so that its destruction can be observed.
struct Listener : rb::Component {
    int calls = 0;
    void Count() { ++calls; }
};

class ButtonState : public UiFixture {
  protected:
    rb::GameObject& object = Box(canvas, "btn", 0, 0, 100, 100);
    rb::Button& button = object.Add<rb::Button>();
    // Shared by the three listeners, so it records the order across events and not just their
    // number.
    Lines log;

    void SetUp() override {
        button.onPress.Add([this] { log.push_back("press"); });
        button.onRelease.Add([this] { log.push_back("release"); });
        button.onClick.Add([this] { log.push_back("click"); });
    }
};

// Interactability gates new presses and clicks but not the release of a press already taken;
// otherwise whatever the press started would never be told to stop.
TEST_F(ButtonState, NonInteractableTakesNoPressOrClickButEndsAPressItTookBefore) {
    button.SetInteractable(false);
    button.OnPointerDown();
    button.OnPointerUp();
    button.OnPointerClick();
    EXPECT_TRUE(log.empty());

    button.SetInteractable(true);
    button.OnPointerDown();
    button.SetInteractable(false);  // control taken away while the finger holds the button
    button.OnPointerUp();
    button.OnPointerClick();
    EXPECT_THAT(log, ElementsAre("press", "release"));
    EXPECT_FALSE(button.pressed());
}

// The button counts the pointers holding it: two downs raise one press, and the release waits
// until the count is back to zero. The surplus release must neither raise an event nor push the
// count below zero.
TEST_F(ButtonState, StaysPressedUntilTheLastPointerLetsGo) {
    button.OnPointerDown();
    button.OnPointerDown();
    button.OnPointerUp();
    EXPECT_TRUE(button.pressed());
    button.OnPointerUp();
    button.OnPointerUp();  // a release nobody pressed for
    EXPECT_THAT(log, ElementsAre("press", "release"));
}

TEST_F(ButtonState, DeactivatingAHeldButtonReleasesIt) {
    button.OnPointerDown();
    // Release is raised during deactivation itself, with no pointer event or frame needed.
    object.SetActive(false);
    EXPECT_THAT(log, ElementsAre("press", "release"));
    object.SetActive(true);
    EXPECT_FALSE(button.pressed());
}

TEST_F(ButtonState, EventsSkipDestroyedListenersAndChangeOnlyLaterRaises) {
    auto& listenerObject = canvas.AddChild({.name = "listener"});
    auto& listener = listenerObject.Add<Listener>();
    button.onClick.Add(&listener, &Listener::Count);
    int late = 0;
    // The handle is kept so that another listener can remove this one while the event is being
    // raised.
    const auto removed = button.onClick.Add([&] { log.push_back("removed"); });
    // Changes the listener list from inside a raise. The added listener must wait for the next
    // raise, so late is still 0 after the first click.
    button.onClick.Add([&] {
        button.onClick.Add([&] { ++late; });
        button.onClick.Remove(removed);
    });

    button.OnPointerClick();
    EXPECT_THAT(log, ElementsAre("click", "removed"));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(late, 0);

    rb::Destroy(listenerObject);
    // Destroy is deferred; the tick carries it out before the next click. The listener reference
    // must not be used after this.
    engine.Tick(1.0f / 60);
    log.clear();
    button.OnPointerClick();
    EXPECT_THAT(log, ElementsAre("click"));
    // The second click runs the late listener added by the first and adds another, which waits in
    // turn.
    EXPECT_EQ(late, 1);
    EXPECT_EQ(button.onClick.Count(), 4u);  // click, the re-subscriber and two late ones
}

TEST(SliderValue, ClampsAndNotifiesOncePerChange) {
    rb::Slider slider({.minValue = -80, .maxValue = 0, .value = -20});
    std::vector<float> changes;
    slider.onValueChanged.Add([&](float v) { changes.push_back(v); });

    // Becomes 0 and notifies; the next call gives 0 again and stays silent, because the comparison
    // uses the clamped value.
    slider.SetValue(5);     // above the range
    slider.SetValue(0);     // the same value again
    slider.SetValue(-200);  // below the range
    // Not a number raises no event and does not disturb the values that follow.
    slider.SetValue(std::nanf(""));
    slider.SetValueWithoutNotify(-40);
    // -80 + 0.75 * 80 = -20. The silent change to -40 before it makes this a real change, so it
    // notifies.
    slider.SetNormalizedValue(0.75f);
    EXPECT_THAT(changes, ElementsAre(0, -80, -20));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.75f);

    // The ends are swapped to -10 and -5, which moves the value from -20 up to -10 and notifies
    // like any other change.
    slider.SetRange(-5, -10);  // upside down; the value is clamped into it
    EXPECT_FLOAT_EQ(slider.minValue(), -10);
    EXPECT_THAT(changes, ElementsAre(0, -80, -20, -10));

    slider.wholeNumbers = true;
    slider.SetValue(-7.6f);
    EXPECT_FLOAT_EQ(slider.value(), -8);
}

TEST_F(UiFixture, ProgressBarKeepsPercentAndDrivesItsImageFill) {
    auto& linear = Box(canvas, "pbar", 0, 0, 400, 40);
    auto& bar = linear.Add<rb::Image>();
    auto& progress = linear.Add<rb::ProgressBar>({.value = 30});
    // Adding the progress bar takes over the type, method and amount of the image on the same
    // object, without a frame in between.
    EXPECT_EQ(bar.type, rb::ImageType::Filled);
    EXPECT_EQ(bar.fillMethod, rb::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.3f);

    auto& ring = Box(canvas, "ring", 0, 0, 200, 200);
    auto& pie = ring.Add<rb::Image>();
    auto& circular = ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular});
    circular.SetValue(45);
    EXPECT_EQ(pie.fillMethod, rb::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(pie.fillAmount(), 0.45f);

    // Value set and value kept: 150 ends at 100, while -5 and not-a-number end at 0, and the fill
    // follows as a fraction from 0 to 1.
    const std::pair<float, float> clamped[] = {{150, 100}, {-5, 0}, {std::nanf(""), 0}};
    for (auto [set, expected] : clamped) {
        progress.SetValue(set);
        EXPECT_FLOAT_EQ(progress.value(), expected);
        EXPECT_FLOAT_EQ(bar.fillAmount(), expected / 100);
    }
}

class Animation : public UiFixture {
  protected:
    rb::GameObject& object = Box(canvas, "img_clessidra", 0, 0, 160, 160);
    rb::Image& image = object.Add<rb::Image>({.sprite = "sprite/still"});
    // Four frames per second against steps of 0.25 s means one step advances the clip by exactly
    // one picture.
    rb::ImageAnimation& animation = object.Add<rb::ImageAnimation>(
        {.clips = {{.name = "anim_contatore", .frames = {"f0", "f1", "f2"}, .framesPerSecond = 4},
                   {.name = "once", .frames = {"o0", "o1"}, .framesPerSecond = 4, .loop = false}}});

    // Steps first and then reads, so the picture set by Play itself is not in the result.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            engine.StepFrame(0.25f);
            shown.push_back(image.sprite());
        }
        return shown;
    }
};

TEST_F(Animation, RealTimeClockRunsWhileTheGameIsPausedAndTheScaledOneDoesNot) {
    rb::Time::SetTimeScale(0);
    ASSERT_TRUE(animation.Play("anim_contatore"));
    EXPECT_EQ(image.sprite(), "f0");
    EXPECT_THAT(Shown(2), ElementsAre("f0", "f0"));  // game time stands still

    // Switching the clock keeps the clip playing from its current frame: f1 comes next, and after
    // f2 it wraps to f0.
    animation.SetClock(rb::AnimationClock::Unscaled);
    EXPECT_THAT(Shown(4), ElementsAre("f1", "f2", "f0", "f1"));
    animation.Stop();
    // Stop leaves the current picture in place and does not go back to the first frame or the
    // original sprite.
    EXPECT_THAT(Shown(1), ElementsAre("f1"));
    EXPECT_FALSE(animation.isPlaying());
}

TEST_F(Animation, OneShotClipStopsOnItsLastFrameAndUnknownNamesChangeNothing) {
    EXPECT_FALSE(animation.Play("missing"));
    EXPECT_EQ(image.sprite(), "sprite/still");
    ASSERT_TRUE(animation.Play("once"));
    // Play has already shown o0, so the first step gives o1; without looping it stays there, and
    // the clip name outlives the playing state.
    EXPECT_THAT(Shown(3), ElementsAre("o1", "o1", "o1"));
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(animation.clipName(), "once");
}

}  // namespace
