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

struct TrackSource {
    std::string program;  // empty: the one beside this program
    bool flown = true;
};

TrackSource& Source() {
    static TrackSource source;
    return source;
}

void NoGhost(rb::GameObject& ghost, const std::string& why) {
    std::fprintf(stderr, "rotorbit: no ghost: %s\n", why.c_str());
    rb::Destroy(ghost);
}

}  // namespace

// Hidden from the start, before the level's first frame draws it: its pivot stands at the track's poses only
// once the track has come.
GhostFlight::GhostFlight(const Desc& desc) : pivot_(desc.pivot), model_(desc.model), flight_(desc.flight) {
    Show(false);
}

void GhostFlight::UseProgram(std::string program) {
    Source().program = std::move(program);
}

void GhostFlight::FlyTracks(bool flown) {
    Source().flown = flown;
}

// After the level controller's Start, which loads the level and sets its targets up.
void GhostFlight::Start() {
    if (!Source().flown) {
        rb::Destroy(gameObject());
        return;
    }
    const GameEngine* game = gameObject().scene().FindObjectOfType<GameEngine>();
    const LoaderScene* level = game ? game->level() : nullptr;
    const std::optional<std::string> why =
        level ? WhyNotFlownIn(flight_.replay, level->LivelloData, level->BersagliData)
              : std::optional<std::string>("the level is not loaded");
    if (why) return NoGhost(gameObject(), *why);
    program_ = Source().program.empty() ? rb::ProgramBesideThis("rotorbit") : Source().program;
    // It reads the level from the same resources as this program.
    std::vector<std::string> arguments = {"--headless", "--ghost-track", "--replay",
                                          EncodeReplay(flight_.replay)};
    if (!rb::TextResources::Folder().empty())
        arguments.insert(arguments.end(), {"--resources", rb::TextResources::Folder()});
    std::string error;
    if (!flier_.Start({.program = program_, .arguments = arguments}, error)) NoGhost(gameObject(), error);
}

void GhostFlight::FixedUpdate() {
    ++stepsDone_;
    Pose();
}

// The track is taken without waiting: the frame only looks whether it has come.
void GhostFlight::Update() {
    if (!track_ && flier_.Poll() == rb::BackgroundProgram::State::Ended) TakeTrack();
}

void GhostFlight::AwaitTrack(double seconds) {
    if (!awaitingTrack()) return;
    if (flier_.Wait(seconds) == rb::BackgroundProgram::State::Ended) TakeTrack();
}

// A track that cannot be read leaves the level without a ghost, having said why.
void GhostFlight::TakeTrack() {
    std::string why;
    track_ = FindGhostTrack(flier_.output(), why);
    if (track_ && track_->pivot.empty()) why = "its track holds no pose";
    if (!why.empty()) {
        track_.reset();
        const std::string& reason = flier_.endReason();
        std::fprintf(
            stderr,
            "rotorbit: no ghost: the flight of level %d by %s gives no track: %s (exit status %d%s%s)\n",
            static_cast<int>(flight_.replay.level), program_.c_str(), why.c_str(), flier_.exitStatus(),
            reason.empty() ? "" : ", ", reason.c_str());
        rb::Destroy(gameObject());
        return;
    }
    Pose();
    Show(SaveData::GetGhosts());
}

void GhostFlight::Pose() {
    if (track_ && pivot_)
        pivot_->transform().SetLocalRotationAsRead(
            track_->pivot[std::min<std::size_t>(stepsDone_, track_->pivot.size() - 1)]);
}

void GhostFlight::Show(bool shown) {
    if (model_) model_->SetActive(shown && track_);
}
