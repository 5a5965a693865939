// One frame of a full level: ground, pylon and arm, the helicopter, fifty targets of a few parts
// each with their shadows, burning and sparkling effects, labels, and the main view with its inset.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"

namespace {

using rb::Meshes;

void BuildLevel(rb::Scene& scene) {
    scene.CreateRoot({.name = "Sun", .rotation = {50, -30, 0}}).Add<rb::DirectionalLight>();
    scene.CreateRoot({.name = "Ground"})
        .Add<rb::MeshRenderer>({.mesh = Meshes::Cylinder(60, 0.2f, 48), .color = {0.45f, 0.75f, 0.35f, 1}});
    scene.CreateRoot({.name = "Pylon", .position = {0, 2, 0}})
        .Add<rb::MeshRenderer>({.mesh = Meshes::Cylinder(0.4f, 4, 12)});

    const rb::MeshRef heliModel = Meshes::Merge({
        {.mesh = Meshes::Sphere(0.6f), .scale = {1, 0.8f, 1.4f}, .color = rb::colors::Red},
        {.mesh = Meshes::Cylinder(0.08f, 1.6f, 8), .position = {0, 0, -1.2f}, .rotation = {90, 0, 0}},
        {.mesh = Meshes::Box(0.1f, 0.05f, 1.4f), .position = {0.4f, -0.6f, 0}},
        {.mesh = Meshes::Box(0.1f, 0.05f, 1.4f), .position = {-0.4f, -0.6f, 0}},
        {.mesh = Meshes::Box(2.4f, 0.03f, 0.12f), .position = {0, 0.6f, 0}},
    });
    rb::GameObject& heli = scene.CreateRoot({.name = "Heli", .position = {12, 3, 0}});
    heli.Add<rb::MeshRenderer>({.mesh = heliModel});
    heli.Add<rb::BlobShadow>();
    heli.AddChild({.name = "smoke"}).Add<rb::ParticleSystem>(rb::particles::Smoke());

    const rb::MeshRef pole = Meshes::Cylinder(0.1f, 3, 8);
    const rb::MeshRef ball = Meshes::Sphere(0.35f);
    const rb::MeshRef base = Meshes::Cylinder(0.5f, 0.2f, 12);
    for (int i = 0; i < 50; ++i) {
        const float angle = static_cast<float>(i) * 7.2f * 0.0174533f;
        rb::GameObject& target =
            scene.CreateRoot({.name = "Target" + std::to_string(i),
                              .position = {12 * std::cos(angle), 0, 12 * std::sin(angle)}});
        target.AddChild({.name = "BaseAsta", .position = {0, 0.1f, 0}}).Add<rb::MeshRenderer>({.mesh = base});
        target.AddChild({.name = "Asta", .position = {0, 1.5f, 0}}).Add<rb::MeshRenderer>({.mesh = pole});
        target.AddChild({.name = "Sphere", .position = {0, 3.2f, 0}})
            .Add<rb::MeshRenderer>(
                {.mesh = ball, .color = rb::colors::Yellow, .emission = rb::colors::Yellow});
        target.Add<rb::BlobShadow>({.radius = 0.5f});
        if (i % 10 == 0) target.AddChild({.name = "fire"}).Add<rb::ParticleSystem>(rb::particles::Fire());
        if (i % 10 == 5)
            target.AddChild({.name = "getTime"}).Add<rb::ParticleSystem>(rb::particles::Sparkles());
        if (i % 10 == 7)
            target.AddChild({.name = "txt_message", .position = {0, 4, 0}})
                .Add<rb::WorldText>({.text = "+5 sec"});
    }

    scene.CreateRoot({.name = "MainCamera", .position = {0, 9, -22}, .rotation = {20, 0, 0}})
        .Add<rb::Camera>();
    scene.CreateRoot({.name = "ChaseCamera", .position = {12, 5, -6}, .rotation = {15, 0, 0}})
        .Add<rb::Camera>({.depth = 1, .rect = {0, 0, 0.2f, 0.2f}});
}

// Particles need a second of play to fill up.
void WarmUp(rb::Engine& engine) {
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0f / 60);
}

void BM_CollectFrame(benchmark::State& state) {
    rb::Engine engine;
    BuildLevel(engine.scene());
    WarmUp(engine);
    rb::DrawList frame;
    std::string error;
    rb::GlyphAtlas atlas(rb::GlyphAtlas::DefaultFontPath(), 48, &error);
    rb::CameraDrawList view;
    for (auto _ : state) {
        frame.Collect(engine.scene());
        for (const rb::Camera* camera : frame.cameras)
            view.Collect(frame, *camera, &atlas);
        benchmark::DoNotOptimize(frame.opaque.data());
        benchmark::DoNotOptimize(view.text.data());
    }
    state.counters["opaque_triangles"] = static_cast<double>(frame.opaque.size() / 3);
}
BENCHMARK(BM_CollectFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    auto context = rb::OffscreenContext::Create(960, 540, &error);
    if (!context) {
        state.SkipWithError(("no OpenGL ES 3 context: " + error).c_str());
        return;
    }
    rb::Engine engine;
    BuildLevel(engine.scene());
    WarmUp(engine);
    rb::Renderer renderer;
    for (auto _ : state)
        renderer.Render(engine.scene(), context->width(), context->height());
    // Render only submits; reading one pixel back waits for the software rasteriser to finish.
    context->ReadPixels();
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
