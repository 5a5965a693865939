// Real contacts flown into in the Game scene: a rock, a fire and a cloud placed in the helicopter's
// path, reached by the schedule of the first level's flight, and what each makes of the level.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "tests/game/GameFixture.h"

namespace {

using Tipo = PnlPopup::Tipo;

std::string OneTargetLevel(const std::string& target) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema">
  <livello><numerolivello>1</numerolivello><punteggiominimo>100</punteggiominimo><tempo>90</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
    )" + target +
           R"(
  </livello>
</livelli>
)";
}

// Short presses from now on, which keep the helicopter just off the ground, where the rocks and fires
// stand.
InputLog LowFlight() {
    const float now = rb::Time::time();
    InputLog holds;
    for (float from = 1; from < 40; from += 0.7f)
        AddHold(holds, now + from, now + from + 0.3f);
    return holds;
}

class ContactFlight : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Base::onTriggerCollision.Add(&ContactFlight::Count);
        Move::onChangeStatusButtonRun.Add(&ContactFlight::CountRunOff);
    }
    void TearDown() override {
        Base::onTriggerCollision.Remove(&ContactFlight::Count);
        Move::onChangeStatusButtonRun.Remove(&ContactFlight::CountRunOff);
        GameFixture::TearDown();
    }
    static void Count(std::string name, bool, bool, bool, bool) {
        if (name != "Fisso_Base") ++reports;
    }

    // Plays the level of one target, flown low until the target reports its first contact.
    bool FlyInto(const std::string& target) {
        rb::Time::SetTimeScale(1);
        reports = 0;
        rb::TextResources::Put("levels", OneTargetLevel(target));
        Play(1);
        player.emplace(LowFlight(), false);
        for (int frame = 0; frame < 40 * 60 && reports == 0; ++frame)
            Frame();
        return reports > 0;
    }
    void Frame() {
        player->BeforeFrame(h.scene());
        h.Frame();
    }
    // Frames until `done` holds or the seconds run out; whether it came.
    template <class Done>
    bool Within(float seconds, Done done) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    static void CountRunOff(bool isEnable) { runOffReports += isEnable ? 0 : 1; }

    static inline int reports = 0;
    static inline int runOffReports = 0;
    std::optional<ScriptedPlayer> player;
};

constexpr const char* kRock =
    "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</_NomeBersaglio><_Posizione>330</_Posizione>"
    "<_Points>5</_Points></bersaglio>";
constexpr const char* kFire =
    "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_BidoneFire</_NomeBersaglio><_Posizione>330</"
    "_Posizione>"
    "<_Points>5</_Points></bersaglio>";
constexpr const char* kCloud =
    "<bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio><_Posizione>330</"
    "_Posizione>"
    "<_RotateVelocity>0</_RotateVelocity><_Altitudine>0</_Altitudine><_StartSec>0</_StartSec>"
    "<_TipoMovOndulatorio>Disable</_TipoMovOndulatorio><_Points>5</_Points></bersaglio>";

// A rock knocks the helicopter back with the run button off, then gives it back; the level goes on.
TEST_F(ContactFlight, ARockIsRecoveredFrom) {
    ASSERT_TRUE(FlyInto(kRock));
    runOffReports = 0;
    float slowestBack = 0;
    ASSERT_TRUE(Within(0.1f, [&] { return runOffReports > 0; })) << "a recovery begins";
    ASSERT_TRUE(Within(10, [&] {
        slowestBack = std::min(slowestBack, move->state().velocitaRotazione);
        return !move->state().collision;
    })) << "the recovery ends";
    EXPECT_LT(slowestBack, 0) << "backing away meanwhile";
    EXPECT_GT(move->state().velocitaRotazione, 0) << "forwards again";
    EXPECT_TRUE(ButtonAt(kRunButtonPath).interactable());
    EXPECT_FALSE(move->state().isDestroy);
    EXPECT_FALSE(Within(12, [&] { return State().PopUpIsOpen; })) << "no ending comes of a rock";
    EXPECT_FALSE(State().wrecked);
}

// A fire wrecks the helicopter, which still recovers and sinks; 9 s after the touch the level fails.
TEST_F(ContactFlight, AFireWrecksAndFailsTheLevelNineSecondsLater) {
    ASSERT_TRUE(FlyInto(kFire));
    const float touched = rb::Time::time();
    ASSERT_TRUE(Within(0.1f, [&] { return move->state().isDestroy; })) << "the wreck shows";
    EXPECT_FALSE(move->helicopter->activeSelf());
    EXPECT_TRUE(move->helicopter_destroyed->activeSelf());
    ASSERT_TRUE(Within(10, [&] { return State().PopUpIsOpen; }));
    EXPECT_TRUE(Popup(Tipo::endKO));
    EXPECT_NEAR(rb::Time::time() - touched, 9, 0.05);
    EXPECT_EQ(CommandButtons(), kAllOff);
    EXPECT_FALSE(prefs.HasKey("stars1")) << "nothing saved";
}

// A cloud slows the helicopter to a fifth for 5 s and counts them down by it, with no recovery.
TEST_F(ContactFlight, ACloudSlowsForFiveSecondsWithoutARecovery) {
    ASSERT_TRUE(FlyInto(kCloud));
    ASSERT_TRUE(Within(0.1f, [&] { return move->state().isInSlowVel; }));
    const float slowed = rb::Time::time();
    EXPECT_FLOAT_EQ(move->state().velocitaRiduzione, 0.2f);
    bool recovered = false;
    ASSERT_TRUE(Within(6, [&] {
        recovered = recovered || move->state().collision;
        return !move->state().isInSlowVel;
    }));
    EXPECT_NEAR(rb::Time::time() - slowed, 5, 0.1);
    EXPECT_FLOAT_EQ(move->state().velocitaRiduzione, 1);
    EXPECT_FALSE(recovered) << "a cloud starts no recovery";
    EXPECT_TRUE(ButtonAt(kRunButtonPath).interactable());
    EXPECT_FALSE(State().PopUpIsOpen);
}

}  // namespace
