#pragma once
// Shorthands the scene builders share for laying out their widgets.

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

// The smallest side of anything pressed: about 9 mm on a phone of 400 dpi held in landscape.
constexpr float kTouchSide = 140;

struct WidgetDesc {
    const char* name;
    rb::Vector2 anchor{0.5f, 0.5f};  // pinned to this point of the parent, with the pivot there too
    rb::Vector2 position{0, 0};
    rb::Vector2 size{100, 100};
    bool active = true;
};

// A child of `parent` with a fixed size, pinned as `desc` says.
rb::GameObject& Widget(rb::GameObject& parent, const WidgetDesc& desc);

// A child of `parent` that fills it, less `inset` on every side.
rb::GameObject& Stretched(rb::GameObject& parent, const char* name, float inset = 0);
