#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/data/Preferences.h"

// The player's progress and the four audio volumes, kept in the current preference store
// (rb::Preferences::Current()). Every write is flushed at once.
//
// Keys: "MaxUnlockLevel" (int, 1 when absent), "stars<n>" and "points<n>" (int, 0 when absent; n is the
// 1-based level number), "mastervolume", "musicvolume", "fxsvolume", "helivolume" (float, 1.0 when absent,
// the audio mixer's own parameter values).
class SaveData {
  public:
    // How a key meets the value another copy of the game saved: progress (the unlocked level, each level's
    // stars and points) keeps the highest, anything else the latest.
    static rb::KeyMerge MergeOf(std::string_view key);

    // Total of the best points of levels 1..numLevels, as last computed.
    static int totalPoints;

    // Remembers the level count and recomputes totalPoints.
    static void LoadValue(int numLevels);
    // Recomputes totalPoints over the level count given to the last LoadValue (0 before any) and returns it.
    static int CalcolaTotalPoint();
    // Another copy of the game (another browser tab) saved, and the current store holds its values: the
    // totals and the best flights take them in, and onSavedElsewhere tells the screens that show them.
    static void TakeInSavedElsewhere();
    static inline rb::Event<> onSavedElsewhere;

    static int GetStarsOfLevel(int level);
    static int GetPointsOfLevel(int level);
    // The highest level the player may start; levels 1 to this value are playable.
    static int GetMaxUnlockLevel();

    // Keeps the best stars and the best points of a level, each on its own. Better stars unlock the next
    // level when this one is the highest unlocked; better points report the new total to the leaderboard.
    static void SetStarsAndPointsLevel(int level, int numstars, int numpoints);
    // Unlocks level + 1 when level is the highest unlocked one; otherwise does nothing.
    static void UnlockLevel(int level);

    // Whether the best flight of a level flies beside the player as a ghost ("ghosts", 1 when absent).
    static bool GetGhosts();
    static void SetGhosts(bool shown);

    static void SetVolume(float valueMaster, float valueMusic, float valueFxs, float valueHeli);
    static float GetMasterVolume();
    static float GetMusicVolume();
    static float GetFxsVolume();
    static float GetHeliVolume();

  private:
    static const std::string maxUnlockLevel;
    static const std::string stars;
    static const std::string points;
    static const std::string masterVolume;
    static const std::string musicVolume;
    static const std::string fxsVolume;
    static const std::string heliVolume;
    static int numLevels;
};
