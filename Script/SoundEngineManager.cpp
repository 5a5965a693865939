#include "Script/SoundEngineManager.h"

#include <utility>

#include "platform/core/GameObject.h"

rb::Handle<SoundEngineManager> SoundEngineManager::instance;

void SoundEngineManager::Awake() {
    if (!instance) instance = rb::Handle<SoundEngineManager>(this);
}

void SoundEngineManager::PlayFx(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::PlayOneShot(soundEngineObject, transform().position(), std::move(clip), volume);
}

void SoundEngineManager::PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform&) {
    audiosourceHelicopterEngine = rb::PlayLoop(soundEngineObject, transform().position(), std::move(clip), 0.0f);
}

void SoundEngineManager::PlayFxHelicopterEngineVolume(float volume) {
    const float v = volume < 0.03f ? 0.0f : volume;
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->SetVolume(v * helicopterEngineMaxVolume);
}

void SoundEngineManager::PlayFxHelicopterEnginePause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->Pause();
}

void SoundEngineManager::PlayFxHelicopterEngineUnPause() {
    if (audiosourceHelicopterEngine) audiosourceHelicopterEngine->UnPause();
}
