#pragma once
// ImageAnimation: named sequences of pictures played on the Image of the same object.
//
//   auto& hourglass = panel.AddChild({.name = "img_clessidra"});
//   hourglass.Add<rb::RectTransform>({.sizeDelta = {160, 160}});
//   hourglass.Add<rb::Image>({.sprite = "sprite/clessidra_0"});
//   hourglass.Add<rb::ImageAnimation>({.clips = {{.name = "anim_contatore",
//                                                 .frames = {"sprite/clessidra_0", "sprite/clessidra_1"},
//                                                 .framesPerSecond = 4}}});
//   auto* anim = hourglass.GetComponent<rb::ImageAnimation>();
//   anim->SetClock(rb::AnimationClock::Unscaled);   // keeps running while the game is paused
//   anim->Play("anim_contatore");
//
// Frames advance in Update, by the frame's scaled or unscaled time; the picture changes at once
// on Play. A looping clip starts over after its last frame; another one stops on its last frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace rb {

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;  // pictures by resources path
    float framesPerSecond = 10;
    bool loop = true;
};

enum class AnimationClock { Scaled, Unscaled };

struct ImageAnimationDesc {
    std::vector<AnimationClip> clips;
    AnimationClock clock = AnimationClock::Scaled;
};

class ImageAnimation : public Component {
  public:
    using Desc = ImageAnimationDesc;
    explicit ImageAnimation(const Desc& desc = {}) : clips_(desc.clips), clock_(desc.clock) {}

    AnimationClock clock() const { return clock_; }
    void SetClock(AnimationClock clock) { clock_ = clock; }

    // Starts the named clip from its first frame; false, and nothing changes, for an unknown name
    // or a clip without frames.
    bool Play(std::string_view clipName);
    // Keeps the picture shown now.
    void Stop();

    bool isPlaying() const { return running_; }
    // Empty when nothing has been played.
    const std::string& clipName() const;
    int frameIndex() const { return frame_; }

  protected:
    void Update() override;

  private:
    void ShowFrame() const;

    std::vector<AnimationClip> clips_;
    AnimationClock clock_;
    const AnimationClip* clip_ = nullptr;  // the clip played last
    bool running_ = false;
    double elapsed_ = 0;
    int frame_ = 0;
};

}  // namespace rb
