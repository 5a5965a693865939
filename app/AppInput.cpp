/*
 * Turns SDL events into presses, moves and releases on one UiInput, and returns an action for the
 * events the program must act on itself. Mouse, fingers and keys share that UiInput, told apart by
 * pointer number: 0 for the mouse, from 1 up for fingers and from 1 << 20 up for keys. A key press
 * looks for its button in the active scene and is remembered in keys_ until the key comes up.
 * SetWindowSize must have run before positions mean anything, since touch and mouse coordinates
 * are scaled by what it stores.
 */
#include "app/AppInput.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kMousePointer = 0;

// The buttons a key stands for, the first one that can be pressed taking it. Backing out closes the
// audio settings, then continues from the pause popup (or leaves the guide and menus' sub-panels),
// and only during play pauses.
const std::vector<std::string_view> kRun = {"btn_run"};
const std::vector<std::string_view> kBack = {"btn_close", "btn_popup_cancel", "btn_back", "btn_pause"};
const std::vector<std::string_view> kMainCamera = {"btn_cam_main"};
const std::vector<std::string_view> kSecondaryCamera = {"btn_cam_secondary"};
const std::vector<std::string_view> kAudio = {"btn_audioSettings", "btn_popup_setAudio"};
const std::vector<std::string_view> kPause = {"btn_pause"};

std::atomic<bool> backgroundNote{false};

// SDL ignores what an event watch returns, so the 1 filters nothing.
int NoteBackground(void*, SDL_Event* event) {
    if (event->type == SDL_APP_WILLENTERBACKGROUND) backgroundNote.store(true);
    return 1;
}

const std::vector<std::string_view>* ButtonsOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
        case SDLK_UP:
            return &kRun;
        case SDLK_p:
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return &kBack;
        case SDLK_c:
            return &kMainCamera;
        case SDLK_v:
            return &kSecondaryCamera;
        case SDLK_m:
            return &kAudio;
        default:
            return nullptr;
    }
}

// Walks depth first, a parent before its children, and skips everything below an inactive object.
// All objects of that name are collected, because the first may be one that cannot be pressed.
void CollectNamed(rb::GameObject& object, std::string_view name, std::vector<rb::GameObject*>& found) {
    if (!object.activeInHierarchy()) return;
    if (object.name() == name) found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectNamed(object.child(i), name, found);
}

