#pragma once

// The leaderboard's records, the same schema and migrations on SQLite and PostgreSQL: players (a name,
// a short number, the hash of their token, how many of their flights were refused), each player's best
// verified flight of each level, and each player's total of those bests over the campaign.
//
//   Store store("sqlite:board.db", 4);   // four connections; applies the migrations it has not yet
//   store.AddPlayer({.id = id, .tokenHash = hash, .name = "Ada", .tag = 4711});
//   store.OfferBest({.player = id, .level = 1, .points = 30, .timeLeftMs = 53700, .replay = code});
//   std::vector<BoardEntry> top = store.Board(1, 0, 100);
//
// A board is ordered by points, then the most time left, then the earliest flight; the campaign's board
// (level kCampaign) by the total, then the earliest. Every call is one statement or one transaction on a
// connection of its own from the store's pool, so that the server's threads, and several server processes
// on one PostgreSQL, work side by side.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"

namespace rb::server {

inline constexpr int kCampaign = 0;

struct PlayerRecord {
    std::string id;
    std::string tokenHash;
    std::string name;
    int tag = 0;
    std::int64_t refusals = 0;
};

struct BestFlightRecord {
    std::string player;
    int level = 0;
    int points = 0;
    std::int64_t timeLeftMs = 0;
    std::string replay;
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player;
    std::string name;
    int tag = 0;
    std::int64_t points = 0;
    std::int64_t timeLeftMs = 0;  // 0 on the campaign's board
};

struct BoardAround {
    std::optional<std::int64_t> rank;  // nullopt, and no entries, when the player is not on the board
    std::vector<BoardEntry> entries;
};

class Store {
  public:
    // Throws DatabaseError when the database cannot be opened or migrated.
    Store(const std::string& address, int connections);

    // False when the id, or the name with that tag, is taken.
    bool AddPlayer(const PlayerRecord& player);
    std::optional<PlayerRecord> FindPlayer(const std::string& id);
    void CountRefusal(const std::string& player, const std::string& reason);

    // Keeps the flight when it beats the player's best of its level (or is the first); true when kept.
    bool OfferBest(const BestFlightRecord& flight);
    std::optional<BestFlightRecord> BestOf(const std::string& player, int level);

    // `limit` entries from the `offset`-th (0-based) of a level's board or the campaign's.
    std::vector<BoardEntry> Board(int level, std::int64_t offset, int limit);
    // The player's place on the board (1 is the best); nullopt when not on it.
    std::optional<std::int64_t> RankOf(int level, const std::string& player);
    // The player's entry with up to `span` entries on either side of it.
    BoardAround Around(int level, const std::string& player, int span);
    std::int64_t BoardSize(int level);

    std::string_view Kind() const { return kind_; }

  private:
    // A connection of the pool, given back when the lease goes; waits while every one is in use.
    class Lease {
      public:
        explicit Lease(Store& store);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Database& get() const { return *database_; }

      private:
        Store& store_;
        std::unique_ptr<Database> database_;
    };

    void Migrate();
    // Adds `change` to the entries of the board with these points.
    void CountEntry(Database& database, int level, std::int64_t points, std::int64_t change);
    std::vector<BoardEntry> Entries(Database& database, std::string_view sql,
                                    const std::vector<SqlValue>& parameters, std::int64_t firstRank);
    // The player's place in the board's order, as the row compared with; nullopt when not on it.
    std::optional<std::vector<SqlValue>> KeyOf(Database& database, int level, const std::string& player);
    std::int64_t RankLocked(Database& database, int level, const std::vector<SqlValue>& key);
    template <class Work>
    static auto InTransaction(Database& database, Work work);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Database>> idle_;
    std::string kind_;
};

// Milliseconds since 1970, the flights' order of arrival.
std::int64_t NowMs();

}  // namespace rb::server
