#pragma once
// Registers every scene and object template of the game with the engine's registries.
// Call once at start-up, before the first scene loads.

void RegisterScenes();
