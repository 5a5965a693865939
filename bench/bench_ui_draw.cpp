// Drawing the interface offscreen: a menu frame (title, a page of eight level tiles with their
// numbers, page buttons) and the game's HUD over a level. The draw calls of the last frame are
// reported as a counter; the HUD's goal is under 30.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"
#include "platform/render/OffscreenContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/draw/CanvasRenderer.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

// The context is created at this size and each Render call gets the same one, so the interface is
// laid out for exactly the surface that is read back.
constexpr int kWidth = 2400;
constexpr int kHeight = 1080;

// The RectTransform is added before the object is returned, so callers can chain Add on the result
// or dereference GetComponent<rb::RectTransform>() without a null check.
rb::GameObject& Widget(rb::GameObject& parent, std::string name, rb::RectTransformDesc rect) {
    auto& object = parent.AddChild({.name = std::move(name)});
    object.Add<rb::RectTransform>(rect);
    return object;
}

void BuildMenu(rb::Scene& scene) {
    auto& canvas = scene.CreateRoot({.name = "Canvas"});
    canvas.Add<rb::Canvas>();
    auto& backdrop = Widget(canvas, "bg", {});
    backdrop.GetComponent<rb::RectTransform>()->StretchToParent();
    backdrop.Add<rb::Image>({.color = {0.55f, 0.8f, 0.95f, 1}});
    Widget(canvas, "title",
           {.anchorMin = {0.5f, 1},
            .anchorMax = {0.5f, 1},
            .pivot = {0.5f, 1},
            .anchoredPosition = {0, -40},
            .sizeDelta = {1200, 140}})
        .Add<rb::Text>(
            {.text = "Select a level", .fontSize = 110, .alignment = rb::TextAnchor::MiddleCenter});
    auto& grid = Widget(canvas, "grid", {.sizeDelta = {1400, 640}});
    grid.Add<rb::GridLayoutGroup>(
        {.cellSize = {300, 280}, .spacing = {40, 40}, .childAlignment = rb::TextAnchor::MiddleCenter});
    for (int level = 0; level < 8; ++level) {
        auto& tile = Widget(grid, "btn_level", {});
        // Sprites are numbered against the tile order: tile 0 takes btn_level_3 and tile 2 takes
        // btn_level_1. Tiles 3 to 7 share the lock sprite and cannot be pressed, yet still carry
        // their number, so eight texts are drawn.
        tile.Add<rb::Image>({.sprite = level < 3 ? "Sprite/btn_level_" + std::to_string(3 - level)
                                                 : "Sprite/btn_level_lock"});
        tile.Add<rb::Button>({.interactable = level < 3});
        auto& number = Widget(tile, "Text", {});
        number.GetComponent<rb::RectTransform>()->StretchToParent();
        number.Add<rb::Text>({.text = std::to_string(level + 1),
                              .fontSize = 90,
                              .color = rb::colors::White,
                              .alignment = rb::TextAnchor::MiddleCenter});
    }
    for (const char* name : {"btn_left", "btn_right", "btn_back"}) {
        auto& button =
            Widget(canvas, name, {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .sizeDelta = {160, 160}});
        // A radius of 80 is half the 160 side, which rounds the square into a circle.
        button.Add<rb::Image>({.color = {0.23f, 0.52f, 1, 1}, .cornerRadius = 80});
        button.Add<rb::Button>();
    }
}

class Drawing {
  public:
    Drawing() {
        rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
        context_ = rb::OffscreenContext::Create(kWidth, kHeight, &error_);
        // The renderer is made only once a context exists, so a null renderer_ is how ready()
        // recognises a failed start.
        if (context_) renderer_ = std::make_unique<rb::CanvasRenderer>();
    }
    // SkipWithError only marks the run as failed and does not leave the benchmark, so the caller
    // must return when this gives false.
    bool ready(benchmark::State& state) {
        if (!renderer_) state.SkipWithError(("no OpenGL ES 3 context: " + error_).c_str());
        return renderer_ != nullptr;
    }
    // The engine is not ticked in the loop, so each iteration draws the scene in the same state.
    // Building or loading the scene happens before the loop and stays out of the timing.
    void Run(benchmark::State& state, rb::Engine& engine) {
        for (auto _ : state) {
            renderer_->Render(engine.scene(), kWidth, kHeight);
            context_->ReadPixels();  // waits for the frame to be drawn
        }
        state.counters["draw_calls"] = renderer_->stats().drawCalls;
        state.counters["triangles"] = renderer_->stats().triangles;
    }

  private:
    std::string error_;
    // Members are destroyed in reverse order, so the renderer goes first, while its context still
    // exists.
    std::unique_ptr<rb::OffscreenContext> context_;
    std::unique_ptr<rb::CanvasRenderer> renderer_;
};

// Built on first use and shared by both benchmarks. Creation is tried once, so after a failure
// both are skipped with the same error.
Drawing& Shared() {
    static Drawing drawing;
    return drawing;
}

void BM_MenuFrame(benchmark::State& state) {
    // This also constructs the shared context and sets the resource folder, so it has to come
    // before any scene is built.
    if (!Shared().ready(state)) return;
    rb::Engine engine;
    BuildMenu(engine.scene());
    Shared().Run(state, engine);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_HudFrame(benchmark::State& state) {
    if (!Shared().ready(state)) return;
    RegisterScenes();
    rb::Engine engine;
    Parameters::selectedLevel = 1;
    engine.LoadSceneNow(kGameScene);
    // Sixty steps of 1/60 advance the game by one second before measuring, outside the timed loop.
    for (int frame = 0; frame < 60; ++frame)
        engine.Tick(1.0f / 60);
    Shared().Run(state, engine);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
