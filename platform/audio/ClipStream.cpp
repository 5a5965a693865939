/*
 * Keeps decoded frames of a clip ready ahead of a voice's play position. Refill reads played_,
 * decodes blocks through scratch_ into ring_, and publishes them by raising written_; Frame hands
 * out only frames below written_. Both counters run on across loops, so a count modulo the clip's
 * length gives the place in the clip.
 */
#include <algorithm>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/ClipDecoder.h"

namespace rb::detail {

ClipStream::ClipStream(std::shared_ptr<const AudioClip> clip, bool loop, std::size_t prefillFrames)
    : clip_(std::move(clip)), channels_(clip_->channels()) {
    if (prefillFrames > 0) Refill(prefillFrames, loop);
}

ClipStream::~ClipStream() = default;

void ClipStream::Open() {
    opened_ = true;
    // About a second: refilled every frame, it stays nearly full, and covers a main loop that stalls
    // for half a second.
    capacity_ = 1;
    // Rounds up to a power of two so that a mask can pick the slot: 48000 Hz gives 65536 frames.
    while (capacity_ < static_cast<std::size_t>(clip_->sampleRate()))
        capacity_ <<= 1;
    ring_.assign(capacity_ * static_cast<std::size_t>(channels_), 0.0f);
    scratch_.resize(kBlockFrames * static_cast<std::size_t>(channels_));
    decoder_ = clip_->OpenDecoder();
}

void ClipStream::Refill(std::size_t aheadFrames, bool loop) {
    if (!opened_) Open();
    if (!decoder_) return;
    const std::uint64_t length = clip_->frames();
    const std::uint64_t played = played_.load(std::memory_order_acquire);
    std::uint64_t written = written_.load(std::memory_order_relaxed);
    std::string problem;
    if (played > written) {
        written = played;
        // A one-shot already past its end has nothing left to decode, so it skips the seek.
        passEnded_ = !loop && played >= length;
        if (!passEnded_ && !decoder_->Seek(played % length, problem)) {
            clip_->ReportDamage(problem);
            decoder_.reset();
            return;
        }
        written_.store(written, std::memory_order_release);
    }
    // The cap keeps unplayed frames from being overwritten: with capacity 65536 and played 1000,
    // writing stops before frame 66536, which would share slot 1000.
    const std::uint64_t until = played + std::min<std::uint64_t>(aheadFrames, capacity_);
    while (written < until) {
        if (passEnded_) {
            if (!loop) break;
            if (!decoder_->Seek(0, problem)) {
                clip_->ReportDamage(problem);
                decoder_.reset();
                break;
            }
            passEnded_ = false;
        }
        // No block crosses the clip's end, so passEnded_ is set exactly there: at length 10000 and
        // written 8192, at most 1808 frames are read.
        const std::uint64_t passLeft = length - written % length;
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>({until - written, kBlockFrames, passLeft}));
        long got = decoder_->Read(scratch_.data(), wanted, problem);
        if (got < 0) {
            clip_->ReportDamage(problem);
            decoder_.reset();
            break;
        }
        if (got == 0) {
            // A file that ends before the length its last page gives: silence to the end of the pass.
            std::fill_n(scratch_.begin(), wanted * static_cast<std::size_t>(channels_), 0.0f);
            got = static_cast<long>(wanted);
        }
        for (long frame = 0; frame < got; ++frame) {
            const std::size_t slot =
                static_cast<std::size_t>(written + static_cast<std::uint64_t>(frame)) & (capacity_ - 1);
            std::copy_n(
                scratch_.begin() + frame * channels_, channels_,
                ring_.begin() + static_cast<std::ptrdiff_t>(slot * static_cast<std::size_t>(channels_)));
        }
        written += static_cast<std::uint64_t>(got);
        passEnded_ = written % length == 0;
        // Stored after the samples are copied; the release pairs with the acquire in Frame, so a
        // frame counted here is already in the ring.
        written_.store(written, std::memory_order_release);
    }
}

const float* ClipStream::Frame(std::uint64_t n) const {
    if (n >= written_.load(std::memory_order_acquire)) return nullptr;
    return ring_.data() +
           (static_cast<std::size_t>(n) & (capacity_ - 1)) * static_cast<std::size_t>(channels_);
}

}  // namespace rb::detail
