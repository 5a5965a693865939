#pragma once

// Where the mixer's output goes.
//
//   auto device = rb::OpenAudioDevice(rb::AudioMixer::Main());   // SDL's default output, or silence
//   ... every frame: device->Update(unscaledDeltaTime);
//
//   rb::BufferAudioDevice capture(rb::AudioMixer::Main());       // headless runs and tests
//   capture.Update(0.02f);                                        // renders 0.02 s into samples()
//
// A device pulls from the mixer in its own audio callback (SDL), or renders in Update from the frame
// loop (buffer devices, the browser), so voices advance in step with the audio produced either way. Update
// also decodes the playing clips ahead of the mixer (AudioMixer::DecodeAhead), on the frame loop, so the
// audio callback never decodes; a device that keeps nothing decodes nothing.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace rb {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Called once a frame with the real time elapsed; a device that renders in its own callback ignores it.
    virtual void Update(float unscaledDeltaTime) = 0;
    // Silences the output and starts it again (the app went to the background and came back); the
    // voices wait meanwhile. Devices that only render on Update ignore it.
    virtual void SetPaused(bool /*paused*/) {}
};

// Renders on Update and keeps the most recent output, up to `keepFrames` interleaved stereo frames
// (0 keeps nothing: a silent device that only advances the voices).
class BufferAudioDevice final : public AudioDevice {
  public:
    explicit BufferAudioDevice(AudioMixer& mixer, std::size_t keepFrames = 10 * 48000);

    // Renders the frames that `unscaledDeltaTime` seconds hold at the mixer's rate; fractions of a frame
    // carry over to the next call.
    void Update(float unscaledDeltaTime) override;
    // Renders exactly `frames` frames, decoding ahead as it goes.
    void Render(std::size_t frames);

    // Interleaved stereo samples rendered since the last Clear, oldest first.
    const std::vector<float>& samples() const { return samples_; }
    // The largest absolute sample in samples().
    float Peak() const;
    void Clear() { samples_.clear(); }

  private:
    AudioMixer& mixer_;
    std::size_t keepFrames_;
    double carry_ = 0.0;
    std::vector<float> scratch_;
    std::vector<float> samples_;
};

// Opens SDL's default audio output once and pulls the mixer from SDL's audio callback. When no output can
// be opened, says so once on stderr and returns a silent device instead: missing audio is never an error.
// The device must be destroyed before `mixer`.
std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer);

}  // namespace rb
