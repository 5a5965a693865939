#pragma once
// ReplayPilot: gives the level the inputs of a log for the player (the solver's best flight of an edited
// level, a replay), counted from the level's first frame. The scene "Game" gets one, on the root
// "Replay", while Parameters::replayInputs is set. Each input is given at the start of the frame it is
// due in, before that frame's own input, as a scripted headless run gives it.

#include <cstdint>

#include "Script/InputLog.h"
#include "platform/core/Component.h"

class ReplayPilot : public rb::Component {
  public:
    using Desc = InputLog;
    explicit ReplayPilot(const Desc& inputs);

    void Awake() override;

  private:
    void GiveAtNextFrame();

    InputLogPlayer player_;
    std::uint32_t firstFrame_ = 0;
};
