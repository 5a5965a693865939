#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

// The effects player: plays one-shot sounds, each on its own copy of `soundFxObject`, so overlapping
// effects never cut each other off. It can also run an engine loop, at a quarter of the engine player's
// loudness. The first player of a scene takes `instance`; a later one leaves it alone while it lives.
class SoundFxManager : public rb::Component {
  public:
    struct Desc {
        rb::Template soundFxObject;  // an object whose root carries an AudioSource
    };

    static rb::Handle<SoundFxManager> instance;

    rb::Template soundFxObject;
    rb::Handle<rb::AudioSource> audiosourceHelicopterEngine;
    const float helicopterEngineMaxVolume = 0.05f;

    SoundFxManager() = default;
    explicit SoundFxManager(const Desc& desc) : soundFxObject(desc.soundFxObject) {}

    // Plays `clip` once at `volume`; its copy goes after the clip's length in game time. Every copy is
    // placed at this player's position: `spawnTransform` is not used.
    void PlayFx(rb::AudioClipPtr clip, const rb::Transform& spawnTransform, float volume);
    // Starts `clip` looping, silent until PlayFxHelicopterEngineVolume.
    void PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform& spawnTransform);
    // `volume` is the helicopter's raise fraction, 0 to 1; below 0.03 the loop is silent.
    void PlayFxHelicopterEngineVolume(float volume);
    void PlayFxHelicopterEnginePause();
    void PlayFxHelicopterEngineUnPause();

    void Awake() override;
};
