#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/data/Resources.h"

namespace {

using rb::AudioClips;

float Peak(const rb::AudioClip& clip) {
    float peak = 0.0f;
    for (std::size_t frame = 0; frame < clip.frames(); ++frame)
        peak = std::max(peak, std::fabs(clip.Sample(frame, 0)));
    return peak;
}

TEST(AudioClips, TheGameSoundsLoadAudible) {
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
        EXPECT_GT(Peak(*clip), 0.2f) << c.path;
        EXPECT_EQ(AudioClips::Load(c.path), clip) << "decoded once, then cached";
    }
}

TEST(AudioClips, MissingAndBrokenFilesGiveNoClipAndSaySo) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(AudioClips::Load("sounds/nothing-here"), nullptr);
    EXPECT_EQ(AudioClips::Load("sounds/nothing-here"), nullptr);
    const std::string missing = testing::internal::GetCapturedStderr();
    const auto first = missing.find("sounds/nothing-here.ogg");
    EXPECT_NE(first, std::string::npos) << missing;
    EXPECT_EQ(missing.find("sounds/nothing-here.ogg", first + 1), std::string::npos)
        << "reported once: " << missing;

    rb::TextResources::Put("sounds/garbage.ogg", "OggS but not really a vorbis stream");
    testing::internal::CaptureStderr();
    EXPECT_EQ(AudioClips::Load("sounds/garbage"), nullptr);
    const std::string broken = testing::internal::GetCapturedStderr();
    EXPECT_NE(broken.find("sounds/garbage.ogg"), std::string::npos) << broken;
    rb::TextResources::Clear();
    AudioClips::ClearCache();
}

}  // namespace
