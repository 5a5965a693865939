#include "platform/audio/detail/ClipDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace rb::detail {

namespace {

// Longer than any sound the game could mean, short enough that a damaged length never reaches sizes
// that overflow.
constexpr double kMaxSeconds = 3600.0;
constexpr long kMinRate = 8000;
constexpr long kMaxRate = 192000;

// The identification header: the first packet of the first page.
bool ReadIdentification(ogg_page& page, ClipDecoder::Shape& shape, std::string& problem) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, ogg_page_serialno(&page));
    ogg_packet packet;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    // The chain stops at the first call that fails. `info` and `comment` are initialised
    // beforehand, so they can be read and cleared on either path.
    bool ok = ogg_stream_pagein(&stream, &page) == 0 && ogg_stream_packetout(&stream, &packet) == 1 &&
              vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
    if (!ok) {
        problem = "not an Ogg Vorbis stream";
    } else if (info.channels != 1 && info.channels != 2) {
        problem = std::to_string(info.channels) + " channels; only mono and stereo sounds are played";
        ok = false;
    } else if (info.rate < kMinRate || info.rate > kMaxRate) {
        problem = "an implausible sample rate of " + std::to_string(info.rate) + " Hz";
        ok = false;
    }
    // Filled in even when the header is refused, so the shape counts only if the result is true.
    shape.channels = info.channels;
    shape.sampleRate = static_cast<int>(info.rate);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_stream_clear(&stream);
    return ok;
}

}  // namespace

namespace {

// The longest an Ogg page can be: its header, 255 lacing values and 255 segments of 255 bytes.
constexpr std::size_t kMaxPageBytes = 27 + 255 + 255 * 255;

// The result of one scan. Running out of data in the middle of a page ends the scan without
// setting `damaged`; it shows only as an `end` short of the size.
struct PageScan {
    std::size_t end = 0;  // where the whole, intact pages from the start stop
    bool damaged = false;
};

// libogg's own sync finds and checks up to `maxPages` pages in data[0, size), calling `visit` on each.
template <class Visit>
PageScan ScanPages(const char* data, std::size_t size, std::size_t maxPages, Visit visit) {
    PageScan scan;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // libogg reads from a buffer of its own, so each scan copies the whole range it is given.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
    if (!buffer) {
        ogg_sync_clear(&sync);
        scan.damaged = true;
        return scan;
    }
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));
    ogg_page page;
    for (std::size_t n = 0; n < maxPages; ++n) {
        // A positive step is the size of an intact page, 0 asks for more data, and a negative one
        // counts bytes skipped to reach a page. A skip is treated as damage, since pages must
        // follow one another without a gap.
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step == 0) break;
        if (step < 0) {
            scan.damaged = true;
            break;
        }
        // Added before `visit` runs, so a page that ends the scan is still counted.
        scan.end += static_cast<std::size_t>(step);
        if (!visit(page)) break;
    }
    ogg_sync_clear(&sync);
    return scan;
}

// Whether every page libogg's sync finds anywhere in the bytes, through any damage, is of the first page's
// stream. vorbisfile takes a page of another stream for a link of its own, and when such a link's headers
// fail it leaks what it had read of them: a file of several streams never reaches it.
bool OfOneStream(const std::string& bytes) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    bool one = buffer != nullptr;
    if (one) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    }
    ogg_page page;
    std::optional<int> serial;
    for (long step = 0; one && (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
        if (step < 0) continue;  // bytes skipped to the next page
        if (!serial) serial = ogg_page_serialno(&page);
        one = ogg_page_serialno(&page) == *serial;
    }
    ogg_sync_clear(&sync);
    return one;
}

}  // namespace

// No byte is parsed here but the search for the last page's capture pattern: libogg finds and checks
// the pages, and libvorbis reads the header.
bool ClipDecoder::Inspect(const std::string& bytes, Shape& shape, std::string& problem,
                          double checkWholeUpToSeconds) {
    problem.clear();
    if (bytes.empty()) {
        problem = "empty file";
        return false;
    }
    const std::size_t size = bytes.size();
    const PageScan first = ScanPages(bytes.data(), std::min(size, kMaxPageBytes), 1, [&](ogg_page& page) {
        // The result can be ignored: a refused header leaves its text in `problem`, which is
        // tested after the scan.
        ReadIdentification(page, shape, problem);
        return true;
    });
    if (first.end == 0) problem = "not an Ogg file";
    if (!problem.empty()) return false;

    // The file must end with a whole page that closes the stream; it gives the length.
    ogg_int64_t granule = -1;
    bool closed = false;
    bool found = false;
    // Searches backwards, starting at the four bytes the pattern needs. The pattern can also occur
    // inside packet data, so a match counts only when an intact page starts there and ends exactly
    // at the last byte. Values left by a rejected match are overwritten when the right page is
    // visited.
    for (std::size_t back = 4; back <= std::min(size, kMaxPageBytes) && !found; ++back) {
        const std::size_t at = size - back;
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        const PageScan last = ScanPages(bytes.data() + at, back, 1, [&](ogg_page& page) {
            granule = ogg_page_granulepos(&page);
            closed = ogg_page_eos(&page) != 0;
            return true;
        });
        found = !last.damaged && last.end == back;
    }
    if (!found || !closed) {
        problem = "truncated, or damaged at its end";
        return false;
    }
    // The last page's granule position is the number of frames in the stream. At 48000 Hz the
    // limit is 3600 * 48000 = 172,800,000 frames. A granule of -1, on a page where no packet ends,
    // is reported as no samples.
    if (granule <= 0 || static_cast<double>(granule) > kMaxSeconds * shape.sampleRate) {
        problem = granule <= 0 ? "no samples" : "an implausible length";
        return false;
    }
    shape.frames = static_cast<std::uint64_t>(granule);

    // A short clip is checked whole now; a long one's middle is checked as it is decoded, since
    // vorbisfile reads through the same checksums.
    if (static_cast<double>(granule) > checkWholeUpToSeconds * shape.sampleRate) return true;
    int pages = 0;
    const PageScan all = ScanPages(bytes.data(), size, SIZE_MAX, [&](ogg_page& page) {
        // The first page rightly begins the stream; a later one that does so starts another.
        // Returning false stops the scan early, and the checks on `all` below are then skipped
        // because `problem` is set.
        if (pages++ > 0 && ogg_page_bos(&page)) problem = "several streams in one file; one is played";
        return problem.empty();
    });
    if (problem.empty() && all.damaged) problem = "damaged at byte " + std::to_string(all.end);
    if (problem.empty() && all.end < size) problem = "truncated after byte " + std::to_string(all.end);
    return problem.empty();
}

