#pragma once
// Fade: what is drawn of an object and its children goes from one opacity to another over a few seconds
// of real time, from the moment the object is shown, each time it is shown. It only draws: the widgets
// below it take presses all along, and a paused game fades as a running one does.
//
//   panel.Add<rb::Fade>({.seconds = 0.25f});                        // comes in from transparent
//   cover.Add<rb::Image>({.color = rb::colors::Black, .raycastTarget = false});
//   cover.Add<rb::Fade>({.from = 1, .to = 0, .seconds = 0.25f});    // a scene coming out of black

#include "platform/core/Component.h"

namespace rb {

struct FadeDesc {
    float from = 0;
    float to = 1;
    float seconds = 0.25f;  // 0 or less: at `to` at once
};

class Fade : public Component {
  public:
    using Desc = FadeDesc;
    explicit Fade(const Desc& desc = {}) : from_(desc.from), to_(desc.to), seconds_(desc.seconds) {}

    // The opacity the object's drawing is multiplied by now.
    float opacity() const;
    bool done() const { return elapsed_ >= seconds_; }

  protected:
    void OnEnable() override { elapsed_ = 0; }
    void Update() override;

  private:
    float from_;
    float to_;
    float seconds_;
    float elapsed_ = 0;
};

}  // namespace rb
