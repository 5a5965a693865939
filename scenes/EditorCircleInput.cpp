/*
 * Turns pointer events into EditorScreen calls: pressed_ makes the first drag after a press send
 * PressAt before DragTo.
 */
#include "scenes/EditorCircleInput.h"

void EditorCircleInput::OnPointerDown() {
    pressed_ = true;
}

void EditorCircleInput::OnDrag(rb::Vector2 canvasPoint) {
    if (!screen_) return;
    if (pressed_) {
        pressed_ = false;
        screen_->PressAt(canvasPoint);
    }
    screen_->DragTo(canvasPoint);
}

void EditorCircleInput::OnPointerUp() {
    if (screen_) screen_->Release();
}
