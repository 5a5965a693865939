// Endings that meet: a landing and a wreck, a wreck and a time-out, a landing reported twice, and an
// ending that comes while a popup stops the game or closes.

#include <functional>

#include "Script/AdsControllerRewarded.h"
#include "Script/SaveData.h"
#include "tests/game/GameFixture.h"

namespace {

using Tipo = PnlPopup::Tipo;

int endGames = 0;
int saves = 0;
void CountEndGame() {
    ++endGames;
}
void CountSave(std::int32_t, std::int32_t, std::int32_t) {
    ++saves;
}

class EndRaces : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        endGames = saves = 0;
        GameEngine::onEndGame.Add(&CountEndGame);
        GameEngine::onSaved.Add(&CountSave);
    }
    void TearDown() override {
        GameEngine::onEndGame.Remove(&CountEndGame);
        GameEngine::onSaved.Remove(&CountSave);
        h.engine().SetInputHandler(nullptr);
        GameFixture::TearDown();
    }

    static void Wreck() { Base::onTriggerCollision.Raise("Fisso_BidoneFire", true, false, false, false); }
    static void Land() { Base::onIsLended.Raise(); }
    static void Continue() { PnlPopup::onPopupCancel.Raise(); }

    // One frame of a whole game second, in whose input (after the frame's game time is taken, as a
    // window's events are) `during` runs.
    void LongFrameWith(std::function<void()> during) {
        h.engine().SetInputHandler([&during] {
            if (during) std::exchange(during, nullptr)();
        });
        h.engine().StepFrame(1.0f);
        h.engine().SetInputHandler(nullptr);
    }
};

// The wreck's 9 s and the landing's 5 s race; the landing is a transition the level allows from a wreck,
// so it ends the level whichever wait would run out first, and the wreck's popup never comes.
TEST_F(EndRaces, ALandingWhileWreckedEndsInSuccessWhicheverWaitRunsOutFirst) {
    for (const float landingAfter : {1.0f, 6.0f}) {
        SCOPED_TRACE(landingAfter);
        rb::Time::SetTimeScale(1);
        Play(12);
        Points(35);  // short of the minimum: the pad under the helicopter reports nothing itself
        Wreck();
        StepSeconds(landingAfter);
        Land();
        StepSeconds(4.9f);
        EXPECT_FALSE(State().PopUpIsOpen) << "no failure popup meanwhile";
        StepSeconds(0.1f);
        EXPECT_TRUE(Popup(Tipo::endOK));
        h.Seconds(12);
        EXPECT_TRUE(Popup(Tipo::endOK));
        EXPECT_EQ(SaveData::GetStarsOfLevel(12), 2);
        EXPECT_EQ(saves, 1);
        prefs.DeleteAll();
        saves = 0;
    }
}

TEST_F(EndRaces, ASecondLandingReportChangesNothing) {
    Play(12);
    Points(30);  // short of the minimum: the pad under the helicopter reports nothing itself
    const rb::AudioClipPtr landing = rb::AudioClips::Load("sounds/landing");
    Land();
    StepSeconds(1);
    Points(10);  // a target that still reaches the landed helicopter
    Land();
    EXPECT_EQ(endGames, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(SaveData::GetPointsOfLevel(12), 30) << "the result is the first landing's";
    int playing = 0;
    for (rb::AudioSource* source : h.scene().FindObjectsOfType<rb::AudioSource>())
        playing += source->clip() == landing && source->isPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 1) << "the landing sound once";
    StepSeconds(4);
    EXPECT_TRUE(Popup(Tipo::endOK)) << "5 s after the first report";
}

// A time-out while wrecked stops the wreck's wait with the game; a granted reward brings the wrecked
// level back, and the wait then runs out in the game time that is left of it.
TEST_F(EndRaces, ATimeOutWhileWreckedThenARewardStillEndsInTheWreck) {
    Play(7);
    StepSeconds(2);
    Wreck();
    StepSeconds(5.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    AdsControllerRewarded::onRewarded.Raise(20, "extra_time", true);
    Continue();
    StepSeconds(3.9f);
    EXPECT_FALSE(State().PopUpIsOpen);
    EXPECT_TRUE(move->state().isDestroy);
    StepSeconds(0.2f);
    EXPECT_TRUE(Popup(Tipo::endKO));
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_EQ(saves, 0);
}

// A frame's game time is taken when it begins, so a wait can run out in the frame whose input stopped
// the game. The popup open then would refuse the ending; it comes instead when the popup is left, in
// the frame it closes, and takes the closing popup's place.
TEST_F(EndRaces, AnEndingDueWhileAPopupOpensComesWhenItIsLeft) {
    struct Row {
        const char* name;
        std::function<void(EndRaces&)> end;
        float wait;
        Tipo popup;
    };
    for (const Row& row : {Row{"wreck", [](EndRaces&) { Wreck(); }, 9, Tipo::endKO},
                           Row{"landing", [](EndRaces&) { Land(); }, 5, Tipo::endOK}}) {
        SCOPED_TRACE(row.name);
        rb::Time::SetTimeScale(1);
        Play(12);
        Points(35);  // short of the minimum: the pad under the helicopter reports nothing itself
        row.end(*this);
        StepSeconds(row.wait - 0.5f);
        LongFrameWith([this] { engine->GotoPause(); });
        ASSERT_TRUE(Popup(Tipo::pause));
        h.Seconds(2);
        EXPECT_TRUE(Popup(Tipo::pause)) << "the ending waits for the pause";

        Continue();
        h.engine().StepFrame(0.01f);  // too short for a physics step: the pause popup is still closing
        EXPECT_TRUE(Popup(row.popup));
        EXPECT_FALSE(State().destroyPopupFlag);
        EXPECT_EQ(rb::Time::timeScale(), 0.0f);
        EXPECT_EQ(CommandButtons(), kAllOff);
        h.Seconds(1);
        EXPECT_TRUE(Popup(row.popup));
    }
}

TEST_F(EndRaces, ALandingReportedInTheStepOfTheTimeOutIsNotALanding) {
    Play(2);
    StepSeconds(1.1f);
    ASSERT_TRUE(Popup(Tipo::endTimeOut));
    Land();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(State().isInEndGameOK);
    EXPECT_FALSE(move->state().isEndGame);
}

}  // namespace
