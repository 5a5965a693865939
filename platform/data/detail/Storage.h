#pragma once
// What each platform's storage backend gives the data layer: where the resources are, how a file of
// them is read whole, where the preferences live and how a saved folder is made to last.

#include <cstddef>
#include <optional>
#include <string>

namespace rb::detail {

// The resources folder when neither the program nor the environment names one.
std::string DefaultResourcesFolder();
// The whole file, or nullopt when it is missing or a read fails (never a silently shortened text).
// A file of more than `limit` bytes is not read whole either: nullopt, with `tooLarge` set.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, bool& tooLarge);
// The folder of the player's preferences, ending in '/', or "" for the working folder.
std::string PreferencesFolder();
// Called once the file at `path` has been replaced and flushed, or removed: makes the change outlast
// the process where the file system alone does not (the browser's storage).
void PersistFile(const std::string& path);

}  // namespace rb::detail
