/*
 * Checks the demo advertising network from load to close: the delayed answer, the overlay with its
 * countdown and close button, the reward, and the end of an advertisement when the scene changes.
 * LoadNow turns a quick load into a handle; the tests then subscribe the fixture's counters, show
 * the advertisement, and work the overlay by advancing time and clicking. Subscribing comes before
 * Show so that no notification is missed. Answers and counters belong to the fixture, so tests
 * that loop over several cases reset them for each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/DemoAdvertising.h"
#include "platform/ui/Widgets.h"
#include "tests/harness/Harness.h"

namespace {

using Viewer = rb::DemoAdsSettings::Viewer;

class DemoAdvertisingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::SceneManager::Register("AdTest", [](rb::Scene& scene) { scene.CreateRoot({.name = "Menu"}); });
        rb::SceneManager::Register("AdTestNext",
                                   [](rb::Scene& scene) { scene.CreateRoot({.name = "Game"}); });
        h.LoadScene("AdTest");
    }

    // Appends instead of overwriting, so that a load answered twice shows up in the size of the
    // list.
    rb::AdLoadCallback Record() {
        return [this](const rb::AdLoadResult& result) { answers.push_back(result); };
    }
    // An advertisement of a network that fills at once.
    rb::AdHandle LoadNow(rb::DemoAdvertising& network, bool rewarded) {
        // Old answers are cleared so that the size check below sees this load alone. The network
        // needs a latency under 0.1 s; with none or several answers the caller gets an empty
        // handle, which its ASSERT_TRUE catches.
        answers.clear();
        if (rewarded) {
            network.LoadRewarded("unit", network.CreateRequest(), Record());
        } else {
            network.LoadInterstitial("unit", network.CreateRequest(), Record());
        }
        h.Seconds(0.1f);
        return answers.size() == 1 ? answers[0].ad : rb::AdHandle{};
    }
    // Null while no advertisement is on screen, which the tests use to see that it has closed.
    rb::DemoAdOverlay* overlay() { return h.Get<rb::DemoAdOverlay>("DemoAdvertisement"); }
    std::string Text(std::string_view path) {
        auto* text = h.Get<rb::Text>(path);
        // A missing label yields a text that names the path, so the comparison fails readably
        // instead of dereferencing null.
        return text ? text->text() : "<no text at " + std::string(path) + ">";
    }

    rb::Harness h;
    std::vector<rb::AdLoadResult> answers;
    int opened = 0, closed = 0, failedToShow = 0, earned = 0;
    rb::AdNotifications Counting() {
        return {.opened = [this] { ++opened; },
                .closed = [this] { ++closed; },
                .failedToShow = [this] { ++failedToShow; }};
    }
};

TEST_F(DemoAdvertisingTest, TheAnswerComesAfterTheLatencyInRealTimeEvenWhenPaused) {
    // Stops game time, while the harness seconds still count for the network: latency must not
    // depend on the time scale.
    rb::Time::SetTimeScale(0);
    const struct {
        rb::DemoAdsSettings::Fill fill;
        bool rewarded;
    } cases[] = {{rb::DemoAdsSettings::Fill::Always, false}, {rb::DemoAdsSettings::Fill::Never, true}};
    for (const auto& c : cases) {
        const bool fills = c.fill == rb::DemoAdsSettings::Fill::Always;
        SCOPED_TRACE(fills ? "fill" : "no fill");
        answers.clear();
        rb::DemoAdvertising network({.fill = c.fill, .latencySeconds = 1});
        if (c.rewarded) {
            network.LoadRewarded("unit", network.CreateRequest(), Record());
        } else {
            network.LoadInterstitial("unit", network.CreateRequest(), Record());
        }
        // The latency is 1 s, so nothing may arrive by 0.9 s, and exactly one answer must be there
        // by 1.1 s.
        h.Seconds(0.9f);
        EXPECT_TRUE(answers.empty());
        h.Seconds(0.2f);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(static_cast<bool>(answers[0].ad), fills);
        EXPECT_EQ(answers[0].error.has_value(), !fills);
        // Without a fill the handle is empty, and the network has to refuse that one too.
        EXPECT_EQ(network.CanShow(answers[0].ad), fills);
    }
}

TEST_F(DemoAdvertisingTest, TheInterstitialClosesOnlyAfterItsCountdown) {
    rb::DemoAdvertising network({.latencySeconds = 0, .interstitialSeconds = 5});
    const rb::AdHandle ad = LoadNow(network, false);
    ASSERT_TRUE(ad);
    network.Subscribe(ad, Counting());
    rb::Time::SetTimeScale(0);
    network.Show(ad);
    // Showing uses the advertisement up at once, before any frame has run.
    EXPECT_FALSE(network.CanShow(ad));

    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(Text("DemoAdvertisement/Label"), "Demonstration advertisement");
    h.Seconds(2.5f);
    EXPECT_EQ(opened, 1);
    // Of 5 s, 2.5 s are left, and the countdown rounds up to 3.
    EXPECT_EQ(overlay()->countdownShown(), 3);
    EXPECT_EQ(Text("DemoAdvertisement/Countdown"), "Close in 3");
    EXPECT_FALSE(h.Get<rb::Button>("DemoAdvertisement/CloseButton")->interactable());
    // A click on the disabled button must neither close the overlay nor raise the closed
    // notification.
    h.Click("DemoAdvertisement/CloseButton");
    h.Frame();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(closed, 0);

    // Brings the total just past 5 s: 2.5 + 2.6 = 5.1, plus the frame in between.
    h.Seconds(2.6f);
    EXPECT_EQ(overlay()->countdownShown(), 0);
    EXPECT_TRUE(h.Get<rb::Button>("DemoAdvertisement/CloseButton")->interactable());
    h.Click("DemoAdvertisement/CloseButton");
    h.Frame();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(closed, 1);

    // The handle is spent, so a second Show reports a failure and opens no overlay.
    network.Show(ad);
    h.Frame();
    EXPECT_EQ(failedToShow, 1);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(DemoAdvertisingTest, TheRewardedAdvertisementPaysOnlyWhenWatchedToTheEnd) {
    // The headless viewers finish by themselves, so nothing is clicked for them. The player's
    // clicks fall on both sides of the 10 s mark: closing at 3 s forfeits the reward, closing at
    // 10.5 s keeps it.
    const struct {
        const char* name;
        Viewer viewer;
        float playerClosesAt;  // seconds, for the player; < 0 never
        bool pays;
    } cases[] = {
        {"headless watcher", Viewer::WatchToEnd, -1, true},
        {"headless closer", Viewer::CloseAtOnce, -1, false},
        {"player closes early", Viewer::Player, 3, false},
        {"player closes after the end", Viewer::Player, 10.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened = closed = earned = 0;
        rb::DemoAdvertising network({.latencySeconds = 0, .viewer = c.viewer, .rewardedSeconds = 10});
        const rb::AdHandle ad = LoadNow(network, true);
        ASSERT_TRUE(ad);
        network.Subscribe(ad, Counting());
        network.Show(ad, [this](const rb::AdReward& reward) {
            EXPECT_EQ(reward.type, "extra_time");
            ++earned;
        });
        if (c.playerClosesAt >= 0) {
            h.Seconds(c.playerClosesAt);
            ASSERT_NE(overlay(), nullptr);
            h.Click("DemoAdvertisement/CloseButton");
        }
        // Longer than the 10 s advertisement, so the headless watcher reaches the end. In the
        // player's cases it leaves time for a late reward or a second closing to show up.
        h.Seconds(12);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(earned, c.pays ? 1 : 0);
    }
}

TEST_F(DemoAdvertisingTest, ASceneChangeClosesTheOverlay) {
    rb::DemoAdvertising network({.latencySeconds = 0});
    const rb::AdHandle ad = LoadNow(network, false);
    ASSERT_TRUE(ad);
    network.Subscribe(ad, Counting());
    network.Show(ad);
    h.Frame();
    rb::SceneManager::LoadScene("AdTestNext");
    h.Frames(2);
    EXPECT_EQ(h.engine().scene().name(), "AdTestNext");
    // The overlay ends with its scene but still reports closed, once, so whoever waits for that
    // notification is not left waiting.
    EXPECT_EQ(closed, 1);
}

}  // namespace
