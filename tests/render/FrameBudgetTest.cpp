// What a frame of a full level costs the GPU's bus and its driver: a level of fifty targets of every
// kind (level 2 of bench/fifty-targets.xml), flown with the chase view inset and the HUD over it, drawn
// frame after frame. Once its meshes are on the GPU, a frame sends only what changed and stays within
// a phone's budget of bytes and draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Script/CameraManagement.h"
#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/draw/CanvasRenderer.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr long kFrameBudgetBytes = 64 * 1024;
constexpr int kDrawCallBudget = 60;

std::string FiftyTargetLevels() {
    std::ifstream file(ROTORBIT_FIFTY_LEVELS);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(FrameBudget, AFiftyTargetLevelInFlightStreamsAtMost64KBAndDrawsAtMost60CallsAFrame) {
    std::string error;
    auto context = rb::OffscreenContext::Create(320, 180, &error);
    if (!context) GTEST_SKIP() << "no OpenGL ES 3 context here: " << error;
    rb::MemoryPreferences prefs;
    rb::Preferences::Use(prefs);
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    const std::string levels = FiftyTargetLevels();
    ASSERT_NE(levels.find("<numerolivello>2</numerolivello>"), std::string::npos) << ROTORBIT_FIFTY_LEVELS;
    rb::TextResources::Put("levels", levels);
    RegisterScenes();
    Parameters::selectedLevel = 2;
    {
        rb::Engine engine;
        engine.LoadSceneNow(kGameScene);
        rb::Renderer world;
        rb::CanvasRenderer widgets;
        long streamedMax = 0;
        long streamedSum = 0;
        int drawCallsMax = 0;
        long resident = 0;
        constexpr int kFrames = 4 * 60;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Short presses from the first second, as a player lifts off and flies on.
            if (rb::GameObject* run = engine.scene().Find(kRunButtonPath)) {
                if (frame % 40 == 0) rb::SendPointerDown(*run);
                if (frame % 40 == 20) rb::SendPointerUp(*run);
            }
            if (frame == 30)
                if (rb::GameObject* cameras = engine.scene().Find("Cameras"))
                    cameras->GetComponent<CameraManagement>()->switchSecondaryCamera();
            engine.Tick(1.0f / 60);
            world.Render(engine.scene(), context->width(), context->height());
            widgets.Render(engine.scene(), context->width(), context->height());
            context->EndFrame();
            const long streamed = world.stats().streamedBytes + widgets.stats().streamedBytes;
            const int drawCalls = world.stats().drawCalls + widgets.stats().drawCalls;
            resident += world.stats().residentBytes + widgets.stats().residentBytes;
            drawCallsMax = std::max(drawCallsMax, drawCalls);
            // The first frame sends every instance; the meshes it makes resident are counted apart.
            if (frame == 0) continue;
            streamedMax = std::max(streamedMax, streamed);
            streamedSum += streamed;
            EXPECT_LE(streamed, kFrameBudgetBytes) << "frame " << frame;
            EXPECT_LE(drawCalls, kDrawCallBudget) << "frame " << frame;
        }
        EXPECT_GT(streamedSum, 0) << "the helicopter, the vehicles and the effects move";
        EXPECT_GT(drawCallsMax, 30) << "the inset camera was drawn";
        EXPECT_GT(resident, 0);
        std::printf("per frame: at most %ld bytes streamed (mean %ld), at most %d draw calls\n", streamedMax,
                    streamedSum / (kFrames - 1), drawCallsMax);
    }
    rb::TextResources::Clear();
    rb::Preferences::UseDefault();
}

}  // namespace
