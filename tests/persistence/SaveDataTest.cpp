/*
 * Exercises SaveData, which keeps stars, points, the highest unlocked level and four volumes under
 * string keys in rb::Preferences and reports point totals to the games service. SaveData is used
 * through static members and finds both services through process-wide registrations, so a test
 * installs its own before the first call and restores the defaults before they are destroyed. The
 * progress rules run as a table: fill the store, load, finish levels, then compare the store, the
 * reported scores and the total. The last test works on a real file and opens it anew after the
 * writes, as the next start of the game would.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Script/SaveData.h"
#include "platform/data/Preferences.h"
#include "platform/services/GamesService.h"

namespace {

// A signed-in games service that records the scores it receives.
class ScoreRecorder final : public rb::GamesService {
  public:
    // In call order, so a table row can check both how many reports went out and their values.
    std::vector<std::int64_t> scores;

    void ActivateAsSocialProvider() override {}
    void InitializeAccountService(std::function<void()>) override {}
    void SignIn(std::function<void(rb::SignInStatus)>) override {}
    bool IsSignedIn() const override { return true; }
    void RequestServerSideAccess(bool, std::function<void(std::string)>) override {}
    // Keeps only the score; the leaderboard name is dropped and the completion callback is never
    // run.
    void ReportScore(std::int64_t score, std::string_view, std::function<void(bool)>) override {
        scores.push_back(score);
    }
    void ShowLeaderboardUI() override {}
    void SubmitLanding(const rb::LandingReport&) override {}
};

// The registrations refer to the members store and leaderboard, so TearDown has to put the
// defaults back while those members still exist. Each test gets a new fixture and with it an empty
// store.
class SaveDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Preferences::Use(store);
        rb::GamesService::Use(leaderboard);
    }
    void TearDown() override {
        rb::Preferences::UseDefault();
        rb::GamesService::UseDefault();
    }

    rb::MemoryPreferences store;
    ScoreRecorder leaderboard;
};

// The arguments of one SetStarsAndPointsLevel call.
struct Finish {
    int level, stars, points;
};

// The default initialisers let a row name only the fields it cares about. The expected map is a
// partial check: a stored key that it leaves out is not looked at.
struct ProgressCase {
    const char* name = "";
    std::map<std::string, int> stored{};  // the store before the case
    int numLevels = 0;
    std::vector<Finish> finishes{};
    int maxUnlockLevel = 1;                 // GetMaxUnlockLevel() afterwards
    std::map<std::string, int> expected{};  // stored ints afterwards
    std::vector<std::int64_t> reported{};   // scores sent to the leaderboard
    int totalPoints = 0;
};

// In the second row level 2 already holds 40 points, so finishing level 1 with 150 reports 150 +
// 40 = 190, the total and not the level's own score. In the zero-star row the first finish reports
// 80, and the second brings a star but no more points, so it unlocks level 2 without a second
// report.
const ProgressCase kProgressCases[] = {
    {.name = "fresh install", .numLevels = 3, .maxUnlockLevel = 1, .expected = {}, .totalPoints = 0},
    {.name = "first finish unlocks and reports the total of all levels",
     .stored = {{"points2", 40}},
     .numLevels = 3,
     .finishes = {{1, 2, 150}},
     .maxUnlockLevel = 2,
     .expected = {{"stars1", 2}, {"points1", 150}, {"MaxUnlockLevel", 2}},
     .reported = {190},
     .totalPoints = 190},
    {.name = "fewer stars more points keeps the stars and reports",
     .stored = {{"stars1", 2}, {"points1", 150}, {"MaxUnlockLevel", 2}},
     .numLevels = 3,
     .finishes = {{1, 1, 200}},
     .maxUnlockLevel = 2,
     .expected = {{"stars1", 2}, {"points1", 200}},
     .reported = {200},
     .totalPoints = 200},
    {.name = "zero stars unlock nothing until a star is earned",
     .numLevels = 3,
     .finishes = {{1, 0, 80}, {1, 1, 80}},
     .maxUnlockLevel = 2,
     .expected = {{"stars1", 1}, {"points1", 80}},
     .reported = {80},
     .totalPoints = 80},
    {.name = "zero stars on the highest level store only the points",
     .stored = {{"MaxUnlockLevel", 2}},
     .numLevels = 3,
     .finishes = {{2, 0, 30}},
     .maxUnlockLevel = 2,
     .expected = {{"points2", 30}, {"MaxUnlockLevel", 2}},
     .reported = {30},
     .totalPoints = 30},
    {.name = "more stars on an earlier level unlock nothing",
     .stored = {{"MaxUnlockLevel", 5}, {"stars2", 1}},
     .numLevels = 5,
     .finishes = {{2, 3, 0}},
     .maxUnlockLevel = 5,
     .expected = {{"stars2", 3}, {"MaxUnlockLevel", 5}},
     .totalPoints = 0},
    {.name = "equal results change and report nothing",
     .stored = {{"stars1", 2}, {"points1", 150}, {"MaxUnlockLevel", 2}},
     .numLevels = 1,
     .finishes = {{1, 2, 150}},
     .maxUnlockLevel = 2,
     .expected = {{"stars1", 2}, {"points1", 150}, {"MaxUnlockLevel", 2}},
     .totalPoints = 150},
    {.name = "the total covers only the loaded level count",
     .stored = {{"points1", 10}, {"points3", 7}, {"points4", 99}},
     .numLevels = 3,
     .maxUnlockLevel = 1,
     .totalPoints = 17},
};

TEST_F(SaveDataTest, ProgressRules) {
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        // One fixture serves the whole table, so what the previous row stored and reported has to
        // go first.
        store.DeleteAll();
        leaderboard.scores.clear();
        for (const auto& [key, value] : c.stored)
            store.SetInt(key, value);

        // Loading must come after the store is filled, because the total starts from the stored
        // points of levels 1 to numLevels. With three levels, 10 on level 1 and 7 on level 3 give
        // 17, while the 99 on level 4 stays out.
        SaveData::LoadValue(c.numLevels);
        for (const Finish& f : c.finishes)
            SaveData::SetStarsAndPointsLevel(f.level, f.stars, f.points);

        EXPECT_EQ(SaveData::GetMaxUnlockLevel(), c.maxUnlockLevel);
        // The fallback of -1 keeps a missing key apart from a stored 0.
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(store.GetInt(key, -1), value) << key;
        EXPECT_EQ(leaderboard.scores, c.reported);
        // The total worked out on demand and the one kept in the static field have to agree.
        EXPECT_EQ(SaveData::CalcolaTotalPoint(), c.totalPoints);
        EXPECT_EQ(SaveData::totalPoints, c.totalPoints);
    }
}

TEST_F(SaveDataTest, FreshInstallDefaults) {
    SaveData::LoadValue(3);
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(SaveData::GetStarsOfLevel(level), 0);
        EXPECT_EQ(SaveData::GetPointsOfLevel(level), 0);
    }
    // No volume key exists yet, so these are the fallback values.
    EXPECT_EQ(SaveData::GetMasterVolume(), 1.0f);
    EXPECT_EQ(SaveData::GetMusicVolume(), 1.0f);
    EXPECT_EQ(SaveData::GetFxsVolume(), 1.0f);
    EXPECT_EQ(SaveData::GetHeliVolume(), 1.0f);
}

// Nothing is clamped or converted on the way: -80 and 3.25 come back as they went in. The numbers
// are exact in binary, so plain equality is enough.
TEST_F(SaveDataTest, VolumesAreStoredAsGiven) {
    SaveData::SetVolume(-80.0f, -12.5f, 0.0f, 3.25f);
    EXPECT_EQ(store.GetFloat("mastervolume"), -80.0f);
    EXPECT_EQ(store.GetFloat("musicvolume"), -12.5f);
    EXPECT_EQ(store.GetFloat("fxsvolume"), 0.0f);
    EXPECT_EQ(store.GetFloat("helivolume"), 3.25f);
    EXPECT_EQ(SaveData::GetMasterVolume(), -80.0f);
    EXPECT_EQ(SaveData::GetMusicVolume(), -12.5f);
    EXPECT_EQ(SaveData::GetFxsVolume(), 0.0f);
    EXPECT_EQ(SaveData::GetHeliVolume(), 3.25f);
}

TEST_F(SaveDataTest, SignedOutReportsNothing) {
    // Replaces the recorder that SetUp installed. The points must still be stored; only the report
    // is dropped.
    rb::GamesService::UseDefault();
    SaveData::LoadValue(1);
    SaveData::SetStarsAndPointsLevel(1, 1, 10);
    EXPECT_EQ(store.GetInt("points1"), 10);
    EXPECT_TRUE(leaderboard.scores.empty());
}

// Each write must reach the file at once: a run that ends right after it, without any further save,
// finds it in the next run.
TEST(SaveDataFile, EveryWriteSurvivesIntoTheNextRun) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "savedata_next_run.txt";
    // A file left by an earlier run that broke off would otherwise supply the values checked
    // below.
    std::filesystem::remove(path);
    // Opens the same path as a separate object, so it can know only what has already been written
    // to the file.
    auto nextRun = [&] { return rb::FilePreferences(path.string()); };

    {
        rb::FilePreferences firstRun(path.string());
        rb::Preferences::Use(firstRun);
        SaveData::LoadValue(2);
        SaveData::SetStarsAndPointsLevel(1, 2, 150);
        // firstRun is still alive here, so a write put off until its destruction would not be
        // seen.
        auto after = nextRun();
        EXPECT_EQ(after.GetInt("stars1"), 2);
        EXPECT_EQ(after.GetInt("points1"), 150);
        EXPECT_EQ(after.GetInt("MaxUnlockLevel"), 2);

        // Unlocking is given the level just completed and stores the one after it: 2 gives 3.
        SaveData::UnlockLevel(2);
        EXPECT_EQ(nextRun().GetInt("MaxUnlockLevel"), 3);

        SaveData::SetVolume(0.5f, 0.25f, 0.75f, 1.0f);
        EXPECT_EQ(nextRun().GetFloat("musicvolume"), 0.25f);
        // Has to happen before the block ends, or Preferences would go on referring to the
        // destroyed firstRun.
        rb::Preferences::UseDefault();
    }

    rb::FilePreferences secondRun(path.string());
    rb::Preferences::Use(secondRun);
    SaveData::LoadValue(2);
    // Comes from the points read back by LoadValue: 150 for level 1 and none for level 2.
    EXPECT_EQ(SaveData::totalPoints, 150);
    EXPECT_EQ(SaveData::GetStarsOfLevel(1), 2);
    EXPECT_EQ(SaveData::GetMaxUnlockLevel(), 3);
    EXPECT_EQ(SaveData::GetMasterVolume(), 0.5f);
    EXPECT_EQ(SaveData::GetFxsVolume(), 0.75f);
    rb::Preferences::UseDefault();
    std::filesystem::remove(path);
}

}  // namespace
