/*
 * Turns the first destroyer contact before the end of the game into a shown word, a cause text and
 * a short camera shake. The event handlers only record what happened and set the widgets; Update
 * then works out the shake afresh from the time since the contact. Each change of it goes through
 * SetShake, so shake_ holds what the cameras were last given.
 */
#include "Script/WreckMoment.h"

#include <utility>

#include "Script/Base.h"
#include "Script/GameEngine.h"
#include "Script/Outcome.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

WreckMoment::WreckMoment(Desc desc) : desc_(std::move(desc)) {}

void WreckMoment::OnEnable() {
    subscriptions_.Add(Base::onTriggerCollision, this, &WreckMoment::Collisione);
    subscriptions_.Add(GameEngine::onEndGame, this, &WreckMoment::Landed);
}

void WreckMoment::OnDisable() {
    subscriptions_.Clear();
    SetShake({0, 0, 0});
}

void WreckMoment::Collisione(std::string baseName, bool itIsADestroyer, bool /*itIsABase*/,
                             bool /*isIsCloud*/, bool /*stayInObject*/) {
    // Later contacts change nothing, so the first cause and start time stay.
    if (!itIsADestroyer || wrecked_ || landed_) return;
    wrecked_ = true;
    wreckedAt_ = rb::Time::time();
    if (desc_.cause) desc_.cause->SetText(WreckCause(baseName));
    if (desc_.word) desc_.word->SetActive(true);
}

// A few quick swings about the three axes, each at its own rate so that the picture does not just
// rock, fading out by the square of the time left.
void WreckMoment::Update() {
    if (!wrecked_ || !desc_.shake) return;
    const float elapsed = rb::Time::time() - wreckedAt_;
    if (elapsed >= kShakeSeconds) {
        // Zeroes the cameras once; after that shake_ is zero and the write is skipped.
        if (shake_ != rb::Vector3{0, 0, 0}) SetShake({0, 0, 0});
        return;
    }
    // Halfway, at 0.3 s, left is 0.5 and strength 1.6 * 0.25 = 0.4 degrees.
    const float left = 1 - elapsed / kShakeSeconds;
    const float strength = kShakeDegrees * left * left;
    const float turn = 360 * elapsed;
    SetShake({strength * rb::Sin(rb::Radians(turn * 9.0f)),
              strength * rb::Sin(rb::Radians(turn * 13.0f + 40)),
              0.5f * strength * rb::Sin(rb::Radians(turn * 7.0f + 110))});
}

void WreckMoment::SetShake(rb::Vector3 degrees) {
    shake_ = degrees;
    for (const rb::Handle<rb::Camera>& camera : desc_.cameras)
        if (camera) camera->drawnShake = degrees;
}
