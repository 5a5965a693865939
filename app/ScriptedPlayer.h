#pragma once
// The player of a headless level run: gives the game the inputs of a log (--hold) at their frames of the
// game's clock from the program's start and, when asked to, takes the rewarded advertisement that the
// time-out popup offers and goes on playing.
//
//   ScriptedPlayer player(options.holds, options.rewardViewerChosen);
//   engine.SetBeforeLogicFrame([&] { player.BeforeFrame(engine.scene()); });
//   engine.SetAfterLogicFrame([&] { return !player.Done(engine.scene()); });
//   while (!player.Done(engine.scene()))
//       engine.Tick(displaySeconds);
//
// A press goes to the button as a finger's would: one that is not interactable at that moment (during
// a collision recovery, or after the landing) does not take it.

#include "Script/InputLog.h"

namespace rb {
class Scene;
}

class ScriptedPlayer {
  public:
    ScriptedPlayer(InputLog inputs, bool takeRewards);

    // Before a logic frame: the inputs whose frame has come, and the reward flow's buttons.
    void BeforeFrame(rb::Scene& scene);
    // The level has ended in a popup that needs nothing more from this player; holds still to come are
    // dropped.
    bool Done(const rb::Scene& scene) const;

  private:
    bool RewardPending(const rb::Scene& scene) const;
    void TakeReward(rb::Scene& scene);

    InputLogPlayer inputs_;
    bool takeRewards_;
};
