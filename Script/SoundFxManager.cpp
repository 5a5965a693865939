#include "Script/SoundFxManager.h"

#include <utility>

#include "platform/core/GameObject.h"

rb::Handle<SoundFxManager> SoundFxManager::instance;

void SoundFxManager::Awake() {
    if (!instance) instance = rb::Handle<SoundFxManager>(this);
}

void SoundFxManager::PlayFx(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::PlayOneShot(soundFxObject, transform().position(), std::move(clip), volume);
}

void SoundFxManager::PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform&) {
    audiosourceHelicopterEngine = rb::PlayLoop(soundFxObject, transform().position(), std::move(clip), 0.0f);
}

void SoundFxManager::PlayFxHelicopterEngineVolume(float volume) {
    const float v = volume < 0.03f ? 0.0f : volume;
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->SetVolume(v * helicopterEngineMaxVolume);
}

void SoundFxManager::PlayFxHelicopterEnginePause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->Pause();
}

void SoundFxManager::PlayFxHelicopterEngineUnPause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->UnPause();
}
