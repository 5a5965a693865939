#include "scenes/Scenes.h"

#include "scenes/Helicopter.h"
#include "scenes/SoundTemplates.h"

void RegisterScenes() {
    RegisterSoundTemplates();
    RegisterHelicopterTemplate();
}
