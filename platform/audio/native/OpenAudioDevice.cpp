/*
 * Connects the mixer to the default output through SDL. SDL asks for samples through Callback,
 * which renders straight into SDL's buffer, while Update decodes ahead on the main loop. If SDL
 * cannot be loaded or the device does not open, the caller gets a BufferAudioDevice instead.
 */
#include <cstdio>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/sdl/Sdl.h"

namespace rb {

namespace {

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice(const SdlLibrary& sdl, AudioMixer& mixer) : sdl_(sdl), mixer_(mixer) {}
    ~SdlAudioDevice() override {
        // Closing the device ends the callbacks, which use `this` and the mixer, before either can
        // go away. Both steps are conditional because Open may have failed at its first or second
        // stage.
        if (device_ != 0) sdl_.CloseAudioDevice(device_);
        if (initialised_) sdl_.QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Opens the default output and starts pulling; false (with SDL's reason in `error`) when it fails.
    bool Open(std::string& error) {
        initialised_ = sdl_.InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!initialised_) {
            error = sdl_.GetError();
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = mixer_.sampleRate();
        wanted.format = AUDIO_F32SYS;
        wanted.channels = AudioMixer::kChannels;
        wanted.samples = 1024;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        // No changes allowed: SDL converts our rate and format to whatever the hardware takes.
        SDL_AudioSpec obtained{};
        device_ = sdl_.OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = sdl_.GetError();
            return false;
        }
        // SDL opens a device paused, so no callback comes until this call.
        sdl_.PauseAudioDevice(device_, 0);
        return true;
    }

    // The callback only mixes what this decodes ahead of it.
    void Update(float) override { mixer_.DecodeAhead(); }
    void SetPaused(bool paused) override {
        if (device_ != 0) sdl_.PauseAudioDevice(device_, paused ? 1 : 0);
    }

  private:
    static void Callback(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // `length` is in bytes: with two channels, 8192 bytes are 1024 frames.
        const auto frames = static_cast<std::size_t>(length) / (sizeof(float) * AudioMixer::kChannels);
        self->mixer_.Render(reinterpret_cast<float*>(stream), frames);
    }

    const SdlLibrary& sdl_;
    AudioMixer& mixer_;
    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer) {
    std::string error;
    if (const SdlLibrary* sdl = Sdl(&error)) {
        auto device = std::make_unique<SdlAudioDevice>(*sdl, mixer);
        // On failure the half-opened device is destroyed at the end of this block, while `error`
        // keeps the reason for the message below.
        if (device->Open(error)) return device;
    }
    // Told once per process, however many devices are asked for.
    static bool told = false;
    if (!told) {
        std::fprintf(stderr, "audio: no output device (%s); playing silently\n", error.c_str());
        told = true;
    }
    return std::make_unique<BufferAudioDevice>(mixer, 0);
}

}  // namespace rb
