// A full table of targets on their circles and a probe travelling around them: the cost of one frame with one
// physics step (every target's motion, then contact detection), with and without a contact under way.

#include <benchmark/benchmark.h>

#include "Script/Bersagli.h"
#include "Script/Strutture/StrBersaglio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "scenes/TargetTemplates.h"

namespace {

StrBersaglio Target(int i) {
    StrBersaglio record;
    const Bersaglio::Tipo kinds[] = {Bersaglio::Tipo::Fisso, Bersaglio::Tipo::Mobile,
                                     Bersaglio::Tipo::InMovimento};
    const Bersaglio::Nome names[] = {Bersaglio::Nome::Fisso_Roccia, Bersaglio::Nome::Mobile_AstaMedia,
                                     Bersaglio::Nome::Mov_Cloud};
    record._Tipo = kinds[i % 3];
    record._NomeBersaglio = names[i % 3];
    record._Posizione = static_cast<float>(i) * 7.2f;
    record._RotateVelocity = i % 3 == 2 ? 20.0f : 0.0f;
    record._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::lento;
    record._Altitudine = 1;
    return record;
}

void FrameWithFullTable(benchmark::State& state) {
    RegisterTargetTemplates();
    rb::Engine engine;
    engine.scene().CreateRoot({.name = "Center"});
    rb::GameObject& probe = engine.scene().CreateRoot({.name = "Probe"});
    probe.Add<rb::KinematicBody>();
    probe.Add<rb::SphereCollider>({.radius = 0.4f});
    Bersagli factory;
    for (int i = 0; i < Bersagli::maxBersagli; ++i)
        factory.Crea(Target(i));
    const bool touching = state.range(0) != 0;
    probe.transform().SetPosition(touching ? factory.target(0)->transform().position()
                                           : rb::Vector3{0, 50, 0});
    for (auto _ : state)
        engine.StepFrame(rb::Time::fixedDeltaTime());
}
BENCHMARK(FrameWithFullTable)->Arg(0)->Arg(1)->ArgNames({"touching"});

}  // namespace

BENCHMARK_MAIN();
