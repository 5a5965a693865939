/*
 * Registers an object template for effects, engine and music sounds, its AudioSource routed to the
 * matching mixer group, then adds to a scene the root objects whose managers play through copies
 * of them. RegisterSoundTemplates has to run before AddSoundPlayers, which looks the templates up
 * by the same paths while it builds the roots.
 */
#include "scenes/SoundTemplates.h"

#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "Script/SoundMixerManager.h"
#include "Script/SoundMusicManager.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

void RegisterSoundTemplates() {
    struct SourceTemplate {
        const char* path;
        rb::AudioGroup output;
    };
    const SourceTemplate templates[] = {
        {kSoundFxTemplate, rb::AudioGroup::Effects},
        {kSoundEngineTemplate, rb::AudioGroup::Engine},
        {kSoundMusicTemplate, rb::AudioGroup::Music},
    };
    for (const SourceTemplate& source : templates) {
        // The lambda copies the group rather than keeping `source`, which refers into a local
        // array that is gone once this function returns.
        rb::Resources::RegisterTemplate(source.path, [output = source.output](rb::GameObject& root) {
            root.Add<rb::AudioSource>({.output = output});
        });
    }
}

void AddSoundPlayers(rb::Scene& scene) {
    scene.CreateRoot({.name = "SoundFxManager"})
        .Add<SoundFxManager>({.soundFxObject = rb::Resources::LoadTemplate(kSoundFxTemplate)});
    scene.CreateRoot({.name = "SoundEngineManager"})
        .Add<SoundEngineManager>({.soundEngineObject = rb::Resources::LoadTemplate(kSoundEngineTemplate)});
    scene.CreateRoot({.name = "SoundMusicManager"})
        .Add<SoundMusicManager>({.soundMusicObject = rb::Resources::LoadTemplate(kSoundMusicTemplate)});
    scene.CreateRoot({.name = widgets::kSoundMixerManager}).Add<SoundMixerManager>();
}
