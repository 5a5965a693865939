#include <cstdio>
#include <string>

#include "Script/GhostTrack.h"
#include "Script/WidgetPaths.h"
#include "app/Runners.h"
#include "app/ScriptedPlayer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"

namespace {

constexpr long kRunLimitFrames = 1200L * 60;
// The headless runner's display frame at its default rate, so that the flight is its flight.
constexpr double kDisplayFrameSeconds = 1.0 / 60;
// A fresh engine's first logic frame, at time scale 1, runs no fixed step: the track's first pose is taken.
static_assert(rb::Time::logicFrameSeconds() < rb::Time::fixedDeltaTime());

}  // namespace

int FlyGhostTrack(rb::Engine& engine, const AppOptions& options) {
    rb::GameObject* arm = engine.scene().Find(std::string(widgets::kAccrocco) + "/" + widgets::kArmPivot);
    if (!arm) {
        std::fprintf(stderr, "rotorbit: --ghost-track: the level has no arm to follow\n");
        return 1;
    }
    rb::AudioMixer::Main().SetHeard(false);
    GhostTrack track;
    const rb::Handle<rb::GameObject> pivot = arm->handle();
    bool stepped = false;
    const rb::Engine::SystemId poses = engine.AddFixedStepSystem([&track, &pivot, &stepped] {
        stepped = true;
        if (pivot) track.pivot.push_back(pivot->transform().localRotation());
    });
    ScriptedPlayer player(options.holds, options.rewardViewerChosen);
    long frame = 0;
    bool over = false;
    engine.SetBeforeLogicFrame([&] { player.BeforeFrame(engine.scene()); });
    engine.SetAfterLogicFrame([&] {
        // Until the first fixed step, the pose the level's start gave the arm, after its Start passes.
        if (!stepped && pivot) track.pivot.assign(1, pivot->transform().localRotation());
        over = ++frame >= kRunLimitFrames || rb::QuitRequested() || player.Done(engine.scene());
        return !over;
    });
    while (!over)
        engine.Tick(kDisplayFrameSeconds);
    engine.SetBeforeLogicFrame(nullptr);
    engine.SetAfterLogicFrame(nullptr);
    engine.RemoveFixedStepSystem(poses);
    std::printf("%s\n", GhostTrackLine(track).c_str());
    return 0;
}
