#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

// The music player: loops the level's music on a copy of `soundMusicObject`. The first player of a scene
// takes `instance`; a later one leaves it alone while it lives.
class SoundMusicManager : public rb::Component {
  public:
    struct Desc {
        rb::Template soundMusicObject;  // an object whose root carries an AudioSource
    };

    static rb::Handle<SoundMusicManager> instance;

    rb::Template soundMusicObject;
    // The newest music copy; an earlier one plays on until the scene ends.
    rb::Handle<rb::AudioSource> audiosource;

    SoundMusicManager() = default;
    explicit SoundMusicManager(const Desc& desc) : soundMusicObject(desc.soundMusicObject) {}

    // Loops `clip` at `volume`, placed at this player's position: `spawnTransform` is not used.
    void PlayMusic(rb::AudioClipPtr clip, const rb::Transform& spawnTransform, float volume);
    void StopMusic();

    void Awake() override;
};
