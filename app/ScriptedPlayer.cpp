/*
 * Plays a headless level without a person: BeforeFrame feeds in the logged inputs for the current
 * game frame and then, if asked, clicks through the time-out popup's reward offer, while Done
 * tells when the level has come to rest in a popup. The level is looked up afresh on each call, so
 * no pointer to it outlives a scene change.
 */
#include "app/ScriptedPlayer.h"

#include <utility>

#include "Script/GameEngine.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"

namespace {

const GameEngine* Level(const rb::Scene& scene) {
    return scene.FindObjectOfType<GameEngine>();
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(InputLog inputs, bool takeRewards)
    : inputs_(std::move(inputs)), takeRewards_(takeRewards) {}

void ScriptedPlayer::BeforeFrame(rb::Scene& scene) {
    inputs_.Apply(scene, GameFramesElapsed());
    if (takeRewards_) TakeReward(scene);
}

void ScriptedPlayer::TakeReward(rb::Scene& scene) {
    const GameEngine* level = Level(scene);
    if (!level || level->state().popupTipo != PnlPopup::Tipo::endTimeOut) return;
    // The reward button comes first. At most one click is sent per frame, so continue has to wait
    // for a frame in which the reward button is not shown.
    for (const char* path : {widgets::kRewardButtonBelowPopup, widgets::kContinueButtonBelowPopup})
        if (rb::GameObject* button = ShownPopupButton(scene, path)) {
            rb::SendPointerClick(*button);
            return;
        }
}

bool ScriptedPlayer::RewardPending(const rb::Scene& scene) const {
    const GameEngine* level = Level(scene);
    const rb::GameObject* popup = level ? level->popup() : nullptr;
    const PnlPopup* panel = popup ? popup->GetComponent<PnlPopup>() : nullptr;
    if (!panel) return false;
    if (panel->isInWaitAD() || ShownPopupButton(scene, widgets::kRewardButtonBelowPopup) ||
        ShownPopupButton(scene, widgets::kContinueButtonBelowPopup))
        return true;
    // The advertisement is on screen until it pays or is closed.
    return panel->flagRewardIsInShow() && scene.Find("DemoAdvertisement") != nullptr;
}

bool ScriptedPlayer::Done(const rb::Scene& scene) const {
    const GameEngine* level = Level(scene);
    // No level, no open popup, or a popup flagged for destruction all mean that the run goes on.
    if (!level || !level->state().PopUpIsOpen || level->state().destroyPopupFlag) return false;
    // Without takeRewards_ the time-out popup ends the run like any other.
    if (takeRewards_ && level->state().popupTipo == PnlPopup::Tipo::endTimeOut) return !RewardPending(scene);
    return true;
}
