#include "scenes/SoundTemplates.h"

#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "Script/SoundMixerManager.h"
#include "Script/SoundMusicManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

void RegisterSoundTemplates() {
    rb::Resources::RegisterTemplate(kSoundFxTemplate, [](rb::GameObject& root) {
        root.Add<rb::AudioSource>({.output = rb::AudioGroup::Effects});
    });
    rb::Resources::RegisterTemplate(kSoundEngineTemplate, [](rb::GameObject& root) {
        root.Add<rb::AudioSource>({.output = rb::AudioGroup::Engine});
    });
    rb::Resources::RegisterTemplate(kSoundMusicTemplate, [](rb::GameObject& root) {
        root.Add<rb::AudioSource>({.output = rb::AudioGroup::Music});
    });
}

void AddSoundPlayers(rb::Scene& scene) {
    scene.CreateRoot({.name = "SoundFxManager"})
        .Add<SoundFxManager>({.soundFxObject = rb::Resources::LoadTemplate(kSoundFxTemplate)});
    scene.CreateRoot({.name = "SoundEngineManager"})
        .Add<SoundEngineManager>({.soundEngineObject = rb::Resources::LoadTemplate(kSoundEngineTemplate)});
    scene.CreateRoot({.name = "SoundMusicManager"})
        .Add<SoundMusicManager>({.soundMusicObject = rb::Resources::LoadTemplate(kSoundMusicTemplate)});
    scene.CreateRoot({.name = "SoundMixerManager"}).Add<SoundMixerManager>();
}
