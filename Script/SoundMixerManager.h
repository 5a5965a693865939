#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

// Fronts the audio mixer's four exposed volumes for the audio panel: restores them from the saved volumes
// on its first frame, and saves them on request. Values pass through unchanged, in the mixer's own unit
// (linear gain, 0 to 1); a volume the mixer does not expose reads as 0.
class SoundMixerManager : public rb::Component {
  public:
    struct Desc {
        rb::AudioMixer* audioMixer = &rb::AudioMixer::Main();
    };

    rb::AudioMixer* audioMixer = &rb::AudioMixer::Main();

    SoundMixerManager() = default;
    explicit SoundMixerManager(const Desc& desc) : audioMixer(desc.audioMixer) {}

    void SetMasterVolume(float volume);
    void SetMusicVolume(float volume);
    void SetHeliEngineVolume(float volume);
    void SetFxVolume(float volume);
    float GetMasterVolume() const;
    float GetMusicVolume() const;
    float GetEngineVolume() const;
    float GetFxVolume() const;

    // Sets the four volumes from SaveData (1.0 for those never saved).
    void InitVolume();
    // Stores the four volumes through SaveData, which writes them out at once.
    void Save();

    void Start() override;

  private:
    void Set(const char* parameter, float volume);
    float Get(const char* parameter) const;
};
