#pragma once
// The sound players' object templates and the game's sound clips.
//
//   RegisterSoundTemplates();            // once, with the other templates
//   AddSoundPlayers(scene);              // in a scene builder: the roots that play the scene's sounds
//   move.engineSoundClip = rb::AudioClips::Load(sounds::engine);

#include "platform/core/Scene.h"

// Each template is one object with an AudioSource that outputs to the mixer group of its name.
inline constexpr const char* kSoundFxTemplate = "Prefabs/Audio/SoundFx";
inline constexpr const char* kSoundEngineTemplate = "Prefabs/Audio/SoundEngine";
inline constexpr const char* kSoundMusicTemplate = "Prefabs/Audio/SoundMusic";

void RegisterSoundTemplates();

// Adds the roots "SoundFxManager", "SoundEngineManager", "SoundMusicManager" and "SoundMixerManager",
// each carrying the component of its name, the players set to copy the templates above.
void AddSoundPlayers(rb::Scene& scene);

// Resources paths of the clips in resources/sounds.
namespace sounds {
inline constexpr const char* engine = "sounds/engine";          // seamless rotor loop
inline constexpr const char* collision = "sounds/collision";    // a knock
inline constexpr const char* cloud = "sounds/cloud";            // a soft whoosh
inline constexpr const char* crash = "sounds/crash";            // the helicopter destroyed
inline constexpr const char* pointsUp = "sounds/pointsup";      // points gained, bonus collected
inline constexpr const char* pointsDown = "sounds/pointsdown";  // points lost
inline constexpr const char* landing = "sounds/landing";        // level completed
inline constexpr const char* star = "sounds/star";              // a star of the landing's popup
inline constexpr const char* music = "sounds/music";            // seamless 32 s loop
// What a level plays besides its music, which it can start without.
inline constexpr const char* level[] = {engine, collision, cloud, crash, pointsUp, pointsDown, landing, star};
}  // namespace sounds
