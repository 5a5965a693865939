// The leaderboard server on the loopback, bounded in count: verified submissions a second with one flight
// worker and with one per core, board reads a second, and their latencies (p50, p99); then the store's
// board page and rank against a generated board of a million rows. SQLite always; PostgreSQL too when
// ROTORBIT_BENCH_POSTGRESQL gives a database to fill (postgresql://...), which is emptied first.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Script/Replay.h"
#include "platform/device/WorkerPool.h"
#include "server/Campaign.h"
#include "server/Database.h"
#include "server/Store.h"
#include "tests/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The holds of one level 1 flight, in the form ParseHolds reads: a long first span, 0.0-3.2, then
// short ones. LandingCode joins them to level 1 and seed 7, so a change to that level or seed may
// call for other spans.
constexpr const char* kLevelOneHolds =
    "0.0-3.2,5.3-6.6,8.0-9.2,10.5-11.7,13.1-14.4,15.8-17.0,18.3-19.5,20.9-22.2,23.6-24.8,26.1-27.3,28.7-30.0,"
    "31.4-32.6,33.9-34.4";
constexpr std::int64_t kGeneratedRows = 1000000;

std::string LevelsFile() {
    return std::string(ROTORBIT_BUILD_RESOURCES) + "/levels.xml";
}

// The level hash comes from the same levels.xml that StartServer hands to the server, so the
// replay and the server speak of one version of the level. Both submission benchmarks post the
// code this returns.
std::string LandingCode() {
    std::string why;
    const std::optional<rb::server::Campaign> campaign = rb::server::Campaign::Read(LevelsFile(), why);
    const rb::server::CampaignLevel& one = *campaign->Find(1);
    Replay replay{.level = 1, .levelHash = LevelHash(one.level, one.targets), .seed = 7};
    replay.inputs = *ParseHolds(kLevelOneHolds, &why);
    return EncodeReplay(replay);
}

std::vector<std::string> Databases() {
    // The process id keeps two runs at once from sharing a file. It stays the same for the whole
    // process, so the second call in main gives the same path and the clean-up finds what the
    // benchmarks made.
    const fs::path file =
        fs::temp_directory_path() / ("rotorbit-bench-" + std::to_string(::getpid()) + ".db");
    std::vector<std::string> databases = {"sqlite:" + file.string()};
    if (const char* postgres = std::getenv("ROTORBIT_BENCH_POSTGRESQL")) databases.emplace_back(postgres);
    return databases;
}

// Every table of the store dropped, so that each run starts from an empty board.
void Empty(const std::string& db) {
    if (db.starts_with("sqlite:")) {
        // In write-ahead mode SQLite keeps recent changes in files beside the database, so those
        // go with it; "sqlite:" is 7 characters, hence substr(7). Removing a file that does not
        // exist is no error.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(db.substr(7) + suffix);
        return;
    }
    // A server database cannot be deleted as a file, so its tables are dropped one by one. IF
    // EXISTS lets this run on a database that was never filled. A table added to the store has to
    // be added to this list too.
    auto database = rb::server::OpenDatabase(db);
    for (const char* table : {"board_counts", "refusals", "totals", "bests", "players", "schema_migrations"})
        database->Execute(std::string("DROP TABLE IF EXISTS ") + table);
}

// The server on an empty board with every rate limit out of the way.
rb::testing::ServerProcess StartServer(const std::string& db, int workers) {
    return {
        ROTORBIT_SERVER_PROGRAM,
        {"--levels", LevelsFile(), "--db", db, "--workers", std::to_string(workers), "--queue", "100000",
         "--token-rate", "1e6", "--token-burst", "1e6", "--address-rate", "1e6", "--address-burst", "1e6"}};
}

