/*
 * Shows one model of a target template, places it on its circle and runs its motion and timed
 * appearances. Init sets these going and needs the centre that Awake looks for. Two independent
 * paths follow: FixedUpdate drives Move and the vertical phase, while chains of coroutines switch
 * the enemy state or the bonus item on and off through the model and its Base. Base::onScore
 * reports a collection back, and isScoreAvalaible then keeps the chain from showing the item
 * again.
 */
#include "Script/Bersaglio.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "Script/Base.h"
#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace {

// Degrees to radians in single precision, as every placement and phase of the game is computed.
constexpr float kDegToRad = 0.017453292f;

rb::GameObject* FindActiveByName(rb::GameObject& object, const std::string& name) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name() == name) return &object;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (rb::GameObject* found = FindActiveByName(object.child(i), name)) return found;
    return nullptr;
}

void CollectActive(rb::GameObject& object, std::vector<rb::GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectActive(object.child(i), out);
}

}  // namespace

void Bersaglio::Awake() {
    const rb::Scene& scene = gameObject().scene();
    for (std::size_t i = 0; i < scene.rootCount() && !center; ++i)
        if (rb::GameObject* found = FindActiveByName(scene.root(i), widgets::kCenter))
            center = found->handle();
    if (!center)
        std::fprintf(stderr,
                     "Bersaglio \"%s\": the scene has no active object named \"Center\"; the target "
                     "circles the world origin\n",
                     gameObject().name().c_str());
}

void Bersaglio::Init(std::int32_t id_, const StrBersaglio& tb) {
    Init(id_, tb._Tipo, tb._BaseColor, tb._EmissiveColor, tb._OnlyOn, tb._NomeBersaglio, tb._Orbita,
         tb._Altitudine, tb._Posizione, tb._LookAt, tb._NoChangeColor, tb._IsCollisionTriggered,
         tb._ItIsADestroyer, tb._Points, tb._RotateVelocity, tb._TipoMovOndulatorio, tb._Message,
         tb._StartSec, tb._EndSec, tb._RepeatAfterSec);
}

void Bersaglio::Init(std::int32_t id_, Tipo tipo, rb::Color baseColor, rb::Color emissiveColor, bool onlyOn,
                     Nome tipoBersaglio, float orbita, float altitudine_, float posizione, bool lookAt_,
                     bool noChangeColor, bool isCollisionTriggered, bool itIsADestroyer, std::int32_t points,
                     float rotateVelocity_, TipoMovimentoOnulatorio tipoMovOndulatorio_, std::string message,
                     float startSec_, float endSec, float repeatAfterSec) {
    rotateVelocity = rotateVelocity_;
    altitudine = altitudine_;
    tipoMovOndulatorio = tipoMovOndulatorio_;
    id = id_;
    startSec = startSec_;
    lookAt = lookAt_;

    const std::string modelName(StrBersaglioExtensions::NameOf(tipoBersaglio));
    std::vector<rb::GameObject*> hierarchy;
    // The list is taken before anything is switched off, so hiding a tagged parent does not drop
    // its children from the loop. A model that is inactive in the template is not a candidate.
    CollectActive(gameObject(), hierarchy);
    for (rb::GameObject* object : hierarchy) {
        if (object->CompareTag("Bersaglio")) object->SetActive(false);
        if (object->name() != modelName) continue;
        bersaglioObj = object->handle();
        if (Base* base = object->GetComponent<Base>())
            base->Init(id, tipo, baseColor, emissiveColor, onlyOn, noChangeColor, isCollisionTriggered,
                       itIsADestroyer, points, message);
        object->SetActive(true);
        transform().SetPosition(MakeInCircle(CenterPosition(), orbita, altitudine, posizione));
        if (lookAt)
            transform().LookAt(CenterPosition(), rb::axes::Up);
        else
            transform().Rotate(rb::Vector3{0, 90, 0}, rb::Space::Self);
        SetMovimentoOndulatorio();
    }
    if (!bersaglioObj) {
        std::fprintf(stderr, "Bersaglio \"%s\" (target %d): the template has no model named \"%s\"\n",
                     gameObject().name().c_str(), static_cast<int>(id), modelName.c_str());
        return;
    }

    if (tipo == Tipo::Mobile) {
        HideEnemy();
        if (endSec > 0) {
            // Both waits count from here. With startSec 5, endSec 8 and repeatAfterSec 4 the enemy
            // is on from 5 to 8, from 12 to 20, then from 24 to 32: later rounds last endSec, and
            // the difference of 3 only permits the repeat.
            StartCoroutine(waiterShowEnemy(startSec));
            StartCoroutine(waiterHideEnemy(endSec, endSec - startSec, repeatAfterSec));
        }
    }
    if (tipo == Tipo::Score) {
        isScoreAvalaible = true;
        bersaglioObj->SetActive(false);
        // With startSec 2, endSec 10 and repeatAfterSec 5 the item shows at 2, starts vanishing at
        // 10, is hidden at 10.5, returns at 15.5 and starts vanishing again at 25.5, frame
        // rounding aside.
        StartCoroutine(waiterShowScore(startSec));
        StartCoroutine(waiterHideDelayScore(0.5f, endSec, endSec - startSec, repeatAfterSec));
    }
}