// Starts at the object itself and passes over disabled canvases, so the result is the nearest
// enabled one.
const rb::Canvas* CanvasOf(const rb::GameObject& object) {
    for (const rb::GameObject* at = &object; at; at = at->parent())
        if (const auto* canvas = at->GetComponent<rb::Canvas>(); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

}  // namespace

AppInput::AppInput() {
    // Touches arrive as touches only; the mouse is read as a finger of its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // This is the other direction: without it a mouse click could also arrive as a touch and press
    // twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The back key comes to the program instead of closing it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

// Removing the watch first keeps it registered just once however often this is called; removing
// one that is not there does nothing.
void AppInput::WatchForBackground() {
    SDL_DelEventWatch(NoteBackground, nullptr);
    SDL_AddEventWatch(NoteBackground, nullptr);
}

// Reads and clears in one atomic step, so a note left at that moment is not lost between the two.
bool AppInput::TakeBackgroundNote() {
    return backgroundNote.exchange(false);
}

// Sizes below 1 are raised to 1, so a window reported as 0 wide cannot cause a division by zero.
void AppInput::SetWindowSize(rb::Vector2 window, rb::Vector2 drawable) {
    drawable_ = {std::max(drawable.x, 1.0f), std::max(drawable.y, 1.0f)};
    // A 1280x720 window with a 2560x1440 drawable gives 2 pixels per point, so the mouse at (640,
    // 360) is at (1280, 720) on the canvases.
    pixelsPerPoint_ = {drawable_.x / std::max(window.x, 1.0f), drawable_.y / std::max(window.y, 1.0f)};
    rb::Canvas::SetScreenSize(drawable_);
}

rb::Vector2 AppInput::FromWindow(float x, float y) const {
    return {x * pixelsPerPoint_.x, y * pixelsPerPoint_.y};
}

// A finger keeps its number from touch to release; an id not in the map gets the next unused one.
int AppInput::FingerPointer(SDL_FingerID finger) {
    const auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    return fingers_[finger] = nextFinger_++;
}

AppInput::Action AppInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_FINGERDOWN:
            // SDL gives touch positions as fractions of the window, so they scale by the drawable
            // directly: 0.5 of 2560 is 1280.
            ui_.PointerDown(FingerPointer(event.tfinger.fingerId),
                            {event.tfinger.x * drawable_.x, event.tfinger.y * drawable_.y});
            return Action::None;
        case SDL_FINGERMOTION:
            ui_.PointerMove(FingerPointer(event.tfinger.fingerId),
                            {event.tfinger.x * drawable_.x, event.tfinger.y * drawable_.y});
            return Action::None;
        case SDL_FINGERUP: {
            // The number must be read before the id is erased; afterwards FingerPointer would hand
            // out a new one and the release would miss the press. Erasing lets SDL use the id
            // again for a later touch.
            const int pointer = FingerPointer(event.tfinger.fingerId);
            fingers_.erase(event.tfinger.fingerId);
            ui_.PointerUp(pointer, {event.tfinger.x * drawable_.x, event.tfinger.y * drawable_.y});
            return Action::None;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                ui_.PointerDown(kMousePointer, FromWindow(static_cast<float>(event.button.x),
                                                          static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                ui_.PointerMove(kMousePointer, FromWindow(static_cast<float>(event.motion.x),
                                                          static_cast<float>(event.motion.y)));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                ui_.PointerUp(kMousePointer, FromWindow(static_cast<float>(event.button.x),
                                                        static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_KEYDOWN:
            // keys_ holds only keys that pressed something, so without this test a key held while
            // its button is hidden would press it as soon as it appeared.
            if (event.key.repeat) return Action::None;
            if (event.key.keysym.sym == SDLK_F11) return Action::ToggleFullscreen;
            KeyDown(event.key.keysym.sym);
            return Action::None;
        case SDL_KEYUP:
            KeyUp(event.key.keysym.sym);
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Several of these can arrive for one switch away from the window, so the caller
                // may get Suspend more than once in a row.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return Action::Suspend;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    return Action::Resume;
                default:
                    return Action::None;
            }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return Action::Suspend;
        case SDL_APP_DIDENTERFOREGROUND:
            return Action::Resume;
        default:
            return Action::None;
    }
}

// Tries the names in order and presses the first button that passes every test. On success the new
// entry is the last in keys_, which both callers rely on.
bool AppInput::TapButton(int pointer, const std::vector<std::string_view>& names) {
    if (!rb::Engine::exists()) return false;
    rb::Scene& scene = rb::SceneManager::activeScene();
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
            // The key is a placeholder: KeyDown writes the real one over it, and PauseGame takes
            // the entry out again.
            keys_.push_back({SDLK_UNKNOWN, pointer, centre});
            return true;
        }
    }
    return false;
}

void AppInput::KeyDown(SDL_Keycode key) {
    if (std::any_of(keys_.begin(), keys_.end(), [key](const HeldKey& held) { return held.key == key; }))
        return;
    const std::vector<std::string_view>* buttons = ButtonsOf(key);
    if (!buttons) return;
    // The number is used up even when no button is found; it only has to be unique.
    const int pointer = nextKeyPointer_++;
    if (TapButton(pointer, *buttons)) keys_.back().key = key;
}

void AppInput::KeyUp(SDL_Keycode key) {
    const auto held =
        std::find_if(keys_.begin(), keys_.end(), [key](const HeldKey& h) { return h.key == key; });
    if (held == keys_.end()) return;
    // Copied because erasing invalidates the iterator. The release goes to the point that was
    // pressed, even if the button has moved since.
    const HeldKey released = *held;
    keys_.erase(held);
    ui_.PointerUp(released.pointer, released.at);
}

// Presses and releases within one call. The entry is removed from keys_ before the release, as no
// key will come up to do it.
bool AppInput::PauseGame() {
    const int pointer = nextKeyPointer_++;
    if (!TapButton(pointer, kPause)) return false;
    const HeldKey tap = keys_.back();
    keys_.pop_back();
    ui_.PointerUp(tap.pointer, tap.at);
    return true;
}

// A key that comes up later finds no entry and does nothing. The counters are not reset, so later
// presses get numbers not used before.
void AppInput::ReleaseAll() {
    ui_.ReleaseAll();
    fingers_.clear();
    keys_.clear();
}
