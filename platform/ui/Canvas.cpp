/*
 * Keeps the screen's size and insets with the running engine and converts between screen pixels
 * and canvas units. Everything rests on one scale factor, taken from the canvas's reference
 * resolution. Screen y runs down from the top, canvas y up from the bottom, so conversions flip
 * it.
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
    ScreenInsets insets;
};

ScreenState& Screen() {
    assert(Engine::exists() && "the screen belongs to the running engine");
    return Engine::current().Subsystem<ScreenState>();
}

}  // namespace

void Canvas::SetScreenSize(Vector2 pixels) {
    // At least one pixel a side, so that neither the logarithms nor the scale meet zero.
    Screen().pixels = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

Vector2 Canvas::screenSize() {
    return Screen().pixels;
}

void Canvas::SetSafeAreaInsets(ScreenInsets pixels) {
    auto within = [](float inset) { return std::isfinite(inset) ? std::max(inset, 0.0f) : 0.0f; };
    Screen().insets = {within(pixels.left), within(pixels.top), within(pixels.right), within(pixels.bottom)};
}

ScreenInsets Canvas::safeAreaInsets() {
    const ScreenState& screen = Screen();
    // Insets that would leave nothing are halved to meet in the middle.
    const float horizontal =
        std::min(1.0f, screen.pixels.x / std::max(screen.insets.left + screen.insets.right, 1.0f));
    // On a height of 1080, insets of 900 and 900 are scaled by 0.6 to 540 each.
    const float vertical =
        std::min(1.0f, screen.pixels.y / std::max(screen.insets.top + screen.insets.bottom, 1.0f));
    return {screen.insets.left * horizontal, screen.insets.top * vertical, screen.insets.right * horizontal,
            screen.insets.bottom * vertical};
}

float Canvas::scaleFactor() const {
    const Vector2 screen = screenSize();
    const float logWidth = std::log2(screen.x / std::max(referenceResolution.x, 1.0f));
    const float logHeight = std::log2(screen.y / std::max(referenceResolution.y, 1.0f));
    // The smaller scale lets the whole reference area fit.
    if (match == CanvasMatch::Expand) return std::exp2(std::min(logWidth, logHeight));
    // Blending logarithms treats doubling and halving alike: twice the width and half the height
    // give 1 at 0.5, not 1.25.
    return std::exp2(Lerp(logWidth, logHeight, matchHeight));
}

Rect Canvas::rect() const {
    const Vector2 size = screenSize() / scaleFactor();
    return {0, 0, size.x, size.y};
}

Rect Canvas::safeRect() const {
    const ScreenInsets insets = safeAreaInsets();
    const float scale = scaleFactor();
    const Vector2 size = screenSize();
    return {insets.left / scale, insets.bottom / scale, (size.x - insets.left - insets.right) / scale,
            (size.y - insets.top - insets.bottom) / scale};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPixel) const {
    return Vector2{screenPixel.x, screenSize().y - screenPixel.y} / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
    const Vector2 pixel = canvasPoint * scaleFactor();
    return {pixel.x, screenSize().y - pixel.y};
}

}  // namespace rb