// Around the origin with orbita 10 and altitudine 2, 0 degrees gives (10, 2, 0) and 90 degrees
// gives about (0, 2, 10).
rb::Vector3 Bersaglio::MakeInCircle(rb::Vector3 center, float orbita, float altitudine, float gradi) {
    const rb::SineCosineF a = rb::SinCos(gradi * kDegToRad);
    return {center.x + orbita * a.cos, center.y + altitudine, center.z + orbita * a.sin};
}

void Bersaglio::SetMovimentoOndulatorio() {
    switch (tipoMovOndulatorio) {
        case TipoMovimentoOnulatorio::lento:
            angleampiezza = 0.5f;
            frequenza = 0.36f;
            break;
        case TipoMovimentoOnulatorio::veloce:
            angleampiezza = 3.0f;
            frequenza = 3.6f;
            break;
        case TipoMovimentoOnulatorio::soloDecollo:
            // The speed follows the sine from 0 to 90 degrees, so it climbs from 0 towards 3 units
            // per second over about 25000 steps.
            angleampiezza = 3.0f;
            frequenza = 0.0036f;
            break;
        case TipoMovimentoOnulatorio::soloAtterraggio:
            angleampiezza = 0.1f;
            frequenza = 0.0036f;
            // The sine is -1 at 270 degrees, so sinking starts at its full 0.1 units per second
            // and eases off as the angle falls towards 180.
            angle = 270;
            break;
        default:
            // On a fresh target frequenza is still 0, so the product is 0 as well, the phase never
            // leaves 0 and the height does not change.
            frequenza *= 360;
            break;
    }
}

void Bersaglio::FixedUpdate() {
    Move();
}

void Bersaglio::Move() {
    if (!isInMovimento) return;
    const float dt = rb::Time::deltaTime();
    // The step that brings the count up to startSec does not move yet: with startSec 1 and steps
    // of 0.25 s, four steps only count and the fifth moves.
    if (timeFromStart < startSec) {
        timeFromStart += dt;
        return;
    }
    if (rotateVelocity != 0) transform().RotateAround(CenterPosition(), rb::axes::Up, rotateVelocity * dt);
    MovimentoOndulatorio();
}

void Bersaglio::MovimentoOndulatorio() {
    switch (tipoMovOndulatorio) {
        case TipoMovimentoOnulatorio::Disable:
            return;
        case TipoMovimentoOnulatorio::soloDecollo:
            angle += frequenza;
            if (angle >= 90) {
                // Ends the travel round the centre too, since Move tests this flag first.
                isInMovimento = false;
                return;
            }
            break;
        case TipoMovimentoOnulatorio::soloAtterraggio:
            angle -= frequenza;
            if (lookAt) transform().LookAt(CenterPosition(), rb::axes::Up);
            if (angle <= 180 || transform().position().y <= 0.6f) {
                isInMovimento = false;
                return;
            }
            break;
        default:
            angle += frequenza;
            if (angle >= 360) angle = 0;
            break;
    }
    const double sine = rb::Sin(static_cast<double>(angle * kDegToRad));
    // The height change scales with deltaTime but the phase advances by a fixed amount per call,
    // so another step length alters the period. The fast motion at 90 degrees with a 0.02 s step
    // rises 3 * 1 * 0.02 = 0.06.
    deltaY = static_cast<float>(angleampiezza * sine * rb::Time::deltaTime());
    rb::Vector3 position = transform().position();
    position.y += deltaY;
    transform().SetPosition(position);
}

void Bersaglio::ForceOn() {
    if (Base* base = contact()) base->ForceChangeColor();
}

void Bersaglio::ForceOff() {
    if (Base* base = contact()) base->ForceRevertChangeColor();
}

void Bersaglio::FxEndLevelOn() {
    if (Base* base = contact()) base->FxEndLevelOn();
}

void Bersaglio::ShowScore() {
    if (!bersaglioObj) return;
    bersaglioObj->SetActive(true);
    if (Base* base = contact()) base->resetEndTimeScoreAnimation();
    // The event is static and outlives this target, so the subscription has to be undone by
    // HideScore or OnDestroy; otherwise a later collection would call a destroyed component.
    Base::onScore.Add(this, &Bersaglio::delayDeactiveOnGetTime);
}

