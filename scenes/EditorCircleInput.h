#pragma once
// The pointer handler on the Editor scene's circle: a press, the drags after it and the release go to
// the EditorScreen, in canvas units. The press itself is sent with the first drag, which carries the
// point.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/math/Math.h"
#include "platform/ui/Widgets.h"
#include "scenes/EditorScreen.h"

class EditorCircleInput : public rb::Component,
                          public rb::PointerDownHandler,
                          public rb::PointerUpHandler,
                          public rb::DragHandler {
  public:
    using Desc = rb::Handle<EditorScreen>;
    explicit EditorCircleInput(Desc screen) : screen_(screen) {}

    void OnPointerDown() override;
    void OnDrag(rb::Vector2 canvasPoint) override;
    void OnPointerUp() override;

  private:
    Desc screen_;
    bool pressed_ = false;
};
