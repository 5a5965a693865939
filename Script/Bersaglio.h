#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace rb {
class GameObject;
}  // namespace rb
class Base;
struct StrBersaglio;

// A target of a level. The member names of the enumerations are written as they stand in level files and in
// the names of the models inside the target templates; the values are stored in level files as well.
//
// The component sits on the root of every target object. Init shows the one model that the target's record
// names, sets up the model's contact component (Base), places the target on its circle around the scene
// object "Center" and turns it, then starts its motion and its schedule:
//   - a moving target (InMovimento) travels around the centre and rises or sinks, from startSec on, one
//     move per physics step;
//   - a switchable target (Mobile) is an enemy from startSec to endSec, and again for endSec after every
//     pause of repeatAfterSec; never when endSec <= 0;
//   - a bonus item (Score) is shown from startSec to endSec and vanishes in 0.5 s; when repeatAfterSec > 0
//     it comes back after that pause for endSec more, and so on; 0.4 s after it is collected it goes for
//     good.
// Schedules count game time frame by frame, so they stand still while the time scale is 0.
class Bersaglio : public rb::Component {
  public:
    enum class Tipo : std::int32_t {
        nd = 0,  // no target
        Fisso = 1,
        Mobile = 2,
        InMovimento = 3,
        Score = 4,
    };

    // The prefix of each name is the kind that carries it.
    enum class Nome : std::int32_t {
        Mobile_AstaBassa = 0,
        Mobile_AstaMedia = 1,
        Mobile_AstaAlta = 2,
        Mobile_Albero = 3,
        Fisso_Base = 4,
        Fisso_Roccia = 5,
        Fisso_Albero = 6,
        Fisso_BidoneFire = 7,
        Fisso_FaloFire = 8,
        Mov_Airballoon = 9,
        Mov_Airplane = 10,
        Mov_Camioncar = 11,
        Mov_Policecar = 12,
        Mov_Firecar = 13,
        Mov_Cloud = 14,
        Score_PlusSec = 15,
    };

    // Vertical motion of a target.
    enum class TipoMovimentoOnulatorio : std::int32_t {
        Disable = 0,
        lento = 1,               // slow up-and-down oscillation
        veloce = 2,              // fast up-and-down oscillation
        soloDecollo = 3,         // rises faster and faster, then stops
        soloAtterraggio = 4,     // sinks slowly until low, then stops
        DecolloAtterraggio = 5,  // keeps its height
    };

    // The record's fields, in the order of the long form below.
    void Init(std::int32_t id, const StrBersaglio& tb);
    void Init(std::int32_t id, Tipo tipo, rb::Color baseColor, rb::Color emissiveColor, bool onlyOn,
              Nome tipoBersaglio, float orbita, float altitudine, float posizione, bool lookAt,
              bool noChangeColor, bool isCollisionTriggered, bool itIsADestroyer, std::int32_t points,
              float rotateVelocity, TipoMovimentoOnulatorio tipoMovOndulatorio, std::string message,
              float startSec, float endSec, float repeatAfterSec);

    // The point at `gradi` degrees on the circle of radius `orbita` around `center`, `altitudine` above it:
    // 0 degrees lies along world X from the centre, 90 along world Z.
    static rb::Vector3 MakeInCircle(rb::Vector3 center, float orbita, float altitudine, float gradi);
    // The vertical motion's amplitude and phase step for tipoMovOndulatorio.
    void SetMovimentoOndulatorio();
    // One physics step of motion: travel around the centre, then the vertical motion.
    void Move();
    void MovimentoOndulatorio();

    // Passed on to the model's contact component: light or dim the landing pad, play its end-of-level effect.
    void ForceOn();
    void ForceOff();
    void FxEndLevelOn();

    void ShowScore();
    void HideScore();
    void ShowEnemy();
    void HideEnemy();
    void delayDeactiveScore(float timeDelay, float endTime, float repeatTime, float repeatAfterTime);
    // Handler of Base::onScore, subscribed while the bonus item is shown.
    void delayDeactiveOnGetTime(std::int32_t id, std::int32_t points);

    std::int32_t targetId() const { return id; }
    // The model shown, empty when the record named none of the template's models.
    rb::GameObject* model() const { return bersaglioObj.get(); }
    // The motion still runs; once it has stopped it never runs again.
    bool moving() const { return isInMovimento; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    // Game time counted frame by frame: ends in the first frame at which the frame durations since its start
    // (that frame's included) reach waitTime.
    rb::Routine wait(float waitTime);
    rb::Routine waiterShowScore(float time);
    rb::Routine waiterHideDelayScore(float dalayHideTime, float endTime, float repeatTime,
                                     float repeatAfterTime);
    rb::Routine waiterHideScore(float timeDelay, float endTime, float repeatTime, float repeatAfterTime);
    rb::Routine waiterRepeatScore(float timeDelay, float endTime, float repeatTime, float repeatAfterTime);
    rb::Routine waiterHideOnGetPoints(float time);
    rb::Routine waiterShowEnemy(float time);
    rb::Routine waiterHideEnemy(float endTime, float repeatTime, float repeatAfterTime);
    rb::Routine waiterRepeatEnemy(float endTime, float repeatTime, float repeatAfterTime);

    Base* contact() const;
    rb::Vector3 CenterPosition() const;

    std::int32_t id = 0;
    rb::Handle<rb::GameObject> center;
    rb::Handle<rb::GameObject> bersaglioObj;
    float rotateVelocity = 0;
    float altitudine = 0;
    float frequenza = 0;      // degrees of phase per physics step
    float angleampiezza = 0;  // peak vertical speed, world units per second
    float deltaY = 0;
    float angle = 0;
    bool isInMovimento = true;
    bool isScoreAvalaible = true;
    float startSec = 0;
    float timeFromStart = 0;
    TipoMovimentoOnulatorio tipoMovOndulatorio = TipoMovimentoOnulatorio::Disable;
    bool lookAt = false;
};
