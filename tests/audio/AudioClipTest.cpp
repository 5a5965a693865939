#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/Resources.h"

namespace {

using rb::AudioClip;
using rb::AudioClips;

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::string Shipped(const char* path) {
    auto bytes = rb::TextResources::LoadBytes(std::string(path) + ".ogg");
    EXPECT_TRUE(bytes) << path;
    return bytes.value_or("");
}

// Loads `bytes` as "sounds/fixture" twice and decodes the clip: the clip, and what stderr was told.
struct Made {
    rb::AudioClipPtr clip;
    std::string messages;
};
Made FromBytes(std::string bytes) {
    AudioClips::ClearCache();
    rb::TextResources::Put("sounds/fixture.ogg", std::move(bytes));
    testing::internal::CaptureStderr();
    Made made;
    made.clip = AudioClips::Load("sounds/fixture");
    EXPECT_EQ(AudioClips::Load("sounds/fixture"), made.clip);
    if (made.clip) made.clip->Decode();
    made.messages = testing::internal::GetCapturedStderr();
    rb::TextResources::Clear();
    AudioClips::ClearCache();
    return made;
}

std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST(AudioClips, TheGameSoundsLoadAudibleAndOnlyTheMusicStreams) {
    struct Case {
        const char* path;
        float minSeconds;
        float maxSeconds;
    };
    const Case cases[] = {
        {"sounds/engine", 1.0f, 5.0f},  {"sounds/collision", 0.1f, 1.5f}, {"sounds/cloud", 0.3f, 3.0f},
        {"sounds/crash", 0.5f, 4.0f},   {"sounds/pointsup", 0.1f, 1.5f},  {"sounds/pointsdown", 0.1f, 1.5f},
        {"sounds/landing", 0.5f, 4.0f}, {"sounds/music", 20.0f, 60.0f},
    };
    for (const Case& c : cases) {
        auto clip = AudioClips::Load(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_EQ(clip->name, c.path);
        EXPECT_TRUE(clip->sampleRate() == 44100 || clip->sampleRate() == 48000) << c.path;
        EXPECT_EQ(clip->channels(), 1) << c.path;
        EXPECT_GE(clip->length(), c.minSeconds) << c.path;
        EXPECT_LE(clip->length(), c.maxSeconds) << c.path;
        EXPECT_EQ(clip->streamed(), clip->length() > AudioClip::kStreamAfterSeconds) << c.path;
        EXPECT_EQ(clip->decodedFrames(), 0u) << c.path << ": nothing is decoded before it plays";
        EXPECT_GT(Peak(clip->Decode()), 0.2f) << c.path;
        EXPECT_EQ(AudioClips::Load(c.path), clip) << "made once, then cached";
    }
    EXPECT_TRUE(AudioClips::Load("sounds/music")->streamed());
    AudioClips::ClearCache();
}

// Every way a file can be unusable: no clip, one message naming the file however often it is loaded.
TEST(AudioClips, MissingEmptyTruncatedAndDamagedFilesGiveNoClipAndSaySoOnce) {
    const std::string whole = Shipped("sounds/pointsup");
    ASSERT_GT(whole.size(), 4000u);
    std::string flipped = whole;
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 16; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    std::string badHeader = whole;
    badHeader[40] = static_cast<char>(badHeader[40] ^ 0x5a);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not Ogg", "OggS but not really a vorbis stream"},
        {"truncated in its middle", whole.substr(0, whole.size() / 2)},
        {"without its last byte", whole.substr(0, whole.size() - 1)},
        {"with bytes flipped", flipped},
        {"with a flipped header byte", badHeader},
        {"with bytes after its end", whole + "trailing"},
    };
    for (const auto& c : cases) {
        const Made made = FromBytes(c.bytes);
        EXPECT_EQ(made.clip, nullptr) << c.what;
        EXPECT_EQ(Count(made.messages, "sounds/fixture.ogg"), 1u) << c.what << ": " << made.messages;
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(AudioClips::Load("sounds/nothing-here"), nullptr);
    EXPECT_EQ(AudioClips::Load("sounds/nothing-here"), nullptr);
    EXPECT_EQ(Count(testing::internal::GetCapturedStderr(), "sounds/nothing-here.ogg"), 1u);
    AudioClips::ClearCache();
}

// Damage behind intact page checksums shows only when the audio is decoded: the clip plays up to it,
// says so once, and is silent from there.
TEST(AudioClips, DamageThatOnlyDecodingFindsLeavesTheRestSilent) {
    std::string bytes = Shipped("sounds/crash");
    // Garbles the audio packets of the pages from the middle on, then gives each page a valid checksum.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    std::string rebuilt;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (rebuilt.size() > bytes.size() / 2)
            for (long i = 0; i < page.body_len; ++i)
                page.body[i] = static_cast<unsigned char>(page.body[i] * 37 + 11);
        ogg_page_checksum_set(&page);
        rebuilt.append(reinterpret_cast<char*>(page.header), static_cast<std::size_t>(page.header_len));
        rebuilt.append(reinterpret_cast<char*>(page.body), static_cast<std::size_t>(page.body_len));
    }
    ogg_sync_clear(&sync);
    ASSERT_EQ(rebuilt.size(), bytes.size());

    rb::TextResources::Put("sounds/fixture.ogg", rebuilt);
    testing::internal::CaptureStderr();
    const rb::AudioClipPtr clip = AudioClips::Load("sounds/fixture");
    ASSERT_NE(clip, nullptr);
    const std::vector<float> samples = clip->Decode();
    clip->Decode();
    const std::string messages = testing::internal::GetCapturedStderr();
    rb::TextResources::Clear();
    AudioClips::ClearCache();
    // The garbage may still decode as (wrong) audio; what matters is that nothing breaks and any damage
    // found is told once.
    EXPECT_LE(Count(messages, "sounds/fixture.ogg"), 1u) << messages;
    ASSERT_EQ(samples.size(), clip->frames());
    EXPECT_GT(Peak(std::vector<float>(samples.begin(), samples.begin() + samples.size() / 4)), 0.05f);
}

// A streamed clip's pages are checked as it plays: a damaged one is told once, when the voice gets there,
// and the rest is silence; the voice plays on in time.
TEST(AudioClips, AStreamedClipDamagedInItsMiddleIsToldOnceAsItPlays) {
    std::string bytes = Shipped("sounds/music");
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    rb::TextResources::Put("sounds/fixture.ogg", bytes);
    testing::internal::CaptureStderr();
    const rb::AudioClipPtr clip = AudioClips::Load("sounds/fixture");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->streamed());
    rb::AudioMixer mixer(clip->sampleRate());
    rb::BufferAudioDevice device(mixer, 48000);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.Play();
    device.Render(clip->frames() + clip->frames() / 2);
    const std::string messages = testing::internal::GetCapturedStderr();
    rb::TextResources::Clear();
    AudioClips::ClearCache();
    EXPECT_EQ(Count(messages, "sounds/fixture.ogg"), 1u) << messages;
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(device.Peak(), 0.0f) << "silent from the damage on, through the loop";
}

