/*
 * Awake fills the shared handle only while it holds no player.
 */
#include "Script/SoundEngineManager.h"

rb::Handle<SoundEngineManager> SoundEngineManager::instance;

void SoundEngineManager::Awake() {
    if (!instance) instance = rb::Handle<SoundEngineManager>(this);
}
