#pragma once
// The games service of the online leaderboard (rotorbit-server): signing in is connecting with a name,
// each landing's replay is sent to be flown again, and the board is the server's.
//
//   rb::ServerGamesService games({.url = "http://127.0.0.1:8081", .name = "Ada",
//                                 .folder = rb::FolderOf(prefsPath)});
//   rb::GamesService::Use(games);
//
// The player's id and token, once the server has given them, are kept in "leaderboard-player.txt" in
// the folder; the landings not yet sent in "leaderboard-outbox.txt", written atomically whenever it
// changes, so that a landing made offline or before a crash is sent at the next chance (a sign-in, a
// landing, a start). It keeps one landing of each level (of each version of it), the one the board ranks
// highest: more points, then more time left, the first of equals. Past kOutboxLevels levels the landing
// that has waited longest, most likely of an older version of its level, is dropped with a message. A line
// that cannot be read is dropped, naming the file and line. A landing the server refuses is dropped too: it
// would be refused again.
//
// Sign-in: Success with a player kept or made; Canceled without a name to connect with (or one the
// server refuses); InternalError when the server cannot be reached. The board shows the server's top
// and the page around the player, or says that the leaderboard cannot be reached. Requests go one at a
// time on a thread of the service's, which waits at most a few seconds for one; their answers come
// through the main-thread queue.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/GamesService.h"

namespace rb {

struct ServerGamesSettings {
    std::string url;     // "http://host:port"
    std::string name;    // the name to connect with when no player is kept
    std::string folder;  // where the player and the outbox are kept
};

class ServerGamesService final : public GamesService {
  public:
    static constexpr const char* kPlayerFile = "leaderboard-player.txt";
    static constexpr const char* kOutboxFile = "leaderboard-outbox.txt";
    static constexpr std::size_t kOutboxLevels = 64;

    explicit ServerGamesService(ServerGamesSettings settings);
    // Waits for the request under way, if any (its time-outs bound the wait); the rest stay in the outbox.
    ~ServerGamesService() override;
    ServerGamesService(const ServerGamesService&) = delete;
    ServerGamesService& operator=(const ServerGamesService&) = delete;

    void ActivateAsSocialProvider() override;
    void InitializeAccountService(std::function<void()> onReady) override;
    void SignIn(std::function<void(SignInStatus)> onStatus) override;
    bool IsSignedIn() const override;
    void RequestServerSideAccess(bool forceRefreshToken,
                                 std::function<void(std::string code)> onCode) override;
    // The server ranks verified replays: the total is its own, and nothing is sent.
    void ReportScore(std::int64_t score, std::string_view leaderboardId,
                     std::function<void(bool)> onDone) override;
    void ShowLeaderboardUI() override;
    void SubmitLanding(const LandingReport& landing) override;

    // The landings waiting to be sent.
    std::size_t Waiting() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rb
