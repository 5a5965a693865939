#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

// What the effects and engine players share: one-shot sounds and a helicopter engine loop, each on its
// own copy of the player's audio source template. Every copy is placed at the player's position:
// `spawnTransform` is not used.
class SoundPlayer : public rb::Component {
  public:
    rb::Handle<rb::AudioSource> audiosourceHelicopterEngine;
    const float helicopterEngineMaxVolume;

    // Plays `clip` once at `volume`; its copy goes after the clip's length in game time.
    void PlayFx(rb::AudioClipPtr clip, const rb::Transform& spawnTransform, float volume);
    // Starts `clip` looping, silent until PlayFxHelicopterEngineVolume.
    void PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform& spawnTransform);
    // `volume` is the helicopter's raise fraction, 0 to 1; below 0.03 the loop is silent, above it the
    // loop plays at volume x helicopterEngineMaxVolume.
    void PlayFxHelicopterEngineVolume(float volume);
    // Pause keeps the loop's position; UnPause continues from it.
    void PlayFxHelicopterEnginePause();
    void PlayFxHelicopterEngineUnPause();

  protected:
    explicit SoundPlayer(float engineMaxVolume) : helicopterEngineMaxVolume(engineMaxVolume) {}
    virtual const rb::Template& source() const = 0;
};
