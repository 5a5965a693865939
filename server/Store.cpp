#include "server/Store.h"

#include <chrono>
#include <string_view>

namespace rb::server {
namespace {

// Each migration once, in order, in the same SQL on both databases; a schema change is a new entry.
// NOLINTBEGIN(bugprone-suspicious-missing-comma): a statement runs over several literals
constexpr std::string_view kMigrations[][7] = {
    {
        "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL,"
        " tag INTEGER NOT NULL, refusals BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL, UNIQUE (name, "
        "tag))",
        "CREATE TABLE bests (player TEXT NOT NULL REFERENCES players (id), level INTEGER NOT NULL,"
        " points INTEGER NOT NULL, time_left_ms BIGINT NOT NULL, flown BIGINT NOT NULL, replay TEXT NOT NULL,"
        " PRIMARY KEY (player, level))",
        // A board's page and a player's rank are ranges of these indexes, in the boards' order.
        "CREATE INDEX bests_board ON bests (level, points DESC, time_left_ms DESC, flown, player)",
        "CREATE TABLE totals (player TEXT PRIMARY KEY REFERENCES players (id), points BIGINT NOT NULL,"
        " flown BIGINT NOT NULL)",
        "CREATE INDEX totals_board ON totals (points DESC, flown, player)",
        "CREATE TABLE refusals (player TEXT NOT NULL REFERENCES players (id), at BIGINT NOT NULL,"
        " reason TEXT NOT NULL)",
        "CREATE INDEX refusals_player ON refusals (player, at)",
    },
};
// NOLINTEND(bugprone-suspicious-missing-comma)

std::int64_t Integer(const std::optional<std::string>& column) {
    return column ? std::stoll(*column) : 0;
}

}  // namespace

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Store::Store(std::unique_ptr<Database> database) : database_(std::move(database)) {
    Migrate();
}

template <class Work>
auto Store::InTransaction(Work work) {
    database_->BeginWrite();
    try {
        auto result = work();
        database_->Execute("COMMIT");
        return result;
    } catch (...) {
        try {
            database_->Execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // The connection is gone; the first error is the one to report.
        }
        throw;
    }
}

void Store::Migrate() {
    const std::lock_guard lock(mutex_);
    database_->Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT "
        "NULL)");
    InTransaction([this] {
        // Server processes starting together on one PostgreSQL migrate one after another.
        if (database_->Kind() == "postgresql")
            database_->Execute("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        const std::int64_t done =
            Integer(database_->Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0]);
        for (std::int64_t version = done + 1; version <= static_cast<std::int64_t>(std::size(kMigrations));
             ++version) {
            for (std::string_view statement : kMigrations[version - 1])
                if (!statement.empty()) database_->Execute(statement);
            database_->Execute("INSERT INTO schema_migrations (version, applied) VALUES (?, ?)",
                               {version, NowMs()});
        }
        return 0;
    });
}

bool Store::AddPlayer(const PlayerRecord& player) {
    const std::lock_guard lock(mutex_);
    return database_->Execute(
               "INSERT INTO players (id, token_hash, name, tag, created) VALUES (?, ?, ?, ?, ?)"
               " ON CONFLICT DO NOTHING",
               {player.id, player.tokenHash, player.name, std::int64_t{player.tag}, NowMs()}) == 1;
}

std::optional<PlayerRecord> Store::FindPlayer(const std::string& id) {
    const std::lock_guard lock(mutex_);
    const Rows rows =
        database_->Query("SELECT token_hash, name, tag, refusals FROM players WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return PlayerRecord{.id = id,
                        .tokenHash = rows[0][0].value_or(""),
                        .name = rows[0][1].value_or(""),
                        .tag = static_cast<int>(Integer(rows[0][2])),
                        .refusals = Integer(rows[0][3])};
}

void Store::CountRefusal(const std::string& player, const std::string& reason) {
    const std::lock_guard lock(mutex_);
    InTransaction([&] {
        database_->Execute("UPDATE players SET refusals = refusals + 1 WHERE id = ?", {player});
        database_->Execute("INSERT INTO refusals (player, at, reason) VALUES (?, ?, ?)",
                           {player, NowMs(), reason});
        return 0;
    });
}

bool Store::OfferBest(const BestFlightRecord& flight) {
    const std::lock_guard lock(mutex_);
    return InTransaction([&] {
        const std::int64_t now = NowMs();
        const bool kept =
            database_->Execute(
                "INSERT INTO bests (player, level, points, time_left_ms, flown, replay) VALUES (?, ?, ?, ?, "
                "?, ?)"
                " ON CONFLICT (player, level) DO UPDATE SET points = excluded.points,"
                " time_left_ms = excluded.time_left_ms, flown = excluded.flown, replay = excluded.replay"
                " WHERE excluded.points > bests.points OR"
                " (excluded.points = bests.points AND excluded.time_left_ms > bests.time_left_ms)",
                {flight.player, std::int64_t{flight.level}, std::int64_t{flight.points}, flight.timeLeftMs,
                 now, flight.replay}) == 1;
        if (kept)
            database_->Execute(
                "INSERT INTO totals (player, points, flown) SELECT player, SUM(points), CAST(? AS BIGINT) "
                "FROM bests"
                " WHERE player = ? GROUP BY player ON CONFLICT (player) DO UPDATE SET points = "
                "excluded.points,"
                " flown = excluded.flown WHERE excluded.points <> totals.points",
                {now, flight.player});
        return kept;
    });
}

