#pragma once
// AppInput: SDL's window events decoded into the player's input (PlayerInput), and the app events the
// program acts on.
//
//   AppInput input;
//   input.SetWindowSize({1280, 720}, {2560, 1440});    // points and drawable pixels (high-DPI)
//   SDL_Event event;
//   while (SDL_PollEvent(&event))
//       switch (input.Handle(event)) { case AppInput::Action::Suspend: ... }
//
// SDL's mouse events made from touches are ignored, so no tap counts twice. The keys:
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

#include "app/PlayerInput.h"
#include "platform/math/Math.h"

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

    bool PauseGame() { return player_.PauseGame(); }
    void ReleaseAll() { player_.ReleaseAll(); }
    void Suspend() { player_.Suspend(); }
    rb::UiInput& ui() { return player_.ui(); }

    // On a phone SDL says the app is going to the background from the system's thread, and the app
    // may be frozen before the next frame: a watch sees it at once and leaves a note that the frame
    // loop takes before anything else (the note alone crosses threads).
    static void WatchForBackground();
    static bool TakeBackgroundNote();

  private:
    rb::Vector2 FromWindow(float x, float y) const;
    rb::Vector2 FromFinger(float x, float y) const;

    PlayerInput player_;
    rb::Vector2 pixelsPerPoint_{1, 1};
    rb::Vector2 drawable_{1, 1};
};
