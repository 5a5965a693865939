#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace rb {

namespace {

enum class VoiceState { Stopped, Playing, Paused };

struct ExposedParameter {
    std::string_view name;
    AudioGroup group;
};

constexpr ExposedParameter kExposed[] = {
    {"masterVolume", AudioGroup::Master},
    {"musicVolume", AudioGroup::Music},
    {"engineVolume", AudioGroup::Engine},
    {"fxVolume", AudioGroup::Effects},
};

const ExposedParameter* FindExposed(std::string_view name) {
    for (const auto& parameter : kExposed) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

// Also maps NaN to silence: a corrupt stored volume must not reach the output.
float ApplicableGain(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return std::min(value, 1.0f);
}

struct Voice {
    std::uint32_t id = 0;
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    AudioGroup group = AudioGroup::Master;
    VoiceState state = VoiceState::Stopped;
    double position = 0.0;  // in frames of the clip
};

void MixVoice(Voice& voice, float gain, int outputRate, float* out, std::size_t frames) {
    const AudioClip& clip = *voice.clip;
    const std::size_t length = clip.frames();
    if (length == 0) {
        voice.state = VoiceState::Stopped;
        return;
    }
    const double step = static_cast<double>(clip.sampleRate()) / static_cast<double>(outputRate);
    const int rightChannel = clip.channels() - 1;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Linear interpolation between neighbouring frames covers clips made at another rate.
        const auto index = static_cast<std::size_t>(voice.position);
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        std::size_t next = index + 1;
        if (next == length) next = voice.loop ? 0 : index;
        const float left0 = clip.Sample(index, 0);
        const float right0 = clip.Sample(index, rightChannel);
        out[frame * AudioMixer::kChannels] += (left0 + (clip.Sample(next, 0) - left0) * fraction) * gain;
        out[frame * AudioMixer::kChannels + 1] +=
            (right0 + (clip.Sample(next, rightChannel) - right0) * fraction) * gain;
        voice.position += step;
        if (voice.position >= static_cast<double>(length)) {
            if (!voice.loop) {
                voice.position = 0.0;
                voice.state = VoiceState::Stopped;
                return;
            }
            voice.position = std::fmod(voice.position, static_cast<double>(length));
        }
    }
}

// MixVoice's effect on the voice's position and state, in one step.
void AdvanceVoice(Voice& voice, int outputRate, std::size_t frames) {
    const auto length = static_cast<double>(voice.clip->frames());
    if (length == 0.0) {
        voice.state = VoiceState::Stopped;
        return;
    }
    const double step = static_cast<double>(voice.clip->sampleRate()) / static_cast<double>(outputRate);
    voice.position += step * static_cast<double>(frames);
    if (voice.position < length) return;
    if (!voice.loop) {
        voice.position = 0.0;
        voice.state = VoiceState::Stopped;
        return;
    }
    voice.position = std::fmod(voice.position, length);
}

}  // namespace

struct AudioVoice::Shared {
    std::mutex mutex;
    float gains[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Voice> voices;
    std::uint32_t nextId = 1;

    Voice* Find(std::uint32_t id) {
        for (auto& voice : voices) {
            if (voice.id == id) return &voice;
        }
        return nullptr;
    }

    float GroupGain(AudioGroup group) const {
        const float master = ApplicableGain(gains[static_cast<int>(AudioGroup::Master)]);
        if (group == AudioGroup::Master) return master;
        return master * ApplicableGain(gains[static_cast<int>(group)]);
    }
};

AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate), shared_(std::make_shared<AudioVoice::Shared>()) {
    assert(sampleRate > 0);
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const ExposedParameter* parameter = FindExposed(name);
    if (!parameter) return false;
    std::lock_guard lock(shared_->mutex);
    shared_->gains[static_cast<int>(parameter->group)] = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const ExposedParameter* parameter = FindExposed(name);
    if (!parameter) return false;
    std::lock_guard lock(shared_->mutex);
    value = shared_->gains[static_cast<int>(parameter->group)];
    return true;
}

