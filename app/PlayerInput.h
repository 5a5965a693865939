#pragma once
// PlayerInput: the game's rules for the player's fingers and keys, fed by each platform's decoder of
// its own events (SDL's on the desktop, the browser's on the web) in screen pixels from the top-left.
//
//   PlayerInput input;
//   input.SetScreenSize({2400, 1080});
//   input.FingerDown(7, {300, 900});      // every finger is a pointer of its own
//   input.KeyDown(PlayerInput::Key::Run);  // taps the run button at its centre, as a finger would
//   input.Suspend();                       // the app went to the background
//
// Touches are fingers of their own, so the run button can be held while another finger taps pause
// or a camera; the mouse is one more finger. A key taps the button it stands for at its centre: it
// does nothing while that button is hidden, covered by a panel or cannot be pressed.

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiInput.h"

class PlayerInput {
  public:
    enum class Key {
        Run,   // held: the run button
        Back,  // back out of the open panel or popup, else pause; never quits
        MainCamera,
        SecondaryCamera,
        Audio,     // the audio settings
        Modifier,  // held: the editor places targets without snapping
    };

    // The drawable in pixels, which the canvases lay themselves out in.
    void SetScreenSize(rb::Vector2 pixels);

    void FingerDown(std::int64_t finger, rb::Vector2 pixel);
    void FingerMove(std::int64_t finger, rb::Vector2 pixel);
    void FingerUp(std::int64_t finger, rb::Vector2 pixel);
    void MouseDown(rb::Vector2 pixel);
    void MouseMove(rb::Vector2 pixel);
    void MouseUp(rb::Vector2 pixel);
    // A key held down again before it is released changes nothing.
    void KeyDown(Key key);
    void KeyUp(Key key);

    // Taps the pause button if a level is being played and it can be pressed now; false otherwise.
    bool PauseGame();
    // A phone's back: taps what Key::Back stands for and lets go at once; false when nothing took it.
    bool Back();
    // Lets go of every finger, the mouse and every key, without clicks.
    void ReleaseAll();
    // Away from the game (background, hidden page, portrait screen): let go of everything and pause.
    void Suspend();

    rb::UiInput& ui() { return ui_; }

  private:
    bool TapButton(int pointer, const std::vector<std::string_view>& names);
    bool Tap(const std::vector<std::string_view>& names);
    int FingerPointer(std::int64_t finger);

    rb::UiInput ui_;
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;
    struct HeldKey {
        bool bound;  // false for a tap that is released at once (pause)
        Key key;
        int pointer;
        rb::Vector2 at;
    };
    std::vector<HeldKey> keys_;
    int nextKeyPointer_ = 1 << 20;
};
