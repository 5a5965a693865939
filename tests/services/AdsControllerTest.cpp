/*
 * Drives the AdsController through a network whose loads are answered by hand, and checks which
 * requests it shows, ignores, retries or gives up on. The fixture builds a scene with one object,
 * Ads, and runs frames until a load is pending. Tests then answer that load with Fill or FailLoad
 * and run a frame, because answers travel through the main-thread queue. Outcomes are read from
 * the controller's public fields, the network's records and the two event counters.
 */
#include <gtest/gtest.h>

#include "Script/AdsController.h"
#include "ScriptedNetwork.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "tests/harness/Harness.h"

namespace {

class AdsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Advertising::Use(network);
        rb::SceneManager::Register("InterstitialTest", [](rb::Scene& scene) {
            scene.CreateRoot({.name = "Ads"}).Add<AdsController>();
        });
        h.LoadScene("InterstitialTest");
        // Start initialises the network, the ready callback hands the load to the main loop, which
        // starts it: three frames.
        h.Frames(3);
        ASSERT_EQ(network.pendingLoads(), 1u);
        controller()->OnAdOpeningEvent.push_back([this] { ++opened; });
        controller()->OnAdClosedEvent.push_back([this] { ++closed; });
    }
    AdsController* controller() { return h.Get<AdsController>("Ads"); }

    // Members are destroyed in reverse order, so the harness goes while the network still exists.
    ScriptedNetwork network;
    rb::Harness h;
    int opened = 0;
    int closed = 0;
};

TEST_F(AdsControllerTest, ARequestWhileAnotherRunsIsIgnoredUntilTheAdvertisementCloses) {
    const rb::AdHandle ad = network.Fill();
    h.Frame();
    ASSERT_EQ(controller()->interstitialAd, ad);

    controller()->Show();
    // The first call has set isInExecution, so this one must add neither a second showing nor a
    // second opened event.
    controller()->Show();
    h.Frame();
    EXPECT_EQ(network.shown.size(), 1u);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(controller()->isInExecution);
    EXPECT_TRUE(controller()->advertisementOnScreen);

    // Called directly, not through the queue, so the effects are checked without running another
    // frame.
    network.notifications.closed();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(controller()->isInExecution);
    EXPECT_FALSE(controller()->advertisementOnScreen) << "the loading panel waits for this";
    EXPECT_EQ(controller()->contaTimeOut, 0);
}

TEST_F(AdsControllerTest, AnAdvertisementThatFailsToShowLeavesTheScreenToTheGame) {
    network.Fill();
    h.Frame();
    controller()->Show();
    ASSERT_TRUE(controller()->advertisementOnScreen);
    network.notifications.failedToShow();
    EXPECT_FALSE(controller()->advertisementOnScreen);
    EXPECT_TRUE(controller()->isInExecution) << "a failure to show is otherwise ignored";
}

TEST_F(AdsControllerTest, AFillWithinTwoSecondsIsShownOnALaterRetry) {
    controller()->Show();
    h.Seconds(1.2f);
    EXPECT_TRUE(network.shown.empty());

    network.Fill();
    // Filled at about 1.2 s, the advertisement is picked up by the attempt at 1.5 s, before this
    // run ends at about 1.6 s. The successful attempt is not counted.
    h.Seconds(0.4f);
    ASSERT_EQ(network.shown.size(), 1u);
    EXPECT_EQ(controller()->contaTimeOut, 3);  // the attempts at 0, 0.5 and 1 s
}

TEST_F(AdsControllerTest, FiveFailedAttemptsRemoveTheController) {
    controller()->Show();
    // Attempts at 0, 0.5, 1 and 1.5 s make four; the fifth, at 2 s, falls in the next 0.3 s and
    // removes the component but leaves its object.
    h.Seconds(1.9f);
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(controller()->contaTimeOut, 4);

    h.Seconds(0.3f);
    ASSERT_NE(h.Find("Ads"), nullptr);
    EXPECT_EQ(controller(), nullptr);
    EXPECT_TRUE(network.shown.empty());

    // The load is still pending, so its answer arrives after the controller has gone and must show
    // nothing.
    network.Fill();
    h.Seconds(1);
    EXPECT_TRUE(network.shown.empty());
}

TEST_F(AdsControllerTest, AFailedLoadClearsTheRequestSoALaterOneIsAccepted) {
    controller()->Show();
    EXPECT_TRUE(controller()->isInExecution);
    network.FailLoad();
    h.Frame();
    EXPECT_FALSE(controller()->isInExecution);
    EXPECT_EQ(controller()->interstitialAd, rb::AdHandle{});

    // Taken here so that the check does not depend on how many attempts the first request made.
    const int attempts = controller()->contaTimeOut;
    controller()->Show();
    EXPECT_TRUE(controller()->isInExecution);
    EXPECT_EQ(controller()->contaTimeOut, attempts + 1);
}

TEST_F(AdsControllerTest, ALoadThatThrowsEndsLikeAFailedLoad) {
    network.throwOnLoad = true;
    // Loading the scene again starts a new load, which now throws; Show comes before the frames so
    // that a request is waiting when it does.
    h.LoadScene("InterstitialTest");
    controller()->Show();
    EXPECT_NO_THROW(h.Frames(3));
    EXPECT_FALSE(controller()->isInExecution);
    EXPECT_EQ(controller()->interstitialAd, rb::AdHandle{});
}

}  // namespace