AudioVoice AudioMixer::CreateVoice() {
    std::lock_guard lock(shared_->mutex);
    const std::uint32_t id = shared_->nextId++;
    Voice voice;
    voice.id = id;
    shared_->voices.push_back(std::move(voice));
    return AudioVoice(shared_, id);
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->voices.size();
}

void AudioMixer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    std::lock_guard lock(shared_->mutex);
    for (auto& voice : shared_->voices) {
        if (voice.state != VoiceState::Playing) continue;
        MixVoice(voice, ApplicableGain(voice.volume) * shared_->GroupGain(voice.group), sampleRate_, out,
                 frames);
    }
    for (std::size_t i = 0; i < frames * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(std::size_t frames) {
    if (frames == 0) return;
    std::lock_guard lock(shared_->mutex);
    for (auto& voice : shared_->voices) {
        if (voice.state == VoiceState::Playing) AdvanceVoice(voice, sampleRate_, frames);
    }
}

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : mixer_(std::move(other.mixer_)), id_(std::exchange(other.id_, 0)) {}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
    if (this != &other) {
        AudioVoice old(std::move(*this));
        mixer_ = std::move(other.mixer_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

AudioVoice::~AudioVoice() {
    if (!mixer_) return;
    std::lock_guard lock(mixer_->mutex);
    std::erase_if(mixer_->voices, [this](const Voice& voice) { return voice.id == id_; });
}

namespace {

// Runs `change` on the voice under the mixer's lock; a voice without a mixer ignores it.
template <class Change>
void WithVoice(AudioVoice::Shared* mixer, std::uint32_t id, Change change) {
    if (!mixer) return;
    std::lock_guard lock(mixer->mutex);
    if (Voice* voice = mixer->Find(id)) change(*voice);
}

}  // namespace

void AudioVoice::SetClip(AudioClipPtr clip) {
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        voice.clip = std::move(clip);
        voice.state = VoiceState::Stopped;
        voice.position = 0.0;
    });
}

void AudioVoice::SetVolume(float volume) {
    WithVoice(mixer_.get(), id_, [&](Voice& voice) { voice.volume = volume; });
}

void AudioVoice::SetLoop(bool loop) {
    WithVoice(mixer_.get(), id_, [&](Voice& voice) { voice.loop = loop; });
}

void AudioVoice::SetGroup(AudioGroup group) {
    WithVoice(mixer_.get(), id_, [&](Voice& voice) { voice.group = group; });
}

void AudioVoice::Play() {
    WithVoice(mixer_.get(), id_, [](Voice& voice) {
        if (!voice.clip) return;
        voice.position = 0.0;
        voice.state = VoiceState::Playing;
    });
}

void AudioVoice::Pause() {
    WithVoice(mixer_.get(), id_, [](Voice& voice) {
        if (voice.state == VoiceState::Playing) voice.state = VoiceState::Paused;
    });
}

void AudioVoice::Resume() {
    WithVoice(mixer_.get(), id_, [](Voice& voice) {
        if (voice.state == VoiceState::Paused) voice.state = VoiceState::Playing;
    });
}

void AudioVoice::Stop() {
    WithVoice(mixer_.get(), id_, [](Voice& voice) {
        voice.state = VoiceState::Stopped;
        voice.position = 0.0;
    });
}

bool AudioVoice::isPlaying() const {
    bool playing = false;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) { playing = voice.state == VoiceState::Playing; });
    return playing;
}

bool AudioVoice::isPaused() const {
    bool paused = false;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) { paused = voice.state == VoiceState::Paused; });
    return paused;
}

float AudioVoice::time() const {
    float seconds = 0.0f;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        if (voice.clip) seconds = static_cast<float>(voice.position / voice.clip->sampleRate());
    });
    return seconds;
}

}  // namespace rb
