/*
 * Routes pointer and key events to objects of the active scene in two stages: a hit search finds
 * the top-most object that catches the point, then the press climbs from there to a handler. The
 * receiver is stored by handle with its pointer or key, and later moves and releases go to that
 * handle instead of to whatever lies under the point by then. Handlers run in the middle of these
 * methods and may change the scene or feed in more input, so the records of what is held are
 * updated before handlers are called.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

// Wider than HandlesPress: an object with just a click or drag handler, or a raycast-target
// Graphic, ends the hit search although it cannot take the press itself.
bool CatchesPointer(const GameObject& object) {
    for (Component* component : object.GetComponents<Component>()) {
        if (!component->enabled()) continue;
        if (auto* graphic = dynamic_cast<Graphic*>(component); graphic && graphic->raycastTarget) return true;
        if (dynamic_cast<PointerDownHandler*>(component) || dynamic_cast<PointerUpHandler*>(component) ||
            dynamic_cast<PointerClickHandler*>(component) || dynamic_cast<DragHandler*>(component))
            return true;
    }
    return false;
}

// A Slider passes this test through its empty OnPointerDown, which is what lets it be held and
// then dragged.
bool HandlesPress(const GameObject& object) {
    for (Component* component : object.GetComponents<Component>())
        if (component->enabled() && dynamic_cast<PointerDownHandler*>(component)) return true;
    return false;
}

// Without a widget rectangle an object covers the point only through a Canvas of its own, with
// that canvas's whole rectangle. A plain grouping object covers nothing, but TopMostHit still
// searches its children.
bool Covers(const LayoutWalk& at, Vector2 canvasPoint) {
    if (at.isWidget()) return at.canvasRect().Contains(canvasPoint);
    if (const auto* canvas = at.object().GetComponent<Canvas>()) return canvas->rect().Contains(canvasPoint);
    return false;
}

// The top-most object of the tree that catches the point: children after their parent, and
// later siblings after earlier ones, are drawn over them.
GameObject* TopMostHit(GameObject& object, const LayoutWalk& at, Vector2 canvasPoint) {
    if (!object.activeInHierarchy()) return nullptr;
    // The index is unsigned, so it is tested before it is decremented: three children are visited
    // as 2, 1, 0, and an object without children skips the loop.
    for (std::size_t i = object.childCount(); i-- > 0;)
        if (GameObject* hit = TopMostHit(object.child(i), at.Child(i), canvasPoint)) return hit;
    // Reached when no child was hit. The children were tried without looking at this object's
    // rectangle, so a child that sticks out of its parent can still be hit there.
    return CatchesPointer(object) && Covers(at, canvasPoint) ? &object : nullptr;
}

// The search starts at the object itself and passes over disabled canvases, so the result is the
// nearest enabled one.
const Canvas* CanvasAbove(const GameObject& object) {
    for (const GameObject* at = &object; at; at = at->parent())
        if (const auto* canvas = at->GetComponent<Canvas>(); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

// Enabled canvases that are not inside another one, the one drawn last first.
std::vector<Canvas*> CanvasesTopFirst() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : SceneManager::activeScene().FindObjectsOfType<Canvas>()) {
        const GameObject* parent = canvas->gameObject().parent();
        if (canvas->enabled() && !(parent && CanvasAbove(*parent))) canvases.push_back(canvas);
    }
    // Reversing first makes the stable sort keep later-found canvases ahead among equal sort
    // orders: A(0), B(1), C(0) becomes C, B, A and then B, C, A.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    return canvases;
}

void SendDrag(GameObject& target, Vector2 screenPixel) {
    const Canvas* canvas = CanvasAbove(target);
    // Press sends a drag right after the press handlers, which may just have deactivated the
    // target; it then gets no drag.
    if (!canvas || !target.activeInHierarchy()) return;
    const Vector2 canvasPoint = canvas->ScreenToCanvas(screenPixel);
    for (Component* component : target.GetComponents<Component>())
        if (auto* drag = dynamic_cast<DragHandler*>(component); drag && component->enabled())
            drag->OnDrag(canvasPoint);
}

}  // namespace

GameObject* UiInput::HitAt(Vector2 screenPixel) {
    for (Canvas* canvas : CanvasesTopFirst())
        if (GameObject* hit = TopMostHit(canvas->gameObject(), LayoutWalk(canvas->gameObject()),
                                         canvas->ScreenToCanvas(screenPixel)))
            return hit;
    return nullptr;
}

GameObject* UiInput::PressTargetAt(Vector2 screenPixel) {
    // The press climbs no further than the canvas that was hit, the outermost one.
    GameObject* hit = HitAt(screenPixel);
    for (GameObject* at = hit; at; at = at->parent()) {
        if (HandlesPress(*at)) return at;
        // The canvas's own object has already been tested as a handler when the climb stops here.
        // A nested canvas does not stop it, because CanvasAbove finds another enabled one further
        // up.
        if (const auto* canvas = at->GetComponent<Canvas>();
            canvas && canvas->enabled() && !(at->parent() && CanvasAbove(*at->parent())))
            break;
    }
    return nullptr;
}

void UiInput::PointerDown(int pointerId, Vector2 screenPixel) {
    // A press for a pointer still held means its release was lost: end the old press first.
    Release(pointerId, screenPixel, false);
    down_.insert(pointerId);
    // Updated before Press, so press handlers that read Input already find this pointer counted,
    // even when it lands on no widget.
    Input::SetPointersHeld(static_cast<int>(down_.size()));
    Press(pointerId, screenPixel);
}

void UiInput::PointerMove(int pointerId, Vector2 screenPixel) {
    const auto hold = std::find_if(holds_.begin(), holds_.end(),
                                   [pointerId](const Hold& h) { return h.pointerId == pointerId; });
    // A pointer that holds no widget, such as a hovering mouse, has no entry and its moves are
    // dropped.
    if (hold == holds_.end()) return;
    if (GameObject* target = hold->target.get()) SendDrag(*target, screenPixel);
}

void UiInput::PointerUp(int pointerId, Vector2 screenPixel) {
    down_.erase(pointerId);
    Input::SetPointersHeld(static_cast<int>(down_.size()));
    Release(pointerId, screenPixel, true);
}

void UiInput::Press(int pointerId, Vector2 screenPixel) {
    GameObject* target = PressTargetAt(screenPixel);
    if (!target) return;
    // Recorded before the handlers run, so pressedBy already returns this object inside them.
    holds_.push_back({pointerId, target->handle()});
    SendPointerDown(*target);
    SendDrag(*target, screenPixel);
}

void UiInput::Release(int pointerId, Vector2 screenPixel, bool mayClick) {
    const auto hold = std::find_if(holds_.begin(), holds_.end(),
                                   [pointerId](const Hold& h) { return h.pointerId == pointerId; });
    if (hold == holds_.end()) return;
    // The handle is copied because erasing the entry invalidates the iterator. Erasing before the
    // handlers run means a nested call for the same pointer cannot end this press twice.
    const Handle<GameObject> target = hold->target;
    holds_.erase(hold);
    if (!target) return;
    // Decided before the release is sent, since a release handler may move, hide or cover the
    // object and so change what lies under the point.
    const bool overTarget = mayClick && PressTargetAt(screenPixel) == target.get();
    SendPointerUp(*target);
    // The release handler may have destroyed the object, so the handle is tested once more.
    if (overTarget && target) SendPointerClick(*target);
}

void UiInput::ReleaseAll() {
    down_.clear();
    Input::SetPointersHeld(0);
    // The loops run over local lists, so handlers may start new presses meanwhile. The explicit
    // clear is needed because a moved-from vector has unspecified contents.
    const std::vector<Hold> holds = std::move(holds_);
    holds_.clear();
    for (const Hold& hold : holds)
        if (hold.target) SendPointerUp(*hold.target);
    const std::vector<HeldKey> keys = std::move(heldKeys_);
    heldKeys_.clear();
    for (const HeldKey& held : keys) {
        Input::SetKey(held.key, false);
        if (held.target) SendPointerUp(*held.target);
    }
}

void UiInput::BindKey(Key key, std::string widgetPath) {
    bindings_.push_back({key, std::move(widgetPath)});
}

void UiInput::KeyDown(Key key) {
    if (std::any_of(heldKeys_.begin(), heldKeys_.end(), [key](const HeldKey& h) { return h.key == key; }))
        return;
    Input::SetKey(key, true);
    GameObject* target = nullptr;
    for (const Binding& binding : bindings_) {
        if (binding.key != key) continue;
        target = SceneManager::activeScene().Find(binding.path);
        if (target) break;
    }
    // Stored even without a target: the entry is what makes repeats ignored and lets KeyUp reset
    // Input's key state.
    heldKeys_.push_back({key, target ? target->handle() : Handle<GameObject>()});
    if (target) SendPointerDown(*target);
}

void UiInput::KeyUp(Key key) {
    const auto held =
        std::find_if(heldKeys_.begin(), heldKeys_.end(), [key](const HeldKey& h) { return h.key == key; });
    if (held == heldKeys_.end()) return;
    const Handle<GameObject> target = held->target;
    heldKeys_.erase(held);
    Input::SetKey(key, false);
    if (!target) return;
    SendPointerUp(*target);
    // A key has no position to compare, so its release clicks whenever the target still exists.
    if (target) SendPointerClick(*target);
}

GameObject* UiInput::pressedBy(int pointerId) const {
    for (const Hold& hold : holds_)
        if (hold.pointerId == pointerId) return hold.target.get();
    return nullptr;
}

}  // namespace rb
