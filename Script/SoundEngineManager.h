#pragma once

#include "Script/SoundPlayer.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"

// The engine player: runs the helicopter's engine loop on a copy of `soundEngineObject`, with a loudness
// that follows the helicopter's raise, and pauses it while a popup is open. It plays one-shot sounds as
// the effects player does. The first player of a scene takes `instance`; a later one leaves it alone while
// it lives.
class SoundEngineManager : public SoundPlayer {
  public:
    struct Desc {
        rb::Template soundEngineObject;  // an object whose root carries an AudioSource
    };

    static rb::Handle<SoundEngineManager> instance;

    rb::Template soundEngineObject;

    SoundEngineManager() : SoundPlayer(0.2f) {}
    explicit SoundEngineManager(const Desc& desc)
        : SoundPlayer(0.2f), soundEngineObject(desc.soundEngineObject) {}

    void Awake() override;

  protected:
    const rb::Template& source() const override { return soundEngineObject; }
};
