// The solver's flights (solver/Flight.h): a shipped level of resources/levels.xml flown in this process
// by a pilot who keeps the arm near 14 degrees of tilt until 340 degrees round the circle, then lets go
// to land, as the search's plans fly it. The whole level file is given to every flight, as the search
// gives it.
//
// BM_SolverFlight/N: flights of level N per CPU second (the counter flights_per_cpu_s), from the
// scene's set-up to the landing, the wreck or the end of the time.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/data/Resources.h"
#include "solver/Flight.h"

namespace {

std::string ShippedLevels() {
    std::ifstream file(ROTORBIT_BUILD_RESOURCES "/levels.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Pilot(const rb::PilotView& view, bool holding) {
    if (!view.canPress || view.travelled >= 340) return false;
    return holding ? view.tilt < 15 : view.tilt < 13;
}

void BM_SolverFlight(benchmark::State& state) {
    rb::TextResources::SetFolder(ROTORBIT_BUILD_RESOURCES);
    const std::string levels = ShippedLevels();
    const int level = static_cast<int>(state.range(0));
    if (rb::FlyWithPilot(levels, level, Pilot).travelled < 90) {
        state.SkipWithError("the flight measures no flight: the helicopter does not get a quarter round");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rb::FlyWithPilot(levels, level, Pilot).points);
    state.counters["flights_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverFlight)->Arg(1)->Arg(12)->Arg(22)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
