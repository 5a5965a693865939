/*
 * Plays levels in the game scene and checks the rules of a running level: its set-up in the first
 * frame, the score and the pad, the countdown with its smoke, and the ways a level ends. The tests
 * do not fly the helicopter there: they raise the static events that report scores, landings and
 * collisions, and advance game time in fixed steps of 0.02 s. The outcome is then read from the
 * engine's State, the widget texts, the live scene and the saved preferences.
 */
#include <cmath>
#include <limits>

#include "Script/LoaderScene.h"
#include "Script/Outcome.h"
#include "Script/SaveData.h"
#include "Script/SoundMusicManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/GameFixture.h"

namespace {

using Tipo = PnlPopup::Tipo;

// The helpers look everything up in the scene at each call and keep no pointers, so they stay
// valid after Play has loaded another scene.
class Level : public GameFixture {
  protected:
    // Degrees around the origin in the x-z plane; the height y plays no part. atan2(z, x) is 0 on
    // the positive x axis, so a helicopter at x = 1.732, z = 1 stands at 30 degrees.
    float HeliCircleAngle() {
        const rb::Vector3 p = h.Find("Accrocco/sphere/Heli")->transform().position();
        return rb::WrapDegrees(rb::Degrees(std::atan2(p.z, p.x)));
    }
    bool Smoking() { return h.Get<rb::ParticleSystem>("Accrocco/sphere/Heli/smoke")->isPlaying(); }
    // Looks at root objects alone. A marker whose destruction has been requested can still be
    // listed among the roots, so it is left out by its flag.
    int TouchMarkers() {
        int count = 0;
        for (std::size_t i = 0; i < h.scene().rootCount(); ++i) {
            const rb::GameObject& root = h.scene().root(i);
            count += root.name() == "Touch" && !root.destroyRequested() ? 1 : 0;
        }
        return count;
    }
    // One-shot effect copies of a clip that are still sounding.
    int Sounding(const rb::AudioClipPtr& clip) {
        int count = 0;
        // Clips are matched by pointer, so a source counts only when the game plays the same clip
        // object that the test got from AudioClips::Load.
        for (rb::AudioSource* source : h.scene().FindObjectsOfType<rb::AudioSource>())
            count += source->clip() == clip && source->isPlaying() ? 1 : 0;
        return count;
    }
};

TEST_F(Level, FirstFrameSetsTheLevelUp) {
    // Loads the scene itself because the state before the first frame matters too: the level label
    // is already written then, while level() stays null until the frame has run.
    Parameters::selectedLevel = 12;
    ASSERT_TRUE(h.LoadScene(kGameScene));
    EXPECT_EQ(Text(widgets::kLevelTextPath), "L 12") << "shown before the first frame";
    engine = h.Get<GameEngine>("Canvas");
    EXPECT_EQ(engine->level(), nullptr);
    h.Frame();

    // An exact comparison holds here: the first frame loads the level's 45 s and no countdown step
    // has been taken from them.
    EXPECT_EQ(State().timer, 45.0f);
    EXPECT_EQ(engine->level()->LivelloData._punteggioMinimo, 40);
    EXPECT_EQ(engine->factory()->count(), 5);
    EXPECT_NEAR(HeliCircleAngle(), 30, 1e-3) << "the helicopter starts over the pad";
    EXPECT_EQ(engine->helicopter(), h.Get<Move>("Accrocco"));
    EXPECT_EQ(h.Find("Canvas/Pnl_Settings"), nullptr) << "the audio panel starts hidden";
    const rb::AudioSource* music = SoundMusicManager::instance->audiosource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.1f);
    EXPECT_EQ(State().points, 0);
    EXPECT_FALSE(State().PopUpIsOpen);
}

