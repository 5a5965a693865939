#include "platform/audio/detail/ClipDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace rb::detail {

namespace {

// Longer than any sound the game could mean, short enough that a damaged length never reaches sizes
// that overflow.
constexpr double kMaxSeconds = 3600.0;
constexpr long kMinRate = 8000;
constexpr long kMaxRate = 192000;

// The whole file as Ogg pages: each one's checksum intact, nothing between or after them, and the last
// one closing the stream. libogg's own sync finds the pages, so no byte is read here by hand.
bool WholePages(const std::string& bytes, std::string& problem) {
    if (bytes.empty()) {
        problem = "empty file";
        return false;
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (!buffer) {
        ogg_sync_clear(&sync);
        problem = "too large to read";
        return false;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::size_t offset = 0;
    bool closed = false;
    bool ok = true;
    ogg_page page;
    for (;;) {
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step == 0) break;
        if (step < 0) {
            problem = offset == 0 ? "not an Ogg file" : "damaged at byte " + std::to_string(offset);
            ok = false;
            break;
        }
        offset += static_cast<std::size_t>(step);
        closed = ogg_page_eos(&page) != 0;
    }
    ogg_sync_clear(&sync);
    if (ok && (offset < bytes.size() || !closed)) {
        problem = offset == 0 ? "not an Ogg file" : "truncated after byte " + std::to_string(offset);
        ok = false;
    }
    return ok;
}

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
    std::shared_ptr<const std::string> bytes;
    std::size_t at = 0;
    OggVorbis_File vorbis{};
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
        if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(file->at);
        else if (whence == SEEK_END) base = size;
        else if (whence != SEEK_SET) return -1;
        if (offset < -base || offset > size - base) return -1;
        file->at = static_cast<std::size_t>(base + offset);
        return 0;
    }
    static long TellCallback(void* source) { return static_cast<long>(static_cast<File*>(source)->at); }
};

ClipDecoder::ClipDecoder() : file_(std::make_unique<File>()) {}
ClipDecoder::~ClipDecoder() = default;

std::unique_ptr<ClipDecoder> ClipDecoder::Open(std::shared_ptr<const std::string> bytes, std::string& problem) {
    if (!bytes || !WholePages(*bytes, problem)) return nullptr;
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
    if (!info) {
        problem = "no Vorbis stream";
        return nullptr;
    }
    // Every link of a chained file must sound alike, since the clip has one rate and channel count.
    for (int link = 1; link < ov_streams(&file.vorbis); ++link) {
        const vorbis_info* other = ov_info(&file.vorbis, link);
        if (!other || other->channels != info->channels || other->rate != info->rate) {
            problem = "chained streams of different formats";
            return nullptr;
        }
    }
    if (info->channels != 1 && info->channels != 2) {
        problem = std::to_string(info->channels) + " channels; only mono and stereo sounds are played";
        return nullptr;
    }
    if (info->rate < kMinRate || info->rate > kMaxRate) {
        problem = "an implausible sample rate of " + std::to_string(info->rate) + " Hz";
        return nullptr;
    }
    const ogg_int64_t total = ov_pcm_total(&file.vorbis, -1);
    if (total <= 0 || static_cast<double>(total) > kMaxSeconds * static_cast<double>(info->rate)) {
        problem = total <= 0 ? "no samples" : "an implausible length";
        return nullptr;
    }
    decoder->channels_ = info->channels;
    decoder->sampleRate_ = static_cast<int>(info->rate);
    decoder->frames_ = static_cast<std::uint64_t>(total);
    return decoder;
}

long ClipDecoder::Read(float* out, std::size_t maxFrames, std::string& problem) {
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
    if (!info || info->channels != channels_ || got > wanted) {
        problem = "a stream link of another format";
        return -1;
    }
    for (long frame = 0; frame < got; ++frame)
        for (int channel = 0; channel < channels_; ++channel)
            out[frame * channels_ + channel] = pcm[channel][frame];
    return got;
}

bool ClipDecoder::Seek(std::uint64_t frame, std::string& problem) {
    if (frame > frames_) frame = frames_;
    if (const int sought = ov_pcm_seek(&file_->vorbis, static_cast<ogg_int64_t>(frame)); sought != 0) {
        problem = sought == OV_EBADLINK || sought == OV_EBADPACKET ? "damaged data" : "a failed seek";
        return false;
    }
    return true;
}

}  // namespace rb::detail
