// Widget rectangles for a whole canvas (what a renderer asks for every frame) and pointer hit
// tests, on a canvas shaped like the game's: a HUD, a popup and a grid of guide items.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace {

// Adds a child that has its rectangle from the start, and returns it so that the caller can add
// components or nest further widgets.
rb::GameObject& Widget(rb::GameObject& parent, std::string name, rb::RectTransformDesc rect) {
    auto& object = parent.AddChild({.name = std::move(name)});
    object.Add<rb::RectTransform>(rect);
    return object;
}

// A 2520 x 1080 screen, a HUD of eight buttons, a popup panel and a guide grid of `items` cells.
void BuildCanvas(rb::Engine& engine, int items) {
    // Set through the class, not on one canvas. The tap's coordinates below are worked out from
    // this size.
    rb::Canvas::SetScreenSize({2520, 1080});
    auto& canvas = engine.scene().CreateRoot({.name = "Canvas"});
    canvas.Add<rb::Canvas>();
    auto& hud = Widget(canvas, "hud", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    for (int i = 0; i < 8; ++i) {
        // Buttons run leftwards from the corner at 150 a step: button 0 is offset by -80, button 1
        // by -230, button 7 by -1130.
        auto& button =
            Widget(hud, "btn" + std::to_string(i),
                   {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .anchoredPosition = {-150.0f * i - 80, 80}});
        button.Add<rb::Image>();
        button.Add<rb::Button>();
        Widget(button, "label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}})
            .Add<rb::Text>();
    }
    auto& guide = Widget(canvas, "guide", {.sizeDelta = {1600, 900}});
    guide.Add<rb::Image>();
    // Stretched over the guide less 40 each way, 1560 by 860. Four cells fit across (4 * 360 + 3 *
    // 20 = 1500), so 40 items make ten rows, 1380 high, and run past the panel.
    auto& grid = Widget(guide, "grid", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}});
    grid.Add<rb::GridLayoutGroup>({.cellSize = {360, 120}, .spacing = {20, 20}});
    for (int i = 0; i < items; ++i) {
        // No rectangle of its own is given, since the grid lays out its cells.
        auto& item = Widget(grid, "pnl_item", {});
        Widget(item, "Image", {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .sizeDelta = {100, 100}})
            .Add<rb::Image>();
        Widget(item, "Text", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-120, 0}})
            .Add<rb::Text>();
    }
}

void BM_AllRectsOfACanvas(benchmark::State& state) {
    rb::Engine engine;
    BuildCanvas(engine, static_cast<int>(state.range(0)));
    // Gathered once, outside the timing. The pointers stay good because no widget is added or
    // destroyed during the loop.
    const auto widgets = engine.scene().root(0).GetComponentsInChildren<rb::RectTransform>();
    for (auto _ : state) {
        float sum = 0;
        for (const rb::RectTransform* widget : widgets)
            sum += widget->canvasRect().x;
        benchmark::DoNotOptimize(sum);
    }
    // BuildCanvas makes 19 widgets and three more per item, 43 for 8 items and 139 for 40, so the
    // rate per widget is what compares between the two sizes.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(widgets.size()));
}
BENCHMARK(BM_AllRectsOfACanvas)->Arg(8)->Arg(40);

void BM_TapOnTheBottomButton(benchmark::State& state) {
    rb::Engine engine;
    BuildCanvas(engine, static_cast<int>(state.range(0)));
    rb::UiInput input;
    for (auto _ : state) {
        // Button 0's offset taken from the screen's corner: 2520 - 80 = 2440 and 1080 - 80 = 1000.
        // Move the button or change the screen size and this point must follow. Each press is
        // released under the same pointer number, so no iteration starts with a pointer held down.
        input.PointerDown(0, {2440, 1000});
        input.PointerUp(0, {2440, 1000});
    }
}
BENCHMARK(BM_TapOnTheBottomButton)->Arg(8)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
