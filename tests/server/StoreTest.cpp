/*
 * Checks the ranking rules of the store directly on a SQLite file, without a server in between.
 * Five players offer landings in a fixed order, and the boards, ranks and neighbourhoods are then
 * read back and compared as short texts. The order of the offers is part of the test, since
 * arrival breaks ties. At the end the file is opened a second time to show that the data and the
 * schema last.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server/Store.h"

namespace {

namespace fs = std::filesystem;
using rb::server::BoardEntry;
using rb::server::kCampaign;
using rb::server::Store;

// Joins rank and name, as in "3 b", so one comparison covers both the order of the rows and the
// rank written in each.
std::vector<std::string> Names(const std::vector<BoardEntry>& entries) {
    std::vector<std::string> names;
    for (const BoardEntry& entry : entries)
        names.push_back(std::to_string(entry.rank) + " " + entry.name);
    return names;
}

TEST(Store, BoardsRankByPointsThenTimeLeftThenArrivalAndABetterFlightMovesItsPlayer) {
    const fs::path file =
        fs::temp_directory_path() / ("rotorbit-store-" + std::to_string(::getpid()) + ".db");
    {
        Store store("sqlite:" + file.string(), 2);
        for (const char* name : {"a", "b", "c", "d", "e"})
            ASSERT_TRUE(store.AddPlayer({.id = name, .tokenHash = "h", .name = name, .tag = 1000}));
        // The id is new, so what is refused is the pair of name and tag, which player a already
        // has.
        EXPECT_FALSE(store.AddPlayer({.id = "z", .tokenHash = "h", .name = "a", .tag = 1000}))
            << "name and tag taken";
        struct Offer {
            const char* player;
            int level;
            int points;
            int timeLeftMs;
            bool kept;
        };
        // The flag says whether the offer beats the player's own best. For a, 30 points with 4000
        // ms lose to 30 with 5000, and 20 points lose whatever the time. For e, 45 replaces the 10
        // on level 1.
        const std::vector<Offer> offers = {
            {"a", 1, 30, 5000, true},  {"b", 1, 30, 9000, true},  {"c", 1, 40, 1000, true},
            {"d", 1, 30, 5000, true},  {"e", 1, 10, 1000, true},  {"e", 2, 50, 1000, true},
            {"a", 1, 30, 4000, false}, {"a", 1, 20, 9000, false}, {"e", 1, 45, 1000, true},
        };
        for (const Offer& offer : offers)
            EXPECT_EQ(store.OfferBest({.player = offer.player,
                                       .level = offer.level,
                                       .points = offer.points,
                                       .timeLeftMs = offer.timeLeftMs,
                                       .replay = "r"}),
                      offer.kept)
                << offer.player << " " << offer.points;

        // By points e has 45 and c 40; b, a and d share 30. Of these b has the most time left, and
        // a and d are equal there too, so a's earlier offer decides.
        EXPECT_EQ(Names(store.Board(1, 0, 100)),
                  (std::vector<std::string>{"1 e", "2 c", "3 b", "4 a", "5 d"}));
        // Skips two rows and takes two; the ranks still count from the top of the board.
        EXPECT_EQ(Names(store.Board(1, 2, 2)), (std::vector<std::string>{"3 b", "4 a"}));
        EXPECT_EQ(store.BoardSize(1), 5) << "e's first flight counts no more";
        for (const auto& [player, rank] :
             std::vector<std::pair<std::string, int>>{{"e", 1}, {"a", 4}, {"d", 5}})
            EXPECT_EQ(store.RankOf(1, player), rank) << player;
        EXPECT_EQ(store.RankOf(2, "a"), std::nullopt);
        EXPECT_EQ(Names(store.Around(1, "a", 1).entries), (std::vector<std::string>{"3 b", "4 a", "5 d"}));
        // Nobody stands above the first place, so the window is cut off there and not filled up
        // from below.
        EXPECT_EQ(Names(store.Around(1, "e", 2).entries), (std::vector<std::string>{"1 e", "2 c", "3 b"}));
        EXPECT_FALSE(store.Around(2, "a", 2).rank);

        // Points are summed over the levels, 45 + 50 = 95 for e. Time left does not count here: a
        // comes before b, though b is ahead on level 1.
        EXPECT_EQ(Names(store.Board(kCampaign, 0, 100)),
                  (std::vector<std::string>{"1 e", "2 c", "3 a", "4 b", "5 d"}))
            << "e's 95 over two levels; a, b and d's 30 in the order they reached it";
        EXPECT_EQ(store.Board(kCampaign, 0, 1)[0].points, 95);
        EXPECT_EQ(store.RankOf(kCampaign, "d"), 5);
        EXPECT_EQ(store.BoardSize(kCampaign), 5);
    }
    // The block above has closed the first store, so this one reads what reached the file.
    Store again("sqlite:" + file.string(), 1);
    EXPECT_EQ(again.RankOf(1, "e"), 1) << "opened again, migrated already";
    // SQLite may leave its write-ahead log and shared memory files beside the database. Removing
    // one that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(file.string() + suffix);
}

}  // namespace
