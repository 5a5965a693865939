#pragma once
// GhostFlight: the player's best flight of the level, flown beside them by a ghost Move (see Move::Desc)
// from the flight's presses and releases, at the frames of the level's clock they came at, for as many
// fixed steps as it took to land. It stops with the game's clock (a pause), and counts only its own
// flight: the pauses and rewards of the flight it repeats took no time of the level's clock. Its model is
// one see-through mesh, shown while the saved setting allows (SaveData::GetGhosts).
//
//   ghost.Add<GhostFlight>({.model = model.handle(), .flight = *BestFlights::Of(3)});
//   ghost.GetComponent<GhostFlight>()->SetMove(ghost.Add<Move>({.sphere = pivot.handle(), .ghost = true}));

#include <cstdint>

#include "Script/BestFlights.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Move;

class GhostFlight : public rb::Component {
  public:
    struct Desc {
        rb::Handle<rb::GameObject> model;
        BestFlight flight;
    };
    explicit GhostFlight(const Desc& desc);
    // The ghost Move it presses, added after it.
    void SetMove(Move& move);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Shows or hides the model, as the setting says.
    void Show(bool shown);
    bool landed() const { return landed_; }

  private:
    rb::Handle<Move> move_;
    rb::Handle<rb::GameObject> model_;
    BestFlight flight_;
    std::size_t next_ = 0;
    std::uint32_t framesDone_ = 0;  // of the level's clock, run to their end
    std::uint32_t stepsDone_ = 0;
    bool landed_ = false;
};
