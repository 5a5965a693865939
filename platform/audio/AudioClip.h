#pragma once

// Sound clips: PCM sample data at 44100 or 48000 Hz, mono or stereo, kept as int16 or float.
//
//   auto engine = rb::AudioClips::Load("sounds/engine");     // decodes resources/sounds/engine.ogg
//   if (!engine) { ... the message on stderr named the file ... }
//   auto beep = rb::AudioClip::FromFloat("beep", 48000, 1, samples);
//   float seconds = engine->length();
//
// Clips are immutable once made and shared: a playing voice keeps its clip alive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class AudioClip {
  public:
    // Interleaved samples (L R L R ... for stereo). The sample count must be a multiple of `channels`.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);

    std::string name;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    // Duration in seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    // One sample in -1..1; `channel` is 0 for mono, 0 or 1 for stereo.
    float Sample(std::size_t frame, int channel) const;

  private:
    AudioClip() = default;
    // The clip's shape, without samples.
    static std::shared_ptr<AudioClip> Make(std::string name, int sampleRate, int channels,
                                           std::size_t sampleCount);

    int sampleRate_ = 0;
    int channels_ = 0;
    std::size_t frames_ = 0;
    std::vector<float> float_;
    std::vector<std::int16_t> int16_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
  public:
    // `path` is a resources path without extension; reads "<path>.ogg" (Ogg Vorbis). Decoded clips are
    // cached by path. Empty when the file is missing or unusable, after a message on stderr naming it.
    static AudioClipPtr Load(std::string_view path);
    // Forgets the cached clips (clips in use stay alive with their users).
    static void ClearCache();
};

}  // namespace rb
