// libFuzzer target of the sound decoder. Links rb_audio (platform/audio: AudioClip, its decoder and
// stream, the mixer and the buffer device) and rb_data, with Debian's libvorbisfile, libvorbis and libogg.
// Its messages go to stderr: run it with -close_fd_mask=2 to keep the output to libFuzzer's own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto clip = rb::AudioClip::FromOggVorbis("fuzz", std::string(reinterpret_cast<const char*>(data), size),
                                             "fuzz.ogg");
    if (!clip) return 0;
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
    return 0;
}
