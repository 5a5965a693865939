/*
 * Plays timed holds on the run button, one step before each frame, and clicks through the time-out
 * popup when asked to. BeforeFrame walks the holds with the cursor next_ and the flag holding_, so
 * they must come in playing order. The popup side keeps nothing between calls: TakeReward and Done
 * read the level's state afresh each time, and both find the popup's buttons through PopupButton.
 */
#include "app/ScriptedPlayer.h"

#include <utility>

#include "Script/GameEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameScene.h"

namespace {

// Frame times add up in single precision: a press due at 2 s must not wait a frame for a rounding.
constexpr float kTimeSlack = 1e-4f;

const GameEngine* Level(const rb::Scene& scene) {
    return scene.FindObjectOfType<GameEngine>();
}

// A shown, interactable button of the open popup, by its path below the popup's root.
rb::GameObject* PopupButton(const rb::Scene& scene, const char* path) {
    const GameEngine* level = Level(scene);
    rb::GameObject* popup = level ? level->popup() : nullptr;
    rb::Transform* found = popup ? popup->transform().Find(path) : nullptr;
    if (!found || !found->gameObject().activeInHierarchy()) return nullptr;
    const rb::Button* button = found->gameObject().GetComponent<rb::Button>();
    return button && button->interactable() ? &found->gameObject() : nullptr;
}

constexpr const char* kRewardButton = "pnl_window/pnl_reward/btn_popup_reward";
constexpr const char* kContinueButton = "pnl_window/pnl_buttons/btn_popup_cancel";

}  // namespace

ScriptedPlayer::ScriptedPlayer(std::vector<HoldInterval> holds, bool takeRewards)
    : holds_(std::move(holds)), takeRewards_(takeRewards) {}

void ScriptedPlayer::BeforeFrame(rb::Scene& scene) {
    const float now = rb::Time::time() + kTimeSlack;
    // One call can go through several holds when their times have passed. At now = 3 with holds 1
    // to 2 and 2.5 to 5, it presses and releases the first, presses the second and stops at the
    // break.
    while (next_ < holds_.size()) {
        const HoldInterval& hold = holds_[next_];
        if (!holding_ && now >= hold.from) {
            // The hold goes on even when no button is found: that press is skipped, not tried
            // again at a later frame.
            if (rb::GameObject* run = scene.Find(kRunButtonPath)) rb::SendPointerDown(*run);
            holding_ = true;
        } else if (holding_ && now >= hold.to) {
            if (rb::GameObject* run = scene.Find(kRunButtonPath)) rb::SendPointerUp(*run);
            holding_ = false;
            ++next_;
        } else {
            break;
        }
    }
    if (takeRewards_) TakeReward(scene);
}

void ScriptedPlayer::TakeReward(rb::Scene& scene) {
    const GameEngine* level = Level(scene);
    if (!level || level->state().popupTipo != PnlPopup::Tipo::endTimeOut) return;
    // The reward comes first; the continue button is clicked when no reward button can be pressed.
    // One click a call, since it may change the popup.
    for (const char* path : {kRewardButton, kContinueButton})
        if (rb::GameObject* button = PopupButton(scene, path)) {
            rb::SendPointerClick(*button);
            return;
        }
}

bool ScriptedPlayer::RewardPending(const rb::Scene& scene) const {
    const GameEngine* level = Level(scene);
    const rb::GameObject* popup = level ? level->popup() : nullptr;
    const PnlPopup* panel = popup ? popup->GetComponent<PnlPopup>() : nullptr;
    if (!panel) return false;
    if (panel->isInWaitAD() || PopupButton(scene, kRewardButton) || PopupButton(scene, kContinueButton))
        return true;
    // The advertisement is on screen until it pays or is closed.
    return panel->flagRewardIsInShow() && scene.Find("DemoAdvertisement") != nullptr;
}

bool ScriptedPlayer::Done(const rb::Scene& scene) const {
    const GameEngine* level = Level(scene);
    if (!level || !level->state().PopUpIsOpen || level->state().destroyPopupFlag) return false;
    // Of the popups, the time-out one alone can keep the run going, and that only while a button
    // or the advertisement still has something to give.
    if (takeRewards_ && level->state().popupTipo == PnlPopup::Tipo::endTimeOut) return !RewardPending(scene);
    return true;
}
