// One frame of a full level as the player sees it: the scene "Game" with fifty targets of every kind
// (burning barrels and bonfires, moving vehicles and clouds, bonus items with labels), the helicopter
// in flight, the main view with the chase view inset, and the HUD over them.
//
// BM_CollectFrame/HZ: CPU time of the scene traversal, baking the world into draw lists per camera,
// display frame after display frame of play (the play itself is not timed): at 60 Hz each display
// frame draws the latest logic frame, at 144 Hz most draw every moving object (and the cameras)
// between the last two, which is what interpolated drawing costs.
// BM_RenderFrame: CPU time of a whole frame's submission, world and interface, drawn offscreen; its
// counters are the frame's draw calls (goal: at most 60), triangles and the bytes it streamed (the
// same scene again: what changes from one frame to the next is measured by the frame budget test).
// Each with /ghost:1 has the ghost of a flight of the level beside the helicopter, its track waited for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "Script/BestFlights.h"
#include "Script/CameraManagement.h"
#include "Script/FlightRecorder.h"
#include "Script/GhostFlight.h"
#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/draw/CanvasRenderer.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

// A flight of the level held for its first `seconds`, kept as the level's best: its ghost flies it.
void KeepAFlight(float seconds) {
    rb::Engine engine;
    engine.LoadSceneNow(kGameScene);
    rb::GameObject* run = engine.scene().Find(kRunButtonPath);
    if (run) rb::SendPointerDown(*run);
    for (int frame = 0; frame < std::lround(seconds * 60); ++frame)
        engine.Tick(1.0f / 60);
    const FlightRecorder* recorder = engine.scene().FindObjectOfType<FlightRecorder>();
    if (recorder) BestFlights::Offer({.stars = 3, .steps = 60 * 50, .replay = recorder->replay()});
}

// The level three seconds in, the helicopter climbing off the pad, the effects filled up, and the
// chase view shown as the inset; with a ghost, one that climbed for two seconds only.
class LevelInFlight {
  public:
    explicit LevelInFlight(bool ghost) : ghost_(ghost) {
        rb::Preferences::Use(prefs_);
        // The levels of bench/fifty-targets.xml, which the program flying a ghost's track reads too.
        rb::TextResources::SetFolder(ROTORBIT_FIFTY_RESOURCES);
        GhostFlight::UseProgram(ROTORBIT_PROGRAM);
        RegisterScenes();
        Parameters::selectedLevel = 2;
        BestFlights::Reset();
        if (ghost) KeepAFlight(2);
        engine_ = std::make_unique<rb::Engine>();
        // The benchmarks draw after each Tick; an engine with a renderer keeps the poses they draw between.
        engine_->SetRenderer([] {});
        engine_->LoadSceneNow(kGameScene);
        rb::GameObject* run = engine_->scene().Find(kRunButtonPath);
        if (run) rb::SendPointerDown(*run);
        for (int frame = 0; frame < 180; ++frame) {
            engine_->Tick(1.0f / 60);
            // The exact ghost from the first frame: its track is waited for.
            if (GhostFlight* flight = engine_->scene().FindObjectOfType<GhostFlight>())
                flight->AwaitTrack(60);
        }
        if (run) rb::SendPointerUp(*run);
        if (rb::GameObject* cameras = engine_->scene().Find("Cameras"))
            if (auto* manager = cameras->GetComponent<CameraManagement>()) manager->switchSecondaryCamera();
        engine_->Tick(1.0f / 60);
    }
    ~LevelInFlight() {
        engine_.reset();
        BestFlights::Reset();
        rb::TextResources::Clear();
        rb::Preferences::UseDefault();
    }
    rb::Scene& scene() { return engine_->scene(); }
    // A ghost asked for whose track did not come: a frame without it would be measured.
    bool ghostMissing() {
        const GhostFlight* flight = scene().FindObjectOfType<GhostFlight>();
        return ghost_ && !(flight && flight->tracked());
    }
    // The next display frame of play: the helicopter, the rotor, the vehicles and the effects move on.
    void Advance(double displaySeconds) { engine_->Tick(displaySeconds); }

  private:
    bool ghost_;
    rb::MemoryPreferences prefs_;
    std::unique_ptr<rb::Engine> engine_;
};

void BM_CollectFrame(benchmark::State& state) {
    LevelInFlight level(state.range(1) != 0);
    if (level.ghostMissing()) {
        state.SkipWithError("the ghost's track did not come (stderr says why)");
        return;
    }
    rb::DrawList frame;
    std::string error;
    rb::GlyphAtlas atlas(rb::GlyphAtlas::kAtlasPath, &error);
    rb::CameraDrawList view;
    const double displaySeconds = 1.0 / static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        level.Advance(displaySeconds);
        state.ResumeTiming();
        frame.Collect(level.scene());
        for (const rb::Camera* camera : frame.cameras)
            view.Collect(frame, *camera, &atlas);
        benchmark::DoNotOptimize(frame.instances.data());
        benchmark::DoNotOptimize(view.text.data());
    }
    state.counters["cameras"] = static_cast<double>(frame.cameras.size());
    state.counters["mesh_batches"] = static_cast<double>(frame.batches.size());
    state.counters["mesh_instances"] = static_cast<double>(frame.instances.size());
}
BENCHMARK(BM_CollectFrame)
    ->ArgNames({"fps", "ghost"})
    ->Args({60, 0})
    ->Args({144, 0})
    ->Args({60, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    auto context = rb::OffscreenContext::Create(1920, 1080, &error);
    if (!context) {
        state.SkipWithError(("no OpenGL ES 3 context: " + error).c_str());
        return;
    }
    LevelInFlight level(state.range(0) != 0);
    if (level.ghostMissing()) {
        state.SkipWithError("the ghost's track did not come (stderr says why)");
        return;
    }
    rb::Renderer world;
    rb::CanvasRenderer widgets;
    for (auto _ : state) {
        world.Render(level.scene(), context->width(), context->height());
        widgets.Render(level.scene(), context->width(), context->height());
    }
    // Render only submits; reading the pixels back waits for the software rasteriser to finish.
    context->ReadPixels();
    state.counters["draw_calls"] = world.stats().drawCalls + widgets.stats().drawCalls;
    state.counters["triangles"] = world.stats().triangles + widgets.stats().triangles;
    state.counters["bytes_streamed"] =
        static_cast<double>(world.stats().streamedBytes + widgets.stats().streamedBytes);
}
BENCHMARK(BM_RenderFrame)->ArgName("ghost")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
