/*
 * Turns fingers, the mouse and keys into numbered pointers of one rb::UiInput, so a key press goes
 * the same way as a touch. Fingers and the mouse pass straight on under their number, while a key
 * searches the active scene for a button it stands for and presses its centre. KeyDown leaves that
 * press held in keys_ until KeyUp; Tap, behind Back and PauseGame, lets go at once. ReleaseAll
 * drops what is held, and Suspend calls it before tapping pause.
 */
#include "app/PlayerInput.h"

#include <algorithm>

#include "Script/WidgetPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

// Fingers count up from 1 and key presses from 1 << 20 (1048576), so the mouse's 0 clashes with
// neither.
constexpr int kMousePointer = 0;

// The buttons a key stands for, the first one that can be pressed taking it. Backing out closes the
// audio settings, then continues from the pause popup (or leaves the guide and menus' sub-panels),
// and only during play pauses.
const std::vector<std::string_view> kRun = {widgets::kBtnRun};
const std::vector<std::string_view> kBack = {widgets::kBtnClose, widgets::kBtnPopupCancel, widgets::kBtnBack,
                                             widgets::kBtnPause};
const std::vector<std::string_view> kMainCamera = {widgets::kBtnCamMain};
const std::vector<std::string_view> kSecondaryCamera = {widgets::kBtnCamSecondary};
const std::vector<std::string_view> kAudio = {widgets::kBtnAudioSettings, widgets::kBtnPopupSetAudio};
// Kept apart from kBack so that PauseGame cannot close a popup or leave a panel when no pause
// button can be pressed.
const std::vector<std::string_view> kPause = {widgets::kBtnPause};

const std::vector<std::string_view>& ButtonsOf(PlayerInput::Key key) {
    switch (key) {
        case PlayerInput::Key::Run:
            return kRun;
        case PlayerInput::Key::Back:
            return kBack;
        case PlayerInput::Key::MainCamera:
            return kMainCamera;
        case PlayerInput::Key::SecondaryCamera:
            return kSecondaryCamera;
        case PlayerInput::Key::Audio:
            return kAudio;
        case PlayerInput::Key::Modifier:
            break;
    }
    return kRun;
}

void CollectNamed(rb::GameObject& object, std::string_view name, std::vector<rb::GameObject*>& found) {
    if (!object.activeInHierarchy()) return;
    if (object.name() == name) found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectNamed(object.child(i), name, found);
}

const rb::Canvas* CanvasOf(const rb::GameObject& object) {
    // The nearest enabled canvas counts, starting at the object itself; a disabled one is passed
    // over.
    for (const rb::GameObject* at = &object; at; at = at->parent())
        if (const auto* canvas = at->GetComponent<rb::Canvas>(); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

}  // namespace

void PlayerInput::SetScreenSize(rb::Vector2 pixels) {
    rb::Canvas::SetScreenSize({std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)});
}

int PlayerInput::FingerPointer(std::int64_t finger) {
    const auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    // Numbers are not reused: fingers 7 and 9 get 1 and 2, and 7 put down again after lifting gets
    // 3.
    return fingers_[finger] = nextFinger_++;
}

void PlayerInput::FingerDown(std::int64_t finger, rb::Vector2 pixel) {
    ui_.PointerDown(FingerPointer(finger), pixel);
}

void PlayerInput::FingerMove(std::int64_t finger, rb::Vector2 pixel) {
    ui_.PointerMove(FingerPointer(finger), pixel);
}

void PlayerInput::FingerUp(std::int64_t finger, rb::Vector2 pixel) {
    const int pointer = FingerPointer(finger);
    // Forgotten at the release, since a platform may give the same id to a later touch, which must
    // be a new pointer.
    fingers_.erase(finger);
    ui_.PointerUp(pointer, pixel);
}

void PlayerInput::MouseDown(rb::Vector2 pixel) {
    ui_.PointerDown(kMousePointer, pixel);
}

void PlayerInput::MouseMove(rb::Vector2 pixel) {
    ui_.PointerMove(kMousePointer, pixel);
}

void PlayerInput::MouseUp(rb::Vector2 pixel) {
    ui_.PointerUp(kMousePointer, pixel);
}

bool PlayerInput::TapButton(int pointer, const std::vector<std::string_view>& names) {
    if (!rb::Engine::exists()) return false;
    rb::Scene& scene = rb::SceneManager::activeScene();
    // Names come in order of preference: a later one is tried only when no object of an earlier
    // one can be pressed.
    for (std::string_view name : names) {
        std::vector<rb::GameObject*> found;
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            CollectNamed(scene.root(i), name, found);
        for (rb::GameObject* object : found) {
            const auto* button = object->GetComponent<rb::Button>();
            const auto* rect = object->GetComponent<rb::RectTransform>();
            const rb::Canvas* canvas = CanvasOf(*object);
            if (!button || !button->enabled() || !button->interactable() || !rect || !canvas) continue;
            const rb::Vector2 centre = canvas->CanvasToScreen(rect->canvasRect().center());
            // Only a button a finger could press there now: not covered by a panel drawn over it.
            if (rb::UiInput::PressTargetAt(centre) != object) continue;
            ui_.PointerDown(pointer, centre);
            // Held as unbound, with Key::Run as a mere filler. KeyDown binds the last entry to its
            // key and Tap takes it off, so both rely on this one being at the back.
            keys_.push_back({false, Key::Run, pointer, centre});
            return true;
        }
    }
    return false;
}

void PlayerInput::KeyDown(Key key) {
    if (key == Key::Modifier) {
        rb::Input::SetKey(rb::Key::Shift, true);
        return;
    }
    // Key repeat stops here. A key that found no button is not in keys_, so its repeats search
    // again and may press a button that has appeared since.
    if (std::any_of(keys_.begin(), keys_.end(),
                    [key](const HeldKey& held) { return held.bound && held.key == key; }))
        return;
    const int pointer = nextKeyPointer_++;
    if (TapButton(pointer, ButtonsOf(key))) {
        keys_.back().bound = true;
        keys_.back().key = key;
    }
}

void PlayerInput::KeyUp(Key key) {
    if (key == Key::Modifier) {
        rb::Input::SetKey(rb::Key::Shift, false);
        return;
    }
    const auto held =
        std::find_if(keys_.begin(), keys_.end(), [key](const HeldKey& h) { return h.bound && h.key == key; });
    if (held == keys_.end()) return;
    // Copied because erase invalidates the iterator. The release goes to the point of the press,
    // even if the button has moved since.
    const HeldKey released = *held;
    keys_.erase(held);
    ui_.PointerUp(released.pointer, released.at);
}

bool PlayerInput::PauseGame() {
    return Tap(kPause);
}

bool PlayerInput::Back() {
    return Tap(kBack);
}

bool PlayerInput::Tap(const std::vector<std::string_view>& names) {
    const int pointer = nextKeyPointer_++;
    if (!TapButton(pointer, names)) return false;
    const HeldKey tap = keys_.back();
    keys_.pop_back();
    ui_.PointerUp(tap.pointer, tap.at);
    return true;
}

void PlayerInput::ReleaseAll() {
    rb::Input::SetKey(rb::Key::Shift, false);
    ui_.ReleaseAll();
    // An up that arrives later finds no entry: a key's is ignored, and a finger's gets a fresh
    // number that was never pressed.
    fingers_.clear();
    keys_.clear();
}

void PlayerInput::Suspend() {
    ReleaseAll();
    PauseGame();
}
