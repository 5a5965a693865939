/*
 * Hands a replay to the "Game" scene through the static fields of Parameters. PrepareToWatch()
 * fills them, WatchReplay() then loads the scene, and StopWatching() empties them again before it
 * loads "EntryScene", so that the next flight is the player's own.
 */
#include "Script/ReplayWatch.h"

#include <cstdio>

#include "Script/BestFlights.h"
#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

bool PrepareToWatch(const Replay& replay, std::string& why) {
    LoaderScene levels;
    if (!levels.LoadLevel(replay.level)) {
        why = "the replay cannot be flown: level " + std::to_string(replay.level) + ": " +
              (levels.lastError() ? levels.lastError()->ToString() : "the level file does not hold it");
        return false;
    }
    if (std::optional<std::string> reason = WhyNotFlownIn(replay, levels.LivelloData, levels.BersagliData)) {
        why = *reason;
        return false;
    }
    // Written only after the level has loaded and the replay has been found to fit it, so a
    // refusal leaves Parameters as they were.
    Parameters::selectedLevel = replay.level;
    Parameters::replayInputs = replay.inputs;
    Parameters::replaySeed = replay.seed;
    Parameters::watchingReplay = true;
    return true;
}

bool WatchReplay(const Replay& replay, std::string& why) {
    if (!PrepareToWatch(replay, why)) return false;
    // A time scale left over from what ran before, such as 0, would otherwise carry over into the
    // flight.
    rb::Time::SetTimeScale(1);
    rb::SceneManager::LoadScene("Game");
    return true;
}

bool WatchBestFlight(std::int32_t level, std::string& why) {
    const BestFlight* best = BestFlights::Of(level);
    if (!best) {
        why = "level " + std::to_string(level) + " has no flight kept";
        return false;
    }
    return WatchReplay(best->replay, why);
}

bool WatchingReplay() {
    return Parameters::watchingReplay;
}

void StopWatching() {
    Parameters::replayInputs.reset();
    Parameters::replaySeed.reset();
    Parameters::watchingReplay = false;
    Parameters::EntryPointStatus = 2;
    rb::Time::SetTimeScale(1);
    rb::SceneManager::LoadScene("EntryScene");
}
