/*
 * Drives the rewarded-advertisement controller frame by frame against a scripted or demo network
 * and records what it announces. Open installs the network, loads the scene and lets the
 * controller start; a test then calls LoadAd, runs counted frames until the answer arrives, and
 * calls ShowAd to earn a reward. The callbacks write to the fixture's logs through file-level
 * pointers, which SetUp must set before any frame runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Script/AdsControllerRewarded.h"
#include "ScriptedNetwork.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/services/DemoAdvertising.h"
#include "tests/harness/Harness.h"

namespace {

// The frame is counted from the end of Open, so 51 is the 51st frame run by PollingFrames.
struct Answer {
    long frame;
    bool canLoad;
};
struct Reward {
    double seconds;
    std::string type;
    bool resultOK;
};

// The callbacks are plain functions with no access to the fixture, so they reach the running
// test's logs through these.
std::vector<Answer>* answers = nullptr;
std::vector<Reward>* rewards = nullptr;
long pollingFrame = 0;

void RecordAnswer(bool canLoad) {
    answers->push_back({pollingFrame, canLoad});
}
void RecordReward(double seconds, const std::string& type, bool resultOK) {
    rewards->push_back({seconds, type, resultOK});
}

class RewardedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        answers = &answerLog;
        rewards = &rewardLog;
        AdsControllerRewarded::onCanShowAd.Add(RecordAnswer);
        AdsControllerRewarded::onRewarded.Add(RecordReward);
        rb::SceneManager::Register("RewardedTest", [](rb::Scene& scene) {
            scene.CreateRoot({.name = "AdReward"}).Add<AdsControllerRewarded>();
        });
    }
    // The tests' networks go before the harness does, with the scene that uses them.
    void TearDown() override { rb::Advertising::UseDefault(); }

    void Open(rb::Advertising& network) {
        // The network is in place before the scene loads, so the controller cannot start with
        // another one. The starting frame is left out of the count by the reset below.
        rb::Advertising::Use(network);
        h.LoadScene("RewardedTest");
        h.Frame();  // the controller starts
        pollingFrame = 0;
    }
    AdsControllerRewarded* controller() { return h.Get<AdsControllerRewarded>("AdReward"); }
    void PollingFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counts before running the frame, so an answer given during the first frame is
            // recorded as 1, not 0.
            ++pollingFrame;
            h.Frame();
        }
    }

    std::vector<Answer> answerLog;
    std::vector<Reward> rewardLog;
    // Declared after the logs and so destroyed before them: a callback during its destruction
    // still has somewhere to write.
    rb::Harness h;
};

TEST_F(RewardedTest, TheAnswerComesOnThe51stFrameAndShowAdBeforeThatDoesNothing) {
    ScriptedNetwork network;
    Open(network);
    controller()->LoadAd();
    controller()->ShowAd();
    EXPECT_TRUE(network.shown.empty());
    EXPECT_TRUE(controller()->isReuqestShowAD);

    // The advertisement is ready before the first counted frame, yet the answer must wait for the
    // 51st. Running on to 600 shows that no second answer follows, not even at 501.
    network.Fill();
    PollingFrames(600);
    ASSERT_EQ(answerLog.size(), 1u);
    EXPECT_EQ(answerLog[0].frame, 51);
    EXPECT_TRUE(answerLog[0].canLoad);
    EXPECT_TRUE(controller()->canShowAD);
    EXPECT_FALSE(controller()->isReuqestShowAD);
}

TEST_F(RewardedTest, AnAdvertisementThatNeverBecomesReadyInTimeIsRefusedOnceOnThe501stFrame) {
    enum class Load { Unanswered, Fails, Throws, FillsAfterTheLastPoll };
    const struct {
        const char* name;
        Load load;
    } cases[] = {
        {"no answer", Load::Unanswered},
        {"load error", Load::Fails},
        {"load throws", Load::Throws},
        {"ready after the 459th frame", Load::FillsAfterTheLastPoll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerLog.clear();
        ScriptedNetwork network;
        network.throwOnLoad = c.load == Load::Throws;
        Open(network);
        controller()->LoadAd();
        if (c.load == Load::Fails) network.FailLoad();
        PollingFrames(460);
        // Readiness comes after 460 frames, 41 before the answer, and is still refused: the
        // controller no longer takes notice of it by then.
        if (c.load == Load::FillsAfterTheLastPoll) network.Fill();
        PollingFrames(1000);

        ASSERT_EQ(answerLog.size(), 1u);
        EXPECT_EQ(answerLog[0].frame, 501);
        EXPECT_FALSE(answerLog[0].canLoad);
    }
}

TEST_F(RewardedTest, OnlyAWatchedAdvertisementPaysEvenWhileTheGameIsPaused) {
    const struct {
        const char* name;
        rb::DemoAdsSettings::Viewer viewer;
        bool pays;
    } cases[] = {
        {"watched to the end", rb::DemoAdsSettings::Viewer::WatchToEnd, true},
        {"closed at once", rb::DemoAdsSettings::Viewer::CloseAtOnce, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rewardLog.clear();
        answerLog.clear();
        rb::DemoAdvertising network({.latencySeconds = 0, .viewer = c.viewer, .rewardedSeconds = 2});
        Open(network);
        // With game time stopped, the answer must still come on the 51st frame and the
        // advertisement must still run out.
        rb::Time::SetTimeScale(0);
        controller()->LoadAd();
        PollingFrames(51);
        ASSERT_EQ(answerLog.size(), 1u);
        ASSERT_TRUE(answerLog[0].canLoad);

        controller()->ShowAd();
        ASSERT_NE(h.Find("DemoAdvertisement"), nullptr);
        // Longer than the two seconds the advertisement lasts, so a viewer who watches it has
        // reached the end.
        h.Seconds(3);
        EXPECT_EQ(h.Find("DemoAdvertisement"), nullptr);
        rb::Time::SetTimeScale(1);
        ASSERT_EQ(rewardLog.size(), c.pays ? 1u : 0u);
        if (c.pays) {
            EXPECT_GE(rewardLog[0].seconds, 10);
            EXPECT_LE(rewardLog[0].seconds, 30);
            EXPECT_EQ(rewardLog[0].type, "extra_time");
            EXPECT_TRUE(rewardLog[0].resultOK);
        }
    }
}

TEST_F(RewardedTest, RewardsAreTenToThirtySecondsEquallyOften) {
    ScriptedNetwork network;
    Open(network);
    controller()->LoadAd();
    network.Fill();
    // One frame is enough once the network has filled: ShowAd does not depend on the answer of the
    // 51st frame having been given.
    PollingFrames(1);
    controller()->ShowAd();
    ASSERT_TRUE(network.earn);

    // A fixed seed makes the draws the same on every run, so the tolerance below cannot fail by
    // chance.
    rb::Random::Seed(20240611);
    constexpr int kDraws = 5000;
    // Each call pays one more reward for the same showing. The network's own "coins" and amount do
    // not decide the seconds recorded.
    for (int i = 0; i < kDraws; ++i)
        network.earn({.type = "coins", .amount = 1});
    std::map<double, int> counts;
    for (const Reward& r : rewardLog)
        ++counts[r.seconds];
    // Both counts are checked before the loop below, whose counts[seconds] would insert any value
    // that is absent.
    EXPECT_EQ(counts.count(5), 0u);
    EXPECT_EQ(counts.size(), 5u);
    // Each value is expected 5000 / 5 = 1000 times. The standard deviation is about 28, so 120
    // allows for more than four of them.
    for (double seconds : {10.0, 15.0, 20.0, 25.0, 30.0})
        EXPECT_NEAR(counts[seconds], kDraws / 5, 120) << seconds;
}

TEST_F(RewardedTest, DestroyingTheControllerReleasesItsAdvertisement) {
    ScriptedNetwork network;
    Open(network);
    controller()->LoadAd();
    const rb::AdHandle ad = network.Fill();
    h.Frame();
    rb::Destroy(*h.Find("AdReward"));
    h.Frame();
    // Comparing the whole list demands that this handle was released exactly once and no other
    // was.
    EXPECT_EQ(network.destroyed, std::vector<rb::AdHandle>{ad});
}

}  // namespace
