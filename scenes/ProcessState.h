#pragma once

// Everything that lives as long as the process rather than a scene, put back as at start-up between
// runs that share a process: every layer's state below (ResetEngineAndGameState) and the level being
// edited. Called with no engine alive; the scenes are registered again afterwards.
void ResetProcessState();
