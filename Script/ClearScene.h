#pragma once

#include "platform/core/Component.h"

// Empties the game scene before it is left for the menu: every active object goes at the end of the frame,
// except this component's own object and the cameras' objects, so the screen keeps being drawn until the
// next scene is there. An object destroyed takes its children with it.
class ClearScene : public rb::Component {
  public:
    void ClearCurrentScene();
};
