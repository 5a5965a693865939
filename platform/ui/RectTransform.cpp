#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

using Placement = LayoutWalk::Placement;

Vector2 Apply(const Placement& placement, Vector2 local) {
    return placement.origin + placement.scale * local;
}

Rect ScreenRect() {
    const Vector2 size = Canvas::screenSize();
    return {0, 0, size.x, size.y};
}

// The grid that places `object`'s children, if any.
const GridLayoutGroup* GridOf(const GameObject* object) {
    // A disabled grid counts as none, so its children return to their own anchors.
    const auto* grid = object ? object->GetComponent<GridLayoutGroup>() : nullptr;
    return grid && grid->isActiveAndEnabled() ? grid : nullptr;
}

// The part of `placement`'s rectangle inside the safe area of `canvas`, in the rectangle's units.
Rect SafePart(const Placement& placement, const Canvas& canvas) {
    const Rect safe = canvas.safeRect();
    const Vector2 a = (safe.min() - placement.origin) / placement.scale;
    const Vector2 b = (safe.max() - placement.origin) / placement.scale;
    const Vector2 low = glm::max(glm::min(a, b), placement.rect.min());
    const Vector2 high = glm::max(glm::min(glm::max(a, b), placement.rect.max()), low);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

const Canvas* CanvasAbove(const GameObject& object) {
    for (const GameObject* at = object.parent(); at; at = at->parent())
        if (const auto* canvas = at->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

Placement CanvasPlacement(const Canvas& canvas) {
    return {.rect = canvas.rect(), .childArea = canvas.safeRect(), .growth = canvas.textScale};
}

// What the canvas's text scale makes larger: a text, something pressed, or what says it grows.
bool Grows(const GameObject& object, const RectTransform& self) {
    return self.growsWithText || object.GetComponent<Text>() || object.GetComponent<Button>() ||
           object.GetComponent<Slider>();
}

// `object` placed in `container`, the placement of its parent, in `cell` when a grid places it.
Placement Place(const GameObject& object, const Placement& container, const std::optional<Rect>& cell) {
    if (const auto* canvas = object.GetComponent<Canvas>()) return CanvasPlacement(*canvas);
    const auto* self = object.GetComponent<RectTransform>();
    if (!self) return container;

    const float growth = container.growth != 1 && Grows(object, *self) ? container.growth : 1;
    Vector2 grown{growth, growth};
    Vector2 size;
    Vector2 pivotInParent;
    if (cell) {
        size = cell->size();
        pivotInParent = cell->min() + self->pivot * size;
        // A grid's child grows towards a neighbouring cell only into the spacing between them.
        if (const GridLayoutGroup* grid = GridOf(object.parent());
            grid && growth > 1 && size.x > 0 && size.y > 0) {
            if (grid->columnCount() > 1)
                grown.x = std::clamp((size.x + grid->spacing.x) / size.x, 1.0f, growth);
            if (grid->rowCount() > 1) grown.y = std::clamp((size.y + grid->spacing.y) / size.y, 1.0f, growth);
        }
    } else {
        const Rect& area = self->fullScreen ? container.rect : container.areaForChildren();
        const Vector2 anchorLow = area.min() + self->anchorMin * area.size();
        const Vector2 anchorHigh = area.min() + self->anchorMax * area.size();
        size = anchorHigh - anchorLow + self->sizeDelta;
        const float spread = self->growsWithText ? growth : 1;
        pivotInParent = anchorLow + (anchorHigh - anchorLow) * self->pivot + self->anchoredPosition * spread;
        // A text or a target grows sideways only as far as the edges of what holds it: a text across a
        // panel wraps at the larger size instead of leaving it.
        if (growth > 1 && !self->growsWithText && size.x > 0) {
            const float left = pivotInParent.x - area.x, right = area.x + area.width - pivotInParent.x;
            if (self->pivot.x > 0) grown.x = std::min(grown.x, left / (self->pivot.x * size.x));
            if (self->pivot.x < 1) grown.x = std::min(grown.x, right / ((1 - self->pivot.x) * size.x));
            grown.x = std::max(grown.x, 1.0f);
        }
    }
    const Vector3 scale = object.transform().localScale();
    const Vector2 low = -self->pivot * size;
    Placement placement{.rect = {low.x, low.y, size.x, size.y},
                        .origin = Apply(container, pivotInParent),
                        .scale = container.scale * Vector2{scale.x, scale.y} * grown,
                        .growth = growth != 1 ? 1 : container.growth};
    if (self->fullScreen)
        if (const Canvas* canvas = CanvasAbove(object)) placement.childArea = SafePart(placement, *canvas);
    return placement;
}

// The placement of an object found on its own, from the top of its tree down.
Placement PlacementOf(const GameObject* object) {
    if (!object) return {ScreenRect()};
    if (const auto* canvas = object->GetComponent<Canvas>()) return CanvasPlacement(*canvas);
    const GameObject* parent = object->parent();
    const auto* self = object->GetComponent<RectTransform>();
    const GridLayoutGroup* grid = GridOf(parent);
    return Place(*object, PlacementOf(parent), self && grid ? grid->CellOf(*self) : std::nullopt);
}

Rect CanvasRectOf(const Placement& placement) {
    const Vector2 a = Apply(placement, placement.rect.min());
    const Vector2 b = Apply(placement, placement.rect.max());
    // A negative scale swaps the corners: with origin 100 and scale -1, local -20 to 30 maps to
    // 120 and 70, sorted here into 70 with width 50.
    const Vector2 low = glm::min(a, b);
    const Vector2 high = glm::max(a, b);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    // The inset is taken off twice, once per side: with a centred pivot, 20 in a parent 1000 wide
    // leaves 960.
    sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::rect() const {
    return PlacementOf(&gameObject()).rect;
}

Rect RectTransform::canvasRect() const {
    return CanvasRectOf(PlacementOf(&gameObject()));
}

LayoutWalk::LayoutWalk(const GameObject& object) : LayoutWalk(object, PlacementOf(&object)) {}

LayoutWalk::LayoutWalk(const GameObject& object, const Placement& placement)
    : object_(&object), placement_(placement), widget_(object.GetComponent<RectTransform>() != nullptr) {}

LayoutWalk LayoutWalk::Child(std::size_t index) const {
    const GameObject& child = object_->child(index);
    std::optional<Rect> cell;
    if (const GridLayoutGroup* grid = GridOf(object_)) {
        // Filled by the first child asked for and reused for its siblings, so the children must
        // not be added, removed or reordered during the walk.
        if (!cells_) cells_ = grid->Cells();
        cell = (*cells_)[index];
    }
    return LayoutWalk(child, Place(child, placement_, cell));
}

Rect LayoutWalk::canvasRect() const {
    return CanvasRectOf(placement_);
}

}  // namespace rb
