// The deterministic functions of platform/math against the C library's (glibc's here), which the
// game called before: the price of the same flight on every build. Each call takes an argument from a
// table of angles a flight sees, so that neither is timed on one value.
//
// BM_Ours/sin ... BM_Library/sin ...: one call of float sin, cos, atan2, asin, acos.
// BM_AngleAxis, BM_Slerp: the rotations built on them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/math/Math.h"

namespace {

std::vector<float> Arguments(float from, float to) {
    std::vector<float> values(1024);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = from + (to - from) * static_cast<float>(i) / static_cast<float>(values.size());
    return values;
}

template <class Function>
void Time(benchmark::State& state, float from, float to, Function function) {
    const std::vector<float> values = Arguments(from, to);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(values[i]));
        i = (i + 1) & 1023u;
    }
}

void BM_Ours(benchmark::State& state) {
    switch (state.range(0)) {
        case 0:
            Time(state, -7, 7, [](float x) { return rb::Sin(x); });
            break;
        case 1:
            Time(state, -7, 7, [](float x) { return rb::Cos(x); });
            break;
        case 2:
            Time(state, -7, 7, [](float x) { return rb::Atan2(x, 1.5f - x); });
            break;
        case 3:
            Time(state, -1, 1, [](float x) { return rb::Asin(x); });
            break;
        default:
            Time(state, -1, 1, [](float x) { return rb::Acos(x); });
            break;
    }
}
BENCHMARK(BM_Ours)->ArgName("sin_cos_atan2_asin_acos")->DenseRange(0, 4);

void BM_Library(benchmark::State& state) {
    switch (state.range(0)) {
        case 0:
            Time(state, -7, 7, [](float x) { return std::sin(x); });
            break;
        case 1:
            Time(state, -7, 7, [](float x) { return std::cos(x); });
            break;
        case 2:
            Time(state, -7, 7, [](float x) { return std::atan2(x, 1.5f - x); });
            break;
        case 3:
            Time(state, -1, 1, [](float x) { return std::asin(x); });
            break;
        default:
            Time(state, -1, 1, [](float x) { return std::acos(x); });
            break;
    }
}
BENCHMARK(BM_Library)->ArgName("sin_cos_atan2_asin_acos")->DenseRange(0, 4);

void BM_AngleAxis(benchmark::State& state) {
    Time(state, -360, 360, [](float degrees) { return rb::AngleAxis(degrees, rb::axes::Up); });
}
BENCHMARK(BM_AngleAxis);

void BM_Slerp(benchmark::State& state) {
    const rb::Quaternion from = rb::Euler(10, 20, 30);
    const rb::Quaternion to = rb::Euler(60, -40, 5);
    Time(state, 0, 1, [&](float t) { return rb::Slerp(from, to, t); });
}
BENCHMARK(BM_Slerp);

}  // namespace

BENCHMARK_MAIN();
