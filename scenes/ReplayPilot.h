#pragma once
// ReplayPilot: holds the game's run button over a schedule of game seconds from the level's start (the
// --hold list levelsolve gives), so that the solver's best flight of an edited level is flown again in the
// game scene. The scene "Game" gets one, on the root "Replay", while Parameters::replayHolds is set.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

class ReplayPilot : public rb::Component {
  public:
    using Desc = std::string;  // "A-B,C-D..."
    explicit ReplayPilot(const Desc& holds);

    void Start() override;
    void Update() override;

    const std::vector<std::pair<float, float>>& holds() const { return holds_; }

  private:
    std::vector<std::pair<float, float>> holds_;
    std::size_t next_ = 0;
    bool holding_ = false;
    float start_ = 0;
};
