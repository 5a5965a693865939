/*
 * Times three basic costs of the object system: a frame of many moving objects, a lookup by path,
 * and a template copied and destroyed. Orbiter is the load in the first and last, giving each
 * object a fixed step, an update and a waiting coroutine. Every benchmark creates its own engine
 * before its timed loop, and the static calls Find, Instantiate and Destroy are made while that
 * engine is alive.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

// A target-like component: turns about the centre each fixed step, blinks on a routine.
struct Orbiter : rb::Component {
    float speed = 0;
    int blinks = 0;
    explicit Orbiter(float speed) : speed(speed) {}
    void Start() override { StartCoroutine(Blink()); }
    void FixedUpdate() override {
        transform().RotateAround({0, 0, 0}, rb::axes::Up, speed * rb::Time::deltaTime());
    }
    void Update() override { benchmark::DoNotOptimize(transform().position()); }
    rb::Routine Blink() {
        // The loop has no exit; the co_await hands control back each time round. At 1/60 s a
        // frame, the half second makes about 30 frames between blinks.
        for (;;) {
            co_await rb::WaitForSeconds{0.5f};
            ++blinks;
        }
    }
};

void BuildScene(rb::Scene& scene, int objects) {
    rb::GameObject& root = scene.CreateRoot({.name = "Bersagli"});
    for (int i = 0; i < objects; ++i) {
        // Spreads the objects evenly: with 200, neighbours are 1.8 degrees apart and object 50, at
        // 90 degrees, stands near (0, 0, 8).
        const float angle = rb::Radians(360.0f * static_cast<float>(i) / static_cast<float>(objects));
        rb::GameObject& target =
            root.AddChild({.name = "target", .position = {8 * std::cos(angle), 0, 8 * std::sin(angle)}});
        target.Add<Orbiter>(10.0f + static_cast<float>(i % 7));
        target.AddChild({.name = "Sphere", .position = {0, 2, 0}});
    }
}

void BM_FrameOf200Objects(benchmark::State& state) {
    rb::Engine engine;
    BuildScene(engine.scene(), static_cast<int>(state.range(0)));
    // One untimed frame first, so that work done once for new objects stays out of the
    // measurement.
    engine.Tick(1.0f / 60);
    for (auto _ : state)
        engine.Tick(1.0f / 60);
}
BENCHMARK(BM_FrameOf200Objects)->Arg(200);

void BM_FindByPath(benchmark::State& state) {
    rb::Engine engine;
    rb::GameObject& canvas = engine.scene().CreateRoot({.name = "Canvas"});
    for (int i = 0; i < 20; ++i)
        canvas.AddChild({.name = "Pnl_" + std::to_string(i)});
    canvas.AddChild({.name = "Pnl_Game"}).AddChild({.name = "pnl_info"}).AddChild({.name = "btn_run"});
    for (auto _ : state)
        benchmark::DoNotOptimize(rb::GameObject::Find("Canvas/Pnl_Game/pnl_info/btn_run"));
}
BENCHMARK(BM_FindByPath);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    rb::Engine engine;
    rb::Resources::RegisterTemplate("Bench/Target", [](rb::GameObject& root) {
        root.Add<Orbiter>(10.0f);
        root.AddChild({.name = "Sphere"}).AddChild({.name = "OnOff"});
    });
    const rb::Template target = rb::Resources::LoadTemplate("Bench/Target");
    for (auto _ : state) {
        rb::GameObject* copy = rb::Instantiate(target, {1, 0, 0}, rb::Euler(0, 30, 0));
        rb::Destroy(*copy);
        engine.Tick(1.0f / 60);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

BENCHMARK_MAIN();