namespace {

const char* OpenError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER:
            return "damaged Vorbis headers";
        case OV_EREAD:
            return "a read error";
        case OV_EFAULT:
            return "the decoder failed";
        default:
            return "not a readable Ogg Vorbis file";
    }
}

const char* ReadError(long code) {
    switch (code) {
        case OV_HOLE:
            return "damaged data";
        case OV_EBADLINK:
            return "a damaged stream link";
        default:
            return "a decoding error";
    }
}

}  // namespace

// The bytes and a read position in them, as vorbisfile's callbacks see a file.
struct ClipDecoder::File {
    // Shared ownership keeps the bytes alive for as long as the decoder may read them.
    std::shared_ptr<const std::string> bytes;
    std::size_t at = 0;
    OggVorbis_File vorbis{};
    // Set only after a successful open, so the destructor never clears a handle that did not open.
    bool open = false;

    ~File() {
        if (open) ov_clear(&vorbis);
    }

    static std::size_t ReadCallback(void* into, std::size_t size, std::size_t count, void* source) {
        auto* file = static_cast<File*>(source);
        if (size == 0 || count == 0) return 0;
        const std::size_t left = file->bytes->size() - file->at;
        const std::size_t items = std::min(count, left / size);
        std::memcpy(into, file->bytes->data() + file->at, items * size);
        file->at += items * size;
        return items;
    }
    static int SeekCallback(void* source, ogg_int64_t offset, int whence) {
        auto* file = static_cast<File*>(source);
        const auto size = static_cast<ogg_int64_t>(file->bytes->size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<ogg_int64_t>(file->at);
        else if (whence == SEEK_END)
            base = size;
        else if (whence != SEEK_SET)
            return -1;
        if (offset < -base || offset > size - base) return -1;
        file->at = static_cast<std::size_t>(base + offset);
        return 0;
    }
    static long TellCallback(void* source) { return static_cast<long>(static_cast<File*>(source)->at); }
};

ClipDecoder::ClipDecoder() : file_(std::make_unique<File>()) {}
ClipDecoder::~ClipDecoder() = default;

std::unique_ptr<ClipDecoder> ClipDecoder::Open(std::shared_ptr<const std::string> bytes, const Shape& shape,
                                               std::string& problem) {
    if (!OfOneStream(*bytes)) {
        problem = "several streams in one file";
        return nullptr;
    }
    std::unique_ptr<ClipDecoder> decoder(new ClipDecoder());
    File& file = *decoder->file_;
    file.bytes = std::move(bytes);
    const ov_callbacks callbacks{&File::ReadCallback, &File::SeekCallback, nullptr, &File::TellCallback};
    if (const int opened = ov_open_callbacks(&file, &file.vorbis, nullptr, 0, callbacks); opened != 0) {
        problem = OpenError(opened);
        return nullptr;
    }
    file.open = true;
    const vorbis_info* info = ov_info(&file.vorbis, -1);
    if (!info || ov_streams(&file.vorbis) != 1 || info->channels != shape.channels ||
        info->rate != shape.sampleRate) {
        problem = "headers that disagree with each other";
        return nullptr;
    }
    decoder->shape_ = shape;
    return decoder;
}

long ClipDecoder::Read(float* out, std::size_t maxFrames, std::string& problem) {
    // One call gives at most 4096 frames and may give fewer, so a caller who wants more calls
    // again until 0, the end of the stream.
    const int wanted = static_cast<int>(std::min<std::size_t>(maxFrames, 4096));
    float** pcm = nullptr;
    int link = 0;
    const long got = ov_read_float(&file_->vorbis, &pcm, wanted, &link);
    if (got < 0) {
        problem = ReadError(got);
        return -1;
    }
    if (got == 0) return 0;
    const vorbis_info* info = ov_info(&file_->vorbis, link);
    if (!info || info->channels != shape_.channels || got > wanted) {
        problem = "a stream link of another format";
        return -1;
    }
    // vorbisfile returns one array per channel, and this interleaves them: in stereo, frame 5 of
    // the right channel goes to out[11].
    for (long frame = 0; frame < got; ++frame)
        for (int channel = 0; channel < shape_.channels; ++channel)
            out[frame * shape_.channels + channel] = pcm[channel][frame];
    return got;
}

bool ClipDecoder::Seek(std::uint64_t frame, std::string& problem) {
    // Pulled back to the length, as ov_pcm_seek refuses a position beyond the stream's end.
    if (frame > shape_.frames) frame = shape_.frames;
    if (const int sought = ov_pcm_seek(&file_->vorbis, static_cast<ogg_int64_t>(frame)); sought != 0) {
        problem = sought == OV_EBADLINK || sought == OV_EBADPACKET ? "damaged data" : "a failed seek";
        return false;
    }
    return true;
}

}  // namespace rb::detail
