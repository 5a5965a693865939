/*
 * Keeps a clip, volume, loop flag and group for a component and mirrors them into a mixer voice,
 * which is made when a clip is first played. The setters store their value and pass it on if the
 * voice exists; a voice made later takes over the stored values at once. The free functions copy a
 * template object, set up the AudioSource found on it and start it.
 */
#include "platform/audio/AudioSource.h"

#include <cstdio>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace rb {

AudioSource::AudioSource(const Desc& desc)
    : clip_(desc.clip), volume_(desc.volume), loop_(desc.loop), output_(desc.output) {}

AudioVoice& AudioSource::Voice() {
    if (!voice_) {
        voice_ = AudioMixer::Main().CreateVoice();
        voice_->SetClip(clip_);
        voice_->SetVolume(volume_);
        voice_->SetLoop(loop_);
        voice_->SetGroup(output_);
    }
    return *voice_;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    if (voice_) voice_->SetClip(clip_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (voice_) voice_->SetVolume(volume);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_) voice_->SetLoop(loop);
}

void AudioSource::Play() {
    if (clip_) Voice().Play();
}

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
}

void AudioSource::UnPause() {
    if (voice_) voice_->Resume();
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
}

bool AudioSource::isPlaying() const {
    return voice_ && voice_->isPlaying();
}

float AudioSource::time() const {
    return voice_ ? voice_->time() : 0.0f;
}

void AudioSource::OnDestroy() {
    // Destroying the voice removes it from the mixer, which ends the sound.
    voice_.reset();
}

namespace {

// The first AudioSource of a new copy of `source`; a copy without one is destroyed again.
AudioSource* InstantiateAudioSource(const Template& source, Vector3 position) {
    GameObject* copy = SceneManager::activeScene().Instantiate(source, position, Quaternion{1, 0, 0, 0});
    if (!copy) return nullptr;
    if (auto* audio = copy->GetComponentInChildren<AudioSource>(true)) return audio;
    std::fprintf(stderr, "%s: the template has no AudioSource\n", source.path().c_str());
    Destroy(*copy);
    return nullptr;
}

}  // namespace

void PlayOneShot(const Template& source, Vector3 position, AudioClipPtr clip, float volume) {
    AudioSource* audio = InstantiateAudioSource(source, position);
    if (!audio) return;
    // Read before the move below empties `clip`. A null clip gives 0: Play then does nothing and
    // the copy is destroyed without delay.
    const float length = clip ? clip->length() : 0.0f;
    audio->SetClip(std::move(clip));
    audio->SetVolume(volume);
    audio->Play();
    Destroy(audio->gameObject(), length);
}

Handle<AudioSource> PlayLoop(const Template& source, Vector3 position, AudioClipPtr clip, float volume) {
    AudioSource* audio = InstantiateAudioSource(source, position);
    if (!audio) return {};
    audio->SetClip(std::move(clip));
    // Set before Play, because a streamed clip's stream is built with the loop flag the voice has
    // at that moment.
    audio->SetLoop(true);
    audio->SetVolume(volume);
    audio->Play();
    return Handle<AudioSource>(audio);
}

}  // namespace rb
