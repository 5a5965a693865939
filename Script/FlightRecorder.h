#pragma once
// FlightRecorder: the replay of the level being played, made as it is played: the run button's presses
// and releases, the pauses, the continues and the rewards taken, each at the frame of the level's clock
// it takes effect in. The scene "Game" has one on the root "Recorder", told the button's presses and
// releases; a landing saved as the level's result is offered to BestFlights.
//
//   const Replay flight = scene.FindObjectOfType<FlightRecorder>()->replay();

#include <cstdint>

#include "Script/PnlPopup.h"
#include "Script/Replay.h"
#include "platform/core/Component.h"
#include "platform/core/Subscriptions.h"

class FlightRecorder : public rb::Component {
  public:
    struct Desc {
        std::uint32_t seed = 0;  // the level's random numbers started from it
    };
    explicit FlightRecorder(const Desc& desc);

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    // The run button's.
    void Pressed();
    void Released();

    // The flight so far, of the level that GameEngine loaded.
    Replay replay() const;

  private:
    void Note(InputKind kind);
    void PopupOpened(PnlPopup::Tipo kind);
    void Continued();
    void Rewarded(double seconds, const std::string& type, bool granted);
    void Saved(std::int32_t level, std::int32_t stars, std::int32_t points);

    std::uint32_t seed_;
    InputLog inputs_;
    std::uint32_t framesDone_ = 0;  // frames of the level's clock run to their end
    std::uint32_t stepsDone_ = 0;   // its fixed steps begun
    bool holding_ = false;
    rb::Subscriptions subscriptions_;
};
