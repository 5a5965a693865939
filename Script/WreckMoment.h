#pragma once
// WreckMoment: what the player sees at once when a target wrecks the helicopter, in the seconds the
// level waits before its popup: a word over the HUD with what hit the helicopter, and a short shake of
// the cameras (none for a player who asked for reduced motion). It only draws: the cameras' drawn views
// shake (rb::Camera::drawnShake), never their poses, the flight or the clock. A wreck after the landing
// is not one the player needs told of.
//
//   scene.CreateRoot({.name = "WreckMoment"})
//       .Add<WreckMoment>({.word = panel.handle(), .cause = rb::Handle(&causeText), .cameras = cameras,
//                          .shake = !Settings::Load().reducedMotion});

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Subscriptions.h"
#include "platform/math/Math.h"

namespace rb {
class Camera;
class Text;
}  // namespace rb

class WreckMoment : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> word;  // hidden until the wreck
        rb::Handle<rb::Text> cause;
        std::vector<rb::Handle<rb::Camera>> cameras;
        bool shake = true;
    };
    explicit WreckMoment(Desc desc);

    // The shake lasts this long in game seconds, fading from its strongest, in degrees.
    static constexpr float kShakeSeconds = 0.6f;
    static constexpr float kShakeDegrees = 1.6f;

    // Handler of Base::onTriggerCollision: the first destroyer's contact starts the moment.
    void Collisione(std::string baseName, bool itIsADestroyer, bool itIsABase, bool isIsCloud,
                    bool stayInObject);
    bool wrecked() const { return wrecked_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Landed() { landed_ = true; }
    void SetShake(rb::Vector3 degrees);

    Desc desc_;
    rb::Subscriptions subscriptions_;
    bool landed_ = false;
    bool wrecked_ = false;
    float wreckedAt_ = 0;
    rb::Vector3 shake_{0, 0, 0};  // the drawn turn the cameras are given now
};
