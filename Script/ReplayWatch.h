#pragma once
// Watching a replay: "Game" flies it for the player, who only watches, under a "Replay" marker, until a
// tap leaves for the level selection. Nothing is saved of a flight watched.
//
//   std::string why;
//   if (!WatchBestFlight(3, why)) Show(why);   // "the replay cannot be flown: level 3 is not the one..."

#include <cstdint>
#include <string>

#include "Script/Replay.h"

// Loads "Game" on the replay's level, flying it; false, with `why`, when it cannot be flown in that level
// of the level file in use.
bool WatchReplay(const Replay& replay, std::string& why);
// The same for the level's kept best flight; false, with `why`, when there is none.
bool WatchBestFlight(std::int32_t level, std::string& why);
// Whether the level is being watched rather than played.
bool WatchingReplay();
// Makes the replay the one "Game" flies when it is next loaded, watched; false, with `why`, as WatchReplay.
bool PrepareToWatch(const Replay& replay, std::string& why);
// Back to playing: the level selection opens.
void StopWatching();
