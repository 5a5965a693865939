#pragma once
// What lives as long as the process rather than a scene, put back as at start-up between runs that
// share a process: the scene and template registries, the main-thread queue, the in-memory resources,
// the preference store, the services, the language override and the audio clip cache (each layer's own
// Reset...State), then the game's static events, Parameters, the saved-progress totals and the sound
// players' instances. Called with no engine alive; the scenes are registered again afterwards.

// The game's own: every static event emptied, Parameters at their start values, SaveData's totals at
// zero and no sound player instance.
void ResetGameState();

// Every layer's reset below the game, platform first, then ResetGameState(). The scenes' layer adds
// its own in ResetProcessState().
void ResetEngineAndGameState();
