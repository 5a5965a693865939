#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/detail/ClipDecoder.h"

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
    // A streamed clip's frames for this voice, counted from its Play through every loop: the current
    // pass through the clip starts at play frame passStart.
    std::shared_ptr<detail::ClipStream> stream;
    std::uint64_t passStart = 0;
};

// What a voice that ends or wraps round its clip does; true while it goes on playing.
bool PastTheEnd(Voice& voice, double length) {
    if (voice.position < length) return true;
    if (!voice.loop) {
        voice.position = 0.0;
        voice.state = VoiceState::Stopped;
        return false;
    }
    const double passes = std::floor(voice.position / length);
    voice.position -= passes * length;
    voice.passStart += static_cast<std::uint64_t>(passes) * static_cast<std::uint64_t>(length);
    return true;
}

void TellPlayed(Voice& voice) {
    if (voice.stream && voice.state != VoiceState::Stopped)
        voice.stream->Played(voice.passStart + static_cast<std::uint64_t>(voice.position));
}

void MixVoice(Voice& voice, float gain, int outputRate, float* out, std::size_t frames) {
    const AudioClip& clip = *voice.clip;
    const std::size_t length = clip.frames();
    if (length == 0) {
        voice.state = VoiceState::Stopped;
        return;
    }
    const double step = static_cast<double>(clip.sampleRate()) / static_cast<double>(outputRate);
    const auto channels = static_cast<std::size_t>(clip.channels());
    const std::size_t right = channels - 1;
    const std::size_t available = clip.decodedFrames();
    const float* kept = clip.keptSamples();
    const detail::ClipStream* stream = voice.stream.get();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Linear interpolation between neighbouring frames covers clips made at another rate.
        const auto index = static_cast<std::size_t>(voice.position);
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        const bool last = index + 1 == length;
        const float* at = nullptr;
        const float* next = nullptr;
        if (stream) {
            const std::uint64_t n = voice.passStart + index;
            at = stream->Frame(n);
            next = last && !voice.loop ? at : stream->Frame(n + 1);
        } else {
            const std::size_t following = last ? (voice.loop ? 0 : index) : index + 1;
            at = index < available ? kept + index * channels : nullptr;
            next = following < available ? kept + following * channels : nullptr;
        }
        // A frame not decoded in time is silence; the voice keeps time with the output all the same.
        if (at) {
            if (!next) next = at;
            out[frame * AudioMixer::kChannels] += (at[0] + (next[0] - at[0]) * fraction) * gain;
            out[frame * AudioMixer::kChannels + 1] +=
                (at[right] + (next[right] - at[right]) * fraction) * gain;
        }
        voice.position += step;
        if (!PastTheEnd(voice, static_cast<double>(length))) return;
    }
    TellPlayed(voice);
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
    if (PastTheEnd(voice, length)) TellPlayed(voice);
}

// How far ahead of every voice the main loop decodes: enough to cover a slow frame or two while the
// device's own thread goes on pulling.
constexpr double kDecodeAheadSeconds = 0.5;

}  // namespace

struct AudioVoice::Shared {
    std::mutex mutex;
    float gains[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Voice> voices;
    std::uint32_t nextId = 1;
    bool heard = true;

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

void AudioMixer::SetHeard(bool heard) {
    std::lock_guard lock(shared_->mutex);
    shared_->heard = heard;
}

bool AudioMixer::heard() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->heard;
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

void AudioMixer::DecodeAhead(std::size_t frames) {
    struct Work {
        AudioClipPtr clip;
        std::shared_ptr<detail::ClipStream> stream;
        double position;
        bool loop;
    };
    // Copied out under the lock and decoded after it, so the device's thread never waits on a decoder.
    std::vector<Work> work;
    {
        std::lock_guard lock(shared_->mutex);
        for (const Voice& voice : shared_->voices) {
            if (voice.state == VoiceState::Stopped || !voice.clip) continue;
            if (!voice.stream && voice.clip->decodedFrames() == voice.clip->frames()) continue;
            // What nobody hears is not decoded: a stream that falls behind seeks to its voice later,
            // and a kept clip decodes on once its voice is heard.
            if (ApplicableGain(voice.volume) * shared_->GroupGain(voice.group) <= 0.0f) continue;
            work.push_back({voice.clip, voice.stream, voice.position, voice.loop});
        }
    }
    const double outputFrames = static_cast<double>(frames) + kDecodeAheadSeconds * sampleRate_;
    for (const Work& item : work) {
        const auto ahead = static_cast<std::size_t>(std::ceil(outputFrames * item.clip->sampleRate() /
                                                              static_cast<double>(sampleRate_))) +
                           1;
        if (item.stream)
            item.stream->Refill(ahead, item.loop);
        else
            item.clip->DecodeTo(static_cast<std::size_t>(item.position) + ahead);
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
    // The voice's clip and stream are freed after the lock is let go.
    Voice gone;
    std::lock_guard lock(mixer_->mutex);
    auto& voices = mixer_->voices;
    auto found =
        std::find_if(voices.begin(), voices.end(), [this](const Voice& voice) { return voice.id == id_; });
    if (found == voices.end()) return;
    gone = std::move(*found);
    voices.erase(found);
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
    std::shared_ptr<detail::ClipStream> stream;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        std::swap(voice.clip, clip);
        std::swap(voice.stream, stream);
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
    AudioClipPtr clip;
    bool loop = false;
    bool heard = false;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        clip = voice.clip;
        loop = voice.loop;
        heard = mixer_->heard && ApplicableGain(voice.volume) * mixer_->GroupGain(voice.group) > 0.0f;
    });
    if (!clip) return;
    // The first tenth of a second is decoded before the voice starts, so the device has something to
    // play before the main loop next decodes ahead; nothing for a voice that starts unheard.
    const std::size_t prefill = heard ? static_cast<std::size_t>(clip->sampleRate() / 10) : 0;
    std::shared_ptr<detail::ClipStream> stream;
    if (clip->streamed())
        stream = std::make_shared<detail::ClipStream>(clip, loop, prefill);
    else
        clip->DecodeTo(prefill);
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        std::swap(voice.stream, stream);
        voice.position = 0.0;
        voice.passStart = 0;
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
    std::shared_ptr<detail::ClipStream> stream;
    WithVoice(mixer_.get(), id_, [&](Voice& voice) {
        voice.state = VoiceState::Stopped;
        voice.position = 0.0;
        std::swap(voice.stream, stream);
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
