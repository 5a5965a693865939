#pragma once

// The mixer: voices playing clips through the group tree Master -> Music, Engine, Effects.
//
//   rb::AudioMixer& mixer = rb::AudioMixer::Main();
//   rb::AudioVoice voice = mixer.CreateVoice();
//   voice.SetClip(clip);
//   voice.SetGroup(rb::AudioGroup::Effects);
//   voice.Play();
//   mixer.SetFloat("fxVolume", 0.5f);
//   mixer.Render(buffer, frames);          // interleaved stereo floats, pulled by a device
//
// Each group's gain is an exposed parameter: "masterVolume", "musicVolume", "engineVolume" and
// "fxVolume", linear gains (1.0 until set). Parameters keep the value they are given; gains outside 0..1
// are applied as the nearest end of that range. The output is the sum of the playing voices, each
// multiplied by its own volume, its group's gain and the master gain, clamped to -1..1.
//
// Voices advance only while the mixer renders, so the position of every voice follows the audio that has
// actually been produced. Clips from files are decoded by DecodeAhead, outside the lock; a frame that is
// not decoded when it is rendered is silence, and the voice goes on in time. The voice list is shared with
// the device's audio thread under a lock; every call here is safe from the main thread while a device
// renders.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace rb {

enum class AudioGroup { Master, Music, Engine, Effects };

// One voice of a mixer; destroying it stops it. Move-only.
class AudioVoice {
  public:
    AudioVoice() = default;
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;
    ~AudioVoice();

    // A new clip stops the voice and rewinds it.
    void SetClip(AudioClipPtr clip);
    void SetVolume(float volume);
    void SetLoop(bool loop);
    void SetGroup(AudioGroup group);

    // Plays the clip from its start. Without a clip the voice stays stopped.
    void Play();
    // Pause keeps the position; Resume continues from it (and does nothing unless paused).
    void Pause();
    void Resume();
    // Stops and rewinds.
    void Stop();

    // True while the voice plays: not paused, not stopped, and not run past the end of a one-shot clip.
    bool isPlaying() const;
    bool isPaused() const;
    // Play position in seconds of the clip.
    float time() const;

    // The mixer's state, shared by the mixer and its voices; opaque outside the mixer's own code.
    struct Shared;

  private:
    friend class AudioMixer;
    AudioVoice(std::shared_ptr<Shared> mixer, std::uint32_t id) : mixer_(std::move(mixer)), id_(id) {}

    std::shared_ptr<Shared> mixer_;
    std::uint32_t id_ = 0;
};

class AudioMixer {
  public:
    static constexpr int kChannels = 2;

    explicit AudioMixer(int sampleRate = 48000);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer the game plays through; a device renders it.
    static AudioMixer& Main();

    int sampleRate() const { return sampleRate_; }

    // false, leaving everything unchanged, for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    // Whether anyone hears what the mixer renders (true until told otherwise). Voices that start while
    // nobody hears decode nothing ahead: a headless run's voices only keep time.
    void SetHeard(bool heard);
    bool heard() const;

    AudioVoice CreateVoice();
    std::size_t voiceCount() const;

    // Writes `frames` interleaved stereo frames to `out` and advances the playing voices.
    void Render(float* out, std::size_t frames);
    // Advances the playing voices exactly as rendering `frames` frames would, producing nothing: for
    // outputs that keep no audio (which decode nothing ahead either).
    void Advance(std::size_t frames);

    // From the main loop, before the device renders: decodes the clips of the playing voices far enough
    // ahead of each to cover the next `frames` frames and half a second more.
    void DecodeAhead(std::size_t frames = 0);

  private:
    int sampleRate_;
    // Shared with the voices, so a voice that outlives its mixer (at exit) stays harmless.
    std::shared_ptr<AudioVoice::Shared> shared_;
};

}  // namespace rb
