/*
 * Registers the templates before the scenes, because the game scene copies those of the sounds,
 * helicopter, targets and popup; call it before loading a scene by name.
 */
#include "scenes/Scenes.h"

#include "scenes/EditorScene.h"
#include "scenes/EntryScene.h"
#include "scenes/GameScene.h"
#include "scenes/GuideScene.h"
#include "scenes/Helicopter.h"
#include "scenes/PopupTemplate.h"
#include "scenes/SoundTemplates.h"
#include "scenes/TargetTemplates.h"

void RegisterScenes() {
    RegisterSoundTemplates();
    RegisterHelicopterTemplate();
    RegisterTargetTemplates();
    RegisterPopupTemplate();
    RegisterGameScene();
    RegisterEntryScene();
    RegisterGuideScene();
    RegisterEditorScene();
}
