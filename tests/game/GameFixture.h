/*
 * Gives the tests of the Game scene a common start and short ways to drive and read it. SetUp
 * prepares what a scene load depends on, Play loads a level and finds its controller and
 * helicopter, and the stepping helpers then move game time by whole physics steps. The reading
 * helpers go through the pointers that Play sets, so they are usable only after it, and they show
 * the state as of the last frame run. Events such as points are raised directly, which lets a test
 * reach a score without flying for it.
 */
#pragma once
// The scene "Game" built headless from a small level file of its own, stepped one physics step per
// frame, with the level controller and the helicopter at hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Script/Base.h"
#include "Script/Bersagli.h"
#include "Script/GameEngine.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/PnlPopup.h"
#include "Script/SoundEngineManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

// Level 12: minimum 40, 45 s, the pad at 30 and four 10-point poles (maximum 40).
// Level 9: maximum 90, from nine 10-point poles. Level 3: the pad alone, so its maximum is 0.
// Level 7: 7 s; level 10: 10 s; level 11: 11 s; level 2: 1 s. These four and level 3 have the pad at 0
// and a minimum of 10.
inline constexpr const char* kTestLevels = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema">
  <livello><numerolivello>12</numerolivello><punteggiominimo>40</punteggiominimo><tempo>45</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>30</_Posizione><_Points>0</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>300</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>250</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>200</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>150</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>
  </livello>
  <livello><numerolivello>9</numerolivello><punteggiominimo>30</punteggiominimo><tempo>90</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>330</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>295</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>260</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>225</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>190</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>155</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>120</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>85</_Posizione><_Points>10</_Points></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio><_Posizione>50</_Posizione><_Points>10</_Points></bersaglio>
  </livello>
  <livello><numerolivello>3</numerolivello><punteggiominimo>10</punteggiominimo><tempo>20</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
  <livello><numerolivello>7</numerolivello><punteggiominimo>10</punteggiominimo><tempo>7</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
  <livello><numerolivello>10</numerolivello><punteggiominimo>10</punteggiominimo><tempo>10</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
  <livello><numerolivello>11</numerolivello><punteggiominimo>10</punteggiominimo><tempo>11</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
  <livello><numerolivello>2</numerolivello><punteggiominimo>10</punteggiominimo><tempo>1</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
</livelli>
)";

// GoogleTest makes a new fixture object for each test, so the preferences and the harness start
// fresh every time. Static state such as Parameters outlives a test and is therefore set again in
// SetUp and Play. A derived fixture that overrides SetUp calls this one first.
class GameFixture : public testing::Test {
  protected:
    void SetUp() override {
        RegisterScenes();
        // Saved stars and points go to this test's own object, so no test sees what another saved,
        // and a test can look into prefs to see that nothing was written.
        rb::Preferences::Use(prefs);
        rb::TextResources::Put("levels", kTestLevels);
        Parameters::EntryPointStatus = 1;
    }

    // Builds "Game" for the level and runs its first frame: Start, and no physics step yet (a frame of no
    // time, since a scene loaded before may have left part of a step in the engine's accumulator).
    void Play(int level) {
        // Chosen before the load, because the scene is built for the level selected at that
        // moment.
        Parameters::selectedLevel = level;
        // The ASSERT macros need a function returning void, and a failure leaves only Play: the
        // calling test goes on unless it checks for a fatal failure itself.
        ASSERT_TRUE(h.LoadScene(kGameScene));
        engine = h.Get<GameEngine>("Canvas");
        move = h.Get<Move>("Accrocco");
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(move, nullptr);
        h.engine().StepFrame(0);
    }

    // Frames of exactly one physics step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            h.engine().StepFrame(rb::Time::fixedDeltaTime());
    }
    void StepSeconds(float seconds) {
        // Rounded to the nearest step, since the division can come out just below a whole number
        // and a plain cast would then lose a step. With a step of 0.02 s, for example, 4.9 s must
        // give 245 steps and not 244. Less than half a step gives none.
        Step(static_cast<int>(std::lround(seconds / rb::Time::fixedDeltaTime())));
    }

    // A reference to the controller's live state, not a snapshot: a test that wants to compare
    // before and after has to copy the value first.
    const GameEngine::State& State() const { return engine->state(); }
    std::string Text(const char* path) { return h.Get<rb::Text>(path)->text(); }
    rb::Button& ButtonAt(const char* path) { return *h.Get<rb::Button>(path); }
    // The five command buttons in their order, true where interactable.
    std::vector<bool> CommandButtons() {
        // The order of the paths is the order of the result, so a failed comparison tells by
        // position which button differs.
        std::vector<bool> on;
        for (const char* path : {kRunButtonPath, kPauseButtonPath, kAudioButtonPath,
                                 widgets::kMainCameraButtonPath, widgets::kSecondaryCameraButtonPath})
            on.push_back(ButtonAt(path).interactable());
        return on;
    }
    const Base& Pad() {
        // The slot is asked of the factory, so this holds wherever the level lists its pad. The
        // level must have one, as nothing here checks for a missing target or component.
        return *engine->factory()->target(engine->factory()->baseSlot())->GetComponentInChildren<Base>();
    }
    bool EngineSoundPlaying() {
        // Reached through the manager's static instance and not through the pointers of this
        // fixture, so a scene that has set it must be loaded.
        return SoundEngineManager::instance->audiosourceHelicopterEngine->isPlaying();
    }
    // False while no popup is open, whatever kind popupTipo holds then.
    bool Popup(PnlPopup::Tipo tipo) const { return State().PopUpIsOpen && State().popupTipo == tipo; }

    // The open popup's widgets, by their path below its window.
    std::string PopupText(const char* name) {
        // A missing widget gives a text that names it, "(no title)" for the name title, so the
        // test fails on a readable comparison instead of a null pointer. The popup itself must
        // exist.
        const rb::Transform* text = engine->popup()->transform().Find(std::string("pnl_window/") + name);
        return text ? text->gameObject().GetComponent<rb::Text>()->text() : "(no " + std::string(name) + ")";
    }
    int StarsShown() {
        // Each star's active flag adds 0 or 1, so the result runs from 0 to 3. All three stars
        // must be in the popup, shown or not, because the result of Find is used unchecked.
        int shown = 0;
        for (const char* star : {"img_star1", "img_star2", "img_star3"})
            shown += engine->popup()
                         ->transform()
                         .Find(std::string("pnl_window/pnl_stars/") + star)
                         ->gameObject()
                         .activeSelf();
        return shown;
    }

    // Raises the event a scoring target would, with an arbitrary position. Points(35) in level 12
    // stays below its minimum of 40, while Points(40) reaches it.
    static void Points(int change) { Base::onTriggerPoint.Raise(change, rb::Vector3{1, 2, 3}); }

    // Declared before the harness on purpose: members are destroyed in reverse order, so the
    // preferences still exist while the harness and its scene go.
    rb::MemoryPreferences prefs;
    rb::Harness h;
    // Both pointers belong to the scene, not to the fixture. They are null until Play, and each
    // Play looks them up again because it builds a new scene; copies kept from before must not be
    // used.
    GameEngine* engine = nullptr;
    Move* move = nullptr;
};

// For comparison with CommandButtons. Vectors of different length are unequal, so the 5 in both
// must match the number of paths listed there.
inline const std::vector<bool> kAllOn(5, true);
inline const std::vector<bool> kAllOff(5, false);
