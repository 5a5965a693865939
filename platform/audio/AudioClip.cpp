#include "platform/audio/AudioClip.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/data/Resources.h"

#include <stb_vorbis.h>

namespace rb {

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, int sampleRate, int channels,
                                           std::size_t sampleCount) {
    assert(sampleRate > 0 && (channels == 1 || channels == 2));
    assert(sampleCount % static_cast<std::size_t>(channels) == 0);
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name = std::move(name);
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->frames_ = sampleCount / static_cast<std::size_t>(channels);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples) {
    auto clip = Make(std::move(name), sampleRate, channels, samples.size());
    clip->float_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples) {
    auto clip = Make(std::move(name), sampleRate, channels, samples.size());
    clip->int16_ = std::move(samples);
    return clip;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    const std::size_t index = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (!int16_.empty()) return static_cast<float>(int16_[index]) * (1.0f / 32768.0f);
    return float_[index];
}

namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    return cache;
}

AudioClipPtr DecodeVorbis(std::string clipName, const std::string& where, const std::string& bytes) {
    int channels = 0;
    int sampleRate = 0;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &channels, &sampleRate, &decoded);
    // The decoder allocates with malloc; hand the buffer to a guard before any early return.
    std::unique_ptr<short, decltype(&std::free)> guard(decoded, &std::free);
    if (frames < 0 || !decoded) {
        std::fprintf(stderr, "%s: not a readable Ogg Vorbis file\n", where.c_str());
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        std::fprintf(stderr, "%s: %d channels; only mono and stereo sounds are played\n", where.c_str(),
                     channels);
        return nullptr;
    }
    if (sampleRate <= 0) {
        std::fprintf(stderr, "%s: invalid sample rate %d\n", where.c_str(), sampleRate);
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> samples(decoded, decoded + count);
    return AudioClip::FromInt16(std::move(clipName), sampleRate, channels, std::move(samples));
}

}  // namespace

AudioClipPtr AudioClips::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    const std::string file = std::string(path) + ".ogg";
    const std::string where = TextResources::Folder() + "/" + file;
    AudioClipPtr clip;
    if (auto bytes = TextResources::LoadBytes(file)) {
        clip = DecodeVorbis(std::string(path), where, *bytes);
    } else {
        std::fprintf(stderr, "%s: sound not found\n", where.c_str());
    }
    // Failures are cached too, so a missing sound is reported once, not on every play.
    cache.emplace(std::string(path), clip);
    return clip;
}

void AudioClips::ClearCache() {
    Cache().clear();
}

}  // namespace rb
