#pragma once
// Internal to the demo services: timers that outlive scene changes, for services that have no
// component of their own to run routines on, and the widgets their full-screen overlays share.

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace rb {

class Button;

// Runs `action` on the main thread, through the main-thread queue, in the first frame whose real
// (unscaled) time has passed `seconds` from now; a wait of 0 runs it in the next frame.
void PostAfterRealSeconds(float seconds, std::function<void()> action);

// A root object of the active scene with a canvas over every game canvas and a dark backdrop
// ("Backdrop") that catches every pointer, so nothing of the game below can be pressed; its texts and
// buttons at the largest text scale of the scene's canvases.
GameObject& CreateOverlayRoot(std::string name);

struct OverlayTextDesc {
    std::string name;
    std::string text;
    Vector2 anchor{0.5f, 0.5f};  // on the overlay, with the text centred there
    Vector2 offset{0, 0};
    Vector2 size{1200, 100};
    int fontSize = 48;
    Color color = colors::White;
    bool bold = false;
};
GameObject& AddOverlayText(GameObject& parent, const OverlayTextDesc& desc);

// A rounded panel behind the texts added after it, centred on the overlay.
GameObject& AddOverlayPanel(GameObject& parent, std::string name, Vector2 size, Color color);

// "CloseButton" in the upper-right corner, labelled "Close".
Button& AddCloseButton(GameObject& overlay, bool interactable);

}  // namespace rb
