// A whole level of 50 targets played headless in the scene "Game", as the headless runner plays it:
// 60 frames per game second, the run button pressed in short pulses that keep the helicopter low
// enough to fly round the circle past poles, trees, clocks and clouds (level 1 of
// bench/fifty-targets.xml). The flight is checked before it is timed: a schedule that leaves the
// helicopter on the pad, wrecked or stuck would measure a helicopter at rest, so the benchmark
// refuses to run and says why.
//
// BM_FullLevel: game seconds simulated per CPU second over the level's 90 s.
// BM_PhysicsStep: one frame holding exactly one physics step, in flight (20 s to 80 s of the level);
// /ghost:1 with the ghost of the same flight beside the helicopter, its track waited for.
// BM_FlyReplay: game seconds simulated per CPU second over the level's 90 s, flown from the replay of
// that flight, as `rotorbit --replay` flies one.
// BM_StartMenu, BM_StartLevel: a scene built and its first frame run, as the program starts (the
// sounds decoded afresh each time; the shared meshes are built once per process and stay).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Script/BestFlights.h"
#include "Script/FlightRecorder.h"
#include "Script/GameEngine.h"
#include "Script/GhostFlight.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "scenes/EntryScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kSeconds = 90;  // the level's clock

// The run button held from 1 s to 2.5 s, to lift off, then for 0.3 s of every 0.7 s: the README's
// schedule for level 1, which keeps the helicopter under the balloons and over the poles' bases.
bool Held(long frame) {
    const double t = static_cast<double>(frame) / 60.0;
    if (t >= 1 && t < 2.5) return true;
    if (t < 2.9) return false;
    return std::fmod(t - 2.9, 0.7) < 0.3;
}

void Pilot(rb::Scene& scene, long frame) {
    if (Held(frame) == Held(frame - 1)) return;
    rb::GameObject* run = scene.Find(kRunButtonPath);
    if (!run) return;
    if (Held(frame))
        rb::SendPointerDown(*run);
    else
        rb::SendPointerUp(*run);
}

struct Setup {
    Setup() {
        rb::Preferences::Use(prefs);
        // The levels of bench/fifty-targets.xml, which the program flying a ghost's track reads too.
        rb::TextResources::SetFolder(ROTORBIT_FIFTY_RESOURCES);
        GhostFlight::UseProgram(ROTORBIT_PROGRAM);
        RegisterScenes();
        Parameters::selectedLevel = 1;
    }
    ~Setup() {
        rb::TextResources::Clear();
        rb::Preferences::UseDefault();
    }
    rb::MemoryPreferences prefs;
};

// Where the helicopter is on its circle, in degrees.
std::optional<float> CircleAngle(const rb::Scene& scene) {
    const rb::GameObject* heli = scene.Find(widgets::kHeliPath);
    if (!heli) return std::nullopt;
    const rb::GameObject* center = scene.Find(widgets::kCenter);
    const rb::Vector3 p =
        heli->transform().position() - (center ? center->transform().position() : rb::Vector3{});
    return rb::Degrees(std::atan2(p.z, p.x));
}

// Flies the level once and says what is wrong with the flight, if anything.
std::optional<std::string> FlightFault() {
    rb::Engine engine;
    engine.LoadSceneNow(kGameScene);
    float travelled = 0;
    float lastTenSeconds = 0;
    std::optional<float> previous;
    for (long frame = 0; frame < kSeconds * 60; ++frame) {
        Pilot(engine.scene(), frame);
        engine.Tick(1.0f / 60);
        const std::optional<float> angle = CircleAngle(engine.scene());
        if (!angle) return "the level has no helicopter";
        if (previous) {
            const float step = std::fabs(rb::WrapDegrees(*angle - *previous + 180) - 180);
            travelled += step;
            if (frame >= (kSeconds - 10) * 60) lastTenSeconds += step;
        }
        previous = angle;
    }
    const GameEngine* game = engine.scene().FindObjectOfType<GameEngine>();
    const Move* move = game ? game->helicopter() : nullptr;
    if (!move) return "the level has no helicopter controller";
    if (move->state().isDestroy) return "the helicopter is wrecked before the level's end";
    if (travelled < 360)
        return "the helicopter flies " + std::to_string(static_cast<int>(travelled)) +
               " degrees in the level, less than once round the circle";
    if (lastTenSeconds < 30) return "the helicopter is at rest in the level's last ten seconds";
    return std::nullopt;
}

