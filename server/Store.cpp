/*
 * Keeps the players, their best flights and the ranked boards in SQL, through a pool of
 * connections shared by the calling threads. A call such as OfferBest or Around leases one
 * connection for its whole run and passes it to helpers like CountEntry, KeyOf and RankLocked.
 * Those take no lease: a second one inside the first could wait forever on an empty pool. An
 * accepted flight goes from bests to board_counts and totals in one transaction, and ranks and
 * board sizes are read from those counts. The order of a board is spelled out in the indexes,
 * kKey, both ORDER BY texts and KeyOf, which have to change together.
 */
#include "server/Store.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace rb::server {
namespace {

// Each migration once, in order, in the same SQL on both databases; a schema change is a new entry. A
// board's order is kept in columns that all ascend (order_points is -points, order_time -time_left_ms),
// so that "ahead of this entry" is one row comparison over the board's index: a page and a rank are a
// range of it, whatever the board's size. The campaign's totals are a board of the same shape, level 0.
// A player's rank counts the entries ahead: those with more points from board_counts, the entries of
// each level's board by points (a few hundred rows), then those ahead among the player's equals.
// NOLINTBEGIN(bugprone-suspicious-missing-comma): a statement runs over several literals
constexpr std::string_view kMigrations[][9] = {
    {
        "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL,"
        " tag INTEGER NOT NULL, refusals BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL, UNIQUE (name, "
        "tag))",
        "CREATE TABLE bests (player TEXT NOT NULL REFERENCES players (id), level INTEGER NOT NULL,"
        " points INTEGER NOT NULL, time_left_ms BIGINT NOT NULL, flown BIGINT NOT NULL, replay TEXT NOT NULL,"
        " order_points INTEGER NOT NULL, order_time BIGINT NOT NULL, PRIMARY KEY (player, level))",
        "CREATE INDEX bests_board ON bests (level, order_points, order_time, flown, player)",
        "CREATE TABLE totals (player TEXT PRIMARY KEY REFERENCES players (id), level INTEGER NOT NULL,"
        " points BIGINT NOT NULL, time_left_ms BIGINT NOT NULL, flown BIGINT NOT NULL,"
        " order_points BIGINT NOT NULL, order_time BIGINT NOT NULL)",
        "CREATE INDEX totals_board ON totals (level, order_points, order_time, flown, player)",
        "CREATE TABLE refusals (player TEXT NOT NULL REFERENCES players (id), at BIGINT NOT NULL,"
        " reason TEXT NOT NULL)",
        "CREATE INDEX refusals_player ON refusals (player, at)",
        "CREATE TABLE board_counts (level INTEGER NOT NULL, order_points BIGINT NOT NULL, entries BIGINT NOT "
        "NULL,"
        " PRIMARY KEY (level, order_points))",
    },
};
// NOLINTEND(bugprone-suspicious-missing-comma)

// The table of a board: the level's bests, or the campaign's totals.
std::string TableOf(int level) {
    // Both tables have level, player and the ordering columns, so the queries built on this differ
    // in the table's name alone. The campaign's rows are stored with level 0, so `level = ?` finds
    // them too.
    return level == kCampaign ? "totals" : "bests";
}

// Entries reads these columns by position, 0 to 4. What follows FROM must name the board b and the
// players p.
constexpr std::string_view kEntryColumns = "SELECT b.player, p.name, p.tag, b.points, b.time_left_ms FROM ";
// A row comparison goes from the left: a later column counts where the earlier ones are equal. The
// player comes last and appears once per level, so no two entries of a board tie.
constexpr std::string_view kKey = "(b.order_points, b.order_time, b.flown, b.player)";
constexpr std::string_view kOrder = " ORDER BY b.order_points, b.order_time, b.flown, b.player";
// With all four columns turned round this is the exact reverse of kOrder, so the board's index can
// serve it read backwards.
constexpr std::string_view kOrderBackwards =
    " ORDER BY b.order_points DESC, b.order_time DESC, b.flown DESC, b.player DESC";

// NULL reads as 0; text that does not begin with a number makes std::stoll throw.
std::int64_t Integer(const std::optional<std::string>& column) {
    return column ? std::stoll(*column) : 0;
}

}  // namespace

// Wall clock time rather than a steady clock, since the values are stored and compared across
// restarts and processes.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// One connection is opened even for 0 or less: with an empty pool front() would have nothing to
// read and a Lease would never end its wait. Migrate comes last because it leases from the pool
// filled here.
Store::Store(const std::string& address, int connections) {
    for (int i = 0; i < std::max(connections, 1); ++i)
        idle_.push_back(OpenDatabase(address));
    kind_ = idle_.front()->Kind();
    Migrate();
}

