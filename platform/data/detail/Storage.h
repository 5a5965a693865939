#pragma once
// What each platform's storage backend gives the data layer: where the resources are, where the
// preferences live and how a saved folder is made to last.

#include <string>

namespace rb::detail {

// The resources folder when neither the program nor the environment names one.
std::string DefaultResourcesFolder();
// Whether the resource at `path` (relative to the resources folder) is one the platform delivers after
// the program has started and is not there yet: the browser's page fetches some after the first frame.
bool StillArriving(const std::string& path);
// The folder of the player's preferences, ending in '/', or "" for the working folder.
std::string PreferencesFolder();
// Called once the file at `path` has been replaced and flushed, or removed: makes the change outlast
// the process where the file system alone does not (the browser's storage).
void PersistFile(const std::string& path);
// Whether another copy of the game (another tab) saved files since the last call, which are now in
// this program's file system.
bool TakeSavedElsewhere();

}  // namespace rb::detail
