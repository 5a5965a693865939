// libFuzzer target of the sound decoder. Links rb_audio (platform/audio: AudioClip, its decoder and
// stream, the mixer and the buffer device) and rb_data, with Debian's libvorbisfile, libvorbis and libogg
// (libogg also directly, for the page checksums). Its messages go to stderr: run it with -close_fd_mask=2
// to keep the output to libFuzzer's own.

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace {

// A mutation rarely keeps a page's checksum, and loading refuses a page without one: the copy with every
// page's checksum made right is what reaches the Vorbis decoder.
std::string WithChecksums(std::string bytes) {
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += static_cast<unsigned char>(bytes[at + 27 + i]);
        if (at + 27 + segments + body > bytes.size()) break;
        auto* header = reinterpret_cast<unsigned char*>(bytes.data() + at);
        ogg_page page{header, static_cast<long>(27 + segments), header + 27 + segments,
                      static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        at += 27 + segments + body;
    }
    return bytes;
}

void Play(const std::string& bytes) {
    auto clip = rb::AudioClip::FromOggVorbis("fuzz", bytes, "fuzz.ogg");
    if (!clip) return;
    // A streamed clip may claim an hour: its first seconds are enough.
    clip->Decode(static_cast<std::size_t>(clip->sampleRate()) * 2);

    // Played as the game plays it: looped, decoded ahead block by block, then run near its end and
    // caught up by a seek, and round the loop.
    rb::AudioMixer mixer(48000);
    rb::BufferAudioDevice device(mixer, 4096);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.Play();
    device.Render(12000);
    const double toEnd = static_cast<double>(clip->frames()) * 48000.0 / clip->sampleRate();
    if (toEnd > 6000.0) mixer.Advance(static_cast<std::size_t>(toEnd - 6000.0));
    device.Render(12000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Play(bytes);
    Play(WithChecksums(bytes));
    return 0;
}
