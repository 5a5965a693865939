#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

namespace rb {
namespace {

// Maps a point given relative to an object's pivot onto its canvas.
struct Frame {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Vector2 Apply(Vector2 local) const { return origin + scale * local; }
};

// An object's own rectangle (relative to its pivot) and its frame.
struct Placement {
    Rect rect;
    Frame frame;
};

Rect ScreenRect() {
    const Vector2 size = Canvas::screenSize();
    return {0, 0, size.x, size.y};
}

Placement PlacementOf(const GameObject& object);

// The rectangle children of `object` are laid out in; objects that are neither widgets nor
// canvases pass their own parent's through.
Placement ContainerOf(const GameObject* object) {
    for (; object; object = object->parent()) {
        if (object->GetComponent<Canvas>() || object->GetComponent<RectTransform>())
            return PlacementOf(*object);
    }
    return {ScreenRect(), {}};
}

Placement PlacementOf(const GameObject& object) {
    if (const auto* canvas = object.GetComponent<Canvas>()) return {canvas->rect(), {}};
    const auto* self = object.GetComponent<RectTransform>();
    if (!self) return ContainerOf(object.parent());

    const GameObject* parent = object.parent();
    const Placement container = ContainerOf(parent);
    Vector2 size;
    Vector2 pivotInParent;
    const auto* grid = parent ? parent->GetComponent<GridLayoutGroup>() : nullptr;
    std::optional<Rect> cell;
    if (grid && grid->isActiveAndEnabled()) cell = grid->CellOf(*self);
    if (cell) {
        size = cell->size();
        pivotInParent = cell->min() + self->pivot * size;
    } else {
        const Rect& area = container.rect;
        const Vector2 anchorLow = area.min() + self->anchorMin * area.size();
        const Vector2 anchorHigh = area.min() + self->anchorMax * area.size();
        size = anchorHigh - anchorLow + self->sizeDelta;
        pivotInParent = anchorLow + (anchorHigh - anchorLow) * self->pivot + self->anchoredPosition;
    }
    const Vector3 scale = object.transform().localScale();
    const Vector2 low = -self->pivot * size;
    return {{low.x, low.y, size.x, size.y},
            {container.frame.Apply(pivotInParent), container.frame.scale * Vector2{scale.x, scale.y}}};
}

}  // namespace

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::rect() const {
    return PlacementOf(gameObject()).rect;
}

Rect RectTransform::canvasRect() const {
    const Placement placement = PlacementOf(gameObject());
    const Vector2 a = placement.frame.Apply(placement.rect.min());
    const Vector2 b = placement.frame.Apply(placement.rect.max());
    const Vector2 low = glm::min(a, b);
    const Vector2 high = glm::max(a, b);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace rb
