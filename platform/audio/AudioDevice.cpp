/*
 * Turns elapsed time into whole mixer frames, then either renders them into a bounded sample
 * history or, when nothing is kept, only moves the voices on.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rb {

BufferAudioDevice::BufferAudioDevice(AudioMixer& mixer, std::size_t keepFrames)
    : mixer_(mixer), keepFrames_(keepFrames) {}

void BufferAudioDevice::Update(float unscaledDeltaTime) {
    // Written as a negated test so that NaN is turned away too; once added to carry_ it would stay
    // there.
    if (!(unscaledDeltaTime > 0.0f)) return;
    // At 48000 Hz, 0.00003 s is 1.44 frames: one is rendered and 0.44 waits in carry_.
    carry_ += static_cast<double>(unscaledDeltaTime) * mixer_.sampleRate();
    const double whole = std::floor(carry_);
    carry_ -= whole;
    Render(static_cast<std::size_t>(whole));
}

void BufferAudioDevice::Render(std::size_t frames) {
    if (frames == 0) return;
    if (keepFrames_ == 0) {
        mixer_.Advance(frames);
        return;
    }
    // In blocks, each decoded ahead first, as a frame loop would.
    constexpr std::size_t kBlock = 4096;
    for (std::size_t done = 0; done < frames; done += kBlock) {
        const std::size_t block = std::min(kBlock, frames - done);
        mixer_.DecodeAhead(block);
        scratch_.resize(block * AudioMixer::kChannels);
        mixer_.Render(scratch_.data(), block);
        samples_.insert(samples_.end(), scratch_.begin(), scratch_.end());
    }
    // Trimmed after the loop, so a long call holds all its output for a moment before the oldest
    // goes.
    const std::size_t keep = keepFrames_ * AudioMixer::kChannels;
    if (samples_.size() > keep)
        samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(keep));
}

float BufferAudioDevice::Peak() const {
    float peak = 0.0f;
    for (float sample : samples_)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

}  // namespace rb
