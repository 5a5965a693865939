/*
 * Checks the windows that interrupt a level: pause, time-out and the audio panel, and the ways out
 * of them. A test opens one by a click, by letting the clock run out or by calling the controller,
 * then raises the popup's events to continue, go home, retry or grant a reward. Continuing takes
 * two stages: time, sound and buttons return at once, while the window goes with the next physics
 * step. Tests that watch the countdown allow for that one step.
 */
#include "Script/AdsControllerRewarded.h"
#include "Script/SoundMixerManager.h"
#include "platform/audio/AudioMixer.h"
#include "tests/game/GameFixture.h"

namespace {

using Tipo = PnlPopup::Tipo;

class Popups : public GameFixture {
  protected:
    const char* kTime = widgets::kTimeTextPath;

    // A real click on the button, so this also fails when the pause button cannot be clicked.
    void Pause() { ASSERT_TRUE(h.Click(kPauseButtonPath)); }
    // What the level's controller handles are the popup's events: the buttons only raise them.
    static void Continue() { PnlPopup::onPopupCancel.Raise(); }
    static void Home() { PnlPopup::onPopupGoToHome.Raise(); }
    static void Retry() { PnlPopup::onPopupRetray.Raise(); }
    // Only the seconds vary. Raising the event by hand grants a reward without any advertisement.
    static void Reward(double seconds) {
        AdsControllerRewarded::onRewarded.Raise(seconds, "extra_time", true);
    }
};

TEST_F(Popups, PauseThenContinueSkipsOneCountdownStep) {
    Play(12);
    StepSeconds(1);
    // Copied, because the state changes while the clock runs.
    const float timer = State().timer;
    ASSERT_TRUE(EngineSoundPlaying());

    Pause();
    EXPECT_TRUE(Popup(Tipo::pause));
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_FALSE(EngineSoundPlaying());
    h.Seconds(2);
    EXPECT_EQ(State().timer, timer) << "frozen while paused";

    Continue();
    EXPECT_EQ(CommandButtons(), kAllOn);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_TRUE(EngineSoundPlaying());
    EXPECT_TRUE(State().PopUpIsOpen) << "the popup goes with the next physics step";
    // This step only removes the window. The countdown starts again with the one after it, which
    // takes off 0.02 s.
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
    // Enough points for the level's minimum, so the missing save further down comes from leaving
    // without a landing.
    Points(40);
    Pause();
    Home();
    // Destruction has only been requested, so the objects can still be found until the next frame.
    // ClearScene is spared.
    EXPECT_TRUE(h.Find("Canvas")->destroyRequested());
    EXPECT_TRUE(h.Find("Accrocco")->destroyRequested());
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
    // 55 steps, a little more than the single second of this level.
    StepSeconds(1.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    Retry();
    EXPECT_FALSE(h.Find("Canvas")->destroyRequested()) << "retry leaves the clearing to the scene change";
    // -1 marks a retry, where going home sets 2. The chosen level is left as it was.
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

    // The reward replaces what is left instead of adding to it, and time stays stopped until the
    // player continues.
    Reward(20);
    EXPECT_EQ(State().timer, 20.0f);
    EXPECT_EQ(rb::Time::timeScale(), 0.0f) << "the popup shows the outcome first";
    Continue();
    // The first step removes the popup at an unchanged 20 s, and the second counts down to 19.98,
    // shown as 19.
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

    // Called directly, as these can come from the game while a popup is open. None of them may
    // replace the window or change its kind.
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
    Pause();  // before the physics step that would have removed the first popup
    EXPECT_TRUE(Popup(Tipo::pause));
    // A flag left over from the first window would make the next step remove the new one.
    EXPECT_FALSE(State().destroyPopupFlag);
    // Exactly one listener: the first window's is gone and has not been joined by a second.
    EXPECT_EQ(PnlPopup::onPopupCancel.Count(), 1u) << "the new popup is listened to";

    Continue();
    // One step to remove the window and one of normal play.
    Step(2);
    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
}

TEST_F(Popups, AudioPanelStopsTimeShowsTheMixerAndSavesOnClose) {
    Play(12);
    SoundMixerManager& mixer = *h.Get<SoundMixerManager>("SoundMixerManager");
    // Values other than the full volume, so the sliders can be seen to take theirs from the mixer.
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

    h.Get<rb::Slider>(widgets::PathOf<widgets::kCanvas, widgets::kPnlSettings, widgets::kSldEngine>)
        ->SetValue(0.75f);
    EXPECT_FLOAT_EQ(mixer.GetEngineVolume(), 0.75f) << "the sliders drive the mixer";
    // A second request while the panel is open leaves it open.
    engine->PopUpSetAudio();
    EXPECT_TRUE(State().popupSetAudioIsRun);

    ASSERT_TRUE(h.Click(kAudioCloseButtonPath));
    EXPECT_FALSE(State().popupSetAudioIsRun);
    EXPECT_EQ(h.Find(widgets::PathOf<widgets::kCanvas, widgets::kPnlSettings>), nullptr);
    EXPECT_EQ(rb::Time::timeScale(), 1.0f);
    // Closing writes the volumes out: the one moved by the slider as well as the one set on the
    // mixer beforehand.
    EXPECT_FLOAT_EQ(prefs.GetFloat("helivolume"), 0.75f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("musicvolume"), 0.25f);
}

}  // namespace
