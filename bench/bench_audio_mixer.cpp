#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

// A second of a tone at 44100 Hz, so every voice also pays for the conversion to the mixer's rate.
rb::AudioClipPtr Tone() {
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.05));
    return rb::AudioClip::FromInt16("tone", 44100, 1, samples);
}

void BM_MixerRender(benchmark::State& state) {
    rb::AudioMixer mixer;
    auto clip = Tone();
    std::vector<rb::AudioVoice> voices;
    for (int i = 0; i < state.range(0); ++i) {
        voices.push_back(mixer.CreateVoice());
        voices.back().SetClip(clip);
        voices.back().SetLoop(true);
        voices.back().SetGroup(rb::AudioGroup::Effects);
        voices.back().Play();
    }
    std::vector<float> out(1024 * rb::AudioMixer::kChannels);
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
// One SDL callback's worth of frames with as many voices as a busy moment of the game plays.
BENCHMARK(BM_MixerRender)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
