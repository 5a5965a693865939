#pragma once
// GhostFlight: the player's best flight of the level, flown beside them as a ghost that plays the flight's
// track (GhostTrack): the pose of the pivot at the level's start and after each fixed step of the level's
// clock, as the game itself flew the replay in another process (a Web Worker in the browser, see
// BackgroundProgram), started at the level's start (--ghost-track). The ghost shows once the track has
// come, at the step the level has reached, and never before (its model is hidden from its making); it
// stops with the game's clock (a pause) and holds its last pose, where the flight landed or wrecked. The
// pauses and rewards of the flight it repeats took no time of the level's clock. Its model is one
// see-through mesh, shown while the saved setting allows (SaveData::GetGhosts). A flight that
// gives no readable track (the program missing or failing, its output cut short) leaves the level
// without a ghost, with a message saying why.
//
//   ghost.Add<GhostFlight>({.pivot = pivot.handle(), .model = model.handle(), .flight =
//   *BestFlights::Of(3)});

#include <cstdint>
#include <optional>
#include <string>

#include "Script/BestFlights.h"
#include "Script/GhostTrack.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/device/BackgroundProgram.h"

class GhostFlight : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> pivot;
        rb::Handle<rb::GameObject> model;
        BestFlight flight;
    };
    explicit GhostFlight(const Desc& desc);

    // The game program that flies the replay for its track; the one beside this program unless set.
    static void UseProgram(std::string program);
    // Whether ghosts fly at all (they do unless told): a run that draws nothing (headless, with no
    // pictures) leaves them out and starts no program for their tracks.
    static void FlyTracks(bool flown);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Shows or hides the model, as the setting says, once the track has come.
    void Show(bool shown);
    bool tracked() const { return track_.has_value(); }
    bool awaitingTrack() const { return !track_ && flier_.state() == rb::BackgroundProgram::State::Running; }
    // Waits for the track, at most `seconds`, for a run that shows or measures the exact ghost from its
    // start (a benchmark, a headless picture); the frame loop never waits. In the browser it only looks.
    void AwaitTrack(double seconds);

  private:
    void TakeTrack();
    void Pose();

    rb::Handle<rb::GameObject> pivot_;
    rb::Handle<rb::GameObject> model_;
    BestFlight flight_;
    rb::BackgroundProgram flier_;
    std::string program_;
    std::optional<GhostTrack> track_;
    std::uint32_t stepsDone_ = 0;
};
