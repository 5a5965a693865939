/*
 * Flies the helicopter by turning the pivot sphere: its pitch raises and lowers the arm, its yaw
 * carries it round the circle. The button methods only set a flag and restart a timer in state_;
 * FixedUpdate does the moving. Travel speed grows with the tilt, so a lowered arm brings the
 * flight to a halt. Collisions arrive as events from Base and are likewise only noted, for the
 * next steps to drive the helicopter backwards until the arm is down. Clouds instead slow it for a
 * while through a routine.
 */
#include "Script/Move.h"

#include <cmath>
#include <string_view>

#include "Script/Base.h"
#include "Script/GameEngine.h"
#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace {

// The countdown text and the smoke ride with the helicopter, somewhere below Move's own object.
template <class T>
rb::Handle<T> FindBelow(rb::Transform& parent, std::string_view name) {
    // Depth first, each child before its own children. A child of that name without a T yields an
    // empty handle, and the levels above then go on with their next child.
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        rb::Transform& child = parent.GetChild(i);
        if (child.gameObject().name() == name) return rb::Handle<T>(child.gameObject().GetComponent<T>());
        if (rb::Handle<T> found = FindBelow<T>(child, name)) return found;
    }
    return {};
}

}  // namespace

Move::Move() : Move(Desc{}) {}

Move::Move(const Desc& desc)
    : sphere(desc.sphere),
      heliarm(desc.heliarm),
      helicopter(desc.helicopter),
      helicopter_destroyed(desc.helicopter_destroyed),
      engineSoundClip(desc.engineSoundClip),
      destroySoundClip(desc.destroySoundClip),
      collisionSoundClip(desc.collisionSoundClip),
      collisionSoundClip01(desc.collisionSoundClip01) {}

void Move::Awake() {
    UndestroyHelicopter();
    txt_mes = FindBelow<rb::WorldText>(transform(), "txt_message");
}

void Move::OnEnable() {
    subscriptions_.Add(Base::onTriggerCollision, this, &Move::Collisione);
    subscriptions_.Add(GameEngine::onEndGame, this, &Move::EndGame);
}

void Move::OnDisable() {
    subscriptions_.Clear();
}

void Move::Start() {
    // Must precede StopSmoke, which does nothing while the handle is empty.
    smoke = FindBelow<rb::ParticleSystem>(transform(), "smoke");
    StopSmoke();
    if (auto* engine = SoundEngineManager::instance.get())
        engine->PlayFxHelicopterEngine(engineSoundClip, transform());
}

// Turns from the present yaw rather than setting it, so a second call adds to the first.
void Move::SetIniPosition(float angle) {
    if (sphere) sphere->transform().Rotate(rb::axes::Up, -angle, rb::Space::World);
}

void Move::BtnDw() {
    // Only presses are refused after the end of the game; BtnUp still works, so a held arm can be
    // let down.
    if (state_.isEndGame) return;
    // MoveUp and MoveDw blend by the time since this reset; without it a new move would start with
    // the old, large share and jump.
    state_.startTimeHammer = 0;
    state_.hammerIsRunUp = true;
}

void Move::BtnUp() {
    state_.startTimeHammer = 0;
    state_.hammerIsRunUp = false;
}

void Move::setIsLandad(bool isLanded) {
    state_.isLandad = isLanded;
}

void Move::StartSmoke() {
    if (smoke && !smoke->isPlaying()) smoke->Play();
}

void Move::StopSmoke() {
    if (smoke) smoke->Stop();
}

void Move::FixedUpdate() {
    // A landed helicopter is frozen entirely: neither tilt, collision nor arm is handled.
    if (state_.isLandad || !sphere) return;
    // Measured first, because reporting, recovery and travel all work with this step's tilt.
    MeasureTilt();
    ReportTilt();
    if (state_.collision) RecoverFromCollision();
    Travel();

    // Read after Travel, so both markers carry the new yaw and differ in pitch only. With the
    // earlier yaw, moving the arm would pull the helicopter back along the circle.
    const rb::Vector3 euler = sphere->transform().eulerAngles();
    state_.startHammerMarker = {angleHammerDw, euler.y, euler.z};
    state_.endHandMarkerUp = {angleHammerUp, euler.y, euler.z};

    if (state_.hammerIsRunUp)
        MoveUp();
    else
        MoveDw();
}

void Move::MeasureTilt() {
    const float pitch = sphere->transform().eulerAngles().x;
    // A raised arm has a negative pitch, read as an angle just below 360: pitch 340 gives a tilt
    // of 20. Pitch 0 gives 360, which the next line turns into 0.
    const float raised = 360 - pitch;
    state_.angleTilt = raised < 360 ? raised : 0;
}

void Move::ReportTilt() {
    // Compares the rounded tilt with the unrounded one last reported, which spares listeners small
    // changes. After a report at 10.4, a tilt of 11.4 rounds to 11 and is held back, while 11.6
    // rounds to 12 and is reported.
    if (std::abs(rb::RoundHalfEven(state_.angleTilt) - state_.angleTiltMem) < 1) return;
    state_.angleTiltPerc = std::abs(state_.angleTilt / angleHammerUp);
    onChangeTilt.Raise(state_.angleTiltPerc);
    if (auto* engine = SoundEngineManager::instance.get())
        engine->PlayFxHelicopterEngineVolume(state_.angleTiltPerc);
    state_.angleTiltMem = state_.angleTilt;
}

