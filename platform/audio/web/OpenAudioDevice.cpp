#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioDevice.h"

// The browser's output: the frame loop renders the mixer a little ahead of what Web Audio is playing,
// and audio.js queues each block at the time the previous one ends.
extern "C" {
int rotorbit_audio_open(int sampleRate);
double rotorbit_audio_lead();
void rotorbit_audio_queue(const float* samples, int frames, int sampleRate);
void rotorbit_audio_set_paused(int paused);
void rotorbit_audio_close();
}

namespace rb {

namespace {

constexpr std::size_t kBlockFrames = 1024;
// What is queued ahead of the speaker: enough to cover the longest stall of the frames seen so far (a
// busy phone's stall for a quarter of a second), never less than kMinLeadSeconds, and never more than
// kMaxLeadSeconds, which keeps a sound in step with what it stands for. A longer stall than that (the
// page in the background) is a pause, not one to cover.
constexpr double kMinLeadSeconds = 0.25;
constexpr double kMaxLeadSeconds = 0.5;

class WebAudioDevice final : public AudioDevice {
  public:
    explicit WebAudioDevice(AudioMixer& mixer)
        : mixer_(mixer), silent_(mixer, 0), block_(kBlockFrames * AudioMixer::kChannels) {}
    ~WebAudioDevice() override { rotorbit_audio_close(); }

    void Update(float unscaledDeltaTime) override {
        const double now = emscripten_get_now() / 1000.0;
        const double stall = lastUpdate_ > 0 ? now - lastUpdate_ : 0;
        lastUpdate_ = now;
        if (paused_) return;
        const double blockSeconds = static_cast<double>(kBlockFrames) / mixer_.sampleRate();
        if (stall <= kMaxLeadSeconds)
            leadSeconds_ = std::clamp(stall + blockSeconds, leadSeconds_, kMaxLeadSeconds);
        double lead = rotorbit_audio_lead();
        if (lead < 0) {
            // Not heard yet (no gesture so far): the voices advance as they would on a silent device.
            silent_.Update(unscaledDeltaTime);
            return;
        }
        mixer_.DecodeAhead(static_cast<std::size_t>(leadSeconds_ * mixer_.sampleRate()) + kBlockFrames);
        for (; lead < leadSeconds_; lead += blockSeconds) {
            mixer_.Render(block_.data(), kBlockFrames);
            rotorbit_audio_queue(block_.data(), static_cast<int>(kBlockFrames), mixer_.sampleRate());
        }
    }

    void SetPaused(bool paused) override {
        paused_ = paused;
        rotorbit_audio_set_paused(paused ? 1 : 0);
    }

  private:
    AudioMixer& mixer_;
    BufferAudioDevice silent_;  // keeps nothing: advances the voices while nothing is heard
    std::vector<float> block_;
    bool paused_ = false;
    double lastUpdate_ = 0;  // seconds, by the page's clock
    double leadSeconds_ = kMinLeadSeconds;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer) {
    if (rotorbit_audio_open(mixer.sampleRate())) return std::make_unique<WebAudioDevice>(mixer);
    emscripten_log(EM_LOG_WARN, "audio: this browser has no Web Audio; playing silently");
    return std::make_unique<BufferAudioDevice>(mixer, 0);
}

}  // namespace rb
