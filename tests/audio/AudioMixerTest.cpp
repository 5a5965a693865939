/*
 * Plays made-up clips through the mixer and reads the samples back, so gains, positions and
 * endings can be checked exactly. Constant clips show the gain applied and ramps show the
 * position, while the voice returned by Playing has to stay in a variable for as long as it should
 * sound. Time here is counted in frames: Render pulls them from the mixer, Advance skips them, and
 * a device's Update turns seconds into them. Each call goes on from where the last left the
 * voices, so the order of calls in a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace {

using rb::AudioClip;
using rb::AudioGroup;
using rb::AudioMixer;

// A clip holding one constant value: the mixer's output then shows the gain applied to it exactly.
rb::AudioClipPtr Constant(float value, float seconds = 1.0f, int rate = 48000) {
    // The product is cut to whole frames: 0.5 s at 44100 gives 22050 samples, and 0.01 s at 48000
    // gives 480.
    return AudioClip::FromFloat("constant", rate, 1,
                                std::vector<float>(static_cast<std::size_t>(seconds * rate), value));
}

// A rising ramp, so a position in the clip can be read back from the output.
rb::AudioClipPtr Ramp(std::size_t frames, int rate = 48000) {
    std::vector<float> samples(frames);
    // Dividing by the frame count keeps the last sample just under 1, clear of the mixer's clamp.
    // Frame 120 of Ramp(480) reads 0.25.
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(i) / static_cast<float>(frames);
    return AudioClip::FromFloat("ramp", rate, 1, std::move(samples));
}

// The output is interleaved, so out[0] and out[1] are the left and right samples of the first
// frame rendered. Calling it again moves the voices on; it does not repeat the same frames.
std::vector<float> Render(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * AudioMixer::kChannels);
    mixer.Render(out.data(), frames);
    return out;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

// Group and loop are set before Play, so they hold from the first frame. Dropping the returned
// voice would take it out of the mixer at once.
rb::AudioVoice Playing(AudioMixer& mixer, rb::AudioClipPtr clip, AudioGroup group, bool loop = false) {
    rb::AudioVoice voice = mixer.CreateVoice();
    voice.SetClip(std::move(clip));
    voice.SetGroup(group);
    voice.SetLoop(loop);
    voice.Play();
    return voice;
}

TEST(AudioMixer, ExposesTheFourVolumesAndNothingElse) {
    AudioMixer mixer;
    for (const char* name : {"masterVolume", "musicVolume", "engineVolume", "fxVolume"}) {
        float value = -1.0f;
        ASSERT_TRUE(mixer.GetFloat(name, value)) << name;
        EXPECT_EQ(value, 1.0f) << name;
        // Kept as given, even beyond the range that is applied.
        EXPECT_TRUE(mixer.SetFloat(name, 1.75f));
        mixer.GetFloat(name, value);
        EXPECT_EQ(value, 1.75f) << name;
    }
    // The odd value shows that a refused GetFloat leaves its argument alone. "MasterVolume" is
    // refused because names are matched by case.
    float untouched = 42.0f;
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", 0.5f));
    EXPECT_FALSE(mixer.GetFloat("volume", untouched));
    EXPECT_EQ(untouched, 42.0f);
}

TEST(AudioMixer, SilentAtMasterZeroAndAudibleWhenAClipPlays) {
    AudioMixer mixer;
    EXPECT_EQ(Peak(Render(mixer, 256)), 0.0f);
    auto voice = Playing(mixer, Constant(0.5f), AudioGroup::Effects);
    EXPECT_FLOAT_EQ(Peak(Render(mixer, 256)), 0.5f);
    mixer.SetFloat("masterVolume", 0.0f);
    EXPECT_EQ(Peak(Render(mixer, 256)), 0.0f);
    EXPECT_TRUE(voice.isPlaying()) << "a muted voice keeps playing";
}

// With musicVolume at 0.5 the music gives 0.05 instead of 0.1 and the sum is 0.65, while
// masterVolume halves the whole 0.7.
TEST(AudioMixer, EachGroupParameterScalesOnlyItsGroup) {
    struct Case {
        const char* parameter;
        float expected;  // music 0.1, engine 0.2, effects 0.4, each at gain 1 unless it is the one set to 0.5
    };
    const Case cases[] = {
        {"musicVolume", 0.05f + 0.2f + 0.4f},
        {"engineVolume", 0.1f + 0.1f + 0.4f},
        {"fxVolume", 0.1f + 0.2f + 0.2f},
        {"masterVolume", (0.1f + 0.2f + 0.4f) * 0.5f},
    };
    for (const Case& c : cases) {
        // A new mixer for each case puts the parameter set by the case before back at 1.
        AudioMixer mixer;
        auto music = Playing(mixer, Constant(0.1f), AudioGroup::Music);
        auto engine = Playing(mixer, Constant(0.2f), AudioGroup::Engine);
        auto effects = Playing(mixer, Constant(0.4f), AudioGroup::Effects);
        mixer.SetFloat(c.parameter, 0.5f);
        const auto out = Render(mixer, 16);
        EXPECT_NEAR(out[0], c.expected, 1e-6f) << c.parameter;
        EXPECT_NEAR(out[1], c.expected, 1e-6f) << c.parameter << " (right channel)";
    }
}

TEST(AudioMixer, GainsAndSumsStayInRange) {
    AudioMixer mixer;
    auto a = Playing(mixer, Constant(0.8f), AudioGroup::Effects);
    auto b = Playing(mixer, Constant(0.8f), AudioGroup::Music);
    // Two voices at 0.8 add up to 1.6, which has to come out as 1.
    EXPECT_EQ(Peak(Render(mixer, 16)), 1.0f) << "the sum is clamped";

    mixer.SetFloat("fxVolume", std::nanf(""));
    mixer.SetFloat("musicVolume", -3.0f);
    EXPECT_EQ(Peak(Render(mixer, 16)), 0.0f) << "unusable gains silence their group";

    // The music is still silenced by its -3, so only `a` is heard: 0.8 times its own 0.25 is 0.2.
    // Were the 4 applied as given, the peak would be 0.8.
    mixer.SetFloat("fxVolume", 4.0f);
    a.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Peak(Render(mixer, 16)), 0.8f * 0.25f) << "gains above 1 apply as 1";
}

TEST(AudioVoice, OneShotEndsAtItsLengthAndLoopWraps) {
    AudioMixer mixer;
    auto once = Playing(mixer, Constant(0.25f, 0.01f), AudioGroup::Effects);  // 480 frames
    auto looped = Playing(mixer, Ramp(480), AudioGroup::Music, true);
    // One frame short of both clips' 480, so the next single frame takes the one-shot to its end
    // and the loop back to its start.
    Render(mixer, 479);
    EXPECT_TRUE(once.isPlaying());
    Render(mixer, 1);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(once.time(), 0.0f) << "a finished one-shot rewinds";
    EXPECT_TRUE(looped.isPlaying());
    Render(mixer, 120);
    EXPECT_NEAR(looped.time(), 120.0f / 48000.0f, 1e-6f);
    // The loop stands at frame 120 of 480 and gives 0.25. A one-shot still sounding would add its
    // own 0.25 and make it 0.5.
    const auto out = Render(mixer, 1);
    EXPECT_NEAR(out[0], 120.0f / 480.0f, 1e-6f)
        << "the loop continues from its start; the one-shot is silent";
}

TEST(AudioVoice, PauseKeepsThePositionAndResumeContinuesFromIt) {
    AudioMixer mixer;
    auto voice = Playing(mixer, Ramp(4800), AudioGroup::Engine, true);
    Render(mixer, 1000);
    voice.Pause();
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_TRUE(voice.isPaused());
    // These 500 frames pass while the voice is paused and must not count: it stays at frame 1000,
    // and the first sample after Resume is 1000/4800.
    EXPECT_EQ(Peak(Render(mixer, 500)), 0.0f);
    EXPECT_NEAR(voice.time(), 1000.0f / 48000.0f, 1e-6f);
    voice.Resume();
    const auto out = Render(mixer, 1);
    EXPECT_NEAR(out[0], 1000.0f / 4800.0f, 1e-6f);
    // Stop rewinds and also ends the pause, so the Resume after it has nothing to continue.
    voice.Stop();
    voice.Resume();
    EXPECT_FALSE(voice.isPlaying()) << "resume only continues a paused voice";
    EXPECT_EQ(voice.time(), 0.0f);
}

TEST(AudioVoice, ClipsAtAnotherRateKeepTheirDuration) {
    AudioMixer mixer(48000);
    // Half a second at 44100 is 22050 clip frames but 24000 frames at the mixer's 48000. The voice
    // must still play after 23999 and be done by 24001, which leaves a frame for rounding in the
    // rate conversion.
    auto voice = Playing(mixer, Constant(0.5f, 0.5f, 44100), AudioGroup::Effects);
    Render(mixer, 23999);
    EXPECT_TRUE(voice.isPlaying());
    Render(mixer, 2);
    EXPECT_FALSE(voice.isPlaying());
}

TEST(AudioVoice, StereoClipsKeepTheirSides) {
    AudioMixer mixer;
    // Samples alternate left and right. Full scale is 32768, so 16384 becomes 0.5 and -8192
    // becomes -0.25.
    auto voice = Playing(mixer, AudioClip::FromInt16("stereo", 48000, 2, {16384, -8192, 16384, -8192}),
                         AudioGroup::Effects);
    const auto out = Render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST(AudioVoice, DestroyedVoicesLeaveTheMixerAndMayOutliveIt) {
    auto mixer = std::make_unique<AudioMixer>();
    {
        auto voice = Playing(*mixer, Constant(0.5f), AudioGroup::Effects);
        rb::AudioVoice moved = std::move(voice);
        // Moving hands over the one voice without adding another, and at the end of the block only
        // `moved` has a voice to give up.
        EXPECT_EQ(mixer->voiceCount(), 1u);
        EXPECT_FALSE(voice.isPlaying());  // NOLINT(bugprone-use-after-move): the moved-from voice is the case
        EXPECT_TRUE(moved.isPlaying());
    }
    EXPECT_EQ(mixer->voiceCount(), 0u);
    EXPECT_EQ(Peak(Render(*mixer, 16)), 0.0f);

    auto survivor = Playing(*mixer, Constant(0.5f), AudioGroup::Effects);
    // The mixer goes first here, so Stop and isPlaying on the surviving handle must cope without
    // it.
    mixer.reset();
    survivor.Stop();
    EXPECT_FALSE(survivor.isPlaying());
}

// Advancing must leave every voice where rendering the same frames leaves it.
TEST(AudioMixer, AdvanceMovesVoicesAsRenderDoes) {
    struct Case {
        const char* what;
        int clipRate;
        bool loop;
        std::vector<std::size_t> chunks;
    };
    // The ramp has 480 frames. Chunks of 100 and 379 stop one frame short of its end, 300 and 180
    // land on it, and the loop's 2234 frames wrap four times and end at frame 314. At 44100 the
    // clip lasts about 522 mixer frames, so 442 leave it playing.
    const Case cases[] = {
        {"one-shot still playing", 48000, false, {100, 379}},
        {"one-shot reaching its end", 48000, false, {300, 180}},
        {"one-shot run past its end", 48000, false, {1000}},
        {"loop wrapping more than once", 48000, true, {300, 700, 1234}},
        {"clip at another rate", 44100, false, {200, 241, 1}},
        {"looped clip at another rate", 44100, true, {999, 1001}},
    };
    for (const auto& c : cases) {
        AudioMixer rendered, advanced;
        auto a = Playing(rendered, Ramp(480, c.clipRate), AudioGroup::Effects, c.loop);
        auto b = Playing(advanced, Ramp(480, c.clipRate), AudioGroup::Effects, c.loop);
        auto paused = Playing(advanced, Ramp(480), AudioGroup::Music);
        paused.Pause();
        for (std::size_t frames : c.chunks) {
            Render(rendered, frames);
            advanced.Advance(frames);
            // Compared after each chunk, so a difference that a later wrap or ending would hide
            // still shows.
            EXPECT_EQ(b.isPlaying(), a.isPlaying()) << c.what;
            EXPECT_NEAR(b.time(), a.time(), 1e-6f) << c.what;
        }
        EXPECT_EQ(paused.time(), 0.0f) << c.what << ": a paused voice keeps its place";
    }
}

TEST(BufferAudioDevice, KeepingNothingStillAdvancesTheVoices) {
    AudioMixer mixer;
    auto voice = Playing(mixer, Ramp(48000), AudioGroup::Effects);
    // A capacity of 0 keeps no samples, yet each half-second Update moves the voice 24000 frames,
    // and the second one ends the 48000-frame clip.
    rb::BufferAudioDevice device(mixer, 0);
    device.Update(0.5f);
    EXPECT_NEAR(voice.time(), 0.5f, 1e-6f);
    EXPECT_TRUE(device.samples().empty());
    device.Update(0.5f);
    EXPECT_FALSE(voice.isPlaying());
}

TEST(BufferAudioDevice, RendersTheFramesOfTheElapsedTimeAndKeepsTheNewest) {
    AudioMixer mixer;
    auto voice = Playing(mixer, Ramp(48000), AudioGroup::Effects);
    // Sixty updates of 800 frames make 48000, of which only the last 1000 are kept. The newest
    // sample is therefore the ramp's last, 47999/48000.
    rb::BufferAudioDevice device(mixer, 1000);
    for (int frame = 0; frame < 60; ++frame)
        device.Update(1.0f / 60.0f);
    EXPECT_EQ(device.samples().size(), 1000u * AudioMixer::kChannels);
    EXPECT_FALSE(voice.isPlaying()) << "sixty frames of 1/60 s rendered the whole second";
    EXPECT_NEAR(device.samples().back(), 47999.0f / 48000.0f, 1e-3f);
    device.Clear();
    EXPECT_EQ(device.Peak(), 0.0f);
}

TEST(AudioDevice, OpensOrFallsBackToSilence) {
    AudioMixer mixer;
    // Holds with or without sound hardware: the caller gets a device it can update either way,
    // never null.
    auto device = rb::OpenAudioDevice(mixer);
    ASSERT_NE(device, nullptr);
    device->Update(0.1f);
}

}  // namespace
