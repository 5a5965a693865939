#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Script/InputLog.h"

// Values carried from one scene to the next while the application runs; never saved.
class Parameters {
  public:
    // How "EntryScene" opens: 0 first start (welcome screen), 1 main menu, 2 level selection,
    // -1 retry (reload "Game" at once).
    static int EntryPointStatus;
    // Number of the level to play, 1-based.
    static int selectedLevel;
    // Level-selection page last shown, 0-based.
    static int page;
    // Seconds the welcome screen stays up at first start.
    static float waitSplashhScreenTime;
    // A level file played from the editor instead of the campaign's, or empty. While it is set the game
    // saves no progress and its way home leads back to the editor.
    static std::string playtestLevel;
    // Inputs given to "Game" for the player (a solver's flight, a replay), or none.
    static std::optional<InputLog> replayInputs;
    // The seed "Game" starts its random numbers from (a replay's), or none for a fresh one.
    static std::optional<std::uint32_t> replaySeed;
    // The replay is watched (under its marker, any tap leaving), not flown for the player in play.
    static bool watchingReplay;
    // Whether "EntryScene" opens with the settings panel shown (it was built again in a new language).
    static bool settingsShown;
    // Extra seconds a rewarded advertisement can grant.
    static std::array<int, 6> rewardsSec;

    // Every value back to what it is when the application starts.
    static void Reset();
};
