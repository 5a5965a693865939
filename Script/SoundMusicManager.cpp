/*
 * Loops music through a handle to the newest copy, which is the only one StopMusic can reach; call
 * it before PlayMusic to silence the current track.
 */
#include "Script/SoundMusicManager.h"

#include <utility>

rb::Handle<SoundMusicManager> SoundMusicManager::instance;

void SoundMusicManager::Awake() {
    if (!instance) instance = rb::Handle<SoundMusicManager>(this);
}

void SoundMusicManager::PlayMusic(rb::AudioClipPtr clip, const rb::Transform&, float volume) {
    audiosource = rb::PlayLoop(soundMusicObject, transform().position(), std::move(clip), volume);
}

void SoundMusicManager::StopMusic() {
    if (audiosource) audiosource->Stop();
}