Store::Lease::Lease(Store& store) : store_(store) {
    std::unique_lock lock(store_.mutex_);
    // Waits without a time limit. The condition is tested again at each wake-up, since another
    // thread may have taken the connection first.
    store_.returned_.wait(lock, [this] { return !store_.idle_.empty(); });
    database_ = std::move(store_.idle_.back());
    store_.idle_.pop_back();
}

Store::Lease::~Lease() {
    {
        // The inner block releases the mutex before the notification, so the woken thread need not
        // wait for it. One connection came back, so one waiter is woken.
        const std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(database_));
    }
    store_.returned_.notify_one();
}

// Commits what `work` did and returns its result; when `work` or the COMMIT throws, rolls back and
// passes the error on. Returning false is not a failure and still commits. `work` has to return a
// value, hence the `return 0` in callers with nothing to report.
template <class Work>
auto Store::InTransaction(Database& database, Work work) {
    database.BeginWrite();
    try {
        auto result = work();
        database.Execute("COMMIT");
        return result;
    } catch (...) {
        try {
            database.Execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // The connection is gone; the first error is the one to report.
        }
        throw;
    }
}

void Store::Migrate() {
    const Lease lease(*this);
    Database& database = lease.get();
    database.Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT "
        "NULL)");
    // Schema changes are transactional on both databases, so a statement that fails leaves neither
    // half a migration nor its version row.
    InTransaction(database, [&] {
        // Server processes starting together on one PostgreSQL migrate one after another.
        if (database.Kind() == "postgresql")
            database.Execute("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        // Read after the lock is held, so that a process that had to wait sees what the one before
        // it recorded. On a new database done is 0 and version 1 runs kMigrations[0]; at the next
        // start done is 1 and, with one migration, the loop does nothing.
        const std::int64_t done =
            Integer(database.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0]);
        for (std::int64_t version = done + 1; version <= static_cast<std::int64_t>(std::size(kMigrations));
             ++version) {
            // A migration with fewer than nine statements ends in empty slots, which are passed
            // over.
            for (std::string_view statement : kMigrations[version - 1])
                if (!statement.empty()) database.Execute(statement);
            database.Execute("INSERT INTO schema_migrations (version, applied) VALUES (?, ?)",
                             {version, NowMs()});
        }
        return 0;
    });
}

// False when nothing was inserted because the id, or the pair of name and tag, is taken; the
// caller is not told which. The same name with another tag goes in.
bool Store::AddPlayer(const PlayerRecord& player) {
    const Lease lease(*this);
    Database& database = lease.get();
    return database.Execute(
               "INSERT INTO players (id, token_hash, name, tag, created) VALUES (?, ?, ?, ?, ?)"
               " ON CONFLICT DO NOTHING",
               {player.id, player.tokenHash, player.name, std::int64_t{player.tag}, NowMs()}) == 1;
}

std::optional<PlayerRecord> Store::FindPlayer(const std::string& id) {
    const Lease lease(*this);
    Database& database = lease.get();
    // The columns are read by position below, so this list and the indexes must change together.
    const Rows rows =
        database.Query("SELECT token_hash, name, tag, refusals FROM players WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return PlayerRecord{.id = id,
                        .tokenHash = rows[0][0].value_or(""),
                        .name = rows[0][1].value_or(""),
                        .tag = static_cast<int>(Integer(rows[0][2])),
                        .refusals = Integer(rows[0][3])};
}

void Store::CountRefusal(const std::string& player, const std::string& reason) {
    const Lease lease(*this);
    Database& database = lease.get();
    // The counter and the logged reason change together or not at all. For an unknown player the
    // UPDATE touches no row, but the INSERT breaks the reference to players and throws.
    InTransaction(database, [&] {
        database.Execute("UPDATE players SET refusals = refusals + 1 WHERE id = ?", {player});
        database.Execute("INSERT INTO refusals (player, at, reason) VALUES (?, ?, ?)",
                         {player, NowMs(), reason});
        return 0;
    });
}

// Adds `change` to the number of entries a board has at these points, creating the row at need.
// Points are stored negated as in the board: 450 points are counted under -450. A count that falls
// to 0 keeps its row, which adds nothing to the sums. It belongs in the transaction that changes
// the board.
void Store::CountEntry(Database& database, int level, std::int64_t points, std::int64_t change) {
    database.Execute(
        "INSERT INTO board_counts (level, order_points, entries) VALUES (?, ?, ?) ON CONFLICT (level, "
        "order_points)"
        " DO UPDATE SET entries = board_counts.entries + excluded.entries",
        {std::int64_t{level}, -points, change});
}

