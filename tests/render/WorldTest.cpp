// The game's world and cameras: what each camera keeps in view as the helicopter flies round, and
// what the player sees on the screen, the landing pad lit or not and the inset over the main view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Script/Base.h"
#include "Script/Bersaglio.h"
#include "Script/CameraManagement.h"
#include "Script/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "scenes/TargetTemplates.h"
#include "scenes/World.h"

namespace {

using rb::Vector3;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Where the helicopter flies: its distance from the centre, and its height at rest and at full tilt.
constexpr float kFlightRadius = 6.7f;
constexpr float kLowHeight = 0.4f;
constexpr float kHighHeight = 5.5f;

Vector3 OnCircle(float degrees, float radius, float height) {
    const float a = rb::Radians(degrees);
    return {radius * std::cos(a), height, radius * std::sin(a)};
}

class GameWorld : public testing::Test {
  protected:
    void SetUp() override {
        AddWorld(engine.scene());
        heli =
            &engine.scene().CreateRoot({.name = "Heli", .position = OnCircle(0, kFlightRadius, kLowHeight)});
        cameras = &AddGameCameras(engine.scene(), {.helicopter = heli->handle()});
        engine.Tick(1.0f / 60);
    }

    void FlyTo(float degrees, float height) {
        heli->transform().SetPosition(OnCircle(degrees, kFlightRadius, height));
        engine.Tick(1.0f / 60);
    }

    rb::Camera& camera(int index) { return *cameras->_cam[static_cast<std::size_t>(index)]; }

    // Inside the screen, ahead of the camera, `margin` (a fraction of the screen) away from its edges.
    static bool InView(const rb::Camera& camera, Vector3 world, float margin) {
        const Vector3 p = camera.WorldToScreenPoint(world, kWidth, kHeight);
        return p.z > camera.nearClip && p.x >= margin * kWidth && p.x <= (1 - margin) * kWidth &&
               p.y >= margin * kHeight && p.y <= (1 - margin) * kHeight;
    }

    rb::Engine engine;
    rb::GameObject* heli = nullptr;
    CameraManagement* cameras = nullptr;
};

TEST_F(GameWorld, EveryCameraKeepsTheHelicopterInSightAllRoundTheCircleAndAtEveryHeight) {
    ASSERT_EQ(cameras->_cam.size(), 3u);
    for (float angle : {0.0f, 75.0f, 180.0f, 290.0f}) {
        for (float height : {kLowHeight, kHighHeight}) {
            FlyTo(angle, height);
            const Vector3 at = heli->transform().position();
            const std::string where =
                "at " + std::to_string(angle) + " degrees, height " + std::to_string(height);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(InView(camera(i), at, 0.1f)) << "camera " << i << ", " << where;

            // Travel goes towards decreasing angles: the main view shows the circle ahead, the chase
            // view looks where the helicopter goes, and the side view shows the circle's far side.
            EXPECT_TRUE(InView(camera(0), OnCircle(angle - 45, kFlightRadius, 0), 0.05f)) << where;
            EXPECT_TRUE(InView(camera(0), OnCircle(angle - 90, kFlightRadius, 0), 0.0f)) << where;
            const Vector3 chase = camera(1).transform().position();
            EXPECT_LT(glm::distance(chase, at), 5.0f) << "the chase view stays close, " << where;
            EXPECT_GT(glm::dot(camera(1).transform().forward(), at - chase), 0) << where;
            EXPECT_TRUE(InView(camera(1), OnCircle(angle - 20, kFlightRadius, height), 0.0f)) << where;
            EXPECT_TRUE(InView(camera(2), OnCircle(angle + 180, kFlightRadius, 0), 0.05f)) << where;
        }
    }
}

TEST_F(GameWorld, TheSecondaryCameraIsDrawnInTheLowerLeftFifthOverTheMainView) {
    std::string error;
    auto context = rb::OffscreenContext::Create(kWidth, kHeight, &error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 context here: " << error;
    rb::Renderer renderer;
    FlyTo(40, 2);
    renderer.Render(engine.scene(), kWidth, kHeight);
    const rb::PixelBuffer alone = context->ReadPixels();

    cameras->switchSecondaryCamera();
    renderer.Render(engine.scene(), kWidth, kHeight);
    const rb::PixelBuffer withInset = context->ReadPixels();

    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool differs = std::memcmp(alone.PixelAt(x, y), withInset.PixelAt(x, y), 3) != 0;
            const bool inside = x < kWidth / 5 && y < kHeight / 5;
            (inside ? changedInside : changedOutside) += differs ? 1 : 0;
        }
    EXPECT_GT(changedInside, kWidth * kHeight / 25 / 2) << "the chase view covers the inset";
    EXPECT_EQ(changedOutside, 0) << "the main view is untouched around the inset";
}

TEST_F(GameWorld, TheLitLandingPadStandsOutInGreenWhereTheUnlitOneIsPale) {
    std::string error;
    auto context = rb::OffscreenContext::Create(kWidth, kHeight, &error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 context here: " << error;
    RegisterTargetTemplates();
    rb::GameObject* pad = rb::Instantiate(rb::Resources::LoadTemplate("Prefabs/Fisso"), Vector3{0, 0, 0},
                                          rb::Quaternion{1, 0, 0, 0});
    ASSERT_NE(pad, nullptr);
    auto* target = pad->GetComponent<Bersaglio>();
    target->Init(0, Config::BersaglioFisso(Bersaglio::Nome::Fisso_Base, 20, 0));
    // The helicopter waits a little ahead of the pad, as after a lap, so the pad is in full view.
    FlyTo(40, 3);
    engine.Tick(1.0f / 60);

    rb::Renderer renderer;
    // A point of the pad's white deck, clear of its painted letter.
    const Vector3 padDeck = pad->transform().Find("Fisso_Base")->TransformPoint({0.85f, 0.15f, 0});
    const Vector3 screen = camera(0).WorldToScreenPoint(padDeck, kWidth, kHeight);
    ASSERT_TRUE(InView(camera(0), padDeck, 0.05f));
    auto colourAtPad = [&] {
        renderer.Render(engine.scene(), kWidth, kHeight);
        const rb::PixelBuffer image = context->ReadPixels();
        const std::uint8_t* p = image.PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };

    const auto unlit = colourAtPad();
    target->ForceOn();
    const auto lit = colourAtPad();
    target->ForceOff();
    const auto unlitAgain = colourAtPad();

    EXPECT_GT(unlit[0], 150) << "unlit, the pad is pale";
    EXPECT_NEAR(unlit[0], unlit[1], 40);
    EXPECT_GT(lit[1], 200) << "lit, it glows green";
    EXPECT_LT(lit[0], lit[1] - 100);
    EXPECT_LT(lit[2], lit[1] - 100);
    EXPECT_EQ(unlitAgain, unlit) << "switched off, it is as before";
}

}  // namespace
