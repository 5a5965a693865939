#pragma once
// RectTransform: where a widget sits inside its parent's rectangle.
//
// Canvas units have their origin at the lower-left corner of the canvas, x to the right and y up.
// The anchors are fractions of the parent's rectangle: equal anchors pin the widget to a point,
// different ones stretch it with the parent. The pivot (a fraction of the widget's own size) is
// the point that sits at `anchoredPosition` from the anchor point, and about which the object's
// local scale shrinks or grows it. `sizeDelta` is the size added to the anchors' span: the size
// itself for pinned widgets.
//
//   auto& run = bar.AddChild({.name = "btn_run"});
//   run.Add<rb::RectTransform>({.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0},
//                               .anchoredPosition = {-40, 40}, .sizeDelta = {260, 260}});
//   rb::Rect r = run.GetComponent<rb::RectTransform>()->canvasRect();
//
// The parent's rectangle is that of the nearest ancestor with a RectTransform or a Canvas; an
// object without a Canvas above it is laid out on the screen, one unit per pixel. A parent with
// an enabled GridLayoutGroup places its children itself (see Layout.h), and their own anchors,
// position and size are then ignored. Only the transform's local scale (x and y) is used, times the
// canvas's text scale for a text, a touch target (Canvas.h) or a widget marked `growsWithText`.
//
// A canvas lays its children out in its safe area (Canvas.h), clear of a notch or rounded corners.
// A widget marked `fullScreen` is laid out in its parent's whole rectangle, insets included, while its
// own children keep to the part inside the safe area: a panel's background fills the screen under the
// notch and its buttons stay clear of it.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

struct Rect {
    float x = 0, y = 0;  // lower-left corner
    float width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges included; a rectangle of zero width or height contains nothing.
    bool Contains(Vector2 point) const {
        return width > 0 && height > 0 && point.x >= x && point.x <= x + width && point.y >= y &&
               point.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

struct RectTransformDesc {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    bool fullScreen = false;
    bool growsWithText = false;
};

class RectTransform : public Component {
  public:
    using Desc = RectTransformDesc;
    explicit RectTransform(const Desc& desc = {})
        : anchorMin(desc.anchorMin),
          anchorMax(desc.anchorMax),
          pivot(desc.pivot),
          anchoredPosition(desc.anchoredPosition),
          sizeDelta(desc.sizeDelta),
          fullScreen(desc.fullScreen),
          growsWithText(desc.growsWithText) {}

    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    bool fullScreen;
    // Grows by the canvas's text scale as one, with all it holds, and its place too (its offset from its
    // anchor): a box of texts or a row of buttons keeps its own spacing and the spacing to its neighbours.
    bool growsWithText;

    // Anchors and size together: stretch to fill the parent, with `inset` units left free on every side.
    void StretchToParent(float inset = 0);

    // The widget's own rectangle before scaling, relative to its pivot (like a local rect).
    Rect rect() const;
    // Where the widget lies on its canvas, scales of the object and its ancestors applied.
    Rect canvasRect() const;
};

// Lays out a tree in one walk from its top: each object is placed from its parent's placement, and a
// grid's cells are worked out once for all its children, so a walk costs one step per object. Asking
// each widget's canvasRect() instead starts again from the canvas every time, and costs a grid of N
// children N steps per child.
//
//   void Draw(const rb::LayoutWalk& at) {
//       if (at.isWidget()) DrawAt(at.canvasRect());
//       for (std::size_t i = 0; i < at.object().childCount(); ++i) Draw(at.Child(i));
//   }
//   Draw(rb::LayoutWalk(canvas.gameObject()));
class LayoutWalk {
  public:
    // Starts at `object`, placed as its canvasRect() places it.
    explicit LayoutWalk(const GameObject& object);
    // The walk at child `index` of this object.
    LayoutWalk Child(std::size_t index) const;

    const GameObject& object() const { return *object_; }
    // Whether the object has a RectTransform, so that canvasRect() is its own.
    bool isWidget() const { return widget_; }
    // As RectTransform::canvasRect() of the object.
    Rect canvasRect() const;
    // Canvas units per unit of the object's own rectangle: the scales of it and its ancestors, and the
    // canvas's text scale where it grew (a text's size is drawn times the vertical one).
    Vector2 scale() const { return placement_.scale; }

    // Where an object is laid out: its own rectangle relative to its pivot, and how that maps onto the
    // canvas. Objects that are neither widgets nor canvases carry their parent's.
    struct Placement {
        Rect rect;
        Vector2 origin{0, 0};
        Vector2 scale{1, 1};
        // Where the children are laid out, in the same units as `rect`: `rect` itself, or its part
        // in the safe area.
        std::optional<Rect> childArea;
        // The canvas's text scale for the texts and touch targets below, 1 inside one that grew by it.
        float growth = 1;

        const Rect& areaForChildren() const { return childArea ? *childArea : rect; }
    };

  private:
    LayoutWalk(const GameObject& object, const Placement& placement);

    const GameObject* object_;
    Placement placement_;
    bool widget_ = false;
    mutable std::optional<std::vector<std::optional<Rect>>> cells_;  // of the children, when a grid
};

}  // namespace rb