bool Store::OfferBest(const BestFlightRecord& flight) {
    const Lease lease(*this);
    Database& database = lease.get();
    return InTransaction(database, [&] {
        const std::int64_t now = NowMs();
        // Read before the upsert, which overwrites the points whose count has to be taken back.
        const Rows before = database.Query("SELECT points FROM bests WHERE player = ? AND level = ?",
                                           {flight.player, std::int64_t{flight.level}});
        // One changed row means a first flight or a better one. Against a stored 300 points with
        // 4000 ms left, 300 with 4500 replaces it, while 300 with 4000 or 290 with 9000 changes
        // nothing. An equal flight so keeps the older `flown`, and with it the better place.
        const bool kept =
            database.Execute(
                "INSERT INTO bests (player, level, points, time_left_ms, flown, replay, order_points, "
                "order_time)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (player, level) DO UPDATE SET points = "
                "excluded.points,"
                " time_left_ms = excluded.time_left_ms, flown = excluded.flown, replay = excluded.replay,"
                " order_points = excluded.order_points, order_time = excluded.order_time"
                " WHERE excluded.points > bests.points OR"
                " (excluded.points = bests.points AND excluded.time_left_ms > bests.time_left_ms)",
                {flight.player, std::int64_t{flight.level}, std::int64_t{flight.points}, flight.timeLeftMs,
                 now, flight.replay, -std::int64_t{flight.points}, -flight.timeLeftMs}) == 1;
        if (!kept) return false;
        // A best that rises from 300 to 450 takes one entry from -300 and adds one at -450. If the
        // time alone improved, both calls hit the same row and cancel out.
        if (!before.empty()) CountEntry(database, flight.level, Integer(before[0][0]), -1);
        CountEntry(database, flight.level, flight.points, 1);
        // The old total too is needed before its row is overwritten.
        const Rows total = database.Query("SELECT points FROM totals WHERE player = ?", {flight.player});
        // The total is summed again from bests, which already holds the new flight. If the sum is
        // unchanged the row is left alone, `flown` included, so a better time does not cost the
        // player a place among equal totals: those are ordered by who got there first, as their
        // time is stored as 0. The CAST gives the parameter a type, which PostgreSQL could not
        // take from a bare place in a SELECT list.
        const bool changed =
            database.Execute(
                "INSERT INTO totals (player, level, points, time_left_ms, flown, order_points, order_time)"
                " SELECT player, 0, SUM(points), 0, CAST(? AS BIGINT), -SUM(points), 0 FROM bests WHERE "
                "player = ?"
                " GROUP BY player ON CONFLICT (player) DO UPDATE SET points = excluded.points,"
                " order_points = excluded.order_points, flown = excluded.flown WHERE excluded.points <> "
                "totals.points",
                {now, flight.player}) == 1;
        if (changed) {
            if (!total.empty()) CountEntry(database, kCampaign, Integer(total[0][0]), -1);
            CountEntry(
                database, kCampaign,
                Integer(database.Query("SELECT points FROM totals WHERE player = ?", {flight.player})[0][0]),
                1);
        }
        return true;
    });
}

std::optional<BestFlightRecord> Store::BestOf(const std::string& player, int level) {
    const Lease lease(*this);
    Database& database = lease.get();
    const Rows rows =
        database.Query("SELECT points, time_left_ms, replay FROM bests WHERE player = ? AND level = ?",
                       {player, std::int64_t{level}});
    if (rows.empty()) return std::nullopt;
    return BestFlightRecord{.player = player,
                            .level = level,
                            .points = static_cast<int>(Integer(rows[0][0])),
                            .timeLeftMs = Integer(rows[0][1]),
                            .replay = rows[0][2].value_or("")};
}

// Runs a query that selects kEntryColumns and numbers its rows upwards from firstRank, so the rows
// must come best first for the ranks to be right.
std::vector<BoardEntry> Store::Entries(Database& database, std::string_view sql,
                                       const std::vector<SqlValue>& parameters, std::int64_t firstRank) {
    std::vector<BoardEntry> entries;
    for (const Row& row : database.Query(sql, parameters))
        entries.push_back({.rank = firstRank + static_cast<std::int64_t>(entries.size()),
                           .player = row[0].value_or(""),
                           .name = row[1].value_or(""),
                           .tag = static_cast<int>(Integer(row[2])),
                           .points = Integer(row[3]),
                           .timeLeftMs = Integer(row[4])});
    return entries;
}

// `offset` counts the entries skipped, so the first one returned has rank offset + 1: an offset of
// 20 with a limit of 10 gives ranks 21 to 30.
std::vector<BoardEntry> Store::Board(int level, std::int64_t offset, int limit) {
    const Lease lease(*this);
    Database& database = lease.get();
    return Entries(database,
                   std::string(kEntryColumns) + TableOf(level) +
                       " b JOIN players p ON p.id = b.player WHERE b.level = ?" + std::string(kOrder) +
                       " LIMIT ? OFFSET ?",
                   {std::int64_t{level}, std::int64_t{limit}, offset}, offset + 1);
}

