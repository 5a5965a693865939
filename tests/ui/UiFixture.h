#pragma once
// An engine with one 1920x1080 canvas on a screen of the same size, and a shorthand for widgets
// that other widget tests use too.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

// A widget pinned by its lower-left corner at `x`, `y` of its parent, `w` by `h` units.
inline rb::GameObject& Box(rb::GameObject& parent, std::string name, float x, float y, float w, float h) {
    auto& box = parent.AddChild({.name = std::move(name)});
    box.Add<rb::RectTransform>({.anchorMin = {0, 0},
                                .anchorMax = {0, 0},
                                .pivot = {0, 0},
                                .anchoredPosition = {x, y},
                                .sizeDelta = {w, h}});
    return box;
}

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() { rb::Canvas::SetScreenSize({1920, 1080}); }

    static rb::Rect RectOf(const rb::GameObject& object) {
        return object.GetComponent<rb::RectTransform>()->canvasRect();
    }

    rb::Engine engine;
    rb::GameObject& canvas = [this]() -> rb::GameObject& {
        auto& root = engine.scene().CreateRoot({.name = "Canvas"});
        root.Add<rb::Canvas>();
        return root;
    }();
};

namespace rb {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
}  // namespace rb

inline ::testing::AssertionResult RectNear(const rb::Rect& actual, const rb::Rect& expected) {
    const float tolerance = 1e-3f;
    if (std::abs(actual.x - expected.x) < tolerance && std::abs(actual.y - expected.y) < tolerance &&
        std::abs(actual.width - expected.width) < tolerance &&
        std::abs(actual.height - expected.height) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " is not " << ::testing::PrintToString(expected);
}
