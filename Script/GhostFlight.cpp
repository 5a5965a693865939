#include "Script/GhostFlight.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Script/Bersagli.h"
#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/SaveData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Resources.h"

namespace {

std::string& GhostProgram() {
    static std::string program;
    return program;
}

void NoGhost(rb::GameObject& ghost, const std::string& why) {
    std::fprintf(stderr, "rotorbit: no ghost: %s\n", why.c_str());
    rb::Destroy(ghost);
}

}  // namespace

GhostFlight::GhostFlight(const Desc& desc) : pivot_(desc.pivot), model_(desc.model), flight_(desc.flight) {}

void GhostFlight::UseProgram(std::string program) {
    GhostProgram() = std::move(program);
}

// After the level controller's Start, which loads the level and sets its targets up.
void GhostFlight::Start() {
    Show(false);
    const GameEngine* game = gameObject().scene().FindObjectOfType<GameEngine>();
    const LoaderScene* level = game ? game->level() : nullptr;
    const std::optional<std::string> why =
        level ? WhyNotFlownIn(flight_.replay, level->LivelloData, level->BersagliData)
              : std::optional<std::string>("the level is not loaded");
    if (why) return NoGhost(gameObject(), *why);
    const std::string program = GhostProgram().empty() ? rb::ProgramBesideThis("rotorbit") : GhostProgram();
    // It reads the level from the same resources as this program.
    std::vector<std::string> arguments = {"--headless", "--ghost-track", "--replay",
                                          EncodeReplay(flight_.replay)};
    if (!rb::TextResources::Folder().empty())
        arguments.insert(arguments.end(), {"--resources", rb::TextResources::Folder()});
    std::string error;
    // Where no program runs beside the game (node), there is no ghost, and nothing to say about it.
    if (!flier_.Start({.program = program, .arguments = arguments}, error)) rb::Destroy(gameObject());
}

void GhostFlight::FixedUpdate() {
    ++stepsDone_;
    Pose();
}

// The track is taken without waiting: the frame only looks whether it has come.
void GhostFlight::Update() {
    if (track_ || flier_.Poll() != rb::BackgroundProgram::State::Ended) return;
    track_ = FindGhostTrack(flier_.output());
    // The browser's build flies no track (--ghost-track is the desktop's): the ghost is then left out.
    if (!track_ || track_->pivot.empty()) {
        track_.reset();
        rb::Destroy(gameObject());
        return;
    }
    Pose();
    Show(SaveData::GetGhosts());
}

void GhostFlight::Pose() {
    if (track_ && pivot_ && stepsDone_ > 0)
        pivot_->transform().SetLocalRotationAsRead(
            track_->pivot[std::min<std::size_t>(stepsDone_, track_->pivot.size()) - 1]);
}

void GhostFlight::Show(bool shown) {
    if (model_) model_->SetActive(shown && track_);
}
