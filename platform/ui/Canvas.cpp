/*
 * Converts between screen pixels and canvas units from one screen size kept per running engine.
 * The scale is worked out again on each call, so a resize or a changed reference resolution shows
 * in the next query.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"

namespace rb {
namespace {

struct ScreenState {
    Vector2 pixels{1920, 1080};
};

ScreenState& Screen() {
    assert(Engine::exists() && "the screen belongs to the running engine");
    return Engine::current().Subsystem<ScreenState>();
}

}  // namespace

void Canvas::SetScreenSize(Vector2 pixels) {
    // The lower bound keeps the logarithms in scaleFactor() finite.
    Screen().pixels = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

Vector2 Canvas::screenSize() {
    return Screen().pixels;
}

float Canvas::scaleFactor() const {
    const Vector2 screen = screenSize();
    const float logWidth = std::log2(screen.x / std::max(referenceResolution.x, 1.0f));
    const float logHeight = std::log2(screen.y / std::max(referenceResolution.y, 1.0f));
    // With a 1920x1080 reference, a 3840x540 screen gives logarithms 1 and -1; at matchHeight 0.5
    // they cancel to a scale of 1.
    return std::exp2(Lerp(logWidth, logHeight, matchHeight));
}

Rect Canvas::rect() const {
    const Vector2 size = screenSize() / scaleFactor();
    return {0, 0, size.x, size.y};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPixel) const {
    return Vector2{screenPixel.x, screenSize().y - screenPixel.y} / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
    const Vector2 pixel = canvasPoint * scaleFactor();
    return {pixel.x, screenSize().y - pixel.y};
}

}  // namespace rb
