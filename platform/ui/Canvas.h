#pragma once
// Canvas: the root of a tree of widgets, drawn over the 3D view and scaled to the screen.
//
// Widgets are laid out in canvas units. The canvas keeps the reference resolution on one axis
// and lets the other follow the screen's shape: with `matchHeight` = 1 (the default) and a
// 1920x1080 reference, a 16:9 phone gets a 1920x1080 canvas and a 21:9 phone a 2520x1080 one,
// so widgets anchored to the right edge follow it and nothing is cut off. Values between 0 and
// 1 blend the two axes on a logarithmic scale (0: keep the width, 1: keep the height).
//
//   auto& canvas = scene.CreateRoot({.name = "Canvas"});
//   canvas.Add<rb::Canvas>({.referenceResolution = {1920, 1080}});
//   rb::Canvas::SetScreenSize({2400, 1080});     // the app, on start and on every resize
//
// Screen pixels, as the window and touch events report them, have their origin at the top-left
// corner with y down; canvas units have theirs at the lower-left corner with y up.

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace rb {

struct CanvasDesc {
    Vector2 referenceResolution{1920, 1080};
    float matchHeight = 1;
    // Canvases with a higher order are drawn, and hit, over those with a lower one.
    int sortOrder = 0;
};

class Canvas : public Component {
  public:
    using Desc = CanvasDesc;
    explicit Canvas(const Desc& desc = {})
        : referenceResolution(desc.referenceResolution),
          matchHeight(desc.matchHeight),
          sortOrder(desc.sortOrder) {}

    Vector2 referenceResolution;
    float matchHeight;
    int sortOrder;

    // The screen in pixels, shared by every canvas of the running engine; the reference
    // resolution of a default canvas until the app sets it. Sizes below one pixel count as one.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 screenSize();

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The whole canvas, from (0, 0) to the screen's size in canvas units.
    Rect rect() const;
    Vector2 ScreenToCanvas(Vector2 screenPixel) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
};

}  // namespace rb
