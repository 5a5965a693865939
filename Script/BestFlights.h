#pragma once
// BestFlights: the replay of the best landing of each level (most stars, then most points), kept in a
// file beside the preferences, a line "LEVEL STARS POINTS STEPS CODE" a level, and written again atomically
// whenever one is bettered. Programs (browser tabs) sharing the file lose none of each other's flights: a
// save takes the file's lock, merges in what the file holds then, level by level the better flight, and
// replaces it. A line that cannot be read is dropped with a message naming the file and the line; the
// stars and points saved in the preferences are the preferences' own and stay.
//
//   BestFlights::UseFile(rb::FolderOf(prefsPath) + "/replays.txt");
//   if (const BestFlight* best = BestFlights::Of(3)) Watch(best->replay);

#include <cstdint>
#include <string>

#include "Script/Replay.h"

struct BestFlight {
    std::int32_t stars = 0;
    std::int32_t points = 0;
    std::uint32_t steps = 0;  // the fixed steps of the level's clock it flew, the last one landing
    Replay replay;
};

class BestFlights {
  public:
    static constexpr const char* kFileName = "replays.txt";

    // Reads the flights kept at `path` (none when it is missing); "" keeps them in memory only.
    static void UseFile(std::string path);
    // Takes in the flights another program saved in the file since, where they better the ones kept.
    static void Reload();
    // The kept flight of the level, or nullptr.
    static const BestFlight* Of(std::int32_t level);
    // Keeps the flight as its level's best when it lands with more stars than the kept one, or as many and
    // more points. True when kept, also after the merge with the file (which may hold a better one another
    // program saved); a file that cannot be written is reported on stderr, the flight then kept in memory.
    static bool Offer(const BestFlight& flight);
    // Nothing kept, in memory only: the state of a fresh program.
    static void Reset();
};
