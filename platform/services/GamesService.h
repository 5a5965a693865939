#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rb {

enum class SignInStatus { Success, InternalError, Canceled };

// A landing for a board that flies it again: its replay (Replay's code), its level and the hash of that
// level's record (two versions of a level are told apart), and what it scored.
struct LandingReport {
    std::string_view replayCode;
    std::int32_t level = 0;
    std::uint32_t levelHash = 0;
    std::int64_t points = 0;
    std::int64_t timeLeftMs = 0;
};

// A games platform: player sign-in, server-side access codes and leaderboards, plus the account service
// that must be initialised before signing in. Implementations deliver every callback through
// rb::MainThreadQueue, never from inside the call that asked for it. Operations may throw.
class GamesService {
  public:
    virtual ~GamesService() = default;

    // Routes later score and leaderboard calls to this platform.
    virtual void ActivateAsSocialProvider() = 0;
    // Starts the account service; onReady runs once it is ready.
    virtual void InitializeAccountService(std::function<void()> onReady) = 0;
    virtual void SignIn(std::function<void(SignInStatus)> onStatus) = 0;
    virtual bool IsSignedIn() const = 0;
    // onCode receives a one-time access code for the game's back end.
    virtual void RequestServerSideAccess(bool forceRefreshToken,
                                         std::function<void(std::string code)> onCode) = 0;
    // onDone receives whether the score was accepted.
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardId,
                             std::function<void(bool)> onDone) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void SubmitLanding(const LandingReport& landing) = 0;

    // The service the game talks to. Until one is installed, a service whose sign-in always fails.
    static GamesService& Current();
    // `service` must outlive its use; Use() again (or UseDefault()) before it goes.
    static void Use(GamesService& service);
    static void UseDefault();
};

// Goes back to the default advertising network and games service. One step of the game's
// ResetProcessState(), between runs.
void ResetServicesState();

}  // namespace rb
