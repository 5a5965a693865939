#include "Script/SoundFxManager.h"

#include <utility>

#include "platform/core/GameObject.h"

rb::Handle<SoundFxManager> SoundFxManager::instance;

void SoundFxManager::Awake() {
    if (!instance) instance = rb::Handle<SoundFxManager>(this);
}

void SoundFxManager::PlayFx(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::AudioSource* source = rb::InstantiateAudioSource(soundFxObject, transform().position());
    if (!source) return;
    const float length = clip ? clip->length() : 0.0f;
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->Play();
    rb::Destroy(source->gameObject(), length);
}

void SoundFxManager::PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform&) {
    rb::AudioSource* source = rb::InstantiateAudioSource(soundFxObject, transform().position());
    if (!source) return;
    audiosourceHelicopterEngine = rb::Handle<rb::AudioSource>(source);
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->SetVolume(0.0f);
    source->Play();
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
