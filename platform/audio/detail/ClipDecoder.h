#pragma once
// The audio module's own parts below AudioClip and AudioMixer: a decoder of an Ogg Vorbis file held in
// memory (libvorbisfile over libogg, both made for untrusted input), and the ring through which one
// voice plays a streamed clip.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rb {
class AudioClip;
}

namespace rb::detail {

// Main loop only.
class ClipDecoder {
  public:
    struct Shape {
        int channels = 0;
        int sampleRate = 0;
        std::uint64_t frames = 0;
    };
    // What a file is without decoding it: false, with `problem` saying what is wrong, unless its first
    // page holds a Vorbis identification header of one or two channels at a plausible rate, and it ends
    // with a whole page that closes the stream at a plausible length. A file up to
    // `checkWholeUpToSeconds` long must also be whole Ogg pages with intact checksums, of one stream; a
    // longer one's pages are checked as they are decoded.
    static bool Inspect(const std::string& bytes, Shape& shape, std::string& problem,
                        double checkWholeUpToSeconds);
    // Reads the Vorbis headers of inspected bytes, to decode them. Null, with `problem`, when they are
    // damaged or not the shape Inspect gave.
    static std::unique_ptr<ClipDecoder> Open(std::shared_ptr<const std::string> bytes, const Shape& shape,
                                             std::string& problem);
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // Decodes up to `maxFrames` frames, interleaved, into `out`: how many, 0 at the end, or -1 on damage
    // (`problem` says what).
    long Read(float* out, std::size_t maxFrames, std::string& problem);
    // The next Read starts at `frame`; false (with `problem`) when the file cannot seek there.
    bool Seek(std::uint64_t frame, std::string& problem);

    struct File;

  private:
    ClipDecoder();
    std::unique_ptr<File> file_;
    Shape shape_;
};

// One voice's decoded frames of a streamed clip, frame `n` of the voice's play (counting every loop)
// at slot n % capacity. The main loop refills it ahead of the voice; the audio thread reads it and says
// how far it has played. Without locks: each side only advances its own counter.
class ClipStream {
  public:
    // Decodes the first `prefillFrames` at once, so the voice has something to play before the next
    // refill. The decoder and the ring are made on the first refill: a voice nobody hears (a headless
    // run, muted music) never opens the file.
    ClipStream(std::shared_ptr<const AudioClip> clip, bool loop, std::size_t prefillFrames);
    ~ClipStream();

    // Main loop: decodes until the ring holds `aheadFrames` past what the voice has played (or is full),
    // wrapping to the clip's start when `loop`. A voice that has run past the decoded frames (the main
    // loop stalled) is caught up by seeking, not by decoding what it skipped.
    void Refill(std::size_t aheadFrames, bool loop);

    // Audio thread: the interleaved samples of play frame `n`, or null when it is not decoded (yet).
    const float* Frame(std::uint64_t n) const;
    // Audio thread: frames before `n` will not be read again.
    void Played(std::uint64_t n) { played_.store(n, std::memory_order_release); }

  private:
    void Open();

    std::shared_ptr<const AudioClip> clip_;
    bool opened_ = false;
    // Gone once damage is found: the voice plays silence from there.
    std::unique_ptr<ClipDecoder> decoder_;
    std::size_t capacity_ = 0;  // a power of two, in frames
    int channels_ = 1;
    std::vector<float> ring_;
    std::vector<float> scratch_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> played_{0};
    static constexpr std::size_t kBlockFrames = 4096;
    // The decoder has given the clip's last frame; its next Read starts nothing until it seeks.
    bool passEnded_ = false;
};

}  // namespace rb::detail