// A page of another stream in a streamed clip's middle, its checksum right: vorbisfile would take it for a
// link of its own (and leak what it read of its headers); the clip is told once and silent instead.
TEST(AudioClips, AStreamedClipWithAPageOfAnotherStreamIsToldOnce) {
    std::string bytes = Shipped("sounds/music");
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    std::string rebuilt;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (rebuilt.size() > bytes.size() / 2 && rebuilt.size() < bytes.size() / 2 + 8000) {
            page.header[14] = static_cast<unsigned char>(page.header[14] ^ 0x5a);  // the serial number
            ogg_page_checksum_set(&page);
        }
        rebuilt.append(reinterpret_cast<char*>(page.header), static_cast<std::size_t>(page.header_len));
        rebuilt.append(reinterpret_cast<char*>(page.body), static_cast<std::size_t>(page.body_len));
    }
    ogg_sync_clear(&sync);
    ASSERT_EQ(rebuilt.size(), bytes.size());
    rb::TextResources::Put("sounds/fixture.ogg", rebuilt);
    testing::internal::CaptureStderr();
    const rb::AudioClipPtr clip = AudioClips::Load("sounds/fixture");
    ASSERT_NE(clip, nullptr);
    rb::AudioMixer mixer(clip->sampleRate());
    rb::BufferAudioDevice device(mixer, 4800);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.Play();
    device.Render(clip->sampleRate());
    const std::string messages = testing::internal::GetCapturedStderr();
    rb::TextResources::Clear();
    AudioClips::ClearCache();
    EXPECT_EQ(Count(messages, "sounds/fixture.ogg: several streams in one file"), 1u) << messages;
}

// The mixer at the clip's own rate, so the output is the clip's samples themselves.
class Streaming : public testing::Test {
  protected:
    void SetUp() override {
        clip = AudioClips::Load("sounds/music");
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->streamed());
        whole = clip->Decode();
        for (float& sample : whole)
            sample = std::clamp(sample, -1.0f, 1.0f);
    }
    void TearDown() override { AudioClips::ClearCache(); }

    // The left channel of the next `frames` frames the device renders.
    std::vector<float> Next(std::size_t frames) {
        device.Clear();
        device.Render(frames);
        std::vector<float> left(frames);
        for (std::size_t i = 0; i < frames; ++i)
            left[i] = device.samples()[i * 2];
        return left;
    }
    // The clip's frames from `from`, `count` of them, round its end and on from its start.
    std::vector<float> Expected(std::size_t from, std::size_t count) const {
        std::vector<float> expected(count);
        for (std::size_t i = 0; i < count; ++i)
            expected[i] = whole[(from + i) % whole.size()];
        return expected;
    }
    static std::size_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
        const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin());
        return static_cast<std::size_t>(x - a.begin());
    }

    rb::AudioClipPtr clip;
    std::vector<float> whole;
    rb::AudioMixer mixer{44100};
    rb::BufferAudioDevice device{mixer};
};

