#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/Resources.h"

namespace {

const char* const kSounds[] = {"sounds/engine",   "sounds/collision",  "sounds/cloud",   "sounds/crash",
                               "sounds/pointsup", "sounds/pointsdown", "sounds/landing", "sounds/music"};

// What a level start pays for its sounds: every clip loaded (checked, not decoded), the music started
// heard and the engine started unheard.
void BM_LevelStartSounds(benchmark::State& state) {
    rb::TextResources::SetFolder(ROTORBIT_RESOURCES);
    rb::AudioMixer mixer;
    for (auto _ : state) {
        rb::AudioClips::ClearCache();
        std::vector<rb::AudioClipPtr> clips;
        for (const char* path : kSounds)
            clips.push_back(rb::AudioClips::Load(path));
        rb::AudioVoice music = mixer.CreateVoice();
        music.SetClip(rb::AudioClips::Load("sounds/music"));
        music.SetVolume(0.1f);
        music.SetLoop(true);
        music.Play();
        rb::AudioVoice engine = mixer.CreateVoice();
        engine.SetClip(rb::AudioClips::Load("sounds/engine"));
        engine.SetVolume(0.0f);
        engine.SetLoop(true);
        engine.Play();
        benchmark::DoNotOptimize(clips.data());
    }
    rb::AudioClips::ClearCache();
}
BENCHMARK(BM_LevelStartSounds)->Unit(benchmark::kMillisecond);

// One frame of play at 60 frames a second: the music decoded ahead of its voice, then rendered.
void BM_StreamedMusicFrame(benchmark::State& state) {
    rb::TextResources::SetFolder(ROTORBIT_RESOURCES);
    rb::AudioMixer mixer;
    rb::AudioVoice music = mixer.CreateVoice();
    music.SetClip(rb::AudioClips::Load("sounds/music"));
    music.SetLoop(true);
    music.Play();
    std::vector<float> out(800 * rb::AudioMixer::kChannels);
    for (auto _ : state) {
        mixer.DecodeAhead(800);
        mixer.Render(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 800);
    rb::AudioClips::ClearCache();
}
BENCHMARK(BM_StreamedMusicFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
