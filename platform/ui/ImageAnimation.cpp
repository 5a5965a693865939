/*
 * Turns accumulated frame time into a picture index and hands that picture to the Image on the
 * same object. Play() chooses the clip and shows its first picture; Update() then derives the
 * index from the total time, so a slow frame skips pictures and does not delay the clip.
 */
#include "platform/ui/ImageAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

namespace rb {

bool ImageAnimation::Play(std::string_view clipName) {
    const auto found = std::find_if(clips_.begin(), clips_.end(),
                                    [clipName](const AnimationClip& clip) { return clip.name == clipName; });
    if (found == clips_.end() || found->frames.empty()) return false;
    clip_ = &*found;
    running_ = true;
    elapsed_ = 0;
    frame_ = 0;
    ShowFrame();
    return true;
}

void ImageAnimation::Stop() {
    running_ = false;
}

const std::string& ImageAnimation::clipName() const {
    static const std::string kNone;
    return clip_ ? clip_->name : kNone;
}

void ImageAnimation::Update() {
    if (!running_) return;
    elapsed_ += clock_ == AnimationClock::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    const int count = static_cast<int>(clip_->frames.size());
    const double rate = std::max(clip_->framesPerSecond, 0.0f);
    // At 4 frames per second, 0.6 s gives floor(2.4) = 2. The cap keeps the cast within int.
    int frame = static_cast<int>(std::min(std::floor(elapsed_ * rate), 1e9));
    if (clip_->loop) {
        // Play() refuses clips without frames, so count is not 0 here.
        frame %= count;
    } else if (frame >= count - 1) {
        frame = count - 1;
        // Playback ends as soon as the last picture is due, not after its display time.
        running_ = false;
    }
    if (frame == frame_) return;
    frame_ = frame;
    ShowFrame();
}

void ImageAnimation::ShowFrame() const {
    if (auto* image = gameObject().GetComponent<Image>()) image->SetSprite(clip_->frames[frame_]);
}

}  // namespace rb
