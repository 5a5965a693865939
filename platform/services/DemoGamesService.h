#pragma once
// The games service that ships: a local profile signed in after a short delay, and a local
// leaderboard kept in the preference store (rb::Preferences::Current()).
//
//   rb::DemoGamesService games({.signIn = rb::DemoGamesSettings::SignIn::Ok, .leaderboardId = "total"});
//   rb::GamesService::Use(games);
//
// Each leaderboard keeps the best score of every profile, under the preference key
// "leaderboard.<leaderboard id>.<profile>". ShowLeaderboardUI puts the root object "DemoLeaderboard"
// into the active scene: a canvas over the game's with the widgets "Backdrop", "Title", "Board" (the
// board's id), "List" (the panel behind the rows), "Rows" (texts "Row1", "Row2"... one per entry, best
// first, the player's highlighted), "PlayerRank" and "CloseButton", and a
// DemoLeaderboardScreen component holding what they show. Next to the player the board lists a few
// fixed demo rivals, so that the rank means something.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/GamesService.h"

namespace rb {

struct DemoGamesSettings {
    enum class SignIn { Ok, Cancel, Error };

    SignIn signIn = SignIn::Ok;
    float signInSeconds = 0.5f;      // from the sign-in request to its status
    float accessCodeSeconds = 0.2f;  // from the server-side access request to its code
    std::string profile = "Player";
    std::string leaderboardId;  // the board the leaderboard screen shows
};

struct LeaderboardEntry {
    std::int64_t rank = 0;  // 1 for the best; on the demonstration board equal scores share a rank
    std::string name{};
    std::int64_t score = 0;
    bool isPlayer = false;
};

class DemoGamesService final : public GamesService {
  public:
    explicit DemoGamesService(DemoGamesSettings settings = {});
    ~DemoGamesService() override;
    const DemoGamesSettings& settings() const { return settings_; }

    void ActivateAsSocialProvider() override;
    void InitializeAccountService(std::function<void()> onReady) override;
    void SignIn(std::function<void(SignInStatus)> onStatus) override;
    bool IsSignedIn() const override;
    void RequestServerSideAccess(bool forceRefreshToken,
                                 std::function<void(std::string code)> onCode) override;
    // Scores reach the board only once the service is the active provider and the player is signed in.
    void ReportScore(std::int64_t score, std::string_view leaderboardId,
                     std::function<void(bool)> onDone) override;
    void SubmitLanding(const LandingReport& landing) override;
    // Shows the board named in the settings, while signed in.
    void ShowLeaderboardUI() override;

    // The board as the screen lists it, best first.
    std::vector<LeaderboardEntry> Board(std::string_view leaderboardId) const;

  private:
    struct State;
    DemoGamesSettings settings_;
    // Shared with the timers in flight, which outlive this object harmlessly.
    std::shared_ptr<State> state_;
};

// The state of the demo leaderboard screen, for the widgets that draw it.
class DemoLeaderboardScreen final : public Component {
  public:
    struct Desc {
        std::string title{};
        std::vector<LeaderboardEntry> entries{};
        std::int64_t boardSize = 0;  // the players on the whole board; 0: those of `entries`
        std::string message{};       // instead of the player's rank (the board cannot be reached...)
    };
    explicit DemoLeaderboardScreen(Desc desc);

    const std::string& title() const { return desc_.title; }
    const std::vector<LeaderboardEntry>& entries() const { return desc_.entries; }
    // The player's rank, 0 when the player has no score on this board.
    std::int64_t playerRank() const;
    void Close();

    void Awake() override;

  private:
    Desc desc_;
};

// Puts the leaderboard screen, with the widgets listed above, into the active scene as the root object
// `rootName`.
void ShowLeaderboardScreen(std::string rootName, DemoLeaderboardScreen::Desc screen);

}  // namespace rb