std::optional<BestFlightRecord> Store::BestOf(const std::string& player, int level) {
    const std::lock_guard lock(mutex_);
    const Rows rows =
        database_->Query("SELECT points, time_left_ms, replay FROM bests WHERE player = ? AND level = ?",
                         {player, std::int64_t{level}});
    if (rows.empty()) return std::nullopt;
    return BestFlightRecord{.player = player,
                            .level = level,
                            .points = static_cast<int>(Integer(rows[0][0])),
                            .timeLeftMs = Integer(rows[0][1]),
                            .replay = rows[0][2].value_or("")};
}

std::vector<BoardEntry> Store::Board(int level, std::int64_t offset, int limit) {
    const std::lock_guard lock(mutex_);
    const Rows rows =
        level == kCampaign
            ? database_->Query(
                  "SELECT t.player, p.name, p.tag, t.points, 0 FROM totals t JOIN players p ON p.id = "
                  "t.player"
                  " ORDER BY t.points DESC, t.flown, t.player LIMIT ? OFFSET ?",
                  {std::int64_t{limit}, offset})
            : database_->Query(
                  "SELECT b.player, p.name, p.tag, b.points, b.time_left_ms FROM bests b"
                  " JOIN players p ON p.id = b.player WHERE b.level = ?"
                  " ORDER BY b.points DESC, b.time_left_ms DESC, b.flown, b.player LIMIT ? OFFSET ?",
                  {std::int64_t{level}, std::int64_t{limit}, offset});
    std::vector<BoardEntry> entries;
    for (const Row& row : rows)
        entries.push_back({.rank = offset + static_cast<std::int64_t>(entries.size()) + 1,
                           .player = row[0].value_or(""),
                           .name = row[1].value_or(""),
                           .tag = static_cast<int>(Integer(row[2])),
                           .points = Integer(row[3]),
                           .timeLeftMs = Integer(row[4])});
    return entries;
}

std::optional<std::int64_t> Store::RankOf(int level, const std::string& player) {
    const std::lock_guard lock(mutex_);
    // The entries ahead, counted as ranges of the board's index, one per key that can put them ahead.
    if (level == kCampaign) {
        const Rows mine = database_->Query("SELECT points, flown FROM totals WHERE player = ?", {player});
        if (mine.empty()) return std::nullopt;
        const std::int64_t points = Integer(mine[0][0]), flown = Integer(mine[0][1]);
        const Rows ahead = database_->Query(
            "SELECT (SELECT COUNT(*) FROM totals WHERE points > ?)"
            " + (SELECT COUNT(*) FROM totals WHERE points = ? AND flown < ?)"
            " + (SELECT COUNT(*) FROM totals WHERE points = ? AND flown = ? AND player < ?)",
            {points, points, flown, points, flown, player});
        return Integer(ahead[0][0]) + 1;
    }
    const std::int64_t lv = level;
    const Rows mine = database_->Query(
        "SELECT points, time_left_ms, flown FROM bests WHERE level = ? AND player = ?", {lv, player});
    if (mine.empty()) return std::nullopt;
    const std::int64_t points = Integer(mine[0][0]), left = Integer(mine[0][1]), flown = Integer(mine[0][2]);
    const Rows ahead = database_->Query(
        "SELECT (SELECT COUNT(*) FROM bests WHERE level = ? AND points > ?)"
        " + (SELECT COUNT(*) FROM bests WHERE level = ? AND points = ? AND time_left_ms > ?)"
        " + (SELECT COUNT(*) FROM bests WHERE level = ? AND points = ? AND time_left_ms = ? AND flown < ?)"
        " + (SELECT COUNT(*) FROM bests WHERE level = ? AND points = ? AND time_left_ms = ? AND flown = ?"
        " AND player < ?)",
        {lv, points, lv, points, left, lv, points, left, flown, lv, points, left, flown, player});
    return Integer(ahead[0][0]) + 1;
}

std::int64_t Store::BoardSize(int level) {
    const std::lock_guard lock(mutex_);
    const Rows rows = level == kCampaign ? database_->Query("SELECT COUNT(*) FROM totals")
                                         : database_->Query("SELECT COUNT(*) FROM bests WHERE level = ?",
                                                            {std::int64_t{level}});
    return Integer(rows[0][0]);
}

}  // namespace rb::server
