/*
 * Turns samples or Ogg Vorbis bytes into shared clips, decodes them on demand and caches the
 * loaded ones by path. A kept clip fills samples_ in place and publishes its progress through
 * kept_ and available_, which another thread may read meanwhile. A streamed clip leaves samples_
 * empty and keeps just its compressed bytes, from which each OpenDecoder call starts afresh.
 * Decoding, damage reports and the cache take no lock, so they belong on one thread.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/audio/detail/ClipDecoder.h"
#include "platform/data/Resources.h"

namespace rb {

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, int sampleRate, int channels,
                                           std::size_t frames) {
    assert(sampleRate > 0 && (channels == 1 || channels == 2));
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name = std::move(name);
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->frames_ = frames;
    return clip;
}

// Defined here, where ClipDecoder is a complete type, because destroying decoder_ needs it.
AudioClip::~AudioClip() = default;

// The length is counted in frames, not samples: 10 stereo samples make 5 frames.
std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples) {
    assert(samples.size() % static_cast<std::size_t>(channels) == 0);
    auto clip =
        Make(std::move(name), sampleRate, channels, samples.size() / static_cast<std::size_t>(channels));
    clip->samples_ = std::move(samples);
    clip->kept_.store(clip->samples_.data());
    // Every frame counts as decoded from the start, so DecodeTo returns at once and needs no
    // decoder.
    clip->available_.store(clip->frames_);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                      const std::vector<std::int16_t>& samples) {
    std::vector<float> converted(samples.size());
    // Dividing by 32768 takes -32768 to exactly -1, and 32767 to just under 1.
    std::transform(samples.begin(), samples.end(), converted.begin(),
                   [](std::int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); });
    return FromFloat(std::move(name), sampleRate, channels, std::move(converted));
}

std::shared_ptr<const AudioClip> AudioClip::FromOggVorbis(std::string name, std::string bytes,
                                                          std::string file) {
    detail::ClipDecoder::Shape shape;
    std::string problem;
    if (!detail::ClipDecoder::Inspect(bytes, shape, problem, kStreamAfterSeconds)) {
        std::fprintf(stderr, "%s: %s; the sound stays silent\n", file.c_str(), problem.c_str());
        return nullptr;
    }
    const auto frames = static_cast<std::size_t>(shape.frames);
    auto clip = Make(std::move(name), shape.sampleRate, shape.channels, frames);
    clip->bytes_ = std::make_shared<const std::string>(std::move(bytes));
    clip->file_ = std::move(file);
    // The limit itself is still kept whole: at 48000 Hz, 240000 frames are kept and 240001 are
    // streamed.
    clip->streamed_ = static_cast<double>(frames) > kStreamAfterSeconds * shape.sampleRate;
    return clip;
}

void AudioClip::ReportDamage(const std::string& problem) const {
    if (damageReported_) return;
    damageReported_ = true;
    std::fprintf(stderr, "%s: %s; the sound is silent from there\n", file_.c_str(), problem.c_str());
}

void AudioClip::DecodeTo(std::size_t frame) const {
    // Callers may ask past the end, as decoding ahead does near a clip's last frame.
    const std::size_t target = std::min(frame, frames_);
    if (streamed_ || available_.load(std::memory_order_relaxed) >= target) return;
    if (samples_.empty()) {
        // Full size at once: growing later would move the samples while the audio thread reads
        // them.
        samples_.assign(frames_ * static_cast<std::size_t>(channels_), 0.0f);
        // Published before available_ rises above 0, so a reader that sees decoded frames also
        // finds the pointer.
        kept_.store(samples_.data(), std::memory_order_release);
    }
    // Kept between calls, so each one goes on from the frame where the last stopped.
    if (!decoder_) decoder_ = OpenDecoder();
    if (!decoder_) {
        // Headers damaged past what loading checks: silent, as its zeros are.
        available_.store(frames_, std::memory_order_release);
        return;
    }
    const auto channels = static_cast<std::size_t>(channels_);
    // Only this thread writes, so the count read back is the one this thread published.
    std::size_t available = available_.load(std::memory_order_relaxed);
    std::string problem;
    while (available < target) {
        // Offers the whole rest of the buffer, so a read may run past `target`; those frames count
        // as decoded too.
        const long got = decoder_->Read(samples_.data() + available * channels, frames_ - available, problem);
        if (got <= 0) {
            if (got < 0) ReportDamage(problem);
            // What the file lacks stays silent: the samples were zeros from the start.
            available = frames_;
        } else {
            available += static_cast<std::size_t>(got);
        }
        // Stored after the samples are written: the release pairs with the acquire in
        // decodedFrames(), so a reader never sees a count ahead of its data.
        available_.store(available, std::memory_order_release);
    }
    if (available == frames_) decoder_.reset();
}

std::unique_ptr<detail::ClipDecoder> AudioClip::OpenDecoder() const {
    // Clips made from samples carry no compressed bytes.
    if (!bytes_) return nullptr;
    std::string problem;
    auto decoder = detail::ClipDecoder::Open(bytes_, {channels_, sampleRate_, frames_}, problem);
    if (!decoder) ReportDamage(problem);
    return decoder;
}

// A kept clip is decoded in place and copied out, so its progress stays for later voices. A
// streamed one goes through a temporary decoder, which leaves the clip's playing voices
// undisturbed.
std::vector<float> AudioClip::Decode(std::size_t maxFrames) const {
    const std::size_t frames = std::min(maxFrames, frames_);
    const auto channels = static_cast<std::size_t>(channels_);
    if (!streamed_) {
        DecodeTo(frames);
        // DecodeTo allocates nothing when asked for 0 frames, so there may be no samples to copy
        // from.
        if (samples_.empty()) return std::vector<float>(frames * channels, 0.0f);
        return std::vector<float>(samples_.begin(),
                                  samples_.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    }
    std::vector<float> samples;
    std::unique_ptr<detail::ClipDecoder> decoder = OpenDecoder();
    std::vector<float> block(4096 * channels);
    std::string problem;
    while (decoder && samples.size() < frames * channels) {
        const long got = decoder->Read(block.data(), frames - samples.size() / channels, problem);
        if (got < 0) ReportDamage(problem);
        if (got <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + got * static_cast<long>(channels));
    }
    // Pads with silence whatever a failed or short decode left out, so the result has the
    // requested length, capped at the clip's.
    samples.resize(frames * channels, 0.0f);
    return samples;
}

namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    // std::less<> lets find take a string_view without building a string for each lookup.
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    return cache;
}

}  // namespace

AudioClipPtr AudioClips::Load(std::string_view path) {
    auto& cache = Cache();
    // A cached null is a hit as well, so a failed load is not tried again until ClearCache.
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    const std::string file = std::string(path) + ".ogg";
    // A sound still on its way is silent until it is in, and asked for again.
    if (StillArriving(path)) return nullptr;
    std::string where = TextResources::Folder() + "/" + file;
    AudioClipPtr clip;
    if (auto bytes = TextResources::LoadBytes(file)) {
        clip = AudioClip::FromOggVorbis(std::string(path), std::move(*bytes), std::move(where));
    } else {
        std::fprintf(stderr, "%s: sound not found; the sound stays silent\n", where.c_str());
    }
    // Failures are cached too, so a missing sound is reported once, not on every play.
    cache.emplace(std::string(path), clip);
    return clip;
}

bool AudioClips::StillArriving(std::string_view path) {
    // An empty path would ask for a file named just ".ogg", so it counts as not arriving.
    return !path.empty() && TextResources::StillArriving(std::string(path) + ".ogg");
}

void AudioClips::ClearCache() {
    // Drops the remembered failures too, so a sound that was missing is looked for, and reported,
    // again.
    Cache().clear();
}

void ResetAudioState() {
    AudioClips::ClearCache();
}

}  // namespace rb
