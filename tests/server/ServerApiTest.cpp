/*
 * Runs the built server and game programs as child processes and checks over HTTP what players
 * would see. A recorded landing of level 1 is encoded as a replay code, posted with a player's
 * credentials and looked for on the boards, on SQLite and on a PostgreSQL started for the purpose.
 * The fixture starts a server for each test, while the PostgreSQL cluster is shared by the suite
 * and started by the first test that needs it. The last two tests drive the game's side, whose
 * outbox file must carry landings from an unreachable server to a running one.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Script/Replay.h"
#include "platform/services/ServerGamesService.h"
#include "server/Campaign.h"
#include "tests/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

// Level 1's landing of the playtests: 30 points.
constexpr const char* kLevelOneHolds =
    "0.0-3.2,5.3-6.6,8.0-9.2,10.5-11.7,13.1-14.4,15.8-17.0,18.3-19.5,20.9-22.2,23.6-24.8,26.1-27.3,28.7-30.0,"
    "31.4-32.6,33.9-34.4";
constexpr int kLevelOnePoints = 30;

// Without ROTORBIT_RESOURCES the path is relative, so the tests must then run from the folder that
// holds resources. The server under test is given the same path, which makes its levels those the
// replays are made for.
std::string LevelsFile() {
    const char* resources = std::getenv("ROTORBIT_RESOURCES");
    return std::string(resources ? resources : "resources") + "/levels.xml";
}

Replay LevelOneLanding() {
    std::string why;
    const std::optional<rb::server::Campaign> campaign = rb::server::Campaign::Read(LevelsFile(), why);
    EXPECT_TRUE(campaign) << why;
    const rb::server::CampaignLevel& one = *campaign->Find(1);
    // The hash is computed from the level file as it is now, so an edit of level 1 does not make
    // the replay stale. It may still change where kLevelOneHolds lands, and then the holds and
    // kLevelOnePoints have to be renewed together.
    Replay replay{.level = 1, .levelHash = LevelHash(one.level, one.targets), .seed = 7};
    replay.inputs = *ParseHolds(kLevelOneHolds, &why);
    return replay;
}

// The address starts zeroed, so bind is asked for port 0 and the system picks an unused one, which
// getsockname then reads back. The probe is closed before returning, so nothing listens on the
// port: that also makes it serve as the address of a server that cannot be reached.
int FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "no port to bind on 127.0.0.1";
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// std::system gives a wait status and not the exit code, so it is taken apart here. A command
// ended by a signal gives -1, which no exit code equals, and callers comparing with 0 see it as a
// failure.
int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PostgreSQL of the test's own in a temporary folder, stopped and removed with it; initdb refuses to
// run as root, so then the cluster belongs to the postgres account.
class PostgresCluster {
  public:
    // Nullopt, saying why, when PostgreSQL's programs are not installed or the cluster would not start.
    static std::unique_ptr<PostgresCluster> Start(std::string& why) {
        std::string bin;
        if (fs::exists("/usr/lib/postgresql"))
            for (const fs::directory_entry& version : fs::directory_iterator("/usr/lib/postgresql"))
                if (fs::exists(version.path() / "bin/pg_ctl")) bin = (version.path() / "bin").string();
        if (bin.empty()) {
            why =
                "PostgreSQL's initdb and pg_ctl are not installed (scripts/install-deps installs postgresql)";
            return nullptr;
        }
        // The constructor is private, which std::make_unique cannot reach, hence the plain new.
        auto cluster = std::unique_ptr<PostgresCluster>(new PostgresCluster);
        cluster->folder_ = fs::temp_directory_path() / ("rotorbit-pg-" + std::to_string(::getpid()));
        // A process id can come round again, so a folder left by an earlier run is cleared first;
        // initdb refuses a data folder that is not empty.
        fs::remove_all(cluster->folder_);
        fs::create_directories(cluster->folder_);
        std::string as;
        if (::geteuid() == 0) {
            if (RunShell("id postgres >/dev/null 2>&1") != 0) {
                why = "running as root and there is no postgres account to run PostgreSQL as";
                return nullptr;
            }
            // initdb then runs as postgres and has to create the data folder and write inside this
            // one, which root has just made.
            RunShell("chown postgres " + cluster->folder_.string());
            as = "runuser -u postgres -- ";
        }
        const std::string data = (cluster->folder_ / "data").string();
        cluster->port_ = FreePort();
        // Immediate mode skips the orderly shutdown, which is fine for data about to be deleted.
        // With -w the command returns once the server is gone, so the folder is not removed under
        // a running one.
        cluster->stop_ = as + bin + "/pg_ctl -D " + data + " -m immediate -w stop >/dev/null 2>&1";
        const std::string log = (cluster->folder_ / "server.log").string();
        const std::string initdbLog = (cluster->folder_ / "initdb.log").string();
        // The second command runs only if initdb succeeded. Trust authentication lets Uri() do
        // without a password, -k puts the Unix socket in the test's own folder instead of the
        // system's, and fsync is off because the data need not survive a crash. The -w makes
        // pg_ctl wait until the server is up, so a test can connect at once.
        if (RunShell(as + bin + "/initdb -D " + data + " -A trust -U rotorbit -E UTF8 --no-sync >" +
                     initdbLog + " 2>&1") != 0 ||
            RunShell(as + bin + "/pg_ctl -D " + data + " -w -l " + log + " -o \"-p " +
                     std::to_string(cluster->port_) + " -k " + cluster->folder_.string() +
                     " -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null") != 0) {
            why = "the test's PostgreSQL did not start: see " + initdbLog + " and " + log;
            // With both cleared the destructor does nothing, so the two logs named in the message
            // are still there to be read.
            cluster->stop_.clear();
            cluster->folder_.clear();
            return nullptr;
        }
        return cluster;
    }
    // The order matters: the server has its files open in the folder until it is stopped. An empty
    // member means that there is nothing to stop or to remove.
    ~PostgresCluster() {
        if (!stop_.empty()) RunShell(stop_);
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The database named postgres is one that initdb creates itself, so none has to be made first.
    std::string Uri() const {
        return "postgresql://rotorbit@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }

  private:
    PostgresCluster() = default;
    fs::path folder_;
    int port_ = 0;
    // The whole shell command that stops the cluster, including the change of account when running
    // as root.
    std::string stop_;
};

// rotorbit-server on a free port of 127.0.0.1 over the built campaign.
std::unique_ptr<rb::testing::ServerProcess> StartServer(std::vector<std::string> options) {
    options.insert(options.begin(), {"--levels", LevelsFile()});
    return std::make_unique<rb::testing::ServerProcess>(ROTORBIT_SERVER_PROGRAM, options);
}

struct Player {
    std::string id;
    std::string token;
    // The form the server expects in the Authorization header: the id and the token joined by a
    // dot.
    std::string Bearer() const { return "Bearer " + id + "." + token; }
};

std::string Field(const std::string& json, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + name + R"re(":("((?:[^"\\]|\\.)*)"|[^,}]*))re")))
        return "";
    if (!match[2].matched) return match[1].str();
    return std::regex_replace(match[2].str(), std::regex(R"(\\(.))"), "$1");
}

// The code goes in without escaping, so a test can also break the JSON on purpose through it.
std::string FlightBody(const std::string& code, int points) {
    return R"({"replay":")" + code + R"(","points":)" + std::to_string(points) + "}";
}

// The same tests on each backend.
class LeaderboardApi : public testing::TestWithParam<std::string> {
  protected:
    // Runs once for the suite, before the tests of both backends. The process id keeps test
    // programs running side by side out of each other's folder.
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("rotorbit-board-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    static void TearDownTestSuite() {
        // Stopped here and not when statics are destroyed, so the cluster is gone by the time the
        // test program ends.
        postgres_.reset();
        fs::remove_all(folder_);
    }

    void SetUp() override {
        std::string db;
        if (GetParam() == "sqlite") {
            const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
            db = "sqlite:" + (folder_ / (test.substr(test.find('/') + 1) + ".db")).string();
        } else {
            // A failed start leaves its reason in postgresWhy_, so later tests skip at once with
            // the same reason and do not try again.
            if (!postgres_ && postgresWhy_.empty()) postgres_ = PostgresCluster::Start(postgresWhy_);
            if (!postgres_) GTEST_SKIP() << "no PostgreSQL: " << postgresWhy_;
            db = postgres_->Uri();
        }
        server_ = StartServer({"--db", db, "--workers", "2", "--token-rate", "1", "--token-burst", "12",
                               "--address-burst", "100000", "--address-rate", "100000"});
        // Port 0 is how ServerProcess says that no address was printed. A fatal failure in SetUp
        // keeps the test's body from running, so client_ is set wherever a test uses it.
        ASSERT_NE(server_->port(), 0) << "the server did not start on " << db;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(30);
    }

    // A null player sends no Authorization header at all, which is how a request without
    // credentials is tested. Without an answer the result is empty, so tests assert it before
    // reading a status.
    httplib::Result Post(const std::string& path, const std::string& body, const Player* as = nullptr,
                         const std::string& type = "application/json") {
        httplib::Headers headers;
        if (as) headers.emplace("Authorization", as->Bearer());
        return client_->Post("/api/v1" + path, headers, body, type);
    }
    httplib::Result Get(const std::string& path, const Player* as = nullptr) {
        httplib::Headers headers;
        if (as) headers.emplace("Authorization", as->Bearer());
        return client_->Get("/api/v1" + path, headers);
    }
    // The name is put into the JSON as it is, so it must need no escaping. When no answer comes
    // the player is blank and the failure is recorded, but the test goes on.
    Player Connect(const std::string& name) {
        const httplib::Result result = Post("/players", R"({"name":")" + name + R"("})");
        EXPECT_TRUE(result && result->status == 201) << (result ? result->body : "no answer");
        return result ? Player{Field(result->body, "id"), Field(result->body, "token")} : Player{};
    }

    static inline fs::path folder_;
    static inline std::unique_ptr<PostgresCluster> postgres_;
    static inline std::string postgresWhy_;
    // Declared before client_, so it is destroyed after it and the client's connection closes
    // while the server still runs.
    std::unique_ptr<rb::testing::ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(LeaderboardApi, ALandingFlownAgainIsRankedAndABoardShowsItAroundThePlayer) {
    const httplib::Result health = Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Field(health->body, "database"), GetParam());

    const Player ada = Connect("Ada Lovelace");
    // Names need not be unique: the second player of the same name is accepted and told apart by
    // the id.
    const Player other = Connect("Ada Lovelace");
    EXPECT_EQ(ada.id.size(), 32u);
    EXPECT_EQ(ada.token.size(), 32u) << "128 bits";
    EXPECT_NE(ada.id, other.id);
    const std::string code = EncodeReplay(LevelOneLanding());

    httplib::Result first = Post("/flights", FlightBody(code, kLevelOnePoints), &ada);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 201) << first->body;
    EXPECT_EQ(Field(first->body, "points"), "30");
    EXPECT_EQ(Field(first->body, "best"), "true");
    EXPECT_EQ(Field(first->body, "rank"), "1");
    // The very same flight is no improvement, so the answer is 200 and not the 201 of a landing
    // that was stored, and best is false.
    httplib::Result again = Post("/flights", FlightBody(code, kLevelOnePoints), &ada);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << "a flight no better changes nothing: " << again->body;
    EXPECT_EQ(Field(again->body, "best"), "false");
    httplib::Result second = Post("/flights", FlightBody(code, kLevelOnePoints), &other);
    ASSERT_TRUE(second);
    EXPECT_EQ(Field(second->body, "rank"), "2") << "as good, but later: " << second->body;

    const httplib::Result board = Get("/boards/1");
    ASSERT_TRUE(board);
    EXPECT_EQ(Field(board->body, "size"), "2");
    EXPECT_NE(board->body.find(R"("rank":1,"name":"Ada Lovelace")"), std::string::npos) << board->body;
    // Only the whole seconds of the time left are compared; the pattern stops after the decimal
    // point, so the fraction may have any digits.
    EXPECT_NE(board->body.find(R"("points":30,"timeLeft":53.)"), std::string::npos) << board->body;
    const httplib::Result campaign = Get("/boards/campaign?limit=1");
    ASSERT_TRUE(campaign);
    EXPECT_NE(campaign->body.find(R"("entries":[{"rank":1,"name":"Ada Lovelace")"), std::string::npos)
        << campaign->body;
    EXPECT_EQ(campaign->body.find(R"("rank":2)"), std::string::npos)
        << "one entry asked for: " << campaign->body;

    // Asked as the second player, whose landing ties with the first one's, so the row marked as
    // the asker's must be the one at rank 2 even though both rows bear the same name.
    const httplib::Result mine = Get("/boards/1/me?span=0", &other);
    ASSERT_TRUE(mine);
    EXPECT_EQ(Field(mine->body, "rank"), "2");
    EXPECT_NE(mine->body.find(R"("rank":2,"name":"Ada Lovelace")"), std::string::npos) << mine->body;
    EXPECT_NE(mine->body.find(R"("you":true)"), std::string::npos) << mine->body;
    // This player has no landing on level 2. The rank is then a JSON null and not an error, and
    // Field hands it over as plain text.
    const httplib::Result none = Get("/boards/2/me", &other);
    ASSERT_TRUE(none);
    EXPECT_EQ(Field(none->body, "rank"), "null");
}

TEST_P(LeaderboardApi, EveryRefusalHasItsStatusAndReasonAndIsCountedForThePlayer) {
    const Replay landing = LevelOneLanding();
    // Copies the good landing, applies one change and encodes it anew. The code itself stays well
    // formed, so the refusal comes from the changed value and not from damage to the text.
    auto changed = [&landing](auto change) {
        Replay replay = landing;
        change(replay);
        return EncodeReplay(replay);
    };
    const std::string code = EncodeReplay(landing);
    struct Case {
        std::string what;
        std::string body;
        int status;
        std::string reason;
        // Whether the player's count of refusals must go up. In the cases below it does once the
        // body has been read as a flight request, even if its replay code is damaged or too long,
        // and does not when the body itself is turned down.
        bool counted;
        std::string type = "application/json";
    };
    // Claims on both sides of the true 30 are tried, 35 and 10, since a lower one is no more
    // acceptable. Two cases answer 413 and are told apart by their reason: a code one character
    // over kReplayCodeLimit, which must still fit in a permitted body, and a body of over 40000
    // characters. Raising the code's limit or lowering the body's may turn the first into the
    // second.
    const std::vector<Case> cases = {
        {"points claimed above the flight's", FlightBody(code, kLevelOnePoints + 5), 409,
         "scores 30 points, not the 35", true},
        {"points claimed below the flight's", FlightBody(code, 10), 409, "scores 30 points, not the 10",
         true},
        {"a flight of level 1 sent as level 2's", FlightBody(changed([](Replay& r) { r.level = 2; }), 30),
         409, "level 2 is not the one it was flown in", true},
        {"a level this server lacks", FlightBody(changed([](Replay& r) { r.level = 99; }), 30), 404,
         "does not have", true},
        {"made for an edited level file", FlightBody(changed([](Replay& r) { r.levelHash ^= 1; }), 30), 409,
         "the level's record differs", true},
        {"of another simulation version",
         FlightBody(changed([](Replay& r) { r.simulationVersion = rb::kSimulationVersion + 1; }), 30), 409,
         "simulation version", true},
        {"a flight that never lands", FlightBody(changed([](Replay& r) { r.inputs.events.resize(6); }), 30),
         409, "does not land", true},
        {"inputs past the level's time",
         FlightBody(changed([](Replay& r) {
                        r.inputs.events.push_back({100000, InputKind::Press});
                        r.inputs.events.push_back({100001, InputKind::Release});
                    }),
                    30),
         409, "past the end of level 1's time", true},
        {"truncated", FlightBody(code.substr(0, code.size() - 6), 30), 400, "damaged", true},
        {"over-long", FlightBody(std::string(kReplayCodeLimit + 1, 'A'), 30), 413, "longer than", true},
        {"a body over the size limit", FlightBody(std::string(40000, 'A'), 30), 413, "larger than", false},
        {"not JSON", R"({"replay": ")" + code, 400, "not the JSON", false},
        {"points given as text", R"({"replay":")" + code + R"(","points":"30"})", 400, "not an integer",
         false},
        {"points as a fraction", R"({"replay":")" + code + R"(","points":30.0})", 400, "not an integer",
         false},
        {"a member of no request", R"({"replay":")" + code + R"(","points":30,"stars":3})", 400, "\"stars\"",
         false},
        {"a member twice", R"({"replay":")" + code + R"(","points":30,"points":30})", 400, "comes twice",
         false},
        {"no JSON type", FlightBody(code, 30), 400, "application/json", false, "text/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case starts with no refusals, so the count afterwards is exactly 1
        // or 0. It also brings a fresh token allowance, which the two requests of a case do not
        // use up.
        const Player player = Connect("Tester");
        const httplib::Result result = Post("/flights", c.body, &player, c.type);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        EXPECT_NE(Field(result->body, "error").find(c.reason), std::string::npos) << result->body;
        const httplib::Result me = Get("/players/me", &player);
        ASSERT_TRUE(me);
        EXPECT_EQ(Field(me->body, "refusals"), c.counted ? "1" : "0");
    }
    EXPECT_EQ(Field(Get("/boards/1")->body, "size"), "0") << "nothing refused is ranked";
}

TEST_P(LeaderboardApi, CredentialsNamesAndPathsAreChecked) {
    const Player player = Connect("Grace");
    const std::string code = EncodeReplay(LevelOneLanding());
    Player wrongToken = player;
    // Swapping the last character for another digit keeps the length and the form, so what is
    // refused is the value. The test on '0' makes sure that it really changes.
    wrongToken.token.back() = wrongToken.token.back() == '0' ? '1' : '0';
    Player unknown = player;
    unknown.id.back() = unknown.id.back() == '0' ? '1' : '0';
    // A wrong token, an unknown id and no credentials must all give the same 401.
    for (const Player* as : std::vector<const Player*>{&wrongToken, &unknown, nullptr}) {
        const httplib::Result result = Post("/flights", FlightBody(code, 30), as);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 401) << result->body;
    }
    // The names are empty, 17 characters long, with punctuation, with a space in front, behind or
    // doubled, and with a letter outside ASCII. The last is written as a JSON escape, so the
    // server meets the letter only after decoding it.
    for (const std::string name : {"", "Seventeen letters", "Ada!", " Ada", "Ada ", "Ada  B", "Zo\\u00eb"}) {
        const httplib::Result result = Post("/players", R"({"name":")" + name + R"("})");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << name << ": " << result->body;
        EXPECT_NE(Field(result->body, "error").find("name"), std::string::npos) << result->body;
    }
    // 99999999999 does not fit in 32 bits; it must be answered as an unknown board like 99, and
    // not wrap round to some level that exists.
    for (const std::string path : {"/boards/0", "/boards/99", "/boards/99999999999", "/nothing"}) {
        const httplib::Result result = Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << path << ": " << result->body;
    }
    // The values lie just outside what is taken: a limit of 0 or 101, and an offset below 0. The
    // board exists, so this is a bad request and not a missing page.
    for (const std::string path : {"/boards/1?limit=0", "/boards/1?limit=101", "/boards/1?offset=-1"}) {
        const httplib::Result result = Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << path << ": " << result->body;
    }
}

TEST_P(LeaderboardApi, AFloodFromOneTokenIsTurnedAwayAndOthersAreNot) {
    const Player flooder = Connect("Flood");
    const Player calm = Connect("Calm");
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        const httplib::Result result = Get("/players/me", &flooder);
        ASSERT_TRUE(result);
        if (result->status == 429) {
            ++refused;
            EXPECT_EQ(result->get_header_value("Retry-After"), "1");
        }
    }
    // If the 40 requests took no time, 12 would pass and 28 be refused. Each second they take lets
    // one more through, so the bound of 20 leaves room for a machine that needs up to 8 seconds.
    EXPECT_GE(refused, 20) << "a burst of 12 at 1 a second";
    // The second player calls from the same address, which shows that the refusals go by token.
    const httplib::Result result = Get("/players/me", &calm);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

// The game's side: a landing flown by the program is queued beside its preferences, kept while the server
// cannot be reached, and sent, flown again and ranked at the next start.
TEST(GameLeaderboard, ALandingFlownOfflineIsSentAtTheNextStartAndRanked) {
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-game-board-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string outbox = (folder / "leaderboard-outbox.txt").string();
    const std::string errors = (folder / "stderr.txt").string();
    // Runs the game to its end and gives its exit status. All runs share the preferences file and
    // with it the outbox beside it, which is what links one start to the next. The error file is
    // written anew by each run, so it tells of the latest one only.
    auto play = [&](int port, const std::string& run) {
        return RunShell(std::string(ROTORBIT_PROGRAM) + " --headless " + run + " --prefs " +
                        (folder / "p.json").string() + " --leaderboard http://127.0.0.1:" +
                        std::to_string(port) + " --leaderboard-name 'Ada L' >/dev/null 2>" + errors);
    };
    // A file that is missing reads as empty, the same as one with nothing in it.
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string landing = std::string("--level 1 --seconds 45 --hold ") + kLevelOneHolds;

    // Nothing listens on this port. The game must still end with 0, since an unreachable server is
    // no failure of the flight.
    ASSERT_EQ(play(FreePort(), landing), 0) << read(errors);
    const std::string queued = read(outbox);
    EXPECT_TRUE(std::regex_match(queued, std::regex("1 [0-9]+ 30 [0-9]+ [A-Za-z0-9_-]+\n")))
        << "kept while the server is unreachable: " << queued;
    // A spoiled second line behind the good one. It must be reported by its line number, the :2:
    // looked for below, and must not keep the first line from being sent.
    std::ofstream(outbox, std::ios::app) << "30 not a landing\n";

    auto server = StartServer({"--db", "sqlite:" + (folder / "board.db").string(), "--workers", "1"});
    ASSERT_NE(server->port(), 0);
    // One second without holds, so this run is there for what the game does at its start: sending
    // what the run before it left.
    ASSERT_EQ(play(server->port(), "--seconds 1"), 0) << read(errors);
    EXPECT_NE(read(errors).find(outbox + ":2: a landing waiting to be sent is dropped"), std::string::npos)
        << read(errors);
    EXPECT_EQ(read(outbox), "") << "sent at the start";
    // The same landing once more, now with the server up. If the game did not keep its credentials
    // it would appear as a second player and the board's size would be 2.
    ASSERT_EQ(play(server->port(), landing), 0) << read(errors);

    httplib::Client client("127.0.0.1", server->port());
    const httplib::Result board = client.Get("/api/v1/boards/1");
    ASSERT_TRUE(board);
    EXPECT_NE(board->body.find(R"("size":1,)"), std::string::npos)
        << "one player, kept between runs: " << board->body;
    EXPECT_NE(board->body.find(R"("name":"Ada L")"), std::string::npos) << board->body;
    EXPECT_NE(board->body.find(R"("points":30)"), std::string::npos) << board->body;
    fs::remove_all(folder);
}

// Months offline: every landing is offered to the outbox, which keeps the best of each level (of each
// version of it) and no more than its limit of levels, and the best of each reaches the board once the
// server answers.
TEST(GameLeaderboard, LandingsOfferedOfflineKeepABoundedOutboxThatSendsEachLevelsBest) {
    const fs::path folder = fs::temp_directory_path() / ("rotorbit-outbox-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string outbox = (folder / rb::ServerGamesService::kOutboxFile).string();
    const Replay best = LevelOneLanding();
    const std::string bestCode = EncodeReplay(best);
    // The outbox goes by the points and time it is told and does not fly the code, so this need
    // not be the landing's true time left, and the made-up codes below can compete with it.
    constexpr std::int64_t kBestTimeLeftMs = 50000;
    const std::size_t limit = rb::ServerGamesService::kOutboxLevels;
    {
        // The captured text is checked for the message about a dropped landing. The block ends the
        // service before its file is read and before a second one opens the same folder.
        testing::internal::CaptureStderr();
        rb::ServerGamesService games({.url = "http://127.0.0.1:" + std::to_string(FreePort()),
                                      .name = "Ada",
                                      .folder = folder.string()});
        // Levels this campaign does not have, more of them than the outbox keeps: the oldest go.
        for (int level = 100; level < 200; ++level)
            games.SubmitLanding(
                {.replayCode = "other" + std::to_string(level), .level = level, .points = 10});
        // Level 1, over and over: landings worse than its best before and after it (fewer points, as many
        // and less time left, equal in all: the first flown ranks ahead), and one of another version.
        for (int round = 0; round < 100; ++round) {
            // The word worse marks each code that must not be in the file at the end.
            const std::string worse = "worse" + std::to_string(round) + "x";
            const rb::LandingReport one{.level = 1, .levelHash = best.levelHash};
            auto offer = [&](std::string_view code, std::int64_t points, std::int64_t timeLeftMs) {
                rb::LandingReport landing = one;
                landing.replayCode = code;
                landing.points = points;
                landing.timeLeftMs = timeLeftMs;
                games.SubmitLanding(landing);
            };
            // Fewer points lose even with more time left: 29 down to 20 points with 80000 ms,
            // against 30 points with 50000.
            offer(worse + "a", kLevelOnePoints - 1 - round % 10, 80000);
            // As many points but less time left, from 49999 ms in round 0 down to 49900 in round
            // 99.
            offer(worse + "b", kLevelOnePoints, kBestTimeLeftMs - 1 - round);
            // Offered just once, in round 10, so it has to replace what rounds 0 to 9 left and
            // then hold out against the rounds after it.
            if (round == 10) offer(bestCode, kLevelOnePoints, kBestTimeLeftMs);
            // From round 11 on this one equals the best in points and time, so it may lose only
            // for having come later. Up to round 10 its time is 0, as an equal one offered before
            // the best would rightly stay.
            offer(worse + "c", kLevelOnePoints, round > 10 ? kBestTimeLeftMs : 0);
        }
        // The same level number with another hash counts as a level of its own, so it takes a
        // place in the outbox and leaves the best of the current level 1 alone.
        games.SubmitLanding({.replayCode = "olderLevelOne", .level = 1, .levelHash = best.levelHash + 1});
        EXPECT_EQ(games.Waiting(), limit);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(outbox + ": the landing of level 100 waiting longest is dropped"),
                  std::string::npos)
            << said;
    }
    std::ifstream kept(outbox);
    std::vector<std::string> lines;
    for (std::string line; std::getline(kept, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), limit);
    // The code is the last field of a line, so the line's end is compared, with the space in front
    // to match the whole field.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.ends_with(" " + bestCode); }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("worse") != std::string::npos; }),
              0);
    // Bounds the file as a whole at an average of less than 128 bytes for each landing kept.
    EXPECT_LT(fs::file_size(outbox), limit * 128);

    // The whole outbox goes out under one player's token, so the token limit is raised here to
    // keep it from slowing the sending down.
    auto server = StartServer({"--db", "sqlite:" + (folder / "board.db").string(), "--workers", "1",
                               "--token-burst", "1000", "--token-rate", "1000"});
    ASSERT_NE(server->port(), 0);
    {
        testing::internal::CaptureStderr();
        rb::ServerGamesService games({.url = "http://127.0.0.1:" + std::to_string(server->port()),
                                      .name = "Ada",
                                      .folder = folder.string()});
        // Sending goes on beside this thread, so it is polled: 600 waits of 50 ms give it 30
        // seconds at most.
        for (int waited = 0; games.Waiting() > 0 && waited < 600; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(games.Waiting(), 0);
        // The text is not needed, but the capture has to be ended so that later messages reach the
        // real stderr.
        testing::internal::GetCapturedStderr();
    }
    // Empty although the server refuses most of these landings: a refused one is taken out too and
    // not kept for another try.
    EXPECT_EQ(fs::file_size(outbox), 0);
    httplib::Client client("127.0.0.1", server->port());
    const httplib::Result board = client.Get("/api/v1/boards/1");
    ASSERT_TRUE(board);
    EXPECT_NE(board->body.find(R"("size":1,)"), std::string::npos) << board->body;
    EXPECT_NE(board->body.find(R"("points":30)"), std::string::npos) << board->body;
    // The service leaves the id and token it was given in this file, so the test can ask the
    // server as that same player.
    std::ifstream credentials(folder / rb::ServerGamesService::kPlayerFile);
    std::string id, token;
    ASSERT_TRUE(credentials >> id >> token);
    const httplib::Result me =
        client.Get("/api/v1/players/me", {{"Authorization", "Bearer " + id + "." + token}});
    ASSERT_TRUE(me);
    // Of the landings kept, only the best one of level 1 is a real replay of a level the server
    // has. The others, including the one with another hash, are each refused and counted, which
    // makes limit - 1; a higher count would mean that something was sent twice.
    EXPECT_EQ(Field(me->body, "refusals"), std::to_string(limit - 1))
        << "each other level's landing kept is sent once, and no worse one of level 1: " << me->body;
    fs::remove_all(folder);
}

// The parameter is also the last part of the test's name and the text that /health must report as
// its database, so the two words cannot be changed freely.
INSTANTIATE_TEST_SUITE_P(Databases, LeaderboardApi, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
