#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <vector>

#include "Script/InputLog.h"
#include "Script/Replay.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/services/DemoGamesService.h"

// A picture of the whole screen, rendered offscreen at game second `at` and written as a PNG; 0 by 0
// pixels is the run's screen (--screen).
struct ScreenshotRequest {
    std::string path;
    float at = -1;
    int width = 0;
    int height = 0;
};

// The screen of a headless run, in pixels: what the layout, the taps and the screenshots see, with the
// insets of its safe area from each edge.
struct ScreenShape {
    int width = 1280;
    int height = 720;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenShape&) const = default;
};

// A tap on the widget at `path` (from the scene's roots, as GameObject::Find reads it) at second `at` of
// the run, counted in frames of 1/60 s, so that it also comes while the game is paused.
struct TapRequest {
    std::string path;
    float at = 0;
    bool operator==(const TapRequest&) const = default;
};

// Display frames per second of a headless run: a steady rate, or one drawn for each frame from
// `lowest` to `highest`.
struct DisplayRate {
    int lowest = 60;
    int highest = 60;
    bool operator==(const DisplayRate&) const = default;
};

struct AppOptions {
    bool headless = false;
    bool decodeSounds = false;  // headless: decode the sounds played, as a device would, hearing none
    float seconds = 0;          // game seconds to run; 0 runs until the game quits
    std::string resources;
    std::string prefs;
    std::optional<unsigned> seed;
    std::string language;
    std::vector<ScreenshotRequest> screenshots;  // any of them makes the run headless
    ScreenShape screen;                          // headless: --screen, --insets
    bool stats = false;                          // print per-frame draw counts and CPU time at the end
    std::optional<int> level;                    // start "Game" on this level instead of the menu
    std::string editFile;                        // start "Editor" on this level file instead of the menu
    std::optional<std::string> sharedCode;       // start "Editor" on this share code instead of the menu
    InputLog holds;                              // headless: the run button's presses (--hold)
    bool trace = false;                          // headless: the level's events as JSON lines on stdout
    DisplayRate displayRate;                     // headless: --fps
    std::optional<Replay> replay;                // --replay: the flight flown, in its level
    bool ghostTrack = false;                     // headless: the replay's GhostTrack line at the end
    std::string saveReplay;                      // headless: where the level's replay is written at the end
    // Whether a rewarded advertisement is watched is a question only when --reward was given.
    bool rewardViewerChosen = false;
    rb::DemoAdsSettings ads;      // --ads, --reward
    rb::DemoGamesSettings games;  // --games
    std::string leaderboard;      // --leaderboard: the online leaderboard's server, instead of the demo's
    std::string leaderboardName;  // --leaderboard-name: the name its sign-in connects with

    // --tap PATH@T, in the order given; any of them makes the run headless.
    std::vector<TapRequest> taps;
};

// Parses the command line. On --help prints the usage and sets exitCode to 0; on an unknown or malformed
// option prints the error and the usage and sets exitCode to 2. Returns the options otherwise.
std::optional<AppOptions> ParseOptions(int argc, char** argv, int& exitCode);
