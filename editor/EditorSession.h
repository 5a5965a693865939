#pragma once

// The level being edited, kept while the program runs so that the editor finds it as it was after the level
// has been played.
//
//   rb::EditorSession().Add(Bersaglio::Nome::Mov_Cloud, 90);

#include "editor/EditLevel.h"

namespace rb {

LevelEditor& EditorSession();
// A fresh level and no history, as at start.
void ResetEditorSession();

}  // namespace rb
