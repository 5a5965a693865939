#pragma once

// The leaderboard's records, the same schema and migrations on SQLite and PostgreSQL: players (a name,
// a short number, the hash of their token, how many of their flights were refused), each player's best
// verified flight of each level, and each player's total of those bests over the campaign.
//
//   Store store(OpenDatabase("sqlite:board.db"));   // applies the migrations it has not yet
//   store.AddPlayer({.id = id, .tokenHash = hash, .name = "Ada", .tag = 4711});
//   store.OfferBest({.player = id, .level = 1, .points = 30, .timeLeftMs = 53700, .replay = code});
//   std::vector<BoardEntry> top = store.Board(1, 0, 100);
//
// A board is ordered by points, then the most time left, then the earliest flight; the campaign's board
// (level kCampaign) by the total, then the earliest. Every call is one statement or one transaction, so
// that several server processes may share one PostgreSQL.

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

class Store {
  public:
    explicit Store(std::unique_ptr<Database> database);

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
    std::int64_t BoardSize(int level);

    std::string_view Kind() const { return database_->Kind(); }

  private:
    void Migrate();
    template <class Work>
    auto InTransaction(Work work);

    std::mutex mutex_;
    std::unique_ptr<Database> database_;
};

// Milliseconds since 1970, the flights' order of arrival.
std::int64_t NowMs();

}  // namespace rb::server
