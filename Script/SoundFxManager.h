#pragma once

#include "Script/SoundPlayer.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"

// The effects player: plays one-shot sounds, each on its own copy of `soundFxObject`, so overlapping
// effects never cut each other off. It can also run an engine loop, at a quarter of the engine player's
// loudness. The first player of a scene takes `instance`; a later one leaves it alone while it lives.
class SoundFxManager : public SoundPlayer {
  public:
    struct Desc {
        rb::Template soundFxObject;  // an object whose root carries an AudioSource
    };

    static rb::Handle<SoundFxManager> instance;

    rb::Template soundFxObject;

    SoundFxManager() : SoundPlayer(0.05f) {}
    explicit SoundFxManager(const Desc& desc) : SoundPlayer(0.05f), soundFxObject(desc.soundFxObject) {}

    void Awake() override;

  protected:
    const rb::Template& source() const override { return soundFxObject; }
};
