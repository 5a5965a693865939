/*
 * Carries the four volumes between the audio mixer and SaveData. Start loads the saved values into
 * the mixer; after that the mixer holds the current ones, as no copy is kept here, and Save reads
 * them back from it.
 */
#include "Script/SoundMixerManager.h"

#include "Script/SaveData.h"

void SoundMixerManager::Start() {
    InitVolume();
}

// The name must match the mixer's parameter exactly, and the getter and Save have to use the same
// one. Without a mixer the call does nothing.
void SoundMixerManager::Set(const char* parameter, float volume) {
    if (audioMixer) audioMixer->SetFloat(parameter, volume);
}

float SoundMixerManager::Get(const char* parameter) const {
    float value = 0.0f;
    if (!audioMixer || !audioMixer->GetFloat(parameter, value)) return 0.0f;
    return value;
}

void SoundMixerManager::SetMasterVolume(float volume) {
    Set("masterVolume", volume);
}
void SoundMixerManager::SetMusicVolume(float volume) {
    Set("musicVolume", volume);
}
void SoundMixerManager::SetHeliEngineVolume(float volume) {
    Set("engineVolume", volume);
}
void SoundMixerManager::SetFxVolume(float volume) {
    Set("fxVolume", volume);
}
float SoundMixerManager::GetMasterVolume() const {
    return Get("masterVolume");
}
float SoundMixerManager::GetMusicVolume() const {
    return Get("musicVolume");
}
float SoundMixerManager::GetEngineVolume() const {
    return Get("engineVolume");
}
float SoundMixerManager::GetFxVolume() const {
    return Get("fxVolume");
}

void SoundMixerManager::InitVolume() {
    SetMasterVolume(SaveData::GetMasterVolume());
    SetFxVolume(SaveData::GetFxsVolume());
    SetMusicVolume(SaveData::GetMusicVolume());
    SetHeliEngineVolume(SaveData::GetHeliVolume());
}

void SoundMixerManager::Save() {
    const float master = Get("masterVolume");
    const float fx = Get("fxVolume");
    const float music = Get("musicVolume");
    const float engine = Get("engineVolume");
    // SetVolume takes music before effects, unlike the order of the reads above. The engine volume
    // is what SaveData calls the helicopter volume.
    SaveData::SetVolume(master, music, fx, engine);
}