TEST_F(Level, StickFollowsTheTiltAndTheRunButtonTheRecovery) {
    Play(12);
    rb::RectTransform& stick = *h.Get<rb::RectTransform>(widgets::kRunStickPath);
    const float x = stick.anchoredPosition.x;
    // The three pairs lie on one line, y = 72 - 140 * tilt: half tilt gives 72 - 70 = 2 and full
    // tilt 72 - 140 = -68. The x coordinate must come through untouched, hence the exact
    // comparison.
    for (const auto& [tilt, y] : {std::pair{0.0f, 72.0f}, {0.5f, 2.0f}, {1.0f, -68.0f}}) {
        Move::onChangeTilt.Raise(tilt);
        EXPECT_FLOAT_EQ(stick.anchoredPosition.y, y) << "tilt " << tilt;
        EXPECT_EQ(stick.anchoredPosition.x, x);
    }

    // The event governs the first button of the list alone. That is why, after
    // DisableCommandButton has put out all five, raising it with true brings back the first and
    // leaves the other four off.
    Move::onChangeStatusButtonRun.Raise(false);
    EXPECT_EQ(CommandButtons(), (std::vector<bool>{false, true, true, true, true}));
    Move::onChangeStatusButtonRun.Raise(true);
    EXPECT_EQ(CommandButtons(), kAllOn);
    engine->DisableCommandButton();
    EXPECT_EQ(CommandButtons(), kAllOff);
    Move::onChangeStatusButtonRun.Raise(true);
    EXPECT_EQ(CommandButtons(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(Level, PointsMarkerSoundFloorAndPad) {
    Play(12);
    const rb::AudioClipPtr up = rb::AudioClips::Load("sounds/pointsup");
    const rb::AudioClipPtr down = rb::AudioClips::Load("sounds/pointsdown");

    Points(5);
    EXPECT_EQ(State().points, 5);
    EXPECT_EQ(TouchMarkers(), 1);
    EXPECT_EQ(Sounding(up), 1);
    // 5 - 10 would be -5 and is held at 0. The change still counts as a loss, so it gets a marker
    // and the sound for lost points.
    Points(-10);
    EXPECT_EQ(State().points, 0) << "the score never drops below 0";
    EXPECT_EQ(Text(widgets::kPointTextPath), "0");
    EXPECT_EQ(TouchMarkers(), 2);
    EXPECT_EQ(Sounding(down), 1);
    EXPECT_EQ(State().numstars, 0.0f);

    // The loop does not stop at a match, so it ends with the last of the two markers in root
    // order.
    const rb::GameObject* marker = nullptr;
    for (std::size_t i = 0; i < h.scene().rootCount(); ++i)
        if (h.scene().root(i).name() == "Touch") marker = &h.scene().root(i);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform().position(), (rb::Vector3{1, 2 - kTouchMarkerHeight / 2, 3}))
        << "centred on the contact point";
    // Half a second is just the markers' lifetime; the extra step carries the check past that
    // edge.
    StepSeconds(0.5f);
    Step();
    EXPECT_EQ(TouchMarkers(), 0) << "markers go after half a second";

    struct Case {
        int change;
        int points;
        bool padOn;
    };
    // Each change is added to the running score, which starts at 0 here. Level 12 needs 40 points:
    // 30 leaves the pad off, 30 + 10 = 40 lights it, a change of 0 keeps it lit, 40 - 5 = 35 puts
    // it out and 35 + 5 = 40 lights it again. Reaching the minimum is enough, and the pad can be
    // lost after it was won.
    for (const Case& c :
         {Case{30, 30, false}, {10, 40, true}, {0, 40, true}, {-5, 35, false}, {5, 40, true}}) {
        Points(c.change);
        EXPECT_EQ(State().points, c.points);
        EXPECT_EQ(Pad().canLand(), c.padOn) << "at " << c.points << " points";
    }
    EXPECT_FLOAT_EQ(State().numstars, 3.0f);
}

TEST_F(Level, AChangeOfNothingShowsNothingButReappliesThePad) {
    Play(12);
    Points(40);
    // Lets the marker of the first report live out its half second, so that the counts taken next
    // are settled and a difference can only come from the report of 0.
    StepSeconds(1);
    const int markers = TouchMarkers();
    const auto sources = h.scene().FindObjectsOfType<rb::AudioSource>().size();
    // The pad is put out by hand while the score stays at 40, so only the next report can light it
    // again. The fixture hands out a const pad, hence the cast.
    auto& pad = const_cast<Base&>(Pad());
    pad.ForceRevertChangeColor();
    ASSERT_FALSE(pad.canLand());

    Points(0);
    EXPECT_EQ(TouchMarkers(), markers);
    EXPECT_EQ(h.scene().FindObjectsOfType<rb::AudioSource>().size(), sources) << "no sound";
    EXPECT_TRUE(pad.canLand()) << "the pad state is applied on every report";
}

TEST_F(Level, StarsSavedForAMaximumOf90) {
    // The rating is a fraction of three stars and the saved count drops what is left over: 29 / 90
    // * 3 = 0.97 saves 0, 59 / 90 * 3 = 1.97 saves 1, and 60 gives exactly 2. Clearing the
    // preferences for each row makes sure that the values read back were saved by that row.
    for (const auto& [points, stars] : {std::pair{29, 0}, {30, 1}, {59, 1}, {60, 2}, {90, 3}}) {
        prefs.DeleteAll();
        Play(9);
        Points(points);
        EXPECT_FLOAT_EQ(State().numstars, static_cast<float>(points) / 90.0f * 3.0f);
        Base::onIsLended.Raise();
        EXPECT_EQ(SaveData::GetStarsOfLevel(9), stars) << points << " points";
        EXPECT_EQ(SaveData::GetPointsOfLevel(9), points);
    }
}

TEST_F(Level, ALevelThatGivesNoPointsRatesNoStars) {
    Play(3);
    // With a maximum of 0 the usual rating would divide 10 by 0 and give infinity. The rating must
    // be 0 instead, while the points themselves are still saved.
    ASSERT_EQ(engine->level()->LivelloData._punteggioMassimo, 0);
    Points(10);
    EXPECT_EQ(State().numstars, 0.0f);
    EXPECT_TRUE(std::isfinite(State().numstars));
    Base::onIsLended.Raise();
    EXPECT_EQ(SaveData::GetStarsOfLevel(3), 0);
    EXPECT_EQ(SaveData::GetPointsOfLevel(3), 10);
}

TEST_F(Level, CountdownShowsWholeSecondsAndTimesOutWithoutANegativeText) {
    Play(12);
    Step();
    // One fixed step takes 0.02 s from 45, and the text shows the whole seconds with the fraction
    // cut off: 44.98 becomes 44.
    EXPECT_FLOAT_EQ(State().timer, 44.98f);
    EXPECT_EQ(Text(widgets::kTimeTextPath), "44");
    // The second argument is a time bonus in seconds. Floats near 2147483647 lie more than a
    // hundred apart, so the sum is rounded to 2147483648, and the 0.02 s of the next step is lost
    // in the rounding too. Text made by way of a 32-bit int would overflow here.
    Base::onScore.Raise(0, std::numeric_limits<std::int32_t>::max());
    Step();
    EXPECT_EQ(Text(widgets::kTimeTextPath), "2147483648")
        << "the largest bonus a level file can give, past what an int holds once rounded to a float";

    // Level 2 lasts one second. After 0.5 s and 0.6 s more the timer has reached or passed zero,
    // and the text must still read 0.
    Play(2);
    StepSeconds(0.5f);
    EXPECT_NEAR(State().timer, 0.5f, 1e-4);
    EXPECT_EQ(Text(widgets::kTimeTextPath), "0");
    EXPECT_TRUE(Smoking());
    StepSeconds(0.6f);
    EXPECT_LE(State().timer, 0.0f);
    EXPECT_TRUE(Popup(Tipo::endTimeOut));
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_EQ(Text(widgets::kTimeTextPath), "0");
}

// A landing stops the clock, so a whole-second time stays whole: the smoke rule is checked exactly.
TEST_F(Level, SmokeFromTenSecondsAndBonusesAboveTenStopIt) {
    // Level 10 starts with 10 s and level 11 with 11 s, so the two rows stand on either side of
    // the limit, with 10 itself included.
    for (const auto& [level, smoke] : {std::pair{10, true}, {11, false}}) {
        Play(level);
        Base::onIsLended.Raise();
        Step();
        EXPECT_EQ(State().timer, static_cast<float>(level));
        EXPECT_EQ(Smoking(), smoke) << "at " << level << " s";
    }

    // Bonuses are still added after the landing has stopped the clock: 7 + 3 = 10 keeps the smoke,
    // 10 + 1 = 11 ends it.
    Play(7);
    Base::onIsLended.Raise();
    Step();
    ASSERT_TRUE(Smoking());
    Base::onScore.Raise(0, 3);
    EXPECT_EQ(State().timer, 10.0f);
    EXPECT_TRUE(Smoking()) << "only above 10 s does a bonus stop the smoke";
    Base::onScore.Raise(0, 1);
    EXPECT_EQ(State().timer, 11.0f);
    EXPECT_FALSE(Smoking());
}

// The effects are decoded once per process: the next level's scene plays the very clip, and what the
// first decoded of it stays decoded.
TEST_F(Level, EveryGameSceneSharesTheDecodedEffects) {
    Play(12);
    const rb::AudioClipPtr up = rb::AudioClips::Load("sounds/pointsup");
    ASSERT_NE(up, nullptr);
    Points(5);
    EXPECT_EQ(Sounding(up), 1);
    const std::size_t decoded = up->decodedFrames();
    EXPECT_GT(decoded, 0u);

    // The scene is loaded anew, so the source counted below belongs to the second scene although
    // the clip pointer comes from the first.
    Play(12);
    Points(5);
    EXPECT_EQ(Sounding(up), 1) << "the second scene plays the clip the first one loaded";
    EXPECT_GE(up->decodedFrames(), decoded);
    EXPECT_EQ(rb::AudioClips::Load("sounds/pointsup"), up);
}

TEST_F(Level, LandingFreezesTheClockSavesAndOpensTheResultFiveSecondsLater) {
    Play(12);
    StepSeconds(2);
    // Level 12 gives at most 40 points, so 35 rate 35 / 40 * 3 = 2.625 stars, of which 2 are
    // saved.
    Points(35);
    const float timer = State().timer;
    const rb::AudioClipPtr landing = rb::AudioClips::Load("sounds/landing");
    Base::onIsLended.Raise();

    EXPECT_TRUE(move->state().isEndGame) << "onEndGame reached the helicopter";
    EXPECT_TRUE(move->state().isLandad);
    EXPECT_FALSE(SoundMusicManager::instance->audiosource->isPlaying());
    EXPECT_EQ(Sounding(landing), 1);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_EQ(SaveData::GetStarsOfLevel(12), 2);
    EXPECT_EQ(SaveData::GetPointsOfLevel(12), 35);

    // Fixed steps go on after the landing while the countdown stands still, so the timer must be
    // equal to the bit. 4.9 s and 0.1 s add up to the five seconds before the result.
    StepSeconds(4.9f);
    EXPECT_EQ(State().timer, timer);
    EXPECT_FALSE(State().PopUpIsOpen);
    StepSeconds(0.1f);
    EXPECT_TRUE(Popup(Tipo::endOK));
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(State().numstars, 2.625f);
    EXPECT_EQ(PopupText("txt_message"), "Points: 35");
    EXPECT_EQ(StarsShown(), 2) << "2.625 stars, not rounded up";
}

TEST_F(Level, TwoDestroyersOneSecondApartOpenOneFailurePopupNineSecondsAfterTheFirst) {
    Play(12);
    // The first hit starts the nine-second wait. The second comes at 1 s, so 7.9 s more make 8.9 s
    // and the last 0.1 s makes 9. Had the second hit restarted the wait, the popup would come at
    // 10 s.
    Base::onTriggerCollision.Raise("Fisso_BidoneFire", true, false, false, false);
    StepSeconds(1);
    Base::onTriggerCollision.Raise("Mov_Firecar", true, false, false, false);
    EXPECT_EQ(CommandButtons(), kAllOn) << "the level goes on meanwhile";
    StepSeconds(7.9f);
    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_LT(State().timer, 45 - 8.8f) << "the countdown runs";
    StepSeconds(0.1f);
    EXPECT_TRUE(Popup(Tipo::endKO));
    EXPECT_EQ(Text(widgets::kTimeTextPath), "0");
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_EQ(PopupText("txt_detail"), WreckCause("Fisso_BidoneFire")) << "the first destroyer wrecked it";
    // Were the second destroyer still waiting, its nine seconds would end one game second from
    // now. Three seconds of frames with game time stopped must leave the same popup object in
    // place.
    const rb::GameObject* popup = engine->popup();
    h.Seconds(3);
    EXPECT_EQ(engine->popup(), popup) << "game time has stopped";
}

TEST_F(Level, AMissingLevelIsExplainedAndOnlyLeadsHome) {
    Play(99);
    EXPECT_TRUE(State().levelMissing);
    EXPECT_TRUE(State().PopUpIsOpen);
    EXPECT_EQ(rb::Time::timeScale(), 0.0f);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_EQ(engine->factory()->count(), 0);
    // No level means no time on the clock, which must not be taken for a clock that ran out: the
    // popup of the missing level has to stay.
    h.Seconds(1);
    EXPECT_FALSE(Popup(Tipo::endTimeOut)) << "no time-out out of nowhere";

    EXPECT_NE(PopupText("txt_title").find("99"), std::string::npos);
    EXPECT_NE(PopupText("txt_message").find("levels"), std::string::npos) << PopupText("txt_message");
    PnlPopup::onPopupGoToHome.Raise();
    h.Frame();
    EXPECT_EQ(h.scene().name(), "EntryScene");
    EXPECT_EQ(Parameters::EntryPointStatus, 2);
    EXPECT_FALSE(prefs.HasKey("stars99"));
}

}  // namespace
