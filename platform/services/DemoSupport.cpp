/*
 * Supplies the demo services with real-time timers and with the pieces of a full-screen overlay. A
 * timer is a check that posts itself to the main-thread queue again until its due time has come.
 * An overlay begins with CreateOverlayRoot, which makes the canvas and backdrop; texts, panels and
 * the close button are then added under the object it returns.
 */
#include "platform/services/detail/DemoSupport.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/ServiceTexts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace rb {

namespace {

// Each drain either runs the action or posts the check again for the next frame.
void PostCheck(std::shared_ptr<std::function<void()>> action, double dueTime) {
    // The action sits behind a shared pointer so that each new post copies a pointer, not the
    // action with all it has captured.
    MainThreadQueue::Post([action = std::move(action), dueTime] {
        // The tolerance absorbs the rounding of summed frame times (60 x 1/60 s falls short of 1 s).
        if (Time::unscaledTime() + 1e-4 >= dueTime) {
            (*action)();
        } else {
            // This relies on the queue leaving what is posted during a drain for the next one. Run
            // in the same drain, the check would see the same time again and never finish.
            PostCheck(action, dueTime);
        }
    });
}

constexpr int kOverlaySortOrder = 1000;
// Opaque: a full-screen advertisement or board hides the game instead of showing its ghost.
constexpr Color kBackdrop{0.06f, 0.07f, 0.1f, 1};
constexpr Color kButton{0.92f, 0.94f, 0.97f, 1};
// About 9 mm on a phone of 400 dpi held in landscape.
constexpr Vector2 kCloseButtonSize{260, 144};

}  // namespace

// The due time is fixed at the call, so time spent waiting in the queue counts towards the delay.
void PostAfterRealSeconds(float seconds, std::function<void()> action) {
    PostCheck(std::make_shared<std::function<void()>>(std::move(action)),
              static_cast<double>(Time::unscaledTime()) + seconds);
}

GameObject& CreateOverlayRoot(std::string name) {
    Scene& scene = SceneManager::activeScene();
    // Texts and buttons as large as the game's own screens draw them.
    float textScale = 1;
    for (const Canvas* canvas : scene.FindObjectsOfType<Canvas>())
        textScale = std::max(textScale, canvas->textScale);
    GameObject& root = scene.CreateRoot({.name = std::move(name)});
    root.Add<Canvas>({.match = CanvasMatch::Expand, .sortOrder = kOverlaySortOrder, .textScale = textScale});
    GameObject& backdrop = root.AddChild({.name = "Backdrop"});
    backdrop.Add<RectTransform>().StretchToParent();
    backdrop.GetComponent<RectTransform>()->fullScreen = true;
    backdrop.Add<Image>({.color = kBackdrop});
    return root;
}

// Both anchors are the same point, so the box keeps the size given and `offset` is measured from
// that point. The leaderboard's title, anchored at {0.5, 1} with the offset {0, -100}, hangs below
// the middle of the top edge.
GameObject& AddOverlayText(GameObject& parent, const OverlayTextDesc& desc) {
    GameObject& object = parent.AddChild({.name = desc.name});
    object.Add<RectTransform>({.anchorMin = desc.anchor,
                               .anchorMax = desc.anchor,
                               .anchoredPosition = desc.offset,
                               .sizeDelta = desc.size});
    object.Add<Text>({.text = desc.text,
                      .fontSize = desc.fontSize,
                      .color = desc.color,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = desc.bold});
    return object;
}

GameObject& AddOverlayPanel(GameObject& parent, std::string name, Vector2 size, Color color) {
    GameObject& object = parent.AddChild({.name = std::move(name)});
    object.Add<RectTransform>({.sizeDelta = size});
    object.Add<Image>({.color = color, .raycastTarget = false, .cornerRadius = 40});
    return object;
}

// Anchor and pivot are all the top right corner, so the offset leaves a margin of 40 to both edges
// whatever the button's size. No click handler is attached here: the overlay's component has to
// find "CloseButton" by name and add its own.
Button& AddCloseButton(GameObject& overlay, bool interactable) {
    GameObject& object = overlay.AddChild({.name = "CloseButton"});
    object.Add<RectTransform>({.anchorMin = {1, 1},
                               .anchorMax = {1, 1},
                               .pivot = {1, 1},
                               .anchoredPosition = {-40, -40},
                               .sizeDelta = kCloseButtonSize});
    object.Add<Image>({.color = kButton, .cornerRadius = 36});
    Button& button = object.Add<Button>({.interactable = interactable});
    GameObject& label = object.AddChild({.name = "Text"});
    label.Add<RectTransform>().StretchToParent();
    label.Add<Text>(
        {.text = ServiceText("Close"), .fontSize = 48, .alignment = TextAnchor::MiddleCenter, .bold = true});
    return button;
}

}  // namespace rb
