/*
 * Feeds hand-made SDL events to AppInput and checks what they do to the level scene: touches,
 * mouse clicks and keys must reach the game through its buttons, and window events must come back
 * as actions for the caller. Button state changes as soon as an event is handled, but the hammer
 * state in Move follows at the next physics step, so tests call Step between the two. Pausing is
 * read from GameEngine's popup state and the time scale.
 */
#include <gtest/gtest.h>

#include "Script/GameEngine.h"
#include "Script/Move.h"
#include "Script/Parameters.h"
#include "Script/PnlPopup.h"
#include "app/native/AppInput.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "tests/harness/Harness.h"

namespace {

constexpr rb::Vector2 kScreen{2400, 1080};

// The level number has to match the one SetUp selects.
constexpr const char* kLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<livelli xmlns="urn:livelli-schema">
  <livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo><tempo>60</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  </livello>
</livelli>
)";

// SDL gives touch positions as fractions of the window, from 0 to 1, unlike the mouse, so the
// pixel is divided by the screen size.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, rb::Vector2 pixel) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = pixel.x / kScreen.x;
    event.tfinger.y = pixel.y / kScreen.y;
    return event;
}

// SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID in which; the default 0
// stands for a real mouse.
SDL_Event Mouse(Uint32 type, rb::Vector2 pixel, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<Sint32>(pixel.x);
    event.button.y = static_cast<Sint32>(pixel.y);
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

// SDL sends window changes under one event type, with the actual change in a second field.
SDL_Event Window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The level scene, played from its first frame, with the window's input.
class AppInputTest : public testing::Test {
  protected:
    // Scenes, preferences, level text and level choice are put in place before the scene loads.
    // The harness is a member, so it is already built by now and cannot reset these registrations
    // afterwards.
    void SetUp() override {
        RegisterScenes();
        rb::Preferences::Use(prefs);
        rb::TextResources::Put("levels", kLevel);
        Parameters::selectedLevel = 1;
        ASSERT_TRUE(h.LoadScene(kGameScene));
        input.SetWindowSize(kScreen, kScreen);
        // A frame of no length lets the scene run once without moving game time on.
        h.engine().StepFrame(0);
        engine = h.Get<GameEngine>("Canvas");
        move = h.Get<Move>("Accrocco");
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(move, nullptr);
    }
    // Where a finger lands on a widget's centre, in screen pixels from the top-left corner.
    rb::Vector2 CentreOf(const char* path) {
        const rb::GameObject* widget = h.Find(path);
        EXPECT_NE(widget, nullptr) << path;
        const rb::Canvas* canvas = h.Get<rb::Canvas>("Canvas");
        // The canvas has its own units and runs upwards; the conversion gives the pixel that
        // window events use.
        return canvas->CanvasToScreen(widget->GetComponent<rb::RectTransform>()->canvasRect().center());
    }
    void Step() { h.engine().StepFrame(rb::Time::fixedDeltaTime()); }
    bool Paused() const {
        // Both parts are needed, because another kind of popup can be open as well.
        return engine->state().PopUpIsOpen && engine->state().popupTipo == PnlPopup::Tipo::pause;
    }
    bool RunHeld() { return h.Get<rb::Button>(kRunButtonPath)->pressed(); }

    // Declared before the harness and so destroyed after it: the scene never outlives the
    // preferences it was given.
    rb::MemoryPreferences prefs;
    rb::Harness h;
    AppInput input;
    GameEngine* engine = nullptr;
    Move* move = nullptr;
};

TEST_F(AppInputTest, OneFingerHoldsRunWhileAnotherTapsPause) {
    const rb::Vector2 run = CentreOf(kRunButtonPath);
    const rb::Vector2 pause = CentreOf(kPauseButtonPath);
    input.Handle(Finger(SDL_FINGERDOWN, 7, run));
    Step();
    EXPECT_TRUE(move->state().hammerIsRunUp);

    input.Handle(Finger(SDL_FINGERDOWN, 9, pause));
    // The second finger's lift must end its own press and not that of finger 7, which is why
    // presses are kept by finger.
    input.Handle(Finger(SDL_FINGERUP, 9, pause));
    EXPECT_TRUE(Paused());
    EXPECT_EQ(rb::Time::timeScale(), 0);
    EXPECT_TRUE(move->state().hammerIsRunUp) << "the run finger was not lifted";
}

TEST_F(AppInputTest, KeysPressTheirButtonsForTheNextPhysicsStep) {
    input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    // The button is down before any frame has run; Move catches up in the step that follows.
    EXPECT_TRUE(RunHeld());
    Step();
    EXPECT_TRUE(move->state().hammerIsRunUp) << "held from the first step after the key";
    input.Handle(Key(SDL_KEYUP, SDLK_SPACE));
    Step();
    EXPECT_FALSE(move->state().hammerIsRunUp);

    // The up arrow is a second key for the same run button.
    input.Handle(Key(SDL_KEYDOWN, SDLK_UP));
    EXPECT_TRUE(RunHeld());
    input.Handle(Key(SDL_KEYUP, SDLK_UP));
    EXPECT_FALSE(RunHeld());
}

TEST_F(AppInputTest, EscapeAndBackPauseThenContinueAndNeverQuit) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_p}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        // No action for the caller means the key was dealt with inside the game; a quit would have
        // to show here or in QuitRequested().
        EXPECT_EQ(input.Handle(Key(SDL_KEYDOWN, key)), AppInput::Action::None);
        input.Handle(Key(SDL_KEYUP, key));
        EXPECT_TRUE(Paused());
        EXPECT_FALSE(rb::QuitRequested());

        // Again: the pause popup's continue, drawn over the pause button that pressed it.
        input.Handle(Key(SDL_KEYDOWN, key));
        input.Handle(Key(SDL_KEYUP, key));
        // Time runs again at once, but the popup is given ten frames to close before its state is
        // checked. The next key then starts from an unpaused game.
        EXPECT_EQ(rb::Time::timeScale(), 1);
        for (int i = 0; i < 10; ++i)
            Step();
        EXPECT_FALSE(engine->state().PopUpIsOpen);
    }
}

