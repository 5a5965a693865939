/*
 * Drives the PnlPopup panel through its public calls, real button clicks and the advertising
 * events, and reads the result from the texts, images, scales and active flags of its parts. For
 * each test the fixture loads a bare canvas, stops game time and copies the popup template onto
 * the canvas. Static counters listen to the popup's events, and a ScriptedNetwork stands in for
 * the advertising service so that a test decides when a load succeeds or fails. The later tests
 * follow the time-out offer over frames, from the hourglass to a reward, to "No Reward", or to a
 * panel that no longer listens.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Script/AdsControllerRewarded.h"
#include "Script/PnlPopup.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageAnimation.h"
#include "platform/ui/Widgets.h"
#include "scenes/PopupTemplate.h"
#include "tests/harness/Harness.h"
#include "tests/services/ScriptedNetwork.h"

namespace {

// Full scene paths for Find and Click. The two longer ones end in a slash so that a part's name
// can be appended.
constexpr const char* kPanel = "Canvas/pnl_popup";
constexpr const char* kButtons = "Canvas/pnl_popup/pnl_window/pnl_buttons/";
constexpr const char* kRewardArea = "Canvas/pnl_popup/pnl_window/pnl_reward/";

// The order is shared with the raised counters and the arrays from Choices(): home, cancel, retry,
// audio. The spellings have to match the object names in the template, since they are used to look
// the buttons up.
constexpr std::array<const char*, 4> kChoiceButtons = {"btn_poup_goToHome", "btn_popup_cancel",
                                                       "btn_popup_retray", "btn_popup_setAudio"};

// The handlers are plain functions without access to a fixture, so their results live here and
// SetUp resets them.
std::array<int, 4> raised{};
std::vector<double> rewardsAnnounced;
void CountHome() {
    ++raised[0];
}
void CountCancel() {
    ++raised[1];
}
void CountRetray() {
    ++raised[2];
}
void CountSetAudio() {
    ++raised[3];
}
// Keeps the seconds only; the reward's name and flag are not needed by the tests.
void RecordReward(double seconds, const std::string&, bool) {
    rewardsAnnounced.push_back(seconds);
}

// The popup copied over a bare canvas, with the game paused as the level controller leaves it.
class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        raised = {};
        rewardsAnnounced.clear();
        PnlPopup::onPopupGoToHome.Add(CountHome);
        PnlPopup::onPopupCancel.Add(CountCancel);
        PnlPopup::onPopupRetray.Add(CountRetray);
        PnlPopup::onPopupSetAudio.Add(CountSetAudio);
        AdsControllerRewarded::onRewarded.Add(RecordReward);
        rb::Advertising::Use(network);
        // Both the template and the scene have to be registered before LoadScene and Reopen ask
        // for them by name.
        RegisterPopupTemplate();
        rb::SceneManager::Register(
            "PopupTest", [](rb::Scene& scene) { scene.CreateRoot({.name = "Canvas"}).Add<rb::Canvas>(); });
        h.LoadScene("PopupTest");
        h.Frame();
        // Game time stands still from here on, so whatever a test sees moving must run on frames
        // or on unscaled time.
        rb::Time::SetTimeScale(0);
        Reopen();
    }
    // A fresh copy in place of the current one, as every popup gets.
    void Reopen() {
        // There is no panel yet on the first call, from SetUp. Later the old copy is destroyed and
        // given a frame to go, so that lookups by path meet only the new one.
        if (panel) {
            rb::Destroy(panel->gameObject());
            h.Frame();
        }
        rb::GameObject* copy = rb::Instantiate(rb::Resources::LoadTemplate(kPopupTemplate), h.Find("Canvas"));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(copy, nullptr);
        panel = copy->GetComponent<PnlPopup>();
        ASSERT_NE(panel, nullptr);
    }

    // The path is relative to the panel, unlike those given to Find and Click on the harness.
    // Parts that are switched off are found as well, which Shown depends on.
    rb::GameObject& Part(const std::string& path) {
        rb::Transform* found = h.Find(kPanel)->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    // Reads the part's own flag only. A part can count as shown while the area around it is scaled
    // to zero.
    bool Shown(const std::string& path) { return Part(path).activeSelf(); }
    std::string TextOf(const std::string& path) { return Part(path).GetComponent<rb::Text>()->text(); }
    std::string Title() { return TextOf("pnl_window/txt_title"); }
    std::string Message() { return TextOf("pnl_window/txt_message"); }
    std::string RewardText() { return TextOf("pnl_window/pnl_reward/txt_reward"); }
    std::string Pilot() { return Part("pnl_window/img_pilota").GetComponent<rb::Image>()->sprite(); }
    std::array<bool, 3> Stars() {
        return {Shown("pnl_window/pnl_stars/img_star1"), Shown("pnl_window/pnl_stars/img_star2"),
                Shown("pnl_window/pnl_stars/img_star3")};
    }
    std::array<bool, 4> Choices() {
        std::array<bool, 4> shown{};
        for (std::size_t i = 0; i < kChoiceButtons.size(); ++i)
            shown[i] = Shown(std::string("pnl_window/pnl_buttons/") + kChoiceButtons[i]);
        return shown;
    }
    bool RewardButtonShown() { return Shown("pnl_window/pnl_reward/btn_popup_reward"); }
    bool HourglassShown() { return Shown("pnl_window/pnl_reward/pnl_clessidra"); }
    // The reward area is hidden by scale and not by its active flag, so 0 means hidden and 1
    // shown.
    float RewardAreaScale() { return Part("pnl_window/pnl_reward").transform().localScale().x; }
    rb::ImageAnimation& Hourglass() {
        return *Part("pnl_window/pnl_reward/pnl_clessidra/img_clessidra").GetComponent<rb::ImageAnimation>();
    }

    // Declared before the harness and therefore destroyed after it, so the network outlives the
    // scene that may still use it.
    ScriptedNetwork network;
    rb::Harness h;
    // Owned by the scene. Reopen replaces it, so a pointer or reference to an earlier copy must
    // not be kept.
    PnlPopup* panel = nullptr;
};

TEST_F(PopupTest, EachKindFillsTheTextsStarsButtonsAndPicture) {
    // The star values show which kinds use them: pause and both lost endings are given 3 and still
    // show none, while endOK turns 2.5 into two stars.
    const struct {
        PnlPopup::Tipo tipo;
        double numStar, points;
        std::string title, message;
        std::array<bool, 3> stars;
        std::array<bool, 4> choices;  // home, continue, retry, audio
        std::string pilot;
        float rewardScale;
        std::string rewardText;
    } rows[] = {
        {PnlPopup::Tipo::pause,
         3,
         50,
         "",
         "Pause",
         {false, false, false},
         {true, true, true, false},
         "sprite/pilota_wait",
         0,
         ""},
        {PnlPopup::Tipo::endOK,
         2.5,
         120,
         "Good Work",
         "Points: 120",
         {true, true, false},
         {true, false, true, false},
         "sprite/pilota_ok",
         0,
         ""},
        {PnlPopup::Tipo::endKO,
         3,
         0,
         "",
         "Helicopter Destroy",
         {false, false, false},
         {true, false, true, false},
         "sprite/pilota_ko",
         0,
         ""},
        {PnlPopup::Tipo::endTimeOut,
         3,
         0,
         "Time Out",
         "",
         {false, false, false},
         {true, false, true, false},
         "sprite/pilota_ko",
         1,
         "watch the video to\nwin more time"},
        // Nothing of its own: the template's content stays.
        {PnlPopup::Tipo::returnRewared,
         1,
         10,
         "",
         "",
         {true, true, true},
         {true, true, true, true},
         "sprite/pilota_wait",
         0,
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.tipo));
        // Each row needs an untouched copy, above all the last one, which expects the template's
        // own content to remain.
        Reopen();
        // The network serves all the rows, so a load left open by an earlier one must be
        // subtracted. Only the time-out row may add one.
        const std::size_t loadsBefore = network.pendingLoads();
        panel->SetPopup(row.tipo, row.numStar, row.points);
        EXPECT_EQ(Title(), row.title);
        EXPECT_EQ(Message(), row.message);
        EXPECT_EQ(Stars(), row.stars);
        EXPECT_EQ(Choices(), row.choices);
        EXPECT_FALSE(RewardButtonShown());
        EXPECT_EQ(Pilot(), row.pilot);
        EXPECT_EQ(RewardAreaScale(), row.rewardScale);
        EXPECT_EQ(RewardText(), row.rewardText);
        EXPECT_EQ(HourglassShown(), row.tipo == PnlPopup::Tipo::endTimeOut);
        EXPECT_EQ(panel->isInWaitAD(), row.tipo == PnlPopup::Tipo::endTimeOut);
        EXPECT_EQ(network.pendingLoads() - loadsBefore, row.tipo == PnlPopup::Tipo::endTimeOut ? 1u : 0u);
    }
}

TEST_F(PopupTest, PointsAndSecondsReadAsWholeNumbersUnlessTheyHaveAFraction) {
    // Seven digits, because default stream formatting would turn this value into 1.23457e+06.
    panel->SetPopup(PnlPopup::Tipo::endOK, 0, 1234567);
    EXPECT_EQ(Message(), "Points: 1234567");
    panel->SetPopup(PnlPopup::Tipo::endOK, 0, 12.5);
    EXPECT_EQ(Message(), "Points: 12.5");
    // Called directly, without an offer or a video before it, to check the wording alone.
    panel->OnRewarded(15, "extra_time", true);
    EXPECT_EQ(RewardText(), "+ 15 Sec. !!");
}

TEST_F(PopupTest, StarNIsShownFromValueN) {
    // Star n needs a value of at least n, so 2.9 gives two. The panel is reused across the rows,
    // so stars have to be switched off as well as on: the last row follows one with three stars,
    // and as comparisons with NaN are false it ends with none.
    const struct {
        double value;
        std::array<bool, 3> stars;
    } rows[] = {
        {-1, {false, false, false}},   {0, {false, false, false}},
        {0.99, {false, false, false}}, {1, {true, false, false}},
        {2.9, {true, true, false}},    {3, {true, true, true}},
        {7, {true, true, true}},       {std::nan(""), {false, false, false}},
    };
    for (const auto& row : rows) {
        panel->ShowStars(row.value);
        EXPECT_EQ(Stars(), row.stars) << row.value;
    }
    panel->HideStars();
    EXPECT_EQ(Stars(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(PopupTest, SetButtonShowsTheChoicesByTheirFlagsAndNeverTheRewardButton) {
    // Puts the reward button on display first, so that the first row has something to hide.
    panel->OnCanShowAD(true);
    ASSERT_TRUE(RewardButtonShown());

    const struct {
        bool home, cancel, retray, reward, audio;
    } rows[] = {
        {true, false, false, true, false},  {false, true, false, true, false},
        {false, false, true, false, false}, {false, false, false, true, true},
        {true, true, true, true, true},
    };
    for (const auto& row : rows) {
        // Most rows pass true for the reward flag, and the button must stay hidden all the same.
        panel->SetButton("T", "M", 1, row.home, row.cancel, row.retray, row.reward, row.audio, "ok");
        EXPECT_EQ(Choices(), (std::array<bool, 4>{row.home, row.cancel, row.retray, row.audio}));
        EXPECT_FALSE(RewardButtonShown());
    }
    EXPECT_EQ(Title(), "T");
    EXPECT_EQ(Message(), "M");
    EXPECT_EQ(Stars(), (std::array<bool, 3>{true, false, false}));

    // The match is exact and case-sensitive: "OK" and the empty string fall through to the medal
    // picture, just as an unknown name would.
    const struct {
        std::string icon, pilot;
    } icons[] = {{"ok", "sprite/pilota_ok"},      {"ko", "sprite/pilota_ko"}, {"wait", "sprite/pilota_wait"},
                 {"medaglia", "sprite/medaglia"}, {"OK", "sprite/medaglia"},  {"", "sprite/medaglia"}};
    for (const auto& row : icons) {
        panel->SetButton("", "", 0, true, true, true, false, true, row.icon);
        EXPECT_EQ(Pilot(), row.pilot) << '"' << row.icon << '"';
    }
}

TEST_F(PopupTest, EachChoiceButtonRaisesItsOwnEvent) {
    // Shows all four choices first, so that each of them can be clicked.
    panel->SetButton("", "", 0, true, true, true, false, true, "wait");
    for (std::size_t i = 0; i < kChoiceButtons.size(); ++i) {
        raised = {};
        ASSERT_TRUE(h.Click(std::string(kButtons) + kChoiceButtons[i]));
        // Compares all four counters, so a button that also raised a neighbour's event would fail.
        std::array<int, 4> expected{};
        expected[i] = 1;
        EXPECT_EQ(raised, expected) << kChoiceButtons[i];
    }
}

// Hiding sets the scale to 0 on all three axes and showing sets it back to 1.
TEST_F(PopupTest, ShowHideAndTheRewardAreaScaleWholeObjects) {
    panel->Hide();
    EXPECT_EQ(h.Find(kPanel)->transform().localScale(), (rb::Vector3{0, 0, 0}));
    panel->Show();
    EXPECT_EQ(h.Find(kPanel)->transform().localScale(), (rb::Vector3{1, 1, 1}));
    panel->pnlRewardShow(true);
    EXPECT_EQ(Part("pnl_window/pnl_reward").transform().localScale(), (rb::Vector3{1, 1, 1}));
    panel->pnlRewardShow(false);
    EXPECT_EQ(Part("pnl_window/pnl_reward").transform().localScale(), (rb::Vector3{0, 0, 0}));
}

TEST_F(PopupTest, TimeOutOfferFromHourglassToSecondsWon) {
    panel->SetPopup(PnlPopup::Tipo::endTimeOut, 0, 0);
    // The animation does not start with the popup: it is still idle after one frame and runs after
    // the second.
    EXPECT_FALSE(Hourglass().isPlaying());
    h.Frame();
    EXPECT_FALSE(Hourglass().isPlaying());
    h.Frame();
    EXPECT_TRUE(Hourglass().isPlaying());
    EXPECT_EQ(Hourglass().clipName(), "anim_contatore");
    EXPECT_EQ(Hourglass().clock(), rb::AnimationClock::Unscaled);
    h.Frame();
    EXPECT_EQ(Hourglass().frameIndex(), 0);
    h.Seconds(0.3f);  // unscaled time moves the hourglass while the game is paused
    EXPECT_EQ(Hourglass().frameIndex(), 1);

    // Answers the load that the popup requested. The panel learns of it over the following frames
    // and not inside this call.
    network.Fill();
    int frames = 0;
    // The bound keeps a wait that never ends from hanging the test; the ASSERT after the loop then
    // reports it.
    while (panel->isInWaitAD() && frames < 600) {
        h.Frame();
        ++frames;
        // Also holds on the frame that ends the wait, since the hourglass goes only one frame
        // later.
        EXPECT_TRUE(HourglassShown());
    }
    ASSERT_FALSE(panel->isInWaitAD());
    EXPECT_TRUE(RewardButtonShown());
    EXPECT_EQ(RewardText(), "watch the video to\nwin more time");
    h.Frame();
    EXPECT_FALSE(HourglassShown());

    // Two clicks and a direct call must still show the video only once.
    ASSERT_TRUE(h.Click(std::string(kRewardArea) + "btn_popup_reward"));
    ASSERT_TRUE(h.Click(std::string(kRewardArea) + "btn_popup_reward"));
    panel->Reward();
    EXPECT_EQ(network.shown.size(), 1u);
    EXPECT_TRUE(panel->flagRewardIsInShow());

    // The callback has to be there before it can be called to say that the viewer earned the
    // reward.
    ASSERT_TRUE(network.earn);
    network.earn({.type = "extra_time", .amount = 1});
    ASSERT_EQ(rewardsAnnounced.size(), 1u);
    // The expected text is built from the seconds the controller announced and not from the amount
    // of 1 sent above. The cast matches the popup's way of writing whole numbers without decimals.
    EXPECT_EQ(RewardText(), "+ " + std::to_string(static_cast<int>(rewardsAnnounced[0])) + " Sec. !!");
    EXPECT_EQ(Title(), "");
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Stars(), (std::array<bool, 3>{false, false, false}));
    // Once time has been won, continuing is the only choice left.
    EXPECT_EQ(Choices(), (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FALSE(RewardButtonShown());
    EXPECT_EQ(Pilot(), "sprite/medaglia");
}

TEST_F(PopupTest, WithoutAnAdvertisementTheOfferEndsInNoRewardAndHomeAndRetryStillWork) {
    panel->SetPopup(PnlPopup::Tipo::endTimeOut, 0, 0);
    network.FailLoad();
    // A failed load does not end the wait at once. The popup holds on for 500 frames, gives up on
    // the next one and hides the hourglass on the one after that.
    h.Frames(500);
    EXPECT_TRUE(panel->isInWaitAD());
    EXPECT_TRUE(HourglassShown());
    h.Frame();
    EXPECT_FALSE(panel->isInWaitAD());
    EXPECT_EQ(RewardText(), "No Reward");
    EXPECT_TRUE(HourglassShown());
    h.Frame();
    EXPECT_FALSE(HourglassShown());
    EXPECT_FALSE(RewardButtonShown());

    // With no video to show, asking for the reward must do nothing.
    panel->Reward();
    EXPECT_TRUE(network.shown.empty());
    ASSERT_TRUE(h.Click(std::string(kButtons) + "btn_poup_goToHome"));
    ASSERT_TRUE(h.Click(std::string(kButtons) + "btn_popup_retray"));
    EXPECT_EQ(raised, (std::array<int, 4>{1, 0, 1, 0}));
}

TEST_F(PopupTest, TheControllersAnswerHidesTheHourglassOnTheNextFrame) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        Reopen();
        panel->SetPopup(PnlPopup::Tipo::endTimeOut, 0, 0);
        // Raised directly, without the network, so the wait ends inside this call. Text and button
        // change at once, while the hourglass stays until the next frame.
        AdsControllerRewarded::onCanShowAd.Raise(loaded);
        EXPECT_FALSE(panel->isInWaitAD());
        EXPECT_TRUE(HourglassShown());
        EXPECT_EQ(RewardButtonShown(), loaded);
        EXPECT_EQ(RewardText(), loaded ? "watch the video to\nwin more time" : "No Reward");
        h.Frame();
        EXPECT_FALSE(HourglassShown());
    }
}

TEST_F(PopupTest, ClearedOrDestroyedPanelsNoLongerHearTheController) {
    panel->SetPopup(PnlPopup::Tipo::endTimeOut, 0, 0);
    // Stops the panel listening to both controller events but leaves its display alone, so it
    // stays frozen in the waiting state that the checks below describe.
    panel->ClearEvents();
    AdsControllerRewarded::onCanShowAd.Raise(true);
    AdsControllerRewarded::onRewarded.Raise(20, "extra_time", true);
    EXPECT_TRUE(panel->isInWaitAD());
    EXPECT_FALSE(RewardButtonShown());
    EXPECT_EQ(RewardText(), "watch the video to\nwin more time");
    EXPECT_EQ(Choices(), (std::array<bool, 4>{true, false, true, false}));

    rb::GameObject* second = rb::Instantiate(rb::Resources::LoadTemplate(kPopupTemplate), h.Find("Canvas"));
    ASSERT_NE(second, nullptr);
    // The first panel has let go and the new copy has subscribed merely by being created, which
    // leaves one listener.
    EXPECT_EQ(AdsControllerRewarded::onCanShowAd.Count(), 1u);
    rb::Destroy(*second);
    h.Frame();
    // Destroying a panel has to remove its subscription without a call to ClearEvents.
    EXPECT_EQ(AdsControllerRewarded::onCanShowAd.Count(), 0u);
    // A subscription left behind would now call into the destroyed panel.
    AdsControllerRewarded::onCanShowAd.Raise(true);
    AdsControllerRewarded::onRewarded.Raise(20, "extra_time", true);
}

}  // namespace
