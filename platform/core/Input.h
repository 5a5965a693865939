#pragma once
// Pointer handlers and key state.
//
// Widgets (and any component) implement the handler interfaces; the input router and the test
// harness deliver a press, release or click to an object by calling them on its enabled
// components.

#include <cstdint>

namespace rb {

class GameObject;

class PointerDownHandler {
  public:
    virtual void OnPointerDown() = 0;

  protected:
    ~PointerDownHandler() = default;
};

class PointerUpHandler {
  public:
    virtual void OnPointerUp() = 0;

  protected:
    ~PointerUpHandler() = default;
};

class PointerClickHandler {
  public:
    virtual void OnPointerClick() = 0;

  protected:
    ~PointerClickHandler() = default;
};

// Each returns whether any enabled component of the active object received the call.
bool SendPointerDown(GameObject& object);
bool SendPointerUp(GameObject& object);
bool SendPointerClick(GameObject& object);

// Shift stands for the modifier keys: while one is held the editor places targets without snapping.
enum class Key : std::uint8_t { Escape, Space, Enter, Left, Right, Up, Down, Shift, Count };

class Input {
  public:
    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    // For the input router (before or during step 1 of a frame); edges last until the frame ends.
    static void SetKey(Key key, bool down);

    // Pointers (fingers and the mouse) held down now, as the input router counts them.
    static int PointersHeld();
    static void SetPointersHeld(int count);
};

}  // namespace rb
