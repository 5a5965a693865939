/*
 * Checks the popups that interrupt or end a level, namely pause, time-out, wreck, landing and the
 * audio panel, and where their buttons lead. A popup stops game time through the global time
 * scale, and continuing restarts it at once but leaves the popup's removal to the next fixed step.
 * Retry and next go through the entry scene, which reads the static Parameters and loads the game
 * again, so the fixture's engine pointer has to be fetched anew afterwards. Frames still run while
 * game time stands still, which is how the stars of a landing come in.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/AdsControllerRewarded.h"
#include "Script/MainMenu.h"
#include "Script/SoundMixerManager.h"
#include "Script/WidgetPaths.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Subscriptions.h"
#include "tests/game/GameFixture.h"

namespace {

using Tipo = PnlPopup::Tipo;

// At file level because RecordPanel is a plain function with no fixture to write to.
// ExpectGameAgain clears it before it subscribes, so names from an earlier reload are not counted.
std::vector<std::string> panelsShown;
void RecordPanel(std::string_view name) {
    // Stores a copy of the name, since the view is only sure to be valid during the call.
    panelsShown.emplace_back(name);
}

class Popups : public GameFixture {
  protected:
    const char* kTime = widgets::kTimeTextPath;

    // Clicks the button in the scene, so it also fails when the button cannot be clicked. A failed
    // ASSERT in a helper like this one returns from the helper alone; the calling test runs on.
    void Pause() { ASSERT_TRUE(h.Click(kPauseButtonPath)); }
    // What the level's controller handles are the popup's events: the buttons only raise them.
    static void Continue() { PnlPopup::onPopupCancel.Raise(); }
    static void Home() { PnlPopup::onPopupGoToHome.Raise(); }
    static void Retry() { PnlPopup::onPopupRetray.Raise(); }
    static void Reward(double seconds) {
        AdsControllerRewarded::onRewarded.Raise(seconds, "extra_time", true);
    }
    // The first flag marks a destroyer. The last one, false here, would mark a contact that is
    // reported again while it lasts.
    static void Wreck() { Base::onTriggerCollision.Raise("Mov_Firecar", true, false, false, false); }
    // Points, then the landing, and the 5 s to its popup.
    void Land(int points) {
        Points(points);
        Base::onIsLended.Raise();
        StepSeconds(5);
        ASSERT_TRUE(Popup(Tipo::endOK));
    }

    static constexpr const char* kPopupButtons = "Canvas/pnl_popup/pnl_window/pnl_buttons/";
    bool ButtonShown(const char* name) { return h.Find(std::string(kPopupButtons) + name) != nullptr; }
    bool Click(const char* name) { return h.Click(std::string(kPopupButtons) + name); }
    bool NewBestShown() { return h.Find("Canvas/pnl_popup/pnl_window/img_newBest") != nullptr; }
    // After retry or next the menu goes straight on to the game, in its first frame: neither the level
    // selection nor the loading panel and its advertisement come between.
    void ExpectGameAgain(int level) {
        // Two frames are needed: the first changes to the entry scene, and in the second the menu
        // loads the game. The recorder is attached before both, so a panel shown in either of them
        // is noticed.
        panelsShown.clear();
        rb::Subscriptions shown;
        shown.Add(MainMenu::onPanelShown, RecordPanel);
        h.Frame();
        ASSERT_EQ(h.scene().name(), "EntryScene");
        h.Frame();
        ASSERT_EQ(h.scene().name(), "Game");
        for (const char* skipped : {"pnl_livelli", "pnl_loading"})
            EXPECT_EQ(std::count(panelsShown.begin(), panelsShown.end(), skipped), 0) << skipped;
        EXPECT_EQ(Parameters::selectedLevel, level);
        EXPECT_EQ(Text(widgets::kLevelTextPath), "L " + std::to_string(level));
        // The old pointer belongs to the scene that was replaced. The frame of zero length then
        // lets the new level set itself up without using time from its clock.
        engine = h.Get<GameEngine>("Canvas");
        h.engine().StepFrame(0);
    }
};

TEST_F(Popups, ALandingOffersRetryAndTheNextLevelItOpenedBothAtOnce) {
    // Levels up to 9 are open, so the next button can appear only if the landing has been saved,
    // and level 10 opened by it, before the popup chooses its buttons.
    prefs.SetInt("MaxUnlockLevel", 9);
    Play(9);
    Land(90);
    EXPECT_TRUE(ButtonShown("btn_poup_goToHome"));
    EXPECT_TRUE(ButtonShown("btn_popup_retray"));
    ASSERT_TRUE(ButtonShown("btn_popup_next"));
    EXPECT_EQ(PopupText("txt_level"), "Level 9");
    EXPECT_EQ(PopupText("txt_figures"), "Time left: 90 s") << "the clock stopped at the landing";
    ASSERT_TRUE(Click("btn_popup_next"));
    EXPECT_EQ(Parameters::EntryPointStatus, -1);
    ExpectGameAgain(10);

    // The new attempt starts again from 0 points, so this landing is rated on 10 points alone.
    Land(10);
    EXPECT_FALSE(ButtonShown("btn_popup_next")) << "level 11 stays shut: the landing gave no star";
    ASSERT_TRUE(Click("btn_popup_retray"));
    ExpectGameAgain(10);
}

TEST_F(Popups, NextIsOfferedOnlyForALevelOfTheFileThatIsOpenAndNotFromTheEditor) {
    // The level 9 rows rate against 90 points: 90 is three stars, 30 is one, and 20 is 0.67, which
    // saves none and opens nothing. Level 12 is landed with all of its 40 points, so stars are not
    // what hides its next button. The editor row has both the stars and an open level 10, which
    // leaves playtest as the only reason for the missing button.
    const struct {
        const char* why;
        int level, unlocked, points;
        bool playtest, next;
    } rows[] = {
        {"opened by this landing", 9, 9, 90, false, true},
        {"open already", 9, 10, 30, false, true},
        {"shut: a star short", 9, 9, 20, false, false},
        {"not in the level file", 12, 12, 40, false, false},
        {"a level tried from the editor", 9, 10, 90, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        prefs.DeleteAll();
        // The popup of the row before has left the time scale at 0. Without this the steps of the
        // next landing would not advance the game.
        rb::Time::SetTimeScale(1);
        prefs.SetInt("MaxUnlockLevel", row.unlocked);
        Parameters::playtestLevel = row.playtest ? kTestLevels : "";
        Play(row.level);
        Land(row.points);
        EXPECT_EQ(ButtonShown("btn_popup_next"), row.next);
        EXPECT_TRUE(ButtonShown("btn_popup_retray"));
    }
    // The value is static and would otherwise make the levels of later tests count as tried from
    // the editor.
    Parameters::playtestLevel.clear();
}

TEST_F(Popups, ANewBestIsALandingOfMorePointsThanTheLevelHadSaved) {
    const struct {
        int saved;  // -1: never landed
        int points;
        bool newBest;
    } rows[] = {{-1, 40, true}, {30, 40, true}, {40, 40, false}, {40, 30, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.saved) + " saved, " + std::to_string(row.points) + " landed");
        prefs.DeleteAll();
        rb::Time::SetTimeScale(1);
        // For -1 the key is left out rather than set to 0, so the row tests a level with no saved
        // result. The two rows of 40 saved show that equal points are not a new best.
        if (row.saved >= 0) prefs.SetInt("points12", row.saved);
        Play(12);
        Land(row.points);
        EXPECT_EQ(State().newBest, row.newBest);
        EXPECT_EQ(NewBestShown(), row.newBest);
    }
}

TEST_F(Popups, TheStarsComeInOneAfterAnotherWithASoundEach) {
    Play(9);
    // 60 of level 9's 90 points are exactly two stars.
    Land(60);
    const auto* panel = engine->popup()->GetComponent<PnlPopup>();
    EXPECT_EQ(StarsShown(), 2) << "both are there from the start, for what reads the popup";
    EXPECT_EQ(panel->starsIn(), 0);
    const rb::GameObject& first = *h.Find("Canvas/pnl_popup/pnl_window/pnl_stars/img_star1");
    EXPECT_EQ(first.transform().localScale().x, 0.0f);
    // Frames are run here, not fixed steps, because the popup has stopped game time. The 0.05 s
    // carries the check just past the moment at which the first star comes in.
    h.Seconds(PnlPopup::kFirstStarAt + 0.05f);
    EXPECT_EQ(panel->starsIn(), 1);
    h.Seconds(panel->starInterval());
    EXPECT_EQ(panel->starsIn(), 2);
    h.Seconds(1);
    EXPECT_EQ(panel->starsIn(), 2) << "no third star to come";
    EXPECT_EQ(first.transform().localScale().x, 1.0f);
}

TEST_F(Popups, AWreckSaysWhatHitAndOffersRetry) {
    Play(12);
    Wreck();
    // Nine seconds from the hit to the popup, and one fixed step of 0.02 s beyond.
    StepSeconds(9.02f);
    ASSERT_TRUE(Popup(Tipo::endKO));
    EXPECT_EQ(PopupText("txt_message"), "Helicopter Destroy");
    EXPECT_EQ(PopupText("txt_detail"), "A fire engine hit you.");
    EXPECT_FALSE(ButtonShown("btn_popup_next"));
    ASSERT_TRUE(Click("btn_popup_retray"));
    ExpectGameAgain(12);
}

// A level left for its next attempt is over: nothing of it may stop game time for the attempt that
// follows, neither a destroyer's contact reported again in the next physics step, nor a wreck's wait or
// the clock running out in the frame between the tap and the reload (a long one, as a slow phone gives).
TEST_F(Popups, ARetriedLevelsClockRunsHoweverTheLastAttemptEnded) {
    // Each row sets up an attempt that still has, or might have, something due. After retry is
    // tapped, the common part of the loop runs one long frame, lets the game come back and then
    // watches the new clock for a second.
    const struct {
        const char* why;
        int level;
        std::function<void()> end;  // up to the popup that retry is tapped on
    } rows[] = {
        {"a wreck reported in two physics steps", 12,
         [this] {
             Wreck();
             Step();
             // The same contact one step later, with the last flag set. If it started a wait of
             // its own, that wait would end at 9.02 s, one step after the first popup and with
             // retry about to be tapped.
             Base::onTriggerCollision.Raise("Mov_Firecar", true, false, false, true);
             StepSeconds(9);
             ASSERT_TRUE(Popup(Tipo::endKO));
         }},
        {"a pause as the wreck's popup comes", 12,
         [this] {
             Wreck();
             // Stops at 8.98 s, so the wreck's popup is one step away when the pause opens.
             StepSeconds(9 - rb::Time::fixedDeltaTime());
             Pause();
         }},
        {"a pause as the clock runs out", 2,
         [this] {
             // Level 2 lasts one second: at 0.98 s a single countdown step is left.
             StepSeconds(1 - rb::Time::fixedDeltaTime());
             Pause();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        rb::Time::SetTimeScale(1);
        Play(row.level);
        row.end();
        Step();
        ASSERT_TRUE(Click("btn_popup_retray"));
        // A frame of 0.1 s, room for five fixed steps. That is more than the one step that the
        // paused rows have left, so whatever is pending would come due between the tap and the
        // reload.
        h.engine().StepFrame(5 * rb::Time::fixedDeltaTime());
        Step();
        ASSERT_EQ(h.scene().name(), "Game");
        engine = h.Get<GameEngine>("Canvas");
        h.engine().StepFrame(0);
        // The clock is compared with its own reading and not with the level's time, as steps may
        // have been taken already. The 0.03 s allowed covers one step of 0.02 s and the rounding.
        const float timer = State().timer;
        StepSeconds(1);
        EXPECT_EQ(rb::Time::timeScale(), 1.0f);
        EXPECT_FALSE(State().PopUpIsOpen);
        EXPECT_NEAR(State().timer, timer - 1, 0.03f) << "the new attempt's clock runs";
    }
}

TEST_F(Popups, ATimeOutSaysHowFarThePointsWere) {
    Play(2);
    Points(5);
    // Level 2 gives one second, so 1.1 s is safely past its end.
    StepSeconds(1.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    EXPECT_EQ(PopupText("txt_title"), "Time Out");
    EXPECT_EQ(PopupText("txt_message"), "");
    EXPECT_EQ(PopupText("txt_detail"), "The clock ran out at 5 of the 10 points that light the pad.");
}

TEST_F(Popups, PauseThenContinueSkipsOneCountdownStep) {
    Play(12);
    StepSeconds(1);
    const float timer = State().timer;
    ASSERT_TRUE(EngineSoundPlaying());

    Pause();
    EXPECT_TRUE(Popup(Tipo::pause));
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_FALSE(EngineSoundPlaying());
    h.Seconds(2);
    EXPECT_EQ(State().timer, timer) << "frozen while paused";

    // Continuing gives back the time scale, the buttons and the engine sound at once, but only
    // requests the removal of the popup. The next fixed step is spent on removing it, and the one
    // after that is the first to take 0.02 s from the timer.
    Continue();
    EXPECT_EQ(CommandButtons(), kAllOn);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_TRUE(EngineSoundPlaying());
    EXPECT_TRUE(State().PopUpIsOpen) << "the popup goes with the next physics step";
    Step();
    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_EQ(engine->popup(), nullptr);
    EXPECT_EQ(State().timer, timer) << "the step that removes the popup does not count down";
    Step();
    EXPECT_FLOAT_EQ(State().timer, timer - 0.02f);

    Pause();
    EXPECT_TRUE(Popup(Tipo::pause)) << "the same level can be paused again";
}

TEST_F(Popups, PauseThenHomeClearsTheSceneAndSavesNothing) {
    Play(12);
    // These points would be worth three stars if landed. They make sure that there is something to
    // lose, so the missing keys prove that leaving does not save.
    Points(40);
    Pause();
    Home();
    EXPECT_TRUE(h.Find("Canvas")->destroyRequested());
    EXPECT_TRUE(h.Find("Accrocco")->destroyRequested());
    // Checked before any frame has run: going home requests the destruction of the level's objects
    // at once, while the ClearScene object has to outlive them.
    EXPECT_FALSE(h.Find("ClearScene")->destroyRequested());
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_EQ(Parameters::EntryPointStatus, 2) << "the menu opens on the level selection";
    h.Frame();
    EXPECT_EQ(h.scene().name(), "EntryScene");
    EXPECT_FALSE(prefs.HasKey("stars12"));
    EXPECT_FALSE(prefs.HasKey("points12"));
}

TEST_F(Popups, RetryGoesBackThroughTheMenuToTheSameLevel) {
    Play(2);
    StepSeconds(1.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    Retry();
    EXPECT_FALSE(h.Find("Canvas")->destroyRequested()) << "retry leaves the clearing to the scene change";
    // -1 sends the menu straight on into the selected level, where going home sets 2 for the level
    // selection.
    EXPECT_EQ(Parameters::EntryPointStatus, -1);
    EXPECT_EQ(Parameters::selectedLevel, 2);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_TRUE(EngineSoundPlaying());
    h.Frame();
    EXPECT_EQ(h.scene().name(), "EntryScene");
}

TEST_F(Popups, ARewardAfterTheTimeOutReplacesTheTimeAndTheLevelGoesOn) {
    Play(2);
    StepSeconds(1.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    EXPECT_FALSE(EngineSoundPlaying());

    // The reward replaces the timer, which stands at or just below zero, and is not added to it; a
    // sum could miss 20 by the overshoot.
    Reward(20);
    EXPECT_EQ(State().timer, 20.0f);
    EXPECT_EQ(rb::Time::timeScale(), 0.0f) << "the popup shows the outcome first";
    Continue();
    // As after a pause, this step only removes the popup, so 20 stays whole. The next one makes it
    // 19.98, shown as 19.
    Step();
    EXPECT_EQ(State().timer, 20.0f);
    Step();
    EXPECT_EQ(Text(kTime), "19");
    EXPECT_EQ(CommandButtons(), kAllOn);
    EXPECT_FALSE(State().PopUpIsOpen);

    Reward(30);
    EXPECT_FLOAT_EQ(State().timer, 19.98f) << "a reward counts only while its time-out popup is open";
}

TEST_F(Popups, OnlyTheTimeOutPopupTakesARewardAndOnlyOnePopupExists) {
    Play(12);
    Pause();
    const rb::GameObject* pause = engine->popup();
    Reward(20);
    EXPECT_EQ(State().timer, 45.0f);
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);

    // Each of these calls would open a popup of its own if none were there. The first one has to
    // win, and comparing the pointer shows that it was not replaced by another of the same type.
    engine->EndLevelTimeOut();
    engine->EndLevelKO();
    engine->GotoPause();
    EXPECT_TRUE(Popup(Tipo::pause));
    EXPECT_EQ(engine->popup(), pause);
    Continue();
    EXPECT_EQ(PnlPopup::onPopupCancel.Count(), 0u) << "the popup's events are let go when it closes";
}

TEST_F(Popups, PausingWhileAPopupClosesOpensAFreshOneInsteadOfFreezing) {
    Play(12);
    Pause();
    Continue();
    // Continue has marked the first popup for removal, and that mark has to be cleared here. Left
    // set, it would make the next fixed step take away the new popup instead.
    Pause();  // before the physics step that would have removed the first popup
    EXPECT_TRUE(Popup(Tipo::pause));
    EXPECT_FALSE(State().destroyPopupFlag);
    // One listener, not two: the first popup's was dropped by Continue and the new popup added its
    // own.
    EXPECT_EQ(PnlPopup::onPopupCancel.Count(), 1u) << "the new popup is listened to";

    Continue();
    Step(2);
    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
}

TEST_F(Popups, AudioPanelStopsTimeShowsTheMixerAndSavesOnClose) {
    Play(12);
    SoundMixerManager& mixer = *h.Get<SoundMixerManager>("SoundMixerManager");
    // Set before the panel opens, so the sliders can show these values only by reading the mixer.
    // Master and engine are left at 1.
    mixer.SetMusicVolume(0.25f);
    mixer.SetFxVolume(0.5f);
    ASSERT_TRUE(h.Click(kAudioButtonPath));
    EXPECT_TRUE(State().popupSetAudioIsRun);
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_TRUE(EngineSoundPlaying()) << "the audio panel leaves the engine sound alone";
    EXPECT_EQ(CommandButtons(), kAllOn) << "and the buttons";
    struct Row {
        const char* slider;
        float value;
    };
    for (const Row& row : {Row{widgets::kSldMaster, 1.0f},
                           {widgets::kSldMusic, 0.25f},
                           {widgets::kSldEngine, 1.0f},
                           {widgets::kSldFx, 0.5f}})
        EXPECT_FLOAT_EQ(h.Get<rb::Slider>(widgets::PathOf<widgets::kCanvas, widgets::kPnlSettings> +
                                          std::string("/") + row.slider)
                            ->value(),
                        row.value)
            << row.slider;

    // The other direction: moving a slider has to reach the mixer at once, before the panel is
    // closed.
    h.Get<rb::Slider>(widgets::PathOf<widgets::kCanvas, widgets::kPnlSettings, widgets::kSldEngine>)
        ->SetValue(0.75f);
    EXPECT_FLOAT_EQ(mixer.GetEngineVolume(), 0.75f) << "the sliders drive the mixer";
    // Asking for the panel while it is already open must leave it open.
    engine->PopUpSetAudio();
    EXPECT_TRUE(State().popupSetAudioIsRun);

    ASSERT_TRUE(h.Click(kAudioCloseButtonPath));
    EXPECT_FALSE(State().popupSetAudioIsRun);
    EXPECT_EQ(h.Find(widgets::PathOf<widgets::kCanvas, widgets::kPnlSettings>), nullptr);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    // The engine volume set by the slider is stored under helivolume; the music volume was never
    // touched in the panel and is saved with it on closing.
    EXPECT_FLOAT_EQ(prefs.GetFloat("helivolume"), 0.75f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("musicvolume"), 0.25f);
}

}  // namespace