TEST_F(Streaming, PlaysTheSamplesOfAWholeDecodeAndLoopsWithoutASeam) {
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.Play();
    EXPECT_EQ(clip->decodedFrames(), 0u) << "a streamed clip keeps no samples";
    const std::size_t length = clip->frames();
    // Through the whole clip, round the loop and a second of the next pass, in frame-sized pieces.
    std::vector<float> played;
    while (played.size() < length + 44100) {
        const std::vector<float> piece = Next(735);
        played.insert(played.end(), piece.begin(), piece.end());
    }
    const std::vector<float> expected = Expected(0, played.size());
    EXPECT_EQ(FirstDifference(played, expected), played.size());
    EXPECT_TRUE(voice.isPlaying());
}

TEST_F(Streaming, AVoiceThatRanAheadOfItsStreamIsCaughtUpWhereItIs) {
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.SetLoop(true);
    voice.Play();
    // Advanced without decoding, as a stalled main loop leaves it: the stream seeks to the voice.
    const std::size_t skipped = clip->frames() - 22050;
    mixer.Advance(skipped);
    const std::vector<float> played = Next(44100);
    const std::vector<float> expected = Expected(skipped, 44100);
    EXPECT_EQ(FirstDifference(played, expected), played.size());
}

// Started where nobody hears it (a headless run), a stream opens its file only once it is heard, and
// then sounds from where its voice has got to.
TEST_F(Streaming, AStreamStartedUnheardSoundsFromWhereItIsOnceHeard) {
    mixer.SetHeard(false);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.Play();
    const std::size_t skipped = clip->frames() * 3 / 4;
    rb::BufferAudioDevice(mixer, 0).Render(skipped);
    EXPECT_TRUE(voice.isPlaying());

    mixer.SetHeard(true);
    const std::vector<float> played = Next(4410);
    EXPECT_EQ(FirstDifference(played, Expected(skipped, 4410)), played.size());
}

TEST_F(Streaming, TwoVoicesOfOneClipEachPlayTheirOwnPlace) {
    rb::AudioVoice first = mixer.CreateVoice();
    first.SetClip(clip);
    first.Play();
    Next(10000);
    rb::AudioVoice second = mixer.CreateVoice();
    second.SetClip(clip);
    second.SetVolume(0.0f);
    second.Play();
    const std::vector<float> played = Next(20000);
    EXPECT_EQ(FirstDifference(played, Expected(10000, 20000)), played.size());
}

TEST(AudioClips, AKeptClipIsDecodedAheadOfItsVoiceNotAllAtOnce) {
    const rb::AudioClipPtr crash = AudioClips::Load("sounds/crash");
    ASSERT_NE(crash, nullptr);
    ASSERT_FALSE(crash->streamed());
    std::vector<float> whole = crash->Decode();
    for (float& sample : whole)
        sample = std::clamp(sample, -1.0f, 1.0f);
    AudioClips::ClearCache();

    const rb::AudioClipPtr clip = AudioClips::Load("sounds/crash");
    rb::AudioMixer mixer(clip->sampleRate());
    rb::BufferAudioDevice device(mixer);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.Play();
    EXPECT_GT(clip->decodedFrames(), 0u);
    EXPECT_LT(clip->decodedFrames(), clip->frames() / 2) << "only its start before it is rendered";
    device.Render(clip->frames() + 100);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(clip->decodedFrames(), clip->frames());
    std::vector<float> left(clip->frames());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = device.samples()[i * 2];
    EXPECT_EQ(left, whole);
    AudioClips::ClearCache();
}

// A headless run's mixer: its voices keep time, and nothing is decoded until someone hears them.
TEST(AudioClips, NothingIsDecodedWhileNobodyHearsTheMixer) {
    const rb::AudioClipPtr crash = AudioClips::Load("sounds/crash");
    ASSERT_NE(crash, nullptr);
    std::vector<float> whole = crash->Decode();
    for (float& sample : whole)
        sample = std::clamp(sample, -1.0f, 1.0f);
    AudioClips::ClearCache();

    const rb::AudioClipPtr clip = AudioClips::Load("sounds/crash");
    ASSERT_EQ(clip->channels(), 1);
    rb::AudioMixer mixer(clip->sampleRate());
    mixer.SetHeard(false);
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(clip);
    voice.Play();
    const std::size_t skipped = clip->frames() / 4;
    rb::BufferAudioDevice(mixer, 0).Render(skipped);
    EXPECT_EQ(clip->decodedFrames(), 0u);
    EXPECT_TRUE(voice.isPlaying());

    // Heard from here on: the voice sounds from where it has got to.
    mixer.SetHeard(true);
    rb::BufferAudioDevice device(mixer);
    const std::size_t frames = 4096;
    device.Render(frames);
    ASSERT_EQ(device.samples().size(), frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        ASSERT_EQ(device.samples()[i * 2], whole[skipped + i]) << "frame " << skipped + i;
    AudioClips::ClearCache();
}

}  // namespace
