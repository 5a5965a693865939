#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class GameEngine : public rb::Component {
  public:
    static inline rb::Event<> onEndGame;
};
