#pragma once
// AppInput: the window's events as the player's input, and the app events the program acts on.
//
//   AppInput input;
//   input.SetWindowSize({1280, 720}, {2560, 1440});    // points and drawable pixels (high-DPI)
//   SDL_Event event;
//   while (SDL_PollEvent(&event))
//       switch (input.Handle(event)) { case AppInput::Action::Suspend: ... }
//
// Touches are fingers of their own, so the run button can be held while another finger taps pause
// or a camera; the mouse is one more finger. SDL's mouse events made from touches are ignored, so no
// tap counts twice. Keys tap the button they stand for at its centre, exactly as a finger would: a
// key does nothing while that button is hidden, covered by a panel or cannot be pressed.
//
//   Space, Up         hold the run button
//   P, Escape, Back   back out of the open panel or popup, else pause
//   C, V              the main and the secondary camera buttons
//   M                 the audio settings
//   F11               fullscreen on and off (Action::ToggleFullscreen)
//
// The Android back key never quits. Every event is handled when it is polled, before the frame's
// fixed steps, so a press reaches the very next step.

#include <SDL.h>

#include <map>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiInput.h"

class AppInput {
  public:
    enum class Action {
        None,
        Quit,              // the window was closed
        ToggleFullscreen,  // F11
        Suspend,           // focus lost, minimised or sent to the background: stop sound, pause play
        Resume,            // focus back or restored: sound again (the game stays paused until a tap)
    };

    AppInput();

    // The window in SDL's window coordinates, and its drawable in pixels, which the canvases use.
    void SetWindowSize(rb::Vector2 window, rb::Vector2 drawable);

    Action Handle(const SDL_Event& event);

    // Taps the pause button if a level is being played and it can be pressed now; false otherwise.
    bool PauseGame();
    // Lets go of every finger, the mouse and every key, without clicks.
    void ReleaseAll();

    rb::UiInput& ui() { return ui_; }

    // On a phone SDL says the app is going to the background from the system's thread, and the app
    // may be frozen before the next frame: a watch sees it at once and leaves a note that the frame
    // loop takes before anything else (the note alone crosses threads).
    static void WatchForBackground();
    static bool TakeBackgroundNote();

  private:
    bool TapButton(int pointer, const std::vector<std::string_view>& names);
    void KeyDown(SDL_Keycode key);
    void KeyUp(SDL_Keycode key);
    rb::Vector2 FromWindow(float x, float y) const;
    int FingerPointer(SDL_FingerID finger);

    rb::UiInput ui_;
    rb::Vector2 pixelsPerPoint_{1, 1};
    rb::Vector2 drawable_{1, 1};
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    struct HeldKey {
        SDL_Keycode key;
        int pointer;
        rb::Vector2 at;
    };
    std::vector<HeldKey> keys_;
    int nextKeyPointer_ = 1 << 20;
};
