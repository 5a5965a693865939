#include "scenes/Scenes.h"

#include "scenes/SoundTemplates.h"

void RegisterScenes() { RegisterSoundTemplates(); }
