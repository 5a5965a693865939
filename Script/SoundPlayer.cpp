/*
 * Plays one-shots without keeping them, but holds a handle to the engine loop. Volume, pause and
 * unpause act through that handle and do nothing before PlayFxHelicopterEngine has set it.
 */
#include "Script/SoundPlayer.h"

#include <utility>

#include "platform/core/GameObject.h"

void SoundPlayer::PlayFx(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::PlayOneShot(source(), transform().position(), std::move(clip), volume);
}

void SoundPlayer::PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform&) {
    audiosourceHelicopterEngine = rb::PlayLoop(source(), transform().position(), std::move(clip), 0.0f);
}

void SoundPlayer::PlayFxHelicopterEngineVolume(float volume) {
    // Exactly 0.03 is still audible. With a maximum of 0.2, a raise of 0.5 plays at 0.1 and 0.02
    // gives 0.
    const float v = volume < 0.03f ? 0.0f : volume;
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->SetVolume(v * helicopterEngineMaxVolume);
}

void SoundPlayer::PlayFxHelicopterEnginePause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->Pause();
}

void SoundPlayer::PlayFxHelicopterEngineUnPause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->UnPause();
}
