/*
 * Checks how ConnectPGS passes sign-in, scores, the leaderboard screen and landings to whichever
 * games service is in use. The tests install one of three kinds with GamesService::Use: the demo
 * service with its simulated delays, one that records calls, and one that throws from every
 * operation. Login starts a chain of sign-in, then access code, then onLoginOk, which the tests
 * advance by running frames and count in loginsOk. Scores and the screen need a signed-in player,
 * while landings do not.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Script/ConnectPGS.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/services/DemoGamesService.h"
#include "platform/ui/Widgets.h"
#include "tests/harness/Harness.h"

namespace {

// Lives outside the fixture so that the plain function below can count in it; SetUp sets it back
// to zero before each test.
int loginsOk = 0;
void CountLogin() {
    ++loginsOk;
}

class ConnectPGSTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Preferences::Use(store);
        loginsOk = 0;
        ConnectPGS::onLoginOk.Add(CountLogin);
        rb::SceneManager::Register("GamesTest", [](rb::Scene& scene) { scene.CreateRoot({.name = "Menu"}); });
        h.LoadScene("GamesTest");
    }
    // The tests' services go before the harness does, with the scene that uses them.
    void TearDown() override { rb::GamesService::UseDefault(); }

    // Keeps the player's own rows and drops the demo rivals, so an empty result means that no
    // score of the player's is on the board.
    std::vector<rb::LeaderboardEntry> PlayerRows(const rb::DemoGamesService& games) {
        std::vector<rb::LeaderboardEntry> rows;
        for (const auto& entry : games.Board(ConnectPGS::leaderboardId))
            if (entry.isPlayer) rows.push_back(entry);
        return rows;
    }

    // Declared before the harness and so destroyed after it, which keeps the preferences alive
    // while the scene is taken down.
    rb::MemoryPreferences store;
    rb::Harness h;
};

TEST_F(ConnectPGSTest, AFailedSignInRaisesNothingAndDropsScores) {
    // Cancelling and an error go through the same steps, and the trace tells which of them a
    // failed check belongs to.
    for (auto outcome : {rb::DemoGamesSettings::SignIn::Cancel, rb::DemoGamesSettings::SignIn::Error}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        rb::DemoGamesService games(
            {.signIn = outcome, .leaderboardId = std::string(ConnectPGS::leaderboardId)});
        rb::GamesService::Use(games);
        ConnectPGS::Login();
        h.Seconds(2);
        EXPECT_EQ(loginsOk, 0);
        EXPECT_FALSE(ConnectPGS::IsAuthenticated());

        // Neither call may leave a trace: the board must hold no row of the player's, and no
        // leaderboard object may appear in the scene.
        ConnectPGS::SetScore(150);
        ConnectPGS::ShowLeaderBoardUI();
        h.Frame();
        EXPECT_TRUE(PlayerRows(games).empty());
        EXPECT_EQ(h.Find("DemoLeaderboard"), nullptr);
    }
}

TEST_F(ConnectPGSTest, LoginOkComesOnlyOnceTheAccessCodeHasArrived) {
    // The two delays run one after the other, so the event is due about 0.75 s after Login, a
    // quarter of a second after IsAuthenticated turns true.
    rb::DemoGamesService games({.signInSeconds = 0.5f, .accessCodeSeconds = 0.25f});
    rb::GamesService::Use(games);
    ConnectPGS::Login();
    // Going frame by frame stops close to the moment of sign-in, which the timing below is
    // measured from. The limit of 120 frames ends the loop if sign-in does not come.
    for (int frame = 0; frame < 120 && !ConnectPGS::IsAuthenticated(); ++frame)
        h.Frame();
    ASSERT_TRUE(ConnectPGS::IsAuthenticated());
    EXPECT_EQ(loginsOk, 0);
    // 0.2 s after sign-in is still short of the 0.25 s the access code takes; the further 0.1 s
    // below goes past it.
    h.Seconds(0.2f);
    EXPECT_EQ(loginsOk, 0);
    h.Seconds(0.1f);
    EXPECT_EQ(loginsOk, 1);
}

TEST_F(ConnectPGSTest, EachLoginRunsItsOwnChain) {
    rb::DemoGamesService games;
    rb::GamesService::Use(games);
    ConnectPGS::Login();
    // No frame has run since the first call, so two chains are under way together and each raises
    // the event once. The third Login starts after both have finished and adds one more, making 3.
    ConnectPGS::Login();
    h.Seconds(2);
    EXPECT_EQ(loginsOk, 2);
    ConnectPGS::Login();
    h.Seconds(2);
    EXPECT_EQ(loginsOk, 3);
}

TEST_F(ConnectPGSTest, SignedInScoresReachTheBoardAndItsScreen) {
    rb::DemoGamesService games({.profile = "Anna", .leaderboardId = std::string(ConnectPGS::leaderboardId)});
    rb::GamesService::Use(games);
    ConnectPGS::Login();
    h.Seconds(2);
    ASSERT_TRUE(ConnectPGS::IsAuthenticated());

    ConnectPGS::SetScore(1000);
    ConnectPGS::SetScore(700);  // the board keeps the best
    // Two reports must leave a single row for the profile, not one for each score.
    auto rows = PlayerRows(games);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Anna");
    EXPECT_EQ(rows[0].score, 1000);

    ConnectPGS::ShowLeaderBoardUI();
    rb::GameObject* screenObject = h.Find("DemoLeaderboard");
    ASSERT_NE(screenObject, nullptr);
    auto* screen = screenObject->GetComponent<rb::DemoLeaderboardScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->playerRank(), 3);  // behind the two demo rivals above 1000
    EXPECT_EQ(h.Get<rb::Text>("DemoLeaderboard/Rows/Row3")->text(), "3.  Anna  1000  (you)");
    EXPECT_EQ(h.Get<rb::Text>("DemoLeaderboard/PlayerRank")->text(), "Your rank: 3 of 6");
    h.Click("DemoLeaderboard/CloseButton");
    h.Frame();
    EXPECT_EQ(h.Find("DemoLeaderboard"), nullptr);
}

// A games service that records what reaches it; signed in or not as the test says.
class RecordingGames final : public rb::GamesService {
  public:
    bool signedIn = false;
    // ReportScore fills this and boards together, so the same index in both belongs to one report.
    std::vector<std::int64_t> reported;
    std::vector<std::string> boards;
    int screensShown = 0;

    void ActivateAsSocialProvider() override {}
    void InitializeAccountService(std::function<void()>) override {}
    // The callback is dropped, so nothing but the test's own change to signedIn makes the player
    // signed in.
    void SignIn(std::function<void(rb::SignInStatus)>) override {}
    bool IsSignedIn() const override { return signedIn; }
    void RequestServerSideAccess(bool, std::function<void(std::string)>) override {}
    void ReportScore(std::int64_t score, std::string_view board, std::function<void(bool)>) override {
        reported.push_back(score);
        boards.emplace_back(board);
    }
    void ShowLeaderboardUI() override { ++screensShown; }
    void SubmitLanding(const rb::LandingReport& landing) override {
        // One landing becomes one string of replay code, level, points and milliseconds left, such
        // as "AQEB 2 30 4500", so a test can compare all four at once.
        landings.push_back(std::string(landing.replayCode) + " " + std::to_string(landing.level) + " " +
                           std::to_string(landing.points) + " " + std::to_string(landing.timeLeftMs));
    }
    std::vector<std::string> landings;
};

TEST_F(ConnectPGSTest, ScoresAndTheScreenNeedASignedInPlayer) {
    RecordingGames games;
    rb::GamesService::Use(games);
    ConnectPGS::SetScore(150);
    ConnectPGS::ShowLeaderBoardUI();
    EXPECT_TRUE(games.reported.empty());
    EXPECT_EQ(games.screensShown, 0);

    // The same calls as above are made again with only this flag changed, so the difference in
    // what is recorded comes from the sign-in check.
    games.signedIn = true;
    ConnectPGS::SetScore(150);
    ConnectPGS::SetScore(90);
    ConnectPGS::ShowLeaderBoardUI();
    // The lower score of 90 is passed on after 150: ConnectPGS does not filter, and keeping the
    // best is left to the service.
    EXPECT_EQ(games.reported, (std::vector<std::int64_t>{150, 90}));
    EXPECT_EQ(games.boards, (std::vector<std::string>(2, std::string(ConnectPGS::leaderboardId))));
    EXPECT_EQ(games.screensShown, 1);
}

TEST_F(ConnectPGSTest, ALandingGoesToTheServiceSignedInOrNotForItQueuesItself) {
    RecordingGames games;
    rb::GamesService::Use(games);
    // signedIn is still false here, so the landing must arrive without the check that holds back
    // scores.
    ConnectPGS::SubmitLanding({.replayCode = "AQEB", .level = 2, .points = 30, .timeLeftMs = 4500});
    EXPECT_EQ(games.landings, (std::vector<std::string>{"AQEB 2 30 4500"}));
}

// A games service whose every operation throws, as a broken SDK might.
class ThrowingGames final : public rb::GamesService {
  public:
    void ActivateAsSocialProvider() override { throw std::runtime_error("no provider"); }
    void InitializeAccountService(std::function<void()>) override { throw std::runtime_error("x"); }
    void SignIn(std::function<void(rb::SignInStatus)>) override { throw std::runtime_error("x"); }
    // Even the question of whether a player is signed in throws, so ConnectPGS has to catch that
    // too and answer false.
    bool IsSignedIn() const override { throw std::runtime_error("x"); }
    void RequestServerSideAccess(bool, std::function<void(std::string)>) override {
        throw std::runtime_error("x");
    }
    void ReportScore(std::int64_t, std::string_view, std::function<void(bool)>) override {
        throw std::runtime_error("x");
    }
    void ShowLeaderboardUI() override { throw std::runtime_error("x"); }
    void SubmitLanding(const rb::LandingReport&) override { throw std::runtime_error("x"); }
};

TEST_F(ConnectPGSTest, FailuresOfTheServiceNeverEscape) {
    ThrowingGames games;
    rb::GamesService::Use(games);
    EXPECT_NO_THROW(ConnectPGS::Login());
    EXPECT_FALSE(ConnectPGS::IsAuthenticated());
    EXPECT_NO_THROW(ConnectPGS::SetScore(10));
    EXPECT_NO_THROW(ConnectPGS::ShowLeaderBoardUI());
    EXPECT_NO_THROW(ConnectPGS::SubmitLanding({.replayCode = "AQEB", .points = 30}));
    // Runs whatever the calls may have posted to the main loop before checking that no login was
    // announced.
    h.Frames(3);
    EXPECT_EQ(loginsOk, 0);
}

}  // namespace
