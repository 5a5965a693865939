/*
 * Logs the player's inputs, each stamped with the number of game-time frames finished so far.
 * Button calls and event handlers all write through Note, and replay() makes a copy of the log
 * with the level, seed and level hash. A saved landing sends that copy to BestFlights and to
 * ConnectPGS.
 */
#include "Script/FlightRecorder.h"

#include <cmath>
#include <string>

#include "Script/AdsControllerRewarded.h"
#include "Script/BestFlights.h"
#include "Script/ConnectPGS.h"
#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/Parameters.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

FlightRecorder::FlightRecorder(const Desc& desc) : seed_(desc.seed) {}

void FlightRecorder::OnEnable() {
    subscriptions_.Add(GameEngine::onPopupOpened, this, &FlightRecorder::PopupOpened);
    subscriptions_.Add(GameEngine::onContinued, this, &FlightRecorder::Continued);
    subscriptions_.Add(AdsControllerRewarded::onRewarded, this, &FlightRecorder::Rewarded);
    subscriptions_.Add(GameEngine::onSaved, this, &FlightRecorder::Saved);
}

void FlightRecorder::OnDisable() {
    subscriptions_.Clear();
}

// Inputs come at a frame's start (scripted ones before it, a finger's with the frame's input), so they
// take effect in the frame after the ones counted here.
void FlightRecorder::Update() {
    // Frames without game time do not count, so the length of a pause leaves no mark on later
    // stamps.
    if (rb::Time::deltaTime() > 0) ++framesDone_;
}

void FlightRecorder::FixedUpdate() {
    ++stepsDone_;
}

void FlightRecorder::Pressed() {
    // A repeated press is ignored, so that presses and releases alternate in the log.
    if (holding_) return;
    holding_ = true;
    Note(InputKind::Press);
}

void FlightRecorder::Released() {
    if (!holding_) return;
    holding_ = false;
    Note(InputKind::Release);
}

void FlightRecorder::Note(InputKind kind) {
    if (inputs_.events.size() < kReplayInputLimit) inputs_.events.push_back({framesDone_, kind});
}

void FlightRecorder::PopupOpened(PnlPopup::Tipo kind) {
    if (kind == PnlPopup::Tipo::pause) Note(InputKind::Pause);
}

void FlightRecorder::Continued() {
    Note(InputKind::Continue);
}

void FlightRecorder::Rewarded(double, const std::string&, bool) {
    Note(InputKind::Reward);
}

Replay FlightRecorder::replay() const {
    Replay replay{.level = Parameters::selectedLevel, .seed = seed_, .inputs = inputs_};
    // A button still held gets its release in the copy only, and recording can go on. Pressed at
    // 40 and copied at 100, the replay ends with a release at 100, while the log still awaits the
    // real one.
    if (holding_) replay.inputs.events.push_back({framesDone_, InputKind::Release});
    const GameEngine* game = gameObject().scene().FindObjectOfType<GameEngine>();
    if (const LoaderScene* level = game ? game->level() : nullptr)
        replay.levelHash = LevelHash(level->LivelloData, level->BersagliData);
    return replay;
}

void FlightRecorder::Saved(std::int32_t, std::int32_t stars, std::int32_t points) {
    if (Parameters::replayInputs) return;
    const Replay flown = replay();
    // The answer is not looked at: a landing that is no new best is submitted all the same.
    BestFlights::Offer({.stars = stars, .points = points, .steps = stepsDone_, .replay = flown});
    const GameEngine* game = gameObject().scene().FindObjectOfType<GameEngine>();
    const std::string code = EncodeReplay(flown);
    // The timer is in seconds, so 12.5 left is sent as 12500.
    ConnectPGS::SubmitLanding({.replayCode = code,
                               .level = flown.level,
                               .levelHash = flown.levelHash,
                               .points = points,
                               .timeLeftMs = game ? std::lround(game->state().timer * 1000.0f) : 0});
}
