#include "Script/SoundEngineManager.h"

#include <utility>

#include "platform/core/GameObject.h"

rb::Handle<SoundEngineManager> SoundEngineManager::instance;

void SoundEngineManager::Awake() {
    if (!instance) instance = rb::Handle<SoundEngineManager>(this);
}

void SoundEngineManager::PlayFx(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::AudioSource* source = rb::InstantiateAudioSource(soundEngineObject, transform().position());
    if (!source) return;
    const float length = clip ? clip->length() : 0.0f;
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->Play();
    rb::Destroy(source->gameObject(), length);
}

void SoundEngineManager::PlayFxHelicopterEngine(rb::AudioClipPtr clip, const rb::Transform&) {
    rb::AudioSource* source = rb::InstantiateAudioSource(soundEngineObject, transform().position());
    if (!source) return;
    audiosourceHelicopterEngine = rb::Handle<rb::AudioSource>(source);
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->SetVolume(0.0f);
    source->Play();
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