// Runs on every step while the collision lasts, so each action here must bear repeating.
void Move::RecoverFromCollision() {
    state_.speedHamerUpCollision = 0.1f;
    onChangeStatusButtonRun.Raise(false);
    state_.timerMoveUpCollisione += rb::Time::deltaTime();

    // Pushes the arm up until the time is over or the arm is down. Resetting the timer on each
    // step keeps MoveUp's share to a single step's worth, so the rise is slow.
    const bool hold = state_.timerMoveUpCollisione < tempoMoveUpCollisione && state_.angleTilt > 0.2f;
    if (hold) state_.startTimeHammer = 0;
    // Overwrites what the button set, so the player has no control of the arm until the collision
    // is over.
    state_.hammerIsRunUp = hold;

    // Reverses the travel once: on later steps the speed is already negative.
    if (state_.velocitaRotazione > 0) state_.velocitaRotazione = -state_.velocitaRotazione;
    if (state_.itIsADestroyer) DestroyHelicopter();

    // With the arm down the collision ends: the speed gets its sign back and the run button is
    // released to the player.
    if (state_.angleTilt <= 0.2f) {
        state_.collision = false;
        state_.speedHamerUpCollision = 1;
        state_.velocitaRotazione = -state_.velocitaRotazione;
        onChangeStatusButtonRun.Raise(true);
    }
}

void Move::Travel() {
    if (state_.angleTilt <= 0.1f) return;
    const float dt = rb::Time::deltaTime();
    // The degrees per second are the tilt times both factors. A negative velocitaRotazione, set
    // during a collision, flies backwards.
    sphere->transform().Rotate(rb::axes::Up,
                               state_.angleTilt * state_.velocitaRotazione * state_.velocitaRiduzione * dt,
                               rb::Space::World);
    if (heliarm)
        heliarm->transform().Rotate(rb::axes::Up, state_.angleTilt * velocitaRotore * dt, rb::Space::Self);
}

void Move::MoveUp() {
    state_.startTimeHammer += rb::Time::deltaTime();
    const float t = rb::Clamp01(state_.startTimeHammer * speedHamerUp * state_.speedHamerUpCollision);
    rb::Transform& pivot = sphere->transform();
    // Blends from the current rotation, not from where the move began, with a share that grows
    // over time; at a share of 1 the arm reaches its marker.
    pivot.SetRotation(rb::Nlerp(pivot.rotation(), rb::Euler(state_.endHandMarkerUp), t));
}

void Move::MoveDw() {
    state_.startTimeHammer += rb::Time::deltaTime();
    const float t = rb::Clamp01(state_.startTimeHammer * speedHamerDw);
    rb::Transform& pivot = sphere->transform();
    pivot.SetRotation(rb::Slerp(pivot.rotation(), rb::Euler(state_.startHammerMarker), t));
}

void Move::Collisione(std::string /*baseName*/, bool itIsADestroyer, bool itIsABase, bool itIsCloud,
                      bool stayInObject) {
    if (itIsCloud) {
        // A further cloud neither extends the slow time nor starts a second routine.
        if (state_.isInSlowVel) return;
        PlayFx(collisionSoundClip01);
        state_.isInSlowVel = true;
        // A fifth of the normal speed, until waiterSlowVelocity restores 1.
        state_.velocitaRiduzione = 0.2f;
        StartCoroutine(waiterSlowVelocity());
        return;
    }
    if (itIsABase) return;

    state_.collision = true;
    state_.itIsADestroyer = itIsADestroyer;
    // Continued contact restarts the push upwards without repeating the sound.
    if (stayInObject)
        state_.timerMoveUpCollisione = 0;
    else
        PlayFx(collisionSoundClip);
}

rb::Routine Move::waiterSlowVelocity() {
    co_await StartCoroutine(wait(5));
    state_.velocitaRiduzione = 1;
    if (txt_mes) txt_mes->text.clear();
    state_.isInSlowVel = false;
}

rb::Routine Move::wait(float waitTime) {
    float counter = 0;
    int memValue = 0;
    while (counter < waitTime) {
        // For a wait of 5 the text runs from "5" down to "0", written only when the whole number
        // changes. As memValue starts at 0, a wait below one second writes nothing.
        const int v = static_cast<int>(std::floor(waitTime - counter));
        if (v != memValue) {
            if (txt_mes) txt_mes->text = std::to_string(v);
            memValue = v;
        }
        counter += rb::Time::deltaTime();
        co_await rb::NextFrame{};
    }
}

void Move::DestroyHelicopter() {
    // RecoverFromCollision calls this on each step, so the flag keeps the sound and the swap of
    // models to one time.
    if (state_.isDestroy) return;
    state_.isDestroy = true;
    PlayFx(destroySoundClip);
    if (helicopter) helicopter->SetActive(false);
    if (helicopter_destroyed) helicopter_destroyed->SetActive(true);
}

void Move::UndestroyHelicopter() {
    if (helicopter) helicopter->SetActive(true);
    if (helicopter_destroyed) helicopter_destroyed->SetActive(false);
}

void Move::EndGame() {
    state_.isEndGame = true;
}

void Move::PlayFx(const rb::AudioClipPtr& clip) {
    if (auto* fx = SoundFxManager::instance.get()) fx->PlayFx(clip, transform(), 1);
}