// `count` requests from `clients` threads, each its own connection; the latencies and the time of all.
void Load(benchmark::State& state, int port, int count, int clients,
          const std::function<bool(httplib::Client&)>& request) {
    // One slot per request, made before the threads start. Each index is claimed by one thread
    // through the atomic counter, so the slots are written without a lock and read only after the
    // joins.
    std::vector<double> latencies(static_cast<std::size_t>(count));
    std::atomic<int> next = 0, failed = 0;
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(120);
            // Threads take the next index as they become free, so a slow answer holds up one
            // client and not a fixed share of the work. Each thread stops at its first index of
            // `count` or more.
            for (int i = next++; i < count; i = next++) {
                const Clock::time_point sent = Clock::now();
                // A refused or failed request still leaves its latency in the table; the "failed"
                // counter tells whether the percentiles can be trusted.
                if (!request(client)) ++failed;
                latencies[static_cast<std::size_t>(i)] =
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The work is done in other threads and another process, so the wall time is handed over by
    // hand. This counts only for benchmarks registered with UseManualTime.
    state.SetIterationTime(seconds);
    std::sort(latencies.begin(), latencies.end());
    state.counters["per_second"] = count / seconds;
    // Percentiles are read from the sorted table by index. With 60 requests p50 is entry 30 and
    // p99 is entry 60 * 99 / 100 = 59, the slowest one; with 20000 it is entry 19800. `count` must
    // be at least 1.
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["failed"] = failed.load();
}

// Registers a new player and returns the Authorization value, "Bearer id.token". An empty string
// means that the request failed or the answer lacked a field; the caller goes on with it, and such
// submissions then show up as failures.
std::string Connect(httplib::Client& client) {
    const httplib::Result result = client.Post("/api/v1/players", R"({"name":"Bench"})", "application/json");
    std::smatch id, token;
    if (!result || !std::regex_search(result->body, id, std::regex(R"re("id":"(\w+)")re")) ||
        !std::regex_search(result->body, token, std::regex(R"re("token":"(\w+)")re")))
        return "";
    return "Bearer " + id[1].str() + "." + token[1].str();
}

void BM_VerifiedSubmissions(benchmark::State& state, std::string db, bool allCores) {
    Empty(db);
    const int workers = allCores ? rb::ProcessorCount() : 1;
    rb::testing::ServerProcess server = StartServer(db, workers);
    httplib::Client setup("127.0.0.1", server.port());
    const std::string bearer = Connect(setup);
    const std::string body = R"({"replay":")" + LandingCode() + R"(","points":30})";
    // Two clients per worker, so that one submission can wait while another is being flown. One
    // worker gets 60 submissions from 2 clients; with 8 processors it is 320 from 16. They all
    // carry the same player and replay.
    for (auto _ : state)
        Load(state, server.port(), allCores ? 40 * workers : 60, 2 * workers, [&](httplib::Client& client) {
            const httplib::Result result =
                client.Post("/api/v1/flights", {{"Authorization", bearer}}, body, "application/json");
            return result && (result->status == 200 || result->status == 201);
        });
    state.counters["workers"] = workers;
}

void BM_BoardReads(benchmark::State& state, std::string db) {
    Empty(db);
    rb::testing::ServerProcess server = StartServer(db, 1);
    httplib::Client setup("127.0.0.1", server.port());
    const std::string body = R"({"replay":")" + LandingCode() + R"(","points":30})";
    // Connect makes a new player on every pass, so the flights come from twenty players and not
    // from one. This happens before Load and stays out of its time.
    for (int i = 0; i < 20; ++i)
        setup.Post("/api/v1/flights", {{"Authorization", Connect(setup)}}, body, "application/json");
    for (auto _ : state)
        Load(state, server.port(), 20000, 8, [](httplib::Client& client) {
            const httplib::Result result = client.Get("/api/v1/boards/1");
            return result && result->status == 200;
        });
}

// A board of a million players on level 1, made by the database itself.
rb::server::Store& Generated(const std::string& db) {
    // The library may call a benchmark function several times to settle its iteration count, and
    // several benchmarks share the board, so it is built once per database and kept until the
    // process ends.
    static std::map<std::string, std::unique_ptr<rb::server::Store>> stores;
    std::unique_ptr<rb::server::Store>& store = stores[db];
    if (store) return *store;
    Empty(db);
    // Opening the Store comes before the inserts: Empty has just removed the tables, and the
    // statements below need them in place. The rows then go in over a second connection.
    store = std::make_unique<rb::server::Store>(db, 1);
    auto database = rb::server::OpenDatabase(db);
    database->Execute(
        "INSERT INTO players (id, token_hash, name, tag, created) WITH RECURSIVE n(i) AS (SELECT CAST(1 AS "
        "BIGINT) UNION ALL"
        " SELECT i + 1 FROM n WHERE i < ?) SELECT 'p' || i, 'x', 'Player', i, i FROM n",
        {kGeneratedRows});
    // Points run through 0 to 299 evenly, about 3,333 rows for each value. The order columns hold
    // the negated values, so ascending order puts the best first: p1 has 119 points and 44729 ms,
    // stored as -119 and -44729. The casts keep PostgreSQL out of 32-bit arithmetic, which 1000000
    // * 104729 would overflow.
    database->Execute(
        "INSERT INTO bests (player, level, points, time_left_ms, flown, replay, order_points, order_time) "
        "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT)"
        " UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT 'p' || i, 1, (i * 7919) % 300,"
        " (CAST(i AS BIGINT) * 104729) % 60000, i, 'r', -((i * 7919) % 300), -((CAST(i AS BIGINT) * 104729) "
        "% 60000)"
        " FROM n",
        {kGeneratedRows});
    // The rows above did not pass through the Store, so the counts per score are derived from them
    // here, after they are in: 300 rows for level 1.
    database->Execute(
        "INSERT INTO board_counts (level, order_points, entries) SELECT level, order_points, COUNT(*) FROM "
        "bests"
        " GROUP BY level, order_points");
    // Fresh statistics let the planner choose its indexes for a million rows instead of an empty
    // table. PostgreSQL refuses VACUUM inside a transaction, so this must run on its own.
    database->Execute(db.starts_with("sqlite:") ? "ANALYZE" : "VACUUM ANALYZE");
    return *store;
}

// The board is fetched before the timed loop, so building it is not measured, here and in the two
// benchmarks below.
void BM_StoreTopPage(benchmark::State& state, std::string db) {
    rb::server::Store& store = Generated(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Board(1, 0, 100));
}

void BM_StorePageAround(benchmark::State& state, std::string db, std::string player) {
    rb::server::Store& store = Generated(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Around(1, player, 5));
}

void BM_StoreRank(benchmark::State& state, std::string db, std::string player) {
    rb::server::Store& store = Generated(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.RankOf(1, player));
    // Asked once more outside the timed loop, to show how deep the player sits. About 600,000 rows
    // have more points than p1 (180 scores of some 3,333 rows each), and none has more than p121.
    state.counters["rank"] = static_cast<double>(*store.RankOf(1, player));
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& db : Databases()) {
        // Only the part before the colon goes into the benchmark's name, which keeps the rest of a
        // database URL, with its credentials, out of the report.
        const std::string kind = db.substr(0, db.find(':'));
        // The server benchmarks are registered ahead of the store's for each database. They call
        // Empty, which would take the tables away from under the Store that Generated keeps open.
        // One iteration is enough, since Load bounds the work by its own count.
        benchmark::RegisterBenchmark(("VerifiedSubmissions/one_worker/" + kind).c_str(),
                                     BM_VerifiedSubmissions, db, false)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(("VerifiedSubmissions/worker_per_core/" + kind).c_str(),
                                     BM_VerifiedSubmissions, db, true)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(("BoardReads/" + kind).c_str(), BM_BoardReads, db)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(("StoreTopPage/" + kind).c_str(), BM_StoreTopPage, db)
            ->Unit(benchmark::kMillisecond);
        // p1 has 7919 % 300 = 119 points, near the middle of the board; p121 has 299, near the top.
        benchmark::RegisterBenchmark(("StorePageAround/middle/" + kind).c_str(), BM_StorePageAround, db, "p1")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreRank/middle/" + kind).c_str(), BM_StoreRank, db, "p1")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreRank/near_the_top/" + kind).c_str(), BM_StoreRank, db, "p121")
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Removes what the last benchmarks left, the generated board included.
    for (const std::string& db : Databases())
        Empty(db);
    return 0;
}
