/*
 * Resets the engine and game state first, then the editing session.
 */
#include "scenes/ProcessState.h"

#include "Script/ProcessState.h"
#include "editor/EditorSession.h"

void ResetProcessState() {
    ResetEngineAndGameState();
    rb::ResetEditorSession();
}
