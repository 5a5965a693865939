/*
 * Lets the first effects player to awake register itself as the shared one.
 */
#include "Script/SoundFxManager.h"

rb::Handle<SoundFxManager> SoundFxManager::instance;

void SoundFxManager::Awake() {
    if (!instance) instance = rb::Handle<SoundFxManager>(this);
}
