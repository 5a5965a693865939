/*
 * Tests the demo games service directly: what it stores in the preferences, how it ranks the
 * player among its rivals, when it refuses a score, and how its leaderboard screen is worded. The
 * fixture gives it in-memory preferences and a bare scene in which the screen can appear. A
 * service must be both activated and signed in before scores or the screen work, and its answers
 * come back only when frames run.
 */
#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "platform/services/DemoGamesService.h"
#include "platform/services/ServiceTexts.h"
#include "platform/ui/Widgets.h"
#include "tests/harness/Harness.h"

namespace {

class DemoGamesServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Preferences::Use(store);
        rb::SceneManager::Register("BoardTest", [](rb::Scene& scene) { scene.CreateRoot({.name = "Menu"}); });
        h.LoadScene("BoardTest");
    }
    // Activates first, then signs in and runs a second for the simulated delay. A failed ASSERT
    // here ends this helper but not the test that called it.
    void SignIn(rb::DemoGamesService& games) {
        games.ActivateAsSocialProvider();
        games.SignIn([](rb::SignInStatus) {});
        h.Seconds(1);
        ASSERT_TRUE(games.IsSignedIn());
    }

    rb::MemoryPreferences store;
    rb::Harness h;
};

TEST_F(DemoGamesServiceTest, EachProfileKeepsItsBestInThePreferences) {
    rb::DemoGamesService anna({.profile = "Anna", .leaderboardId = "total"});
    rb::DemoGamesService bruno({.profile = "Bruno", .leaderboardId = "total"});
    SignIn(anna);
    SignIn(bruno);
    std::vector<bool> results;
    auto record = [&results](bool accepted) { results.push_back(accepted); };
    anna.ReportScore(900, "total", record);
    // A lower score is still answered with true, but the stored best stays at 900.
    anna.ReportScore(300, "total", record);
    bruno.ReportScore(120, "total", record);
    h.Frame();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(store.GetInt("leaderboard.total.Anna"), 900);
    EXPECT_EQ(store.GetInt("leaderboard.total.Bruno"), 120);

    // Anna ties with a demo rival: both share the rank, the next entry skips one.
    const auto board = anna.Board("total");
    std::vector<std::pair<int, std::string>> ranks;
    for (const auto& entry : board)
        ranks.emplace_back(entry.rank, entry.name);
    // Bruno's 120 is in the same preferences, yet Anna's board lists only her and the five rivals.
    EXPECT_EQ(ranks,
              (std::vector<std::pair<int, std::string>>{
                  {1, "Falco"}, {2, "Nibbio"}, {3, "Gheppio"}, {3, "Anna"}, {5, "Poiana"}, {6, "Rondine"}}));
}

TEST_F(DemoGamesServiceTest, NothingReachesTheBoardBeforeSignInAndActivation) {
    rb::DemoGamesService games({.leaderboardId = "total"});
    std::vector<bool> results;
    auto record = [&results](bool accepted) { results.push_back(accepted); };
    games.ReportScore(500, "total", record);
    games.ShowLeaderboardUI();

    // Sign-in alone, without the activation that the fixture's helper would add, so the second
    // report tests that condition by itself.
    games.SignIn([](rb::SignInStatus) {});
    h.Seconds(1);
    games.ReportScore(500, "total", record);  // signed in, but not yet the active provider
    games.ShowLeaderboardUI();
    h.Frame();
    // A refused report still gets its callback, with false, so there is one answer for each of the
    // two.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(store.HasKey("leaderboard.total.Player"));
    EXPECT_EQ(h.Find("DemoLeaderboard"), nullptr);
}

// The board's words go through the translation the game gives, values and all; without one, English.
TEST_F(DemoGamesServiceTest, TheBoardSpeaksThroughTheGamesTranslation) {
    rb::DemoGamesService games({.leaderboardId = "total"});
    SignIn(games);
    games.ReportScore(500, "total", [](bool) {});
    h.Frame();
    // Looks the text up afresh at each call, because the screen is closed and opened again between
    // the two readings.
    auto rank = [this] { return h.Get<rb::Text>("DemoLeaderboard/PlayerRank")->text(); };
    games.ShowLeaderboardUI();
    h.Frame();
    EXPECT_EQ(rank(), "Your rank: 4 of 6");
    h.Click("DemoLeaderboard/CloseButton");
    h.Frame();

    // The translator receives the English pattern with its placeholders still in it and the values
    // apart, so it can match the pattern and place the values itself.
    rb::UseServiceTranslator([](std::string_view english, const std::vector<std::string>& values) {
        return english == "Your rank: {0} of {1}" ? "Posto " + values[0] + " su " + values[1]
                                                  : std::string(english);
    });
    games.ShowLeaderboardUI();
    h.Frame();
    EXPECT_EQ(rank(), "Posto 4 su 6");
    // The translator is shared by the whole process, so it is cleared here to keep it out of later
    // tests.
    rb::UseServiceTranslator({});
}

}  // namespace