// The player's own place as the four values kKey compares, in its order; nullopt when the player
// is not on this board.
std::optional<std::vector<SqlValue>> Store::KeyOf(Database& database, int level, const std::string& player) {
    const Rows mine = database.Query(
        "SELECT order_points, order_time, flown FROM " + TableOf(level) + " WHERE level = ? AND player = ?",
        {std::int64_t{level}, player});
    if (mine.empty()) return std::nullopt;
    return std::vector<SqlValue>{Integer(mine[0][0]), Integer(mine[0][1]), Integer(mine[0][2]), player};
}

// Counts the entries ahead and adds one. Points are negated, so a smaller order_points means more
// points. With 3 entries at -500, the player at -450 and one equal ahead by time, the rank is 3 +
// 1 + 1 = 5. The caller already holds the lease on `database`.
std::int64_t Store::RankLocked(Database& database, int level, const std::vector<SqlValue>& key) {
    const std::int64_t more = Integer(database.Query(
        "SELECT COALESCE(SUM(entries), 0) FROM board_counts WHERE level = ? AND order_points < ?",
        {std::int64_t{level}, key[0]})[0][0]);
    const std::int64_t equalsAhead = Integer(database.Query(
        "SELECT COUNT(*) FROM " + TableOf(level) +
            " b WHERE b.level = ? AND b.order_points = ? AND (b.order_time, b.flown, b.player) < (?, ?, ?)",
        {std::int64_t{level}, key[0], key[1], key[2], key[3]})[0][0]);
    return more + equalsAhead + 1;
}

std::optional<std::int64_t> Store::RankOf(int level, const std::string& player) {
    const Lease lease(*this);
    Database& database = lease.get();
    const std::optional<std::vector<SqlValue>> key = KeyOf(database, level, player);
    if (!key) return std::nullopt;
    return RankLocked(database, level, *key);
}

// Up to `span` entries on either side of the player, with the player between them. At rank 5 with
// a span of 2 the entries ahead are read as 4, 3 and turned round, then 5, 6, 7 follow. A player
// who is not on the board gets a default BoardAround.
BoardAround Store::Around(int level, const std::string& player, int span) {
    const Lease lease(*this);
    Database& database = lease.get();
    const std::optional<std::vector<SqlValue>> key = KeyOf(database, level, player);
    if (!key) return {};
    const std::int64_t rank = RankLocked(database, level, *key);
    // In the order of the placeholders: the level, the four values of the key, the limit.
    std::vector<SqlValue> parameters = {std::int64_t{level}};
    parameters.insert(parameters.end(), key->begin(), key->end());
    parameters.emplace_back(std::int64_t{span});
    const std::string from = std::string(kEntryColumns) + TableOf(level) +
                             " b JOIN players p ON p.id = b.player WHERE b.level = ? AND " +
                             std::string(kKey);
    // Read backwards so that LIMIT keeps the entries nearest the player; in board order it would
    // keep the top of the board. The ranks given here run the wrong way and are replaced below.
    std::vector<BoardEntry> ahead = Entries(
        database, from + " < (?, ?, ?, ?)" + std::string(kOrderBackwards) + " LIMIT ?", parameters, 0);
    std::reverse(ahead.begin(), ahead.end());
    // Counted from the rows found, not from `span`: at rank 2 a single entry is ahead, and it gets
    // rank 1.
    const std::int64_t first = rank - static_cast<std::int64_t>(ahead.size());
    for (std::size_t i = 0; i < ahead.size(); ++i)
        ahead[i].rank = first + static_cast<std::int64_t>(i);
    // The second query uses >=, so it returns the player's own entry as well and needs one row
    // more.
    std::get<std::int64_t>(parameters.back()) = span + 1;
    for (BoardEntry& entry :
         Entries(database, from + " >= (?, ?, ?, ?)" + std::string(kOrder) + " LIMIT ?", parameters, rank))
        ahead.push_back(std::move(entry));
    return {.rank = rank, .entries = std::move(ahead)};
}

// Sums the counts per score instead of counting the board's rows. A board without entries has no
// sum, and COALESCE turns that NULL into 0.
std::int64_t Store::BoardSize(int level) {
    const Lease lease(*this);
    Database& database = lease.get();
    return Integer(database.Query("SELECT COALESCE(SUM(entries), 0) FROM board_counts WHERE level = ?",
                                  {std::int64_t{level}})[0][0]);
}

}  // namespace rb::server