TEST_F(AppInputTest, TheMouseIsOneFingerAndTouchesMadeIntoMouseClicksAreIgnored) {
    const rb::Vector2 pause = CentreOf(kPauseButtonPath);
    // The same touch also arrives as a finger event, so acting on its mouse copy would tap twice.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, pause, SDL_TOUCH_MOUSEID));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, pause, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(engine->state().PopUpIsOpen);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, pause));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, pause));
    EXPECT_TRUE(Paused());
}

TEST_F(AppInputTest, LosingTheWindowPausesPlayOnceAndLetsGoOfTheRunButton) {
    input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    // Losing focus and being minimised can both come for one interruption, so Suspend may be
    // reported more than once.
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED})
        EXPECT_EQ(input.Handle(Window(what)), AppInput::Action::Suspend);
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_EQ(input.Handle(background), AppInput::Action::Suspend);

    input.ReleaseAll();
    EXPECT_FALSE(RunHeld());
    // True shows that handling the three events had not paused the game by itself: the caller has
    // to release and pause after Suspend.
    EXPECT_TRUE(input.PauseGame());
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(input.PauseGame()) << "already paused: no second popup";
    EXPECT_EQ(input.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), AppInput::Action::Resume);
    EXPECT_TRUE(Paused()) << "play resumes only on a tap";
}

TEST_F(AppInputTest, TheCameraAndAudioKeysPressTheirButtons) {
    int mainClicks = 0, secondaryClicks = 0, audioClicks = 0;
    h.Get<rb::Button>(widgets::kMainCameraButtonPath)->onClick.Add([&] { ++mainClicks; });
    h.Get<rb::Button>(widgets::kSecondaryCameraButtonPath)->onClick.Add([&] { ++secondaryClicks; });
    h.Get<rb::Button>(kAudioButtonPath)->onClick.Add([&] { ++audioClicks; });
    // One click for each press and lift of a key: v comes twice, so its button counts two.
    for (SDL_Keycode key : {SDLK_c, SDLK_v, SDLK_v, SDLK_m}) {
        input.Handle(Key(SDL_KEYDOWN, key));
        input.Handle(Key(SDL_KEYUP, key));
    }
    EXPECT_EQ(mainClicks, 1);
    EXPECT_EQ(secondaryClicks, 2);
    EXPECT_EQ(audioClicks, 1);
    // Fullscreen belongs to the window and not the scene, so the key is handed back as an action.
    EXPECT_EQ(input.Handle(Key(SDL_KEYDOWN, SDLK_F11)), AppInput::Action::ToggleFullscreen);
}

}  // namespace
