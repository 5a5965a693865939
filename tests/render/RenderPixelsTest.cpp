/*
 * Draws small scenes with the real renderer into an offscreen OpenGL ES context, then checks the
 * pixels read back and the renderer's counts of draw calls and bytes sent. The context and the
 * shared renderer live as long as the suite, while the engine and its scene are new for each test.
 * A test adds cameras and objects, calls Draw, and samples the picture with At, often at a pixel
 * found by projecting a world point through the camera. Row 0 is the bottom of the picture, as in
 * the camera's screen coordinates, so projected points index it without a flip.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"

namespace {

using rb::Color;
using rb::Vector3;

// Both sizes divide by five, so a camera rectangle of 0.2 by 0.2 covers exactly 32 by 24 pixels
// and its edges can be tested to the pixel.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Channels are ints, so a test can subtract or add them without wrapping at 0 or 255.
struct Rgb {
    int r, g, b;
};

// Copies red, green and blue and drops alpha. The copy lets a test sample a temporary, as in
// At(Draw(), x, y). Nothing is checked here, so x and y must lie inside the image.
Rgb At(const rb::PixelBuffer& image, int x, int y) {
    const std::uint8_t* p = image.PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

// Rounds to the nearest step instead of truncating: 0.2 gives 51, and 0.5 gives 127.5, which
// becomes 128. Values are not clamped, so a channel above 1 gives more than 255.
int Byte(float channel) {
    return static_cast<int>(std::lround(channel * 255.0f));
}

// The tolerance is in steps of 255 and applies to each channel on its own. The checks are not
// fatal, so one bad pixel reports all the channels that differ.
void ExpectNear(Rgb actual, Color expected, int tolerance, const char* where) {
    EXPECT_NEAR(actual.r, Byte(expected.r), tolerance) << where;
    EXPECT_NEAR(actual.g, Byte(expected.g), tolerance) << where;
    EXPECT_NEAR(actual.b, Byte(expected.b), tolerance) << where;
}

// googletest builds a new fixture for each test, so engine_ starts afresh, while the static
// members carry the context and renderer from one test to the next. A test that needs a renderer
// with no history must make its own.
class RenderPixels : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
        // A failure is not reported here; error_ keeps the reason for the skip message in SetUp.
        context_ = rb::OffscreenContext::Create(kWidth, kHeight, &error_);
        if (context_) renderer_ = std::make_unique<rb::Renderer>();
    }
    static void TearDownTestSuite() {
        // The reverse of the order of creation, so the renderer is destroyed while its context
        // still exists.
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so Draw never dereferences a null
        // renderer or context.
        if (!context_) GTEST_SKIP() << "no OpenGL ES 3 context here, render tests skipped: " << error_;
    }

    rb::Scene& scene() { return engine_.scene(); }
    // Returns the camera itself, so a test can change its settings between frames or project
    // points through it. With the default rotation it looks along positive z, which is why the
    // tests put their objects at positive z from it.
    rb::Camera& AddCamera(const char* name, rb::CameraDesc desc, Vector3 position = {0, 0, 0},
                          Vector3 rotation = {0, 0, 0}) {
        return scene()
            .CreateRoot({.name = name, .position = position, .rotation = rotation})
            .Add<rb::Camera>(desc);
    }
    // Rendering comes first because ReadPixels takes what the context holds at that moment. The
    // engine is not ticked, so objects are drawn in the state the test left them in.
    rb::PixelBuffer Draw() {
        renderer_->Render(scene(), kWidth, kHeight);
        return context_->ReadPixels();
    }
    // These are the shared renderer's counts, to be read after the Draw they belong to.
    const rb::RenderStats& stats() const { return renderer_->stats(); }

    rb::Engine engine_;
    static inline std::unique_ptr<rb::OffscreenContext> context_;
    static inline std::unique_ptr<rb::Renderer> renderer_;
    static inline std::string error_;
};

TEST_F(RenderPixels, TheClearColourFillsTheScreenAndTheSkyRunsFromHorizonToZenith) {
    const Color clear{0.2f, 0.6f, 0.4f, 1};
    auto& camera = AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = clear});
    rb::PixelBuffer image = Draw();
    ExpectNear(At(image, 0, 0), clear, 1, "lower-left corner");
    ExpectNear(At(image, kWidth - 1, kHeight - 1), clear, 1, "upper-right corner");

    const rb::DirectionalLightDesc sky{.skyZenith = {0.1f, 0.3f, 0.9f, 1},
                                       .skyHorizon = {0.9f, 0.9f, 0.8f, 1}};
    scene().CreateRoot({.name = "sun"}).Add<rb::DirectionalLight>(sky);
    // Changed on the live camera, so the next frame has to pick up the new background without the
    // camera being made again.
    camera.background = rb::CameraBackground::Sky;
    image = Draw();
    ExpectNear(At(image, kWidth / 2, kHeight / 2), sky.skyHorizon, 12, "level with the eye: the horizon");
    const Rgb top = At(image, kWidth / 2, kHeight - 1);
    // Red goes from 0.9 at the horizon to 0.1 at the zenith, a span of 204 steps, so a fall of 40
    // proves the gradient without fixing its shape.
    EXPECT_LT(top.r, Byte(sky.skyHorizon.r) - 40) << "above the horizon the sky turns to the zenith colour";
    // The horizon has more red than blue, so blue above red can only come from the zenith's share.
    EXPECT_GT(top.b, top.r);

    camera.transform().SetEulerAngles({-90, 0, 0});  // straight up
    image = Draw();
    ExpectNear(At(image, kWidth / 2, kHeight / 2), sky.skyZenith, 6, "straight up: the zenith");
}

TEST_F(RenderPixels, AnEmissiveSurfaceGlowsWhereThePlainOneStaysDark) {
    // The sun shines from behind the pad, so without emission its face toward the camera is dim.
    scene()
        .CreateRoot({.name = "sun", .rotation = {0, 180, 0}})
        .Add<rb::DirectionalLight>({.ambient = {0.2f, 0.2f, 0.2f, 1}, .fog = false});
    auto& camera =
        AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Black});
    auto& pad = scene()
                    .CreateRoot({.name = "pad", .position = {0, 0, 6}})
                    .Add<rb::MeshRenderer>({.mesh = rb::Meshes::Box(2, 2, 0.2f)});
    // The pad's centre lies on the camera's axis, so its projection is also the middle of the face
    // turned to the camera. The camera and pad stay still, so one pixel serves for all the
    // pictures.
    const Vector3 screen = camera.WorldToScreenPoint({0, 0, 6}, kWidth, kHeight);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);

    const Rgb off = At(Draw(), x, y);
    // A reference to the pad's own material: each edit below must show in the next Draw with
    // nothing else being told of it.
    rb::Material& material = pad.material();
    const Color green{0, 0.9f, 0, 1};
    material.SetColor("_Color", green);
    const Rgb greenPlain = At(Draw(), x, y);
    material.EnableKeyword("_EMISSION");
    const Rgb lit = At(Draw(), x, y);

    EXPECT_NEAR(off.r, off.g, 2) << "a white surface stays grey";
    // The colour's green of 0.9 would be about 230 at full light, so a value under 120 shows that
    // the face is dim before the glow is added.
    EXPECT_LT(greenPlain.g, 120);
    EXPECT_GT(lit.g, greenPlain.g + 100) << "the emission keyword makes it glow";
    // No separate emission colour is set, so red and blue staying low shows that the glow is green
    // like the surface.
    EXPECT_LT(lit.r, 40);
    EXPECT_LT(lit.b, 40);

    // Switching the keyword off must bring back exactly the earlier value, which shows that
    // nothing of the glow stays behind in the material or the renderer.
    material.DisableKeyword("_EMISSION");
    EXPECT_EQ(At(Draw(), x, y).g, greenPlain.g);
}

TEST_F(RenderPixels, AnInsetCameraCoversItsLowerLeftRectangleOverTheMainView) {
    // Added first but drawn last: depth, not scene order, decides.
    AddCamera("inset", {.depth = 1,
                        .rect = {0, 0, 0.2f, 0.2f},
                        .background = rb::CameraBackground::SolidColor,
                        .clearColor = rb::colors::Blue});
    AddCamera("main",
              {.depth = 0, .background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Red});
    const rb::PixelBuffer image = Draw();
    // The inset covers columns 0 to 31 and rows 0 to 23. The samples at (31, 23), (32, 23) and
    // (31, 24) sit on both sides of its edges, so a rectangle one pixel too large or too small
    // fails.
    const int insetWidth = kWidth / 5;
    const int insetHeight = kHeight / 5;
    ExpectNear(At(image, 0, 0), rb::colors::Blue, 1, "inset, lower-left corner");
    ExpectNear(At(image, insetWidth - 1, insetHeight - 1), rb::colors::Blue, 1,
               "inset, its upper-right corner");
    ExpectNear(At(image, insetWidth, insetHeight - 1), rb::colors::Red, 1, "just right of the inset");
    ExpectNear(At(image, insetWidth - 1, insetHeight), rb::colors::Red, 1, "just above the inset");
    ExpectNear(At(image, kWidth - 1, 0), rb::colors::Red, 1, "lower-right corner");
}

TEST_F(RenderPixels, ObjectsSharingAMeshShareADrawCallWhateverTheirNumber) {
    AddCamera("cam", {.background = rb::CameraBackground::SolidColor}, {0, 0, -10});
    const rb::MeshRef box = rb::Meshes::Box(0.5f, 0.5f, 0.5f);
    // Colours alternate and boxes 0, 3, 6 and 9 also glow, so the single draw call expected below
    // must carry colour and emission per object rather than split the batch by them.
    for (int i = 0; i < 12; ++i)
        scene()
            .CreateRoot({.name = "box", .position = {static_cast<float>(i) - 6, 0, 0}})
            .Add<rb::MeshRenderer>({.mesh = box,
                                    .color = i % 2 ? rb::colors::Red : rb::colors::White,
                                    .emission = i % 3 ? std::nullopt : std::optional(rb::colors::Yellow)});
    Draw();
    // The solid background costs no draw call, so the one call is the boxes'.
    EXPECT_EQ(stats().drawCalls, 1);
    // Twelve boxes of twelve triangles each, two for each of the six faces: 144.
    EXPECT_EQ(stats().triangles, 12 * 12);

    scene()
        .CreateRoot({.name = "ball", .position = {0, 2, 0}})
        .Add<rb::MeshRenderer>({.mesh = rb::Meshes::Sphere(0.5f)});
    Draw();
    EXPECT_EQ(stats().drawCalls, 2) << "another mesh is another call";

    // No background is given, so this camera draws the sky by default: one call for it, one for
    // the boxes and one for the ball, on top of the main view's two.
    AddCamera("inset", {.depth = 1, .rect = {0, 0, 0.2f, 0.2f}}, {0, 0, -10});
    Draw();
    EXPECT_EQ(stats().drawCalls, 2 + 3) << "the inset adds its sky and its own pass over the same batches";

    // Turned half round at the same place, this camera has all the objects behind it, so only its
    // sky is added and the total is six.
    AddCamera("away", {.depth = 2, .rect = {0.8f, 0.8f, 0.2f, 0.2f}}, {0, 0, -10}, {0, 180, 0});
    Draw();
    EXPECT_EQ(stats().drawCalls, 2 + 3 + 1) << "a camera that sees none of a mesh's objects skips its call";
}

TEST_F(RenderPixels, AMeshIsSentOnceAndOnlyWhatChangedTravelsWithAFrame) {
    AddCamera("cam", {.background = rb::CameraBackground::SolidColor}, {0, 0, -10});
    const rb::MeshRef box = rb::Meshes::Box(0.5f, 0.5f, 0.5f);
    // The pointers are used after more objects have been created, so the test relies on the scene
    // keeping its objects at fixed addresses.
    std::vector<rb::GameObject*> boxes;
    for (int i = 0; i < 40; ++i) {
        // A grid of eight columns and five rows, with x from -4 to 3 and y from -2 to 2.
        boxes.push_back(&scene().CreateRoot(
            {.name = "box", .position = {static_cast<float>(i % 8) - 4, static_cast<float>(i / 8) - 2, 0}}));
        boxes.back()->Add<rb::MeshRenderer>({.mesh = box});
    }
    rb::Renderer renderer;  // a fresh one, so that the first frame is its first
    // Returns the counts by value, so the numbers kept from one frame are not overwritten by the
    // next.
    auto frame = [&] {
        renderer.Render(scene(), kWidth, kHeight);
        return renderer.stats();
    };

    const rb::RenderStats first = frame();
    EXPECT_GT(first.residentBytes, 0);
    // At least 64 bytes for each of the forty boxes, 2560 in all, since a new renderer has nothing
    // to reuse.
    EXPECT_GE(first.streamedBytes, 40 * 64) << "every instance";

    const rb::MeshRef ball = rb::Meshes::Sphere(0.3f);
    for (int i = 0; i < 10; ++i)
        scene()
            .CreateRoot({.name = "ball", .position = {static_cast<float>(i) - 5, 3, 0}})
            .Add<rb::MeshRenderer>({.mesh = ball});
    const rb::RenderStats balls = frame();
    // A vertex is a position, a normal and a colour.
    EXPECT_EQ(balls.residentBytes, static_cast<long>(ball->vertices.size() * 28)) << "the new mesh, once";

    // A frame's buffers are a few, used in turn so that no frame writes into one still being
    // drawn: a change reaches each of them once, over the next few frames, and then nothing travels.
    constexpr int kCatchUp = 4;
    // Draws kCatchUp frames and returns the streamed bytes of them all, with the largest single
    // frame in mostInOneFrame. The sum tells whether a change travelled at all, the largest frame
    // how much of the batch went with it. No frame may send mesh data here.
    auto sentOverNextFrames = [&](long* mostInOneFrame) {
        long sum = 0;
        *mostInOneFrame = 0;
        for (int i = 0; i < kCatchUp; ++i) {
            const rb::RenderStats stats = frame();
            EXPECT_EQ(stats.residentBytes, 0);
            sum += stats.streamedBytes;
            *mostInOneFrame = std::max(*mostInOneFrame, stats.streamedBytes);
        }
        return sum;
    };
    long most = 0;
    // The result is dropped on purpose: these frames let the new balls reach every buffer, so the
    // next round can be held to zero.
    sentOverNextFrames(&most);
    EXPECT_EQ(sentOverNextFrames(&most), 0) << "frames like the last send nothing";

    // Box 20 stood at column 4 and row 2 of the grid, which is the origin, so this moves it three
    // units away from the camera and it stays in view.
    boxes[20]->transform().SetPosition({0, 0, 3});
    EXPECT_GT(sentOverNextFrames(&most), 0);
    // Tested per frame because the same change is sent again for each buffer, so the sum over the
    // round may be larger. Resending the forty boxes would take at least 2560 bytes.
    EXPECT_LE(most, 128) << "one object's instance, not the batch";
    EXPECT_EQ(frame().streamedBytes, 0);

    boxes[33]->GetComponent<rb::MeshRenderer>()->material().SetColor("_Color", rb::colors::Red);
    EXPECT_GT(sentOverNextFrames(&most), 0);
    EXPECT_LE(most, 128) << "one object's colours";
    EXPECT_EQ(frame().streamedBytes, 0);
}

TEST_F(RenderPixels, AMirroredObjectShowsItsOutsideLitAsTheUnmirroredOne) {
    scene().CreateRoot({.name = "sun", .rotation = {30, 20, 0}}).Add<rb::DirectionalLight>({.fog = false});
    auto& camera =
        AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Black});
    const rb::MeshRef box = rb::Meshes::Box(1.5f, 1.5f, 1.5f);
    scene().CreateRoot({.name = "plain", .position = {-1.5f, 0, 8}}).Add<rb::MeshRenderer>({.mesh = box});
    // A negative scale on one axis reverses the winding of the triangles, so culling that ignores
    // it would drop the faces toward the camera and show the inside of the box.
    scene()
        .CreateRoot({.name = "mirrored", .position = {1.5f, 0, 8}, .scale = {-1, 1, 1}})
        .Add<rb::MeshRenderer>({.mesh = box});
    const rb::PixelBuffer image = Draw();
    // Samples the finished picture, so both boxes are compared within one frame.
    auto at = [&](Vector3 world) {
        const Vector3 p = camera.WorldToScreenPoint(world, kWidth, kHeight);
        return At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The boxes stand at equal distances left and right of the axis, and both samples fall on the
    // face toward the camera, which the same sun must light alike.
    const Rgb plain = at({-1.5f, 0, 8});
    const Rgb mirrored = at({1.5f, 0, 8});
    EXPECT_GT(mirrored.r, 60) << "its front faces are not culled as back faces";
    EXPECT_NEAR(mirrored.r, plain.r, 2) << "and its normals point out";
    EXPECT_NEAR(mirrored.g, plain.g, 2);
}

TEST_F(RenderPixels, AGlowFollowsTheModelsPaint) {
    // A white deck with a grey marking, as on the landing pad, lit green.
    scene()
        .CreateRoot({.name = "sun", .rotation = {0, 180, 0}})
        .Add<rb::DirectionalLight>({.ambient = {0.2f, 0.2f, 0.2f, 1}, .fog = false});
    auto& camera =
        AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Black});
    // The marking spans z from -0.12 to -0.10 and the deck's face is at -0.10, so the marking
    // stands 0.02 in front of it and is not hidden by it.
    const rb::MeshRef pad = rb::Meshes::Merge({
        {.mesh = rb::Meshes::Box(4, 4, 0.2f)},
        {.mesh = rb::Meshes::Box(1, 1, 0.02f), .position = {0, 0, -0.11f}, .color = rb::colors::Gray},
    });
    const Color green{0, 0.8f, 0, 1};
    scene()
        .CreateRoot({.name = "pad", .position = {0, 0, 6}})
        .Add<rb::MeshRenderer>({.mesh = pad, .color = green, .emission = green});
    const rb::PixelBuffer image = Draw();
    auto at = [&](Vector3 world) {
        const Vector3 p = camera.WorldToScreenPoint(world, kWidth, kHeight);
        return At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The deck reaches 2 from its centre and the marking 0.5, so 1.5 is on plain deck and the
    // centre is on the marking.
    const Rgb deck = at({1.5f, 1.5f, 6});
    const Rgb marking = at({0, 0, 6});
    EXPECT_GT(deck.g, 180);
    EXPECT_LT(marking.g, deck.g - 60) << "the marking glows less and stays readable";
    // A lower limit as well, so a marking that lost its glow altogether would fail too.
    EXPECT_GT(marking.g, 60);
}

TEST_F(RenderPixels, ShadowsParticlesAndTextPutTheirColourOnTheScreen) {
    // Pitched by 90 degrees, the sun shines straight down on the ground.
    scene().CreateRoot({.name = "sun", .rotation = {90, 0, 0}}).Add<rb::DirectionalLight>({.fog = false});
    auto& camera =
        AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Black},
                  {0, 6, -10}, {30, 0, 0});
    scene()
        .CreateRoot({.name = "ground"})
        .Add<rb::MeshRenderer>({.mesh = rb::Meshes::Plane(40, 40), .color = rb::colors::Gray});
    // It has no mesh, so the only thing it can put on the screen is its shadow, looked for on the
    // ground straight below at (-3, 0, 0).
    rb::GameObject& heli = scene().CreateRoot({.name = "heli", .position = {-3, 2, 0}});
    heli.Add<rb::BlobShadow>({.radius = 1, .opacity = 0.6f});
    auto& fire = scene()
                     .CreateRoot({.name = "fire", .position = {3, 0.5f, 0}})
                     .Add<rb::ParticleSystem>({.burst = 30,
                                               .speed = 0,
                                               .startSize = 1,
                                               .startColor = {1, 0.2f, 0, 1},
                                               .additive = true,
                                               .playOnAwake = false});
    // Started by hand because playOnAwake is off. No tick follows, so the burst has to be there to
    // draw as soon as Play returns.
    fire.Play();
    // An odd number of equal letters puts the stroke of the middle one at the label's centre,
    // where the pixel is taken.
    scene()
        .CreateRoot({.name = "label", .position = {0, 3, 0}})
        .Add<rb::WorldText>({.text = "IIIII", .color = rb::colors::Black, .size = 1.5f});

    auto pixel = [&](const rb::PixelBuffer& image, Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world, kWidth, kHeight);
        return At(image, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const rb::PixelBuffer image = Draw();
    // Bare ground away from the shadow, fire and text, as the measure for the samples that follow.
    const Rgb ground = pixel(image, {-8, 0, 0});
    const Rgb shadow = pixel(image, {-3, 0, 0});
    EXPECT_LT(shadow.r, ground.r - 25) << "the ground is darker under the helicopter";
    const Rgb flame = pixel(image, {3, 0.5f, 0});
    EXPECT_GT(flame.r, ground.r + 60) << "the fire's glow adds red to the ground";
    // The particles' blue is 0 and they are added to what lies behind, so blue must stay as it
    // was.
    EXPECT_NEAR(flame.b, ground.b, 5);
    const Rgb text = pixel(image, {0, 3, 0});
    EXPECT_LT(text.r + text.g + text.b, 3 * 60) << "black letters over the grey ground";
}

// A capital drawn from its distance field: as tall as the label's size, centred on its object, an
// edge of a pixel or so, and the field's padding round it left clear.
TEST_F(RenderPixels, WorldTextIsAsTallAsItsSizeWithAnEdgeOfAPixelAndNothingRoundIt) {
    auto& camera =
        AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Black},
                  {0, 0, -10});
    constexpr float kSize = 4;
    scene()
        .CreateRoot({.name = "label", .position = {0, 0.5f, 0}})
        .Add<rb::WorldText>({.text = "I", .color = rb::colors::White, .size = kSize});
    const rb::PixelBuffer image = Draw();
    const Vector3 center = camera.WorldToScreenPoint({0, 0.5f, 0}, kWidth, kHeight);
    // The height expected in pixels: the label's top at y = 2.5 and its bottom at y = -1.5,
    // projected and subtracted.
    const float tall = camera.WorldToScreenPoint({0, 0.5f + kSize / 2, 0}, kWidth, kHeight).y -
                       camera.WorldToScreenPoint({0, 0.5f - kSize / 2, 0}, kWidth, kHeight).y;
    const int x = static_cast<int>(center.x);
    // Follows one column through the letter's centre: first and last are the lowest and highest
    // rows at half brightness or more, and edge counts the rows that are neither nearly black nor
    // nearly white.
    int first = -1, last = -1, edge = 0;
    for (int y = 0; y < kHeight; ++y) {
        const int r = At(image, x, y).r;
        if (r >= 128) {
            if (first < 0) first = y;
            last = y;
        }
        if (r > 8 && r < 247) ++edge;
    }
    // Fatal, because the loops below start from first and would read row -1 if no row were lit.
    ASSERT_GE(first, 0) << "the letter is drawn";
    // Both end rows count, hence the 1: rows 40 to 79 are 40 rows, and their middle is (40 + 79 +
    // 1) / 2 = 60.
    EXPECT_NEAR(last + 1 - first, tall, 2) << "from row " << first << " to " << last;
    EXPECT_NEAR((first + last + 1) * 0.5f, center.y, 1.5f);
    EXPECT_LE(edge, 4) << "a pixel or two of edge at the top and at the bottom";
    for (int y = first; y <= last; ++y)
        EXPECT_GE(At(image, x, y).r, 128) << "row " << y << ": one stroke from top to bottom";
    EXPECT_EQ(At(image, x, (first + last) / 2).r, 255);
    // Collects the stray rows instead of failing on each, so one message shows them together. Two
    // rows beyond each end are left out for the soft edge.
    std::string around;
    for (int y = 0; y < kHeight; ++y)
        if ((y < first - 2 || y > last + 2) && At(image, x, y).r != 0) around += " " + std::to_string(y);
    EXPECT_EQ(around, "") << "rows lit round the letter";
}

TEST_F(RenderPixels, ScreenshotsAreWrittenAsPngAndAnUnwritablePathIsReported) {
    AddCamera("cam", {.background = rb::CameraBackground::SolidColor, .clearColor = rb::colors::Red});
    // The picture returned is not needed; the call puts a red frame in the context for
    // WriteScreenshot to save.
    Draw();
    const std::string path = testing::TempDir() + "rotorbit_render_shot.png";
    std::string error;
    ASSERT_TRUE(context_->WriteScreenshot(path, &error)) << error;
    int width = 0, height = 0, channels = 0;
    // Asks for four channels whatever the file holds, so the pixel offsets are fixed; channels
    // receives the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    stbi_image_free(pixels);
    std::remove(path.c_str());

    EXPECT_FALSE(context_->WriteScreenshot("/nonexistent-folder/shot.png", &error));
    // The message must name the path, so that a user can tell which file could not be written.
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
