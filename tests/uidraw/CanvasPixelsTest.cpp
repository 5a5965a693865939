/*
 * Renders small scenes into a 320 by 180 offscreen image and checks the pixels that come back.
 * Each test builds canvases and widgets on the fixture's engine, then calls Draw, which renders
 * the scene and returns a copy of the pixels to be probed at single points or measured as a
 * bounding box of ink. Canvases have one unit per pixel, so the box numbers in a test are also its
 * pixel coordinates, with y growing upward. The context and renderer are shared by the whole
 * suite, while the engine and its black backdrop are made anew for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#define STBIW_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Resources.h"
#include "platform/render/OffscreenContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fade.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/draw/CanvasRenderer.h"
#include "tests/ui/UiFixture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

Rgba At(const rb::PixelBuffer& image, int x, int y) {
    const std::uint8_t* p = image.PixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Pixels that differ from the black background.
struct Ink {
    int count = 0;
    // These start inverted, so the first inked pixel sets all four bounds. An image without ink
    // keeps them inverted, which is why tests look at the count before trusting the bounds, or
    // look at the count alone.
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
};

Ink InkOf(const rb::PixelBuffer& image) {
    Ink ink;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgba p = At(image, x, y);
            // Faint pixels are left out: a grey of 19 in each channel sums to 57 and is skipped, a
            // grey of 20 sums to 60 and counts. Dim antialiased edges therefore do not widen the
            // box.
            if (p.r + p.g + p.b < 60) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

// A square PNG of `size` pixels: `edge` colour in a frame `border` wide, `middle` inside.
std::string FramedPng(int size, int border, Rgba edge, Rgba middle) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 32 and border 8 the middle covers columns and rows 8 to 23, and everything
            // else is frame.
            const bool inFrame = x < border || y < border || x >= size - border || y >= size - border;
            const Rgba c = inFrame ? edge : middle;
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = static_cast<std::uint8_t>(c.a);
        }
    std::string png;
    // The encoder hands its output to the callback, which appends to the string passed as context.
    // The last argument is the length of a row in bytes, four for each pixel.
    stbi_write_png_to_func(
        [](void* out, void* data, int bytes) {
            static_cast<std::string*>(out)->append(static_cast<char*>(data), bytes);
        },
        &png, size, size, 4, rgba.data(), size * 4);
    return png;
}

class CanvasPixels : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
        context_ = rb::OffscreenContext::Create(kWidth, kHeight, &error_);
        // The renderer is made only once a context exists, so it is null exactly when the context
        // is.
        if (context_) renderer_ = std::make_unique<rb::CanvasRenderer>();
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the context it was made under still exists.
        renderer_.reset();
        context_.reset();
        rb::TextResources::Clear();
    }
    void SetUp() override {
        // Skipping here keeps the test body from running, so Draw never reaches a null renderer.
        // The engine and backdrop have been built by then, and need neither.
        if (!context_) GTEST_SKIP() << "no OpenGL ES 3 context here, render tests skipped: " << error_;
    }

    // A canvas of one unit per pixel.
    rb::GameObject& AddCanvas(int sortOrder = 0) {
        auto& root = engine_.scene().CreateRoot({.name = "Canvas"});
        root.Add<rb::Canvas>({.referenceResolution = {kWidth, kHeight}, .sortOrder = sortOrder});
        return root;
    }
    // Draw does not advance time: a test that wants an animation to move must call Tick itself.
    // The buffer is returned by value, so earlier images can still be compared after later draws.
    rb::PixelBuffer Draw() {
        renderer_->Render(engine_.scene(), kWidth, kHeight);
        return context_->ReadPixels();
    }
    const rb::CanvasStats& stats() const { return renderer_->stats(); }

    // Must stay declared above the backdrop, whose initializer already creates a canvas in this
    // engine's scene.
    rb::Engine engine_;
    // Drawn under everything, so that each frame starts from black.
    rb::GameObject& backdrop_ = [this]() -> rb::GameObject& {
        // Far below the orders the tests use, which run from 0 to 5.
        auto& root = AddCanvas(-1000);
        auto& fill = root.AddChild({.name = "black"});
        fill.Add<rb::RectTransform>().StretchToParent();
        fill.Add<rb::Image>({.color = rb::colors::Black});
        return root;
    }();
    static inline std::unique_ptr<rb::OffscreenContext> context_;
    static inline std::unique_ptr<rb::CanvasRenderer> renderer_;
    static inline std::string error_;
};

}  // namespace

TEST_F(CanvasPixels, TextStaysInsideItsRectangleAtEveryAlignment) {
    struct Case {
        rb::TextAnchor anchor;
        int column, row;  // 0 left/lower, 1 centre, 2 right/upper
    };
    const Case cases[] = {
        {rb::TextAnchor::UpperLeft, 0, 2},   {rb::TextAnchor::UpperCenter, 1, 2},
        {rb::TextAnchor::MiddleRight, 2, 1}, {rb::TextAnchor::MiddleCenter, 1, 1},
        {rb::TextAnchor::LowerLeft, 0, 0},   {rb::TextAnchor::LowerRight, 2, 0},
    };
    auto& canvas = AddCanvas();
    auto& box = Box(canvas, "box", 60, 30, 200, 120);
    auto& text = box.Add<rb::Text>({.text = "Min<br>Points", .fontSize = 24, .color = rb::colors::White});
    // One text object is realigned and redrawn for each case, so a change of alignment alone has
    // to move the glyphs. The box spans x 60 to 260 and y 30 to 150.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        text.alignment = c.anchor;
        const Ink ink = InkOf(Draw());
        ASSERT_GT(ink.count, 100) << "the glyphs are drawn";
        EXPECT_GE(ink.minX, 60);
        EXPECT_LT(ink.maxX, 260);
        EXPECT_GE(ink.minY, 30);
        EXPECT_LT(ink.maxY, 150);
        EXPECT_GT(ink.maxY - ink.minY, 30) << "two lines, one under the other";
        const float centreX = (ink.minX + ink.maxX) / 2.0f;
        const float centreY = (ink.minY + ink.maxY) / 2.0f;
        // The ink's expected centre, taking the block as about 90 wide and 50 tall. Aligned left
        // it lies near 60 + 45 = 105, aligned right near 260 - 45 = 215; the tolerances below
        // absorb the real glyph shapes while still telling the columns and rows apart.
        const float expectedX[] = {60 + 45, 160, 260 - 45};
        const float expectedY[] = {30 + 25, 90, 150 - 25};
        EXPECT_NEAR(centreX, expectedX[c.column], 25);
        EXPECT_NEAR(centreY, expectedY[c.row], 12);
    }
}

TEST_F(CanvasPixels, LongTextWrapsAtWordsToTheRectangleWidth) {
    auto& canvas = AddCanvas();
    Box(canvas, "box", 40, 20, 120, 150)
        .Add<rb::Text>({.text = "Touch the poles to gain points before the time runs out",
                        .fontSize = 20,
                        .color = rb::colors::White});
    const Ink ink = InkOf(Draw());
    EXPECT_GE(ink.minX, 40 - 1) << "a pixel of antialiasing may touch the edge";
    EXPECT_LT(ink.maxX, 160);
    // The spread must exceed four times the font size of 20, while the box itself is 150 tall,
    // from 20 to 170.
    EXPECT_GT(ink.maxY - ink.minY, 4 * 20) << "the words run over several lines";
    EXPECT_LT(ink.maxY, 170);
}

TEST_F(CanvasPixels, ButtonsLookDifferentWhenPressedAndWhenTheyCannotBePressed) {
    auto& canvas = AddCanvas();
    auto& button = Box(canvas, "box", 100, 50, 120, 80);
    button.Add<rb::Image>({.color = {0.2f, 0.8f, 0.3f, 1}});
    auto& widget = button.Add<rb::Button>();
    // A child's position is relative to its parent, so the label covers x 110 to 210 and y 80 to
    // 110. The probes at (110, 55) and (101, 51) lie below it and see only the button's face.
    Box(button, "box", 10, 30, 100, 30)
        .Add<rb::Text>({.text = "OK", .fontSize = 24, .color = rb::colors::White});

    // The reference look, taken before any input; later states are compared with it over the whole
    // buffer.
    const rb::PixelBuffer normal = Draw();
    widget.OnPointerDown();
    const rb::PixelBuffer pressed = Draw();
    widget.OnPointerUp();
    EXPECT_EQ(Draw().rgba, pressed.rgba) << "a tap's press is seen a moment after it is let go";
    // Twice the linger time, so the tick ends clearly past it and not on its boundary.
    engine_.Tick(2 * rb::Button::kPressLingerSeconds);
    EXPECT_EQ(Draw().rgba, normal.rgba) << "and no longer";
    widget.SetInteractable(false);
    const rb::PixelBuffer unavailable = Draw();
    widget.SetInteractable(true);
    EXPECT_EQ(Draw().rgba, normal.rgba) << "back to its normal look";

    const Rgba face = At(normal, 110, 55);
    EXPECT_GT(face.g, 150);
    EXPECT_NE(At(pressed, 110, 55), face);
    EXPECT_LT(At(pressed, 110, 55).g, face.g) << "pressed: darker";
    const Rgba faded = At(unavailable, 110, 55);
    EXPECT_NE(faded, face);
    // Greyness is measured as the gap between green and red, which is wide for this face colour
    // and shrinks as the colour loses saturation.
    EXPECT_LT(faded.g - faded.r, face.g - face.r) << "unavailable: greyer";
    // That is, no more inked pixels than normal: the unavailable look may dim the button but not
    // spread beyond it.
    EXPECT_LT(InkOf(unavailable).count, InkOf(normal).count + 1);
    EXPECT_EQ(At(pressed, 101, 51), (Rgba{0, 0, 0, 255}))
        << "pressed: a little smaller, its corner uncovered";
}

TEST_F(CanvasPixels, AFadingObjectComesInWithItsChildrenOverItsSecondsOfRealTimeEachTimeItIsShown) {
    auto& canvas = AddCanvas();
    auto& panel = Box(canvas, "panel", 100, 50, 120, 80);
    panel.Add<rb::Image>({.color = rb::colors::White});
    panel.Add<rb::Fade>({.seconds = 0.5f});
    Box(panel, "child", 10, 10, 20, 20).Add<rb::Image>({.color = rb::colors::White});
    // With scaled time stopped, only a fade that counts real time can progress through the ticks
    // below.
    rb::Time::SetTimeScale(0);

    EXPECT_EQ(InkOf(Draw()).count, 0) << "transparent when shown";
    // Fifteen ticks of 1/60 make 0.25 seconds, half of the fade, so white over black should be
    // near 128.
    for (int frame = 0; frame < 15; ++frame)
        engine_.Tick(1.0 / 60);
    const rb::PixelBuffer half = Draw();
    EXPECT_GT(At(half, 160, 90).r, 90);
    EXPECT_LT(At(half, 160, 90).r, 170);
    // This probe lies in the child, which covers x 110 to 130 and y 60 to 80. Half-transparent
    // white over the half-faded panel gives about 191, whereas a child that ignored the fade would
    // give 255.
    EXPECT_LT(At(half, 115, 65).r, 220) << "the child fades with it";
    // Together with the first fifteen this makes 31 ticks, about 0.517 seconds, just past the end
    // of the fade.
    for (int frame = 0; frame < 16; ++frame)
        engine_.Tick(1.0 / 60);
    EXPECT_EQ(At(Draw(), 160, 90), (Rgba{255, 255, 255, 255}));

    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(InkOf(Draw()).count, 0) << "shown again, it fades in again";
    // The time scale is static and would outlive this test's engine. The checks above are EXPECTs,
    // so a failed one still lets this line run.
    rb::Time::SetTimeScale(1);
}

TEST_F(CanvasPixels, ACircularBarFillsClockwiseFromTheTop) {
    auto& canvas = AddCanvas();
    auto& ring = Box(canvas, "box", 100, 30, 120, 120);
    ring.Add<rb::Image>({.color = rb::colors::White});
    auto& bar = ring.Add<rb::ProgressBar>({.shape = rb::ProgressShape::Circular});
    struct Probe {
        const char* where;
        int x, y;
    };
    // Around the centre (160, 90), clockwise from the top.
    const Probe probes[] = {{"just right of the top", 170, 140},
                            {"right", 210, 90},
                            {"just left of the bottom", 150, 40},
                            {"left", 110, 90},
                            {"just left of the top", 150, 140}};
    struct Case {
        float percent;
        bool lit[5];
    };
    const Case cases[] = {{0, {false, false, false, false, false}},
                          {30, {true, true, false, false, false}},
                          {50, {true, true, false, false, false}},
                          {80, {true, true, true, true, false}},
                          {100, {true, true, true, true, true}}};
    for (const Case& c : cases) {
        bar.SetValue(c.percent);
        const rb::PixelBuffer image = Draw();
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(At(image, probes[p].x, probes[p].y).r > 128, c.lit[p])
                << c.percent << "%, " << probes[p].where;
    }
    bar.SetValue(50);
    const rb::PixelBuffer half = Draw();
    // These two points straddle the vertical line through the centre at x = 160, below the centre,
    // where a half-full bar has to end.
    EXPECT_GT(At(half, 161, 60).r, 128) << "half: the right half, up to the bottom";
    EXPECT_LT(At(half, 158, 60).r, 128);
}

TEST_F(CanvasPixels, PicturesStretchOrKeepTheirSlicedFrame) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // The path a sprite name resolves to is "pictures/", the name and ".png", so this picture is
    // found as "test/frame". It has to be in place before the first draw that uses it.
    rb::TextResources::Put("pictures/test/frame.png", FramedPng(32, 8, red, blue));
    auto& canvas = AddCanvas();
    auto& simple = Box(canvas, "box", 10, 10, 128, 128);
    simple.Add<rb::Image>({.sprite = "test/frame"});
    Box(canvas, "box", 170, 10, 128, 128)
        .Add<rb::Image>({.sprite = "test/frame", .type = rb::ImageType::Sliced, .sliceBorder = 8});
    Box(canvas, "box", 150, 150, 20, 20).Add<rb::Image>({.sprite = "test/missing"});

    const rb::PixelBuffer image = Draw();
    // Stretched four times, the frame is 32 pixels wide; sliced it keeps its 8.
    EXPECT_EQ(At(image, 10 + 20, 74).r, 255);
    EXPECT_EQ(At(image, 10 + 40, 74).b, 255);
    EXPECT_EQ(At(image, 170 + 4, 74).r, 255);
    EXPECT_EQ(At(image, 170 + 12, 74).b, 255);
    // The box ends at x 298 and y 138, so this point lies within the last 8 pixels both ways, in
    // the upper right corner of the sliced frame.
    EXPECT_EQ(At(image, 170 + 124, 134).r, 255) << "corner";
    EXPECT_EQ(At(image, 160, 160), (Rgba{0, 0, 0, 255})) << "a missing picture draws nothing";
    // The single call also has to cover the black backdrop, a plain shape on another canvas.
    EXPECT_EQ(stats().drawCalls, 1) << "pictures of one page and plain shapes share a batch";
}

TEST_F(CanvasPixels, CanvasesOfHigherOrderCoverLowerOnesAndHiddenWidgetsAreNotDrawn) {
    // The higher canvas is created first on purpose of the check: drawing in order of creation
    // would put red over blue at (75, 75), in the overlap from 50 to 100.
    auto& over = AddCanvas(5);
    auto& under = AddCanvas(1);
    Box(under, "box", 0, 0, 100, 100).Add<rb::Image>({.color = rb::colors::Red});
    Box(over, "box", 50, 50, 100, 100).Add<rb::Image>({.color = rb::colors::Blue});
    auto& hidden = Box(over, "box", 200, 0, 50, 50);
    hidden.Add<rb::Image>({.color = rb::colors::Green});
    hidden.SetActive(false);

    const rb::PixelBuffer image = Draw();
    EXPECT_EQ(At(image, 25, 25), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(image, 75, 75), (Rgba{0, 0, 255, 255})) << "the higher order is drawn last";
    EXPECT_EQ(At(image, 225, 25), (Rgba{0, 0, 0, 255}));
}