// The pilot's flight of the level, as its replay, kept to fly as a ghost for the whole level.
BestFlight PilotsFlight() {
    rb::Engine engine;
    engine.LoadSceneNow(kGameScene);
    for (long frame = 0; frame < kSeconds * 60; ++frame) {
        Pilot(engine.scene(), frame);
        engine.Tick(1.0f / 60);
    }
    const FlightRecorder* recorder = engine.scene().FindObjectOfType<FlightRecorder>();
    return {.steps = kSeconds * 50, .replay = recorder ? recorder->replay() : Replay{}};
}

void BM_FullLevel(benchmark::State& state) {
    Setup setup;
    if (const std::optional<std::string> fault = FlightFault()) {
        state.SkipWithError(("the flight measures no flight: " + *fault).c_str());
        return;
    }
    for (auto _ : state) {
        rb::Engine engine;
        engine.LoadSceneNow(kGameScene);
        for (long frame = 0; frame < kSeconds * 60; ++frame) {
            Pilot(engine.scene(), frame);
            engine.Tick(1.0f / 60);
        }
        benchmark::DoNotOptimize(engine.scene().rootCount());
    }
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullLevel)->Unit(benchmark::kMillisecond);

void BM_FlyReplay(benchmark::State& state) {
    Setup setup;
    const Replay replay = PilotsFlight().replay;
    Parameters::replayInputs = replay.inputs;
    Parameters::replaySeed = replay.seed;
    Parameters::watchingReplay = true;
    for (auto _ : state) {
        rb::Engine engine;
        engine.LoadSceneNow(kGameScene);
        for (long frame = 0; frame < kSeconds * 60; ++frame)
            engine.Tick(1.0f / 60);
        benchmark::DoNotOptimize(engine.scene().rootCount());
    }
    Parameters::Reset();
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlyReplay)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep(benchmark::State& state) {
    Setup setup;
    BestFlights::Reset();
    if (state.range(0) != 0) BestFlights::Offer(PilotsFlight());
    rb::Engine engine;
    long frame = 0;  // the pilot's frames, of 1/60 s
    double seconds = 0;
    // Timed only in flight, from 20 s to 80 s of the level (whose clock stops it at 90 s): then the
    // level starts again, untimed.
    auto flyToMidLevel = [&] {
        engine.LoadSceneNow(kGameScene);
        for (frame = 0; frame < 20 * 60; ++frame) {
            Pilot(engine.scene(), frame);
            engine.Tick(1.0f / 60);
            // The exact ghost from the first frame: its track is waited for.
            if (GhostFlight* flight = engine.scene().FindObjectOfType<GhostFlight>()) flight->AwaitTrack(60);
        }
        seconds = 20;
    };
    flyToMidLevel();
    const GhostFlight* ghost = engine.scene().FindObjectOfType<GhostFlight>();
    if (state.range(0) != 0 && !(ghost && ghost->tracked())) {
        state.SkipWithError("the ghost's track did not come (stderr says why)");
        return;
    }
    for (auto _ : state) {
        if (seconds >= 80) {
            state.PauseTiming();
            flyToMidLevel();
            state.ResumeTiming();
        }
        // One frame holding exactly one physics step, the run button as the pilot's schedule has it then.
        seconds += rb::Time::fixedDeltaTime();
        for (; frame <= std::lround(seconds * 60); ++frame)
            Pilot(engine.scene(), frame);
        engine.StepFrame(rb::Time::fixedDeltaTime());
    }
    BestFlights::Reset();
}
BENCHMARK(BM_PhysicsStep)->ArgName("ghost")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void StartScene(benchmark::State& state, const char* scene) {
    Setup setup;
    for (auto _ : state) {
        rb::AudioClips::ClearCache();
        auto engine = std::make_unique<rb::Engine>();
        engine->LoadSceneNow(scene);
        engine->Tick(1.0f / 60);
        benchmark::DoNotOptimize(engine->scene().rootCount());
        state.PauseTiming();  // a program starts once: its scene's end is no part of its start
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_StartMenu(benchmark::State& state) {
    StartScene(state, kEntryScene);
}
BENCHMARK(BM_StartMenu)->Unit(benchmark::kMillisecond);

void BM_StartLevel(benchmark::State& state) {
    StartScene(state, kGameScene);
}
BENCHMARK(BM_StartLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
