#include "Script/SoundMusicManager.h"

#include <utility>

rb::Handle<SoundMusicManager> SoundMusicManager::instance;

void SoundMusicManager::Awake() {
    if (!instance) instance = rb::Handle<SoundMusicManager>(this);
}

void SoundMusicManager::PlayMusic(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    rb::AudioSource* source = rb::InstantiateAudioSource(soundMusicObject, transform().position());
    if (!source) return;
    audiosource = rb::Handle<rb::AudioSource>(source);
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->SetLoop(true);
    source->Play();
}

void SoundMusicManager::StopMusic() {
    if (audiosource) audiosource->Stop();
}
