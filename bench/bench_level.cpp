// A whole level of 50 targets played headless in the scene "Game", as the headless runner plays it:
// 60 frames per game second, the run button pressed in pulses so that the helicopter flies round and
// meets targets. Reported: game seconds simulated per CPU second, and the cost of one physics step.

#include <benchmark/benchmark.h>

#include <string>

#include "Script/Parameters.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

// The pad and 49 targets of every kind, round the circle; `seconds` on the clock.
std::string Level(int seconds) {
    const char* kinds[] = {
        "<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_OnlyOn>False</_OnlyOn>"
        "<_Points>10</_Points>",
        "<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaMedia</_NomeBersaglio><_Points>10</_Points>"
        "<_StartSec>5</_StartSec><_EndSec>5</_EndSec><_RepeatAfterSec>10</_RepeatAfterSec>",
        "<_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</_NomeBersaglio><_Points>5</_Points>",
        "<_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio><_RotateVelocity>4</"
        "_RotateVelocity>"
        "<_Altitudine>2.5</_Altitudine><_TipoMovOndulatorio>lento</_TipoMovOndulatorio><_Points>5</_Points>",
        "<_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Camioncar</_NomeBersaglio>"
        "<_RotateVelocity>-8</_RotateVelocity><_Altitudine>0</_Altitudine><_Points>15</_Points>",
        "<_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Points>5</_Points>"
        "<_Message>+5 "
        "sec</_Message><_StartSec>2</_StartSec><_EndSec>10</_EndSec><_RepeatAfterSec>5</_RepeatAfterSec>",
        "<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_Albero</_NomeBersaglio><_Points>5</_Points>",
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><livelli xmlns=\"urn:livelli-schema\"><livello>"
        "<numerolivello>1</numerolivello><punteggiominimo>100</punteggiominimo><tempo>" +
        std::to_string(seconds) +
        "</tempo><bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio>"
        "<_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>";
    for (int i = 1; i < 50; ++i)
        xml += "<bersaglio>" + std::string(kinds[i % 7]) + "<_Posizione>" + std::to_string(360 - 7 * i) +
               "</_Posizione></bersaglio>";
    return xml + "</livello></livelli>";
}

// Holds the run button for the first 0.6 s of every 1.5 s.
void Pilot(rb::Scene& scene, long frame) {
    if (frame % 90 != 0 && frame % 90 != 36) return;
    rb::GameObject* run = scene.Find(kRunButtonPath);
    if (!run) return;
    if (frame % 90 == 0)
        rb::SendPointerDown(*run);
    else
        rb::SendPointerUp(*run);
}

struct Setup {
    Setup(int seconds) {
        rb::Preferences::Use(prefs);
        rb::TextResources::Put("levels", Level(seconds));
        RegisterScenes();
        Parameters::selectedLevel = 1;
    }
    ~Setup() {
        rb::TextResources::Clear();
        rb::Preferences::UseDefault();
    }
    rb::MemoryPreferences prefs;
};

void BM_FullLevel(benchmark::State& state) {
    constexpr int kSeconds = 90;
    Setup setup(kSeconds);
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

void BM_PhysicsStep(benchmark::State& state) {
    Setup setup(1000000);  // a clock that never runs out here
    rb::Engine engine;
    engine.LoadSceneNow(kGameScene);
    long frame = 0;
    for (; frame < 120; ++frame) {
        Pilot(engine.scene(), frame);
        engine.Tick(1.0f / 60);
    }
    for (auto _ : state) {
        Pilot(engine.scene(), frame++);
        engine.Tick(rb::Time::fixedDeltaTime());  // one frame holding exactly one physics step
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