void Bersaglio::HideScore() {
    // Can run twice for a collected item: 0.4 s after the collection, and again from the schedule
    // that is still counting.
    Base::onScore.Remove(this, &Bersaglio::delayDeactiveOnGetTime);
    if (bersaglioObj) bersaglioObj->SetActive(false);
}

void Bersaglio::ShowEnemy() {
    if (Base* base = contact()) base->EnemyOn();
}

void Bersaglio::HideEnemy() {
    if (Base* base = contact()) base->EnemyOff();
}

void Bersaglio::delayDeactiveScore(float timeDelay, float endTime, float repeatTime, float repeatAfterTime) {
    if (Base* base = contact()) base->startEndTimeScoreAnimation();
    StartCoroutine(waiterHideScore(timeDelay, endTime, repeatTime, repeatAfterTime));
}

void Bersaglio::delayDeactiveOnGetTime(std::int32_t collectedId, std::int32_t) {
    // The event carries every item's collection, so the id picks out this target's own.
    if (collectedId == id) StartCoroutine(waiterHideOnGetPoints(0.4f));
}

void Bersaglio::OnDestroy() {
    Base::onScore.Remove(this, &Bersaglio::delayDeactiveOnGetTime);
}

rb::Routine Bersaglio::wait(float waitTime) {
    float counter = 0;
    // A waitTime of 0 or less ends at once. With frames of 0.2 s a wait of 0.5 s counts 0.2, 0.4
    // and 0.6; the excess is not carried over, so repeated rounds drift later.
    while (counter < waitTime) {
        counter += rb::Time::deltaTime();
        co_await rb::NextFrame{};
    }
}

rb::Routine Bersaglio::waiterShowScore(float time) {
    co_await StartCoroutine(wait(time));
    ShowScore();
}

rb::Routine Bersaglio::waiterHideDelayScore(float dalayHideTime, float endTime, float repeatTime,
                                            float repeatAfterTime) {
    co_await StartCoroutine(wait(endTime));
    delayDeactiveScore(dalayHideTime, endTime, repeatTime, repeatAfterTime);
}

rb::Routine Bersaglio::waiterHideScore(float timeDelay, float endTime, float repeatTime,
                                       float repeatAfterTime) {
    co_await StartCoroutine(wait(timeDelay));
    HideScore();
    if (repeatAfterTime > 0)
        StartCoroutine(waiterRepeatScore(timeDelay, endTime, repeatTime, repeatAfterTime));
}

rb::Routine Bersaglio::waiterRepeatScore(float timeDelay, float endTime, float repeatTime,
                                         float repeatAfterTime) {
    // Checking before the pause is enough: Base keeps isInWaitDestroy set until ShowScore, so the
    // item cannot be collected during it.
    if (!isScoreAvalaible) co_return;
    co_await StartCoroutine(wait(repeatAfterTime));
    ShowScore();
    StartCoroutine(waiterHideDelayScore(timeDelay, endTime, repeatTime, repeatAfterTime));
}

rb::Routine Bersaglio::waiterHideOnGetPoints(float time) {
    // Set before the wait, so a schedule that reaches its repeat in the meantime already finds the
    // item gone.
    isScoreAvalaible = false;
    co_await StartCoroutine(wait(time));
    HideScore();
}

rb::Routine Bersaglio::waiterShowEnemy(float time) {
    co_await StartCoroutine(wait(time));
    ShowEnemy();
}

rb::Routine Bersaglio::waiterHideEnemy(float endTime, float repeatTime, float repeatAfterTime) {
    co_await StartCoroutine(wait(endTime));
    HideEnemy();
    // Only the sign of repeatTime counts here; the length of the next round comes from endTime.
    if (repeatTime > 0) StartCoroutine(waiterRepeatEnemy(endTime, repeatTime, repeatAfterTime));
}

rb::Routine Bersaglio::waiterRepeatEnemy(float endTime, float repeatTime, float repeatAfterTime) {
    co_await StartCoroutine(wait(repeatAfterTime));
    ShowEnemy();
    StartCoroutine(waiterHideEnemy(endTime, repeatTime, repeatAfterTime));
}

// Null when Init found no model or the model has no Base; callers test for it and then do nothing
// to the contact component.
Base* Bersaglio::contact() const {
    return bersaglioObj ? bersaglioObj->GetComponent<Base>() : nullptr;
}

rb::Vector3 Bersaglio::CenterPosition() const {
    // Read afresh on each call, so travel turns about the centre's present position; the origin
    // stands in when the handle is empty.
    return center ? center->transform().position() : rb::Vector3{0, 0, 0};
}
