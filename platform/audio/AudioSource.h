#pragma once

// AudioSource: a component that plays one clip through the main mixer, in one of its groups.
//
//   auto& source = object.Add<rb::AudioSource>({.output = rb::AudioGroup::Effects});
//   source.SetClip(rb::AudioClips::Load("sounds/crash"));
//   source.Play();
//
// The sound is not placed in space: every source is heard the same wherever its object stands.
// Destroying the source (or its object) stops its sound.

#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/math/Math.h"

namespace rb {

class AudioSource : public Component {
  public:
    struct Desc {
        AudioClipPtr clip = nullptr;
        float volume = 1.0f;
        bool loop = false;
        AudioGroup output = AudioGroup::Master;
    };

    AudioSource() = default;
    explicit AudioSource(const Desc& desc);

    const AudioClipPtr& clip() const { return clip_; }
    // A new clip stops the source.
    void SetClip(AudioClipPtr clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    AudioGroup output() const { return output_; }

    // From the start of the clip; nothing without a clip.
    void Play();
    // Pause keeps the play position; UnPause continues from it.
    void Pause();
    void UnPause();
    // Stops and rewinds.
    void Stop();
    // Playing, not paused, and (for a one-shot) not past the end of its clip.
    bool isPlaying() const;
    // Play position in seconds.
    float time() const;

    void OnDestroy() override;

  private:
    AudioVoice& Voice();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    AudioGroup output_ = AudioGroup::Master;
    // Made on first use, so template builders and silent sources take no voice from the mixer.
    std::optional<AudioVoice> voice_;
};

// Plays `clip` once at `volume` on a new copy of `source` (a new root object at `position`, with no
// rotation), which goes after the clip's length in game time, so overlapping sounds never cut each other
// off. Nothing plays, after a message on stderr, when the template is empty or carries no AudioSource.
void PlayOneShot(const Template& source, Vector3 position, AudioClipPtr clip, float volume);
// Starts `clip` looping at `volume` on a new copy of `source`; empty when the copy cannot be made.
Handle<AudioSource> PlayLoop(const Template& source, Vector3 position, AudioClipPtr clip, float volume);

}  // namespace rb
