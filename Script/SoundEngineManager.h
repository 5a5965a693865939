#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

// The engine player: runs the helicopter's engine loop on a copy of `soundEngineObject`, with a loudness
// that follows the helicopter's raise, and pauses it while a popup is open. It plays one-shot sounds as
// the effects player does. The first player of a scene takes `instance`; a later one leaves it alone while
// it lives.
class SoundEngineManager : public rb::Component {
  public:
    struct Desc {
        rb::Template soundEngineObject;  // an object whose root carries an AudioSource
    };

    static rb::Handle<SoundEngineManager> instance;

    rb::Template soundEngineObject;
    rb::Handle<rb::AudioSource> audiosourceHelicopterEngine;
    const float helicopterEngineMaxVolume = 0.2f;

    SoundEngineManager() = default;
    explicit SoundEngineManager(const Desc& desc) : soundEngineObject(desc.soundEngineObject) {}

    // Plays `clip` once at `volume`; its copy goes after the clip's length in game time. Every copy is
    // placed at this player's position: `spawnTransform` is not used.
    void PlayFx(rb::AudioClipPtr clip, const rb::Transform& spawnTransform, float volume);
    // Starts `clip` looping, silent until PlayFxHelicopterEngineVolume.
    void PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform& spawnTransform);
    // `volume` is the helicopter's raise fraction, 0 to 1; below 0.03 the loop is silent, above it the
    // loop plays at volume x 0.2.
    void PlayFxHelicopterEngineVolume(float volume);
    // Pause keeps the loop's position; UnPause continues from it.
    void PlayFxHelicopterEnginePause();
    void PlayFxHelicopterEngineUnPause();

    void Awake() override;
};
