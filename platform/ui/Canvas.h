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
// With `match` Expand the canvas instead keeps the whole reference resolution in view on any shape:
// a 21:9 screen gets a 2520x1080 canvas, a 4:3 one a 1920x1440 canvas, so a layout made for
// 16:9 fits whole and only gains room at the sides or above and below.
//
// The safe area is what a notch, rounded corners or a system bar leave of the screen, as insets in
// pixels from each edge. The 3D view and backgrounds may fill the whole screen; a widget that marks
// `childrenInSafeArea` lays its children out inside it (see RectTransform.h).
//
// `textScale` makes text and touch targets larger for a player who needs them so: each widget with a
// Text, a Button or a Slider is drawn, and hit, that many times its size, grown about its pivot (so a
// widget pinned to an edge grows away from it), and what it holds grows with it (a caption, a handle);
// sideways it grows only as far as the edges of what holds it, and a grid's child towards a neighbouring
// cell only into the spacing between them. Panels and pictures keep their size; the layout is the builder's
// to keep clear at the larger size.
//
// Screen pixels, as the window and touch events report them, have their origin at the top-left
// corner with y down; canvas units have theirs at the lower-left corner with y up.

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace rb {

enum class CanvasMatch { WidthOrHeight, Expand };

// Pixels from each edge of the screen.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

struct CanvasDesc {
    Vector2 referenceResolution{1920, 1080};
    float matchHeight = 1;  // with WidthOrHeight
    CanvasMatch match = CanvasMatch::WidthOrHeight;
    // Canvases with a higher order are drawn, and hit, over those with a lower one.
    int sortOrder = 0;
    float textScale = 1;
};

class Canvas : public Component {
  public:
    using Desc = CanvasDesc;
    explicit Canvas(const Desc& desc = {})
        : referenceResolution(desc.referenceResolution),
          matchHeight(desc.matchHeight),
          match(desc.match),
          sortOrder(desc.sortOrder),
          textScale(desc.textScale) {}

    Vector2 referenceResolution;
    float matchHeight;
    CanvasMatch match;
    int sortOrder;
    float textScale;

    // The screen in pixels, shared by every canvas of the running engine; the reference
    // resolution of a default canvas until the app sets it. Sizes below one pixel count as one.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 screenSize();
    // The safe area's insets, none until the app sets them; each is kept within the screen.
    static void SetSafeAreaInsets(ScreenInsets pixels);
    static ScreenInsets safeAreaInsets();

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The whole canvas, from (0, 0) to the screen's size in canvas units.
    Rect rect() const;
    // The safe area, in canvas units.
    Rect safeRect() const;
    Vector2 ScreenToCanvas(Vector2 screenPixel) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
};

}  // namespace rb
