#pragma once

// The level being edited, kept while the program runs so that the editor finds it as it was after the level
// has been played, with the name it is saved under.
//
//   rb::EditorSession().Add(Bersaglio::Nome::Mov_Cloud, 90);
//   rb::OpenSharedCode(codeFromTheLink);     // before the editor opens
//   rb::EditorArrival arrival = rb::TakeArrival();   // what the editor shows first

#include <string>
#include <string_view>

#include "editor/EditLevel.h"

namespace rb {

LevelEditor& EditorSession();
// The name the session's level is saved under among the player's levels; empty until it is saved or opened.
std::string& EditorSessionName();
// A fresh level, no history, no name and no arrival, as at start.
void ResetEditorSession();

// How the editor was opened from outside the game: on a shared link's level, to be played at once, or
// on a link or file that could not be read, with the reason.
struct EditorArrival {
    enum class Kind { None, Shared, Imported, Refused };
    Kind kind = Kind::None;
    std::string message;
};

// A share code opened: its level replaces the session's (an undoable step); a damaged code leaves the
// session as it was and is reported, with the reason, when the editor opens.
void OpenSharedCode(std::string_view code);
// A level file imported likewise; a file that cannot be read or is not a level is reported with its name
// (and line).
void ImportLevelFile(const std::string& path);
// The arrival not yet shown; Take forgets it.
const EditorArrival& PendingArrival();
EditorArrival TakeArrival();

}  // namespace rb
