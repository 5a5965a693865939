#pragma once
// UiInput: turns pointer and key events into widget presses, releases and clicks on the active
// scene. The app feeds it from the window's events at the start of each frame; tests feed it
// directly.
//
//   rb::UiInput input;
//   input.BindKey(rb::Key::Space, "Canvas/Pnl_Game/pnl_info/btn_run");   // Space held = run held
//   input.PointerDown(0, {2200, 900});      // finger 0 holds the run button...
//   input.PointerDown(1, {120, 80});        // ...while finger 1 taps pause
//   input.PointerUp(1, {120, 80});
//
// Pointers are told apart by id (the mouse is one more pointer), so several can be held at once.
// Positions are screen pixels from the top-left corner (see Canvas.h).
//
// A press goes to the top-most widget under the pointer: canvases by sort order, and within a
// canvas the last drawn first (later siblings over earlier ones, children over their parent).
// Only active objects count, and only those that catch pointers: a Graphic that is a raycast
// target, or an enabled pointer handler. From the widget hit, the press climbs to the nearest
// object (itself or an ancestor) with an enabled PointerDownHandler; what is hit but handled by
// nobody swallows the press, so a panel's background shields the buttons drawn below it.
// The release always goes to the object that got the press; a click follows it when the pointer
// is released over that same object.

#include <set>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/math/Math.h"

namespace rb {

class GameObject;

class UiInput {
  public:
    void PointerDown(int pointerId, Vector2 screenPixel);
    void PointerMove(int pointerId, Vector2 screenPixel);
    void PointerUp(int pointerId, Vector2 screenPixel);
    // Ends every held pointer and key without clicks (the window lost focus, the app was paused).
    void ReleaseAll();

    // Key bindings: a key held works like a finger held on the first bound widget that is found
    // (by path from the scene's roots, active objects only), in the order the bindings were made.
    // Without any binding found the key only changes Input's key state.
    void BindKey(Key key, std::string widgetPath);
    // Repeats of a key that is already down are ignored.
    void KeyDown(Key key);
    void KeyUp(Key key);

    // The object a pointer (or key) is holding down now; empty when none.
    GameObject* pressedBy(int pointerId) const;

    // The widget that would take a press at this screen point in the active scene, or nullptr.
    static GameObject* PressTargetAt(Vector2 screenPixel);
    // The top-most widget that catches a pointer there, before the press climbs to its handler: what
    // takes or swallows a press at this point. Nullptr where nothing does.
    static GameObject* HitAt(Vector2 screenPixel);

  private:
    struct Hold {
        int pointerId;
        Handle<GameObject> target;
    };
    struct Binding {
        Key key;
        std::string path;
    };
    struct HeldKey {
        Key key;
        Handle<GameObject> target;
    };

    void Press(int pointerId, Vector2 screenPixel);
    void Release(int pointerId, Vector2 screenPixel, bool mayClick);

    std::set<int> down_;  // every pointer held, whether or not it holds a widget
    std::vector<Hold> holds_;
    std::vector<Binding> bindings_;
    std::vector<HeldKey> heldKeys_;
};

}  // namespace rb
