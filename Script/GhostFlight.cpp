#include "Script/GhostFlight.h"

#include <cstdio>

#include "Script/Bersagli.h"
#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/Move.h"
#include "Script/SaveData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

GhostFlight::GhostFlight(const Desc& desc) : model_(desc.model), flight_(desc.flight) {}

void GhostFlight::SetMove(Move& move) {
    move_ = rb::Handle(&move);
}

// After the level controller's Start, which loads the level and sets its targets up.
void GhostFlight::Start() {
    const GameEngine* game = gameObject().scene().FindObjectOfType<GameEngine>();
    const LoaderScene* level = game ? game->level() : nullptr;
    const std::optional<std::string> why =
        level ? WhyNotFlownIn(flight_.replay, level->LivelloData, level->BersagliData)
              : std::optional<std::string>("the level is not loaded");
    if (why || !move_ || !game->factory()) {
        if (why) std::fprintf(stderr, "rotorbit: no ghost: %s\n", why->c_str());
        rb::Destroy(gameObject());
        return;
    }
    move_->SetIniPosition(game->factory()->GetBaseAngle());
    Show(SaveData::GetGhosts());
}

// Before the ghost's Move steps: the presses of the frames begun so far.
void GhostFlight::FixedUpdate() {
    if (landed_ || !move_) return;
    if (stepsDone_++ == flight_.steps) {
        move_->setIsLandad(true);
        landed_ = true;
        return;
    }
    const std::vector<InputEvent>& events = flight_.replay.inputs.events;
    for (; next_ < events.size() && events[next_].frame <= framesDone_; ++next_) {
        if (events[next_].kind == InputKind::Press) move_->BtnDw();
        if (events[next_].kind == InputKind::Release) move_->BtnUp();
    }
}

void GhostFlight::Update() {
    if (rb::Time::deltaTime() > 0) ++framesDone_;
}

void GhostFlight::Show(bool shown) {
    if (model_) model_->SetActive(shown);
}
