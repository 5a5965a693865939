#pragma once

// Sound clips: mono or stereo sample data at any rate, made from samples or from an Ogg Vorbis file.
//
//   auto engine = rb::AudioClips::Load("sounds/engine");     // resources/sounds/engine.ogg
//   if (!engine) { ... the message on stderr named the file ... }
//   auto beep = rb::AudioClip::FromFloat("beep", 48000, 1, samples);
//   float seconds = engine->length();
//
// A file's clip is decoded as it is played, on the main loop (AudioMixer::DecodeAhead), never all at
// once when it is loaded. One up to kStreamAfterSeconds long is decoded once, a little ahead of the
// voice that plays furthest into it, and kept whole for every later voice; a longer one (music) is
// streamed: each voice decodes it a little ahead of itself into a ring of its own.
//
// Clips are immutable once made and shared: a playing voice keeps its clip alive.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

namespace detail {
class ClipDecoder;
}

class AudioClip {
  public:
    static constexpr float kStreamAfterSeconds = 5.0f;

    // Interleaved samples (L R L R ... for stereo). The sample count must be a multiple of `channels`.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                                      const std::vector<std::int16_t>& samples);
    // The clip of an Ogg Vorbis file's bytes, checked without decoding: its identification header, its
    // last page and length, and for a clip kept whole every page's checksum. Empty, after one message on
    // stderr naming `file`, when the bytes are not one whole, intact Ogg Vorbis stream of one or two
    // channels (empty, truncated, a damaged page, an implausible rate or length). Damage that only
    // decoding finds (in a streamed clip, a damaged page) is reported once the same way, and the clip is
    // silent from there.
    static std::shared_ptr<const AudioClip> FromOggVorbis(std::string name, std::string bytes,
                                                          std::string file);

    ~AudioClip();

    std::string name;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    // Duration in seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    // Decoded a voice at a time into rings, never kept whole.
    bool streamed() const { return streamed_; }
    // Frames from the start that are decoded and kept: all of them for a clip made from samples, none
    // for a streamed one.
    std::size_t decodedFrames() const { return available_.load(std::memory_order_acquire); }

    // Up to `maxFrames` frames from the start, interleaved, decoded now (tests and tools; a streamed clip
    // decodes a copy of its own).
    std::vector<float> Decode(std::size_t maxFrames = SIZE_MAX) const;

    // The mixer's access, from the audio thread: the kept samples, whole frames up to decodedFrames()
    // (read that first: the samples are there once it is above 0).
    const float* keptSamples() const { return kept_.load(std::memory_order_acquire); }
    // From the main loop: decodes a kept clip up to `frame` (a no-op for a streamed or finished one).
    void DecodeTo(std::size_t frame) const;
    // From the main loop: a decoder of a streamed clip from its start, for one voice's ring; null
    // after a message when the file cannot be opened again.
    std::unique_ptr<detail::ClipDecoder> OpenDecoder() const;
    // Reports damage found while decoding, once per clip.
    void ReportDamage(const std::string& problem) const;

  private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Make(std::string name, int sampleRate, int channels,
                                           std::size_t frames);

    int sampleRate_ = 0;
    int channels_ = 0;
    std::size_t frames_ = 0;
    bool streamed_ = false;
    // Sized once, at the first decoding, so that the audio thread reads stable memory while the main
    // loop fills it; kept_ points at it from then on.
    mutable std::vector<float> samples_;
    mutable std::atomic<const float*> kept_{nullptr};
    mutable std::atomic<std::size_t> available_{0};
    std::shared_ptr<const std::string> bytes_;
    std::string file_;
    // Main loop only: the decoder of a kept clip from its first decoding until it is whole, and whether
    // damage was reported.
    mutable std::unique_ptr<detail::ClipDecoder> decoder_;
    mutable bool damageReported_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
  public:
    // `path` is a resources path without extension; reads "<path>.ogg" (Ogg Vorbis). Clips are cached by
    // path for the whole process, so every scene that plays a sound shares its decoded samples. Empty
    // when the file is missing or unusable, after a message on stderr naming it, once; empty and not
    // cached, with no message, while the file is still arriving (TextResources::StillArriving).
    static AudioClipPtr Load(std::string_view path);
    // Whether the file of `path` (as Load takes it) is still arriving, so that Load gives nothing yet.
    static bool StillArriving(std::string_view path);
    // Forgets the cached clips (clips in use stay alive with their users).
    static void ClearCache();
};

// Forgets the cached clips. One step of the game's ResetProcessState(), between runs.
void ResetAudioState();

}  // namespace rb
