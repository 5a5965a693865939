#pragma once
// Move flies the helicopter that hangs at the end of an arm turning around the level's centre.
//
// The pivot `sphere` carries the whole flight state: its yaw is the place on the circle, its pitch how
// far the arm is raised (negative pitch raises it). Holding the run button (BtnDw ... BtnUp) raises the
// arm towards -40 degrees, releasing it lets the arm sink back to 0. The tilt, the degrees the arm is
// raised, sets the travel speed around the centre, the spin of the rotor `heliarm` and the engine volume,
// and is reported to listeners through onChangeTilt about every degree.
//
// Contacts with targets arrive through Base::onTriggerCollision (Collisione): a cloud slows the
// helicopter to a fifth for five seconds with a countdown in the WorldText "txt_message" (found
// anywhere below Move's object, as is the low-time smoke "smoke"), the landing pad
// is ignored, and any other target starts a recovery in which the helicopter holds its height, backs
// away, sinks and then flies forwards again, with the run button disabled (onChangeStatusButtonRun).
// A target that destroys swaps the intact `helicopter` for the wreck `helicopter_destroyed`.
//
//   auto& move = accrocco.Add<Move>({.sphere = pivot.handle(), .heliarm = rotor.handle(), ...});
//   move.SetIniPosition(padAngle);   // start above the landing pad
//   Move::onChangeTilt.Add(this, &GameEngine::ChangeTilt);

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Subscriptions.h"
#include "platform/math/Math.h"

namespace rb {
class ParticleSystem;
class WorldText;
}  // namespace rb

class Move : public rb::Component {
  public:
    // Scene data: the pivot, the rotor, the two models and the sound clips.
    struct Desc {
        rb::Handle<rb::GameObject> sphere;
        rb::Handle<rb::GameObject> heliarm;
        rb::Handle<rb::GameObject> helicopter;
        rb::Handle<rb::GameObject> helicopter_destroyed;
        rb::AudioClipPtr engineSoundClip;
        rb::AudioClipPtr destroySoundClip;
        rb::AudioClipPtr collisionSoundClip;
        rb::AudioClipPtr collisionSoundClip01;  // entering a cloud
    };
    Move();
    explicit Move(const Desc& desc);

    // tilt: the raise as a fraction of the full raise, 0 at rest and 1 at full tilt.
    static inline rb::Event<float> onChangeTilt;
    // false on every physics step of a collision recovery, true once when it ends.
    static inline rb::Event<bool> onChangeStatusButtonRun;

    // Turns the pivot about the world vertical by -angle, bringing the helicopter from circle angle 0
    // to `angle`.
    void SetIniPosition(float angle);
    // Press of the run button: raise the arm (ignored once the game has ended).
    void BtnDw();
    // Release of the run button: let the arm sink.
    void BtnUp();
    // Once landed the helicopter no longer moves, measures or reports anything.
    void setIsLandad(bool isLanded);
    // The low-time smoke.
    void StartSmoke();
    void StopSmoke();

    // Handler of Base::onTriggerCollision. stayInObject is true for each report of a lasting trigger
    // contact, false for a contact that begins.
    void Collisione(std::string baseName, bool itIsADestroyer, bool itIsABase, bool itIsCloud,
                    bool stayInObject);
    // Shows the wreck, plays the crash sound; only the first call acts.
    void DestroyHelicopter();
    void UndestroyHelicopter();
    // Handler of GameEngine::onEndGame: later presses are ignored.
    void EndGame();

    // Flight parameters, in degrees, seconds and interpolation factor per second.
    static constexpr float angleHammerUp = -40;
    static constexpr float angleHammerDw = 0;
    static constexpr float speedHamerUp = 0.009f;
    static constexpr float speedHamerDw = 0.008f;
    static constexpr float velocitaRotore = 25;        // rotor spin per degree of tilt
    static constexpr float tempoMoveUpCollisione = 1;  // hold after the last lasting contact

    // What the helicopter is doing; read-only outside Move.
    struct State {
        bool hammerIsRunUp = false;
        float startTimeHammer = 0;  // since the current raise or lowering began
        rb::Vector3 endHandMarkerUp{0, 0, 0};
        rb::Vector3 startHammerMarker{0, 0, 0};
        float angleTilt = 0;
        float angleTiltPerc = 0;  // the last reported tilt fraction
        float angleTiltMem = 0;   // the tilt at the last report
        bool isLandad = false;
        bool isEndGame = false;

        float velocitaRotazione = 0.5f;   // travel per degree of tilt; negative while backing away
        float velocitaRiduzione = 1;      // 0.2 inside a cloud
        float speedHamerUpCollision = 1;  // 0.1 while recovering
        bool collision = false;
        bool itIsADestroyer = false;
        float timerMoveUpCollisione = 0;
        bool isDestroy = false;
        bool isInSlowVel = false;
    };
    const State& state() const { return state_; }

    rb::Handle<rb::GameObject> sphere;
    rb::Handle<rb::GameObject> heliarm;
    rb::Handle<rb::GameObject> helicopter;
    rb::Handle<rb::GameObject> helicopter_destroyed;
    rb::AudioClipPtr engineSoundClip;
    rb::AudioClipPtr destroySoundClip;
    rb::AudioClipPtr collisionSoundClip;
    rb::AudioClipPtr collisionSoundClip01;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void MeasureTilt();
    void ReportTilt();
    void RecoverFromCollision();
    void Travel();
    void MoveUp();
    void MoveDw();
    rb::Routine waiterSlowVelocity();
    rb::Routine wait(float waitTime);
    void PlayFx(const rb::AudioClipPtr& clip);

    State state_;
    rb::Handle<rb::WorldText> txt_mes;
    rb::Handle<rb::ParticleSystem> smoke;
    rb::Subscriptions subscriptions_;
};
