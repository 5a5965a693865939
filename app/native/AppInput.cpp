/*
 * Decodes SDL events into calls on the player's input and into the few actions that the program
 * itself must carry out. Handle is the centre: it passes fingers, mouse and keys to player_ and
 * answers None, or returns an Action and leaves the player alone. Positions are turned into
 * drawable pixels with the sizes that SetWindowSize stored, so that call has to come before the
 * first pointer event and after each resize. The background note runs beside this, through one
 * atomic flag shared by all instances.
 */
#include "app/native/AppInput.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/sdl/Sdl.h"

namespace {

// Atomic because the watch may set it on another thread than the one that takes it.
std::atomic<bool> backgroundNote{false};

int NoteBackground(void*, SDL_Event* event) {
    if (event->type == SDL_APP_WILLENTERBACKGROUND) backgroundNote.store(true);
    // SDL ignores what an event watch returns; the event still reaches the queue.
    return 1;
}

std::optional<PlayerInput::Key> KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
        case SDLK_UP:
            return PlayerInput::Key::Run;
        case SDLK_p:
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return PlayerInput::Key::Back;
        case SDLK_c:
            return PlayerInput::Key::MainCamera;
        case SDLK_v:
            return PlayerInput::Key::SecondaryCamera;
        case SDLK_m:
            return PlayerInput::Key::Audio;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return PlayerInput::Key::Modifier;
        default:
            return std::nullopt;
    }
}

}  // namespace

AppInput::AppInput() {
    const rb::SdlLibrary* sdl = rb::Sdl();
    // Without the SDL library there is nothing to set, and the object stays usable.
    if (!sdl) return;
    // Touches arrive as touches only; the mouse is read as a finger of its own.
    sdl->SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl->SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The back key comes to the program instead of closing it.
    sdl->SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

void AppInput::WatchForBackground() {
    const rb::SdlLibrary* sdl = rb::Sdl();
    if (!sdl) return;
    // Removing it first keeps a single watch however often this is called; on the first call there
    // is nothing to remove.
    sdl->DelEventWatch(NoteBackground, nullptr);
    sdl->AddEventWatch(NoteBackground, nullptr);
}

bool AppInput::TakeBackgroundNote() {
    // Reads and clears in one step: a note left between a separate read and clear would be lost.
    return backgroundNote.exchange(false);
}

void AppInput::SetWindowSize(rb::Vector2 window, rb::Vector2 drawable) {
    // At least one pixel each way, so a window that reports no size gives neither an empty screen
    // nor, below, a division by zero.
    drawable_ = {std::max(drawable.x, 1.0f), std::max(drawable.y, 1.0f)};
    // A 1280 by 720 window with a 2560 by 1440 drawable gives 2 each way, so a mouse at (100, 50)
    // lands on pixel (200, 100).
    pixelsPerPoint_ = {drawable_.x / std::max(window.x, 1.0f), drawable_.y / std::max(window.y, 1.0f)};
    player_.SetScreenSize(drawable_);
}

rb::Vector2 AppInput::FromWindow(float x, float y) const {
    return {x * pixelsPerPoint_.x, y * pixelsPerPoint_.y};
}

rb::Vector2 AppInput::FromFinger(float x, float y) const {
    // SDL gives fingers as fractions of the window, from 0 to 1: (0.5, 0.25) on a 2560 by 1440
    // drawable is pixel (1280, 360).
    return {x * drawable_.x, y * drawable_.y};
}

AppInput::Action AppInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_FINGERDOWN:
            player_.FingerDown(event.tfinger.fingerId, FromFinger(event.tfinger.x, event.tfinger.y));
            return Action::None;
        case SDL_FINGERMOTION:
            player_.FingerMove(event.tfinger.fingerId, FromFinger(event.tfinger.x, event.tfinger.y));
            return Action::None;
        case SDL_FINGERUP:
            player_.FingerUp(event.tfinger.fingerId, FromFinger(event.tfinger.x, event.tfinger.y));
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                player_.MouseDown(
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_MOUSEMOTION:
            // Motion is passed on whether or not a button is down.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                player_.MouseMove(
                    FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                player_.MouseUp(
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return Action::None;
        case SDL_KEYDOWN:
            // Comes before the F11 test too, so holding that key switches fullscreen once and not
            // at each repeat.
            if (event.key.repeat) return Action::None;
            if (event.key.keysym.sym == SDLK_F11) return Action::ToggleFullscreen;
            if (const auto key = KeyOf(event.key.keysym.sym)) player_.KeyDown(*key);
            return Action::None;
        case SDL_KEYUP:
            // KeyOf does not know F11, so its release does nothing.
            if (const auto key = KeyOf(event.key.keysym.sym)) player_.KeyUp(*key);
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // One minimising can send more than one of these, so the caller may get
                    // Suspend several times in a row.
                    return Action::Suspend;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    return Action::Resume;
                default:
                    return Action::None;
            }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // Both background events are answered, so a second Suspend can follow the first here
            // as well.
            return Action::Suspend;
        case SDL_APP_DIDENTERFOREGROUND:
            return Action::Resume;
        default:
            return Action::None;
    }
}
