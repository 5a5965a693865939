/*
 * Checks how loud the sound players really are by playing clips of one constant value, so that a
 * rendered sample equals clip value times source volume times group volume. A fixture loads a
 * scene with the players, and each step runs one game frame and then renders the same stretch of
 * audio. The players are reached through static instances, which last as long as the loaded scene.
 * The later tests follow the volume settings between the mixer and the preferences, for which the
 * fixture puts in a store in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Script/SaveData.h"
#include "Script/SoundEngineManager.h"
#include "Script/SoundFxManager.h"
#include "Script/SoundMixerManager.h"
#include "Script/SoundMusicManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/SceneManager.h"
#include "platform/data/Preferences.h"
#include "scenes/SoundTemplates.h"
#include "tests/harness/Harness.h"

namespace {

// Makes a mono clip at 48000 samples a second in which every sample is the given value. A length
// of 0.1 s gives 4800 samples, which last six frames at 60 a second.
rb::AudioClipPtr Constant(float value, float seconds) {
    return rb::AudioClip::FromFloat("constant", 48000, 1,
                                    std::vector<float>(static_cast<std::size_t>(seconds * 48000), value));
}

std::size_t RootsNamed(rb::Scene& scene, const std::string& name) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) {
        // Destruction is deferred, so an object already asked to go can still be among the roots;
        // it counts as gone here.
        if (scene.root(i).name() == name && !scene.root(i).destroyRequested()) ++count;
    }
    return count;
}

// A scene holding the sound players, stepped at 60 frames a second with the main mixer rendered in step.
class SoundPlayers : public testing::Test {
  protected:
    void SetUp() override {
        // The main mixer outlives a single test, so volumes lowered by one test would scale the
        // output of the next unless they are set back to full.
        for (const char* name : {"masterVolume", "musicVolume", "engineVolume", "fxVolume"})
            rb::AudioMixer::Main().SetFloat(name, 1.0f);
        // The store has to be in place before the scene's first frame, because that is when the
        // mixer manager reads the saved volumes.
        rb::Preferences::Use(prefs);
        RegisterSoundTemplates();
        rb::SceneManager::Register("SoundPlayersTest", [](rb::Scene& scene) { AddSoundPlayers(scene); });
        harness.LoadScene("SoundPlayersTest");
        // Runs the frame that restores the volumes, so a test body starts after it; with an empty
        // store they stay at 1.
        Frame();
    }

    // The scene steps first, so a sound started or changed in this frame is already heard in the
    // audio rendered for it. Clearing the device in between leaves only this frame's samples for
    // Output.
    void Frame() {
        harness.Frame();
        device.Clear();
        device.Update(rb::Harness::kFrameSeconds);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The last sample the device rendered, left channel.
    float Output() const { return device.samples().at(device.samples().size() - 2); }

    // Declared first so that it is destroyed last: the device and then the harness, with its
    // scene, go while the store still exists.
    rb::MemoryPreferences prefs;
    rb::Harness harness;
    rb::BufferAudioDevice device{rb::AudioMixer::Main()};
};

// Roots 0 to 2 are the effects, engine and music players added by the first call, and they must
// hold the instances although a second set follows. Loading the same scene again shows that the
// old players give the instances up, since otherwise the new ones could not take them.
TEST_F(SoundPlayers, TheFirstPlayerOfEachKindTakesTheInstanceUntilItsSceneGoes) {
    rb::SceneManager::Register("TwoOfEach", [](rb::Scene& scene) {
        AddSoundPlayers(scene);
        AddSoundPlayers(scene);
    });
    for (int load = 0; load < 2; ++load) {
        harness.LoadScene("TwoOfEach");
        rb::Scene& scene = harness.scene();
        EXPECT_EQ(SoundFxManager::instance.get(), scene.root(0).GetComponent<SoundFxManager>()) << load;
        EXPECT_EQ(SoundEngineManager::instance.get(), scene.root(1).GetComponent<SoundEngineManager>())
            << load;
        EXPECT_EQ(SoundMusicManager::instance.get(), scene.root(2).GetComponent<SoundMusicManager>()) << load;
    }
}

// The clip lasts six frames: both copies must still exist after five and be gone after seven,
// which leaves a frame of slack on either side.
TEST_F(SoundPlayers, OneShotsInOneFrameAreIndependentAndGoAClipLengthLater) {
    auto clip = Constant(0.25f, 0.1f);
    SoundFxManager& fx = *SoundFxManager::instance;
    fx.PlayFx(clip, fx.transform(), 1.0f);
    fx.PlayFx(clip, fx.transform(), 0.5f);
    EXPECT_EQ(RootsNamed(harness.scene(), "SoundFx"), 2u);
    Frame();
    // 0.25 at volume 1 plus 0.25 at volume 0.5 gives 0.375, so the second call neither replaces
    // the first nor changes its volume.
    EXPECT_FLOAT_EQ(Output(), 0.25f + 0.125f) << "both copies sound, each at its own volume";

    Frames(4);
    EXPECT_EQ(RootsNamed(harness.scene(), "SoundFx"), 2u);
    Frames(2);
    EXPECT_EQ(RootsNamed(harness.scene(), "SoundFx"), 0u);
    // Checks the mixer as well as the scene, since a voice could outlive the object that started
    // it.
    EXPECT_EQ(rb::AudioMixer::Main().voiceCount(), 0u);
}

TEST_F(SoundPlayers, OneShotsPlayThroughTheEffectsGroup) {
    rb::AudioMixer::Main().SetFloat("fxVolume", 0.5f);
    SoundFxManager& fx = *SoundFxManager::instance;
    // 0.5 from the clip, times 1 for the source, times 0.5 for the group gives 0.25.
    fx.PlayFx(Constant(0.5f, 1.0f), fx.transform(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Output(), 0.25f);
}

// The volume is the raise times a factor per player, but zero below 0.03. The cases stand close on
// both sides of that limit: 0.029 is silent, while 0.03 itself already sounds, at 0.03 * 0.2 =
// 0.006 on the engine player and 0.03 * 0.05 = 0.0015 on the effects player.
TEST_F(SoundPlayers, EngineLoudnessFollowsTheRaiseAboveAThreshold) {
    struct Case {
        float raise;
        float engineVolume;  // engine player, factor 0.2
        float fxVolume;      // effects player, factor 0.05
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},       {0.02f, 0.0f, 0.0f},  {0.029f, 0.0f, 0.0f},
        {0.03f, 0.006f, 0.0015f}, {0.5f, 0.1f, 0.025f}, {1.0f, 0.2f, 0.05f},
    };
    SoundEngineManager& engine = *SoundEngineManager::instance;
    SoundFxManager& fx = *SoundFxManager::instance;
    engine.PlayFxHelicopterEngine(Constant(0.5f, 1.0f), engine.transform());
    fx.PlayFxHelicopterEngine(Constant(0.5f, 1.0f), fx.transform());
    ASSERT_TRUE(engine.audiosourceHelicopterEngine);
    ASSERT_TRUE(fx.audiosourceHelicopterEngine);
    // No volume has been set yet, so this frame must render silence although the loop is already
    // playing.
    Frame();
    EXPECT_EQ(Output(), 0.0f) << "the loop starts silent";
    EXPECT_TRUE(engine.audiosourceHelicopterEngine->isPlaying());
    EXPECT_TRUE(engine.audiosourceHelicopterEngine->loop());
    EXPECT_EQ(engine.audiosourceHelicopterEngine->output(), rb::AudioGroup::Engine);

    for (const Case& c : cases) {
        engine.PlayFxHelicopterEngineVolume(c.raise);
        fx.PlayFxHelicopterEngineVolume(c.raise);
        EXPECT_FLOAT_EQ(engine.audiosourceHelicopterEngine->volume(), c.engineVolume) << c.raise;
        EXPECT_FLOAT_EQ(fx.audiosourceHelicopterEngine->volume(), c.fxVolume) << c.raise;
    }
}

TEST_F(SoundPlayers, PausingTheEngineLoopKeepsItsPlaceAndResumingContinuesIt) {
    SoundEngineManager& engine = *SoundEngineManager::instance;
    engine.PlayFxHelicopterEngine(Constant(0.5f, 1.0f), engine.transform());
    engine.PlayFxHelicopterEngineVolume(1.0f);
    Frames(30);
    const float paused = engine.audiosourceHelicopterEngine->time();
    EXPECT_NEAR(paused, 0.5f, 0.01f);

    engine.PlayFxHelicopterEnginePause();
    Frames(20);
    EXPECT_EQ(Output(), 0.0f);
    EXPECT_EQ(engine.audiosourceHelicopterEngine->time(), paused);

    engine.PlayFxHelicopterEngineUnPause();
    Frames(42);  // past the end of the 1 s clip: the loop wraps instead of stopping
    EXPECT_TRUE(engine.audiosourceHelicopterEngine->isPlaying());
    EXPECT_NEAR(engine.audiosourceHelicopterEngine->time(), paused + 42.0f / 60.0f - 1.0f, 0.01f);
    // The volume set before the pause still holds after it: 0.5 * 0.2 = 0.1.
    EXPECT_FLOAT_EQ(Output(), 0.5f * 0.2f);
}

// The player keeps a handle to just the newest copy. A second PlayMusic does not stop the first
// one, and StopMusic then reaches only the second, so the first goes on at 0.5 * 0.1 = 0.05.
TEST_F(SoundPlayers, MusicLoopsUntilStoppedAndOnlyTheNewestCopyIsKept) {
    SoundMusicManager& music = *SoundMusicManager::instance;
    music.PlayMusic(Constant(0.5f, 0.1f), music.transform(), 0.1f);
    // A plain pointer, because the player's own handle moves on to the next copy; the first source
    // is not destroyed when that happens, so it can be read to the end.
    rb::AudioSource* first = music.audiosource.get();
    ASSERT_NE(first, nullptr);
    Frames(12);  // 0.2 s: twice through the clip
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FLOAT_EQ(Output(), 0.05f);
    rb::AudioMixer::Main().SetFloat("musicVolume", 0.0f);
    Frame();
    EXPECT_EQ(Output(), 0.0f) << "music plays through the music group";
    rb::AudioMixer::Main().SetFloat("musicVolume", 1.0f);

    music.PlayMusic(Constant(0.5f, 0.1f), music.transform(), 0.2f);
    EXPECT_NE(music.audiosource.get(), first);
    music.StopMusic();
    Frame();
    EXPECT_FALSE(music.audiosource->isPlaying());
    EXPECT_TRUE(first->isPlaying()) << "the earlier copy is no longer reached";
    EXPECT_FLOAT_EQ(Output(), 0.05f);
}

// Missing input must be ignored rather than crash: a null clip creates no object, and volume and
// pause calls before a loop exists do nothing.
TEST_F(SoundPlayers, PlayersWithoutAUsableTemplateOrClipStaySilent) {
    SoundFxManager& fx = *SoundFxManager::instance;
    fx.PlayFx(nullptr, fx.transform(), 1.0f);
    fx.PlayFxHelicopterEngineVolume(1.0f);  // no loop started yet
    fx.PlayFxHelicopterEnginePause();
    Frame();
    EXPECT_EQ(RootsNamed(harness.scene(), "SoundFx"), 0u);

    SoundMusicManager& music = *SoundMusicManager::instance;
    music.soundMusicObject = rb::Template();
    // Playing from an empty template reports an error; capturing it keeps the expected message out
    // of the test output.
    testing::internal::CaptureStderr();
    music.PlayMusic(Constant(0.5f, 0.1f), music.transform(), 1.0f);
    testing::internal::GetCapturedStderr();
    music.StopMusic();
    EXPECT_FALSE(music.audiosource);
    Frame();
    EXPECT_EQ(Output(), 0.0f);
}

// The fixture has already run a frame with an empty store, so the values are saved now and the
// scene is loaded again to get a new manager. Before its first frame the mixer still holds the
// fixture's full volumes.
TEST_F(SoundPlayers, TheMixerManagerRestoresTheSavedVolumesOnItsFirstFrame) {
    prefs.SetFloat("mastervolume", 0.8f);
    prefs.SetFloat("musicvolume", 0.25f);
    prefs.SetFloat("fxsvolume", 0.5f);
    prefs.SetFloat("helivolume", 0.125f);
    harness.LoadScene("SoundPlayersTest");
    auto* mixer = harness.Get<SoundMixerManager>("SoundMixerManager");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetMusicVolume(), 1.0f) << "not before its first frame";
    Frame();
    EXPECT_EQ(mixer->GetMasterVolume(), 0.8f);
    EXPECT_EQ(mixer->GetMusicVolume(), 0.25f);
    EXPECT_EQ(mixer->GetFxVolume(), 0.5f);
    EXPECT_EQ(mixer->GetEngineVolume(), 0.125f);
    // Reads the mixer parameter directly to show that the value stored as helivolume reaches the
    // engine group, not only the manager's getter.
    float applied = 0.0f;
    rb::AudioMixer::Main().GetFloat("engineVolume", applied);
    EXPECT_EQ(applied, 0.125f);
}

// Comparisons are exact, so a value that is rounded on its way through the mixer or the store
// fails.
TEST_F(SoundPlayers, SavedVolumesComeBackExactlyAndUnsavedOnesAreFull) {
    auto* mixer = harness.Get<SoundMixerManager>("SoundMixerManager");
    mixer->SetMasterVolume(0.3f);
    // Nothing is saved yet, so this must bring the 0.3 back to 1 instead of keeping the current
    // mixer value.
    mixer->InitVolume();
    for (float volume :
         {mixer->GetMasterVolume(), mixer->GetMusicVolume(), mixer->GetFxVolume(), mixer->GetEngineVolume()})
        EXPECT_EQ(volume, 1.0f);

    mixer->SetMasterVolume(0.9f);
    mixer->SetMusicVolume(0.37f);
    mixer->SetFxVolume(0.61f);
    mixer->SetHeliEngineVolume(0.05f);
    mixer->Save();
    EXPECT_EQ(prefs.GetFloat("mastervolume"), 0.9f);
    EXPECT_EQ(prefs.GetFloat("musicvolume"), 0.37f);
    EXPECT_EQ(prefs.GetFloat("fxsvolume"), 0.61f);
    EXPECT_EQ(prefs.GetFloat("helivolume"), 0.05f);

    // Changed after saving, so the 0.37 read below can only come from the store.
    mixer->SetMusicVolume(1.0f);
    mixer->InitVolume();
    EXPECT_EQ(mixer->GetMusicVolume(), 0.37f);
    EXPECT_EQ(mixer->GetEngineVolume(), 0.05f);
}

// When there is no mixer, setting is ignored and reading gives 0, and Save still writes that 0.
TEST_F(SoundPlayers, WithoutAMixerTheVolumesReadAndSaveAsZero) {
    auto* mixer = harness.Get<SoundMixerManager>("SoundMixerManager");
    mixer->audioMixer = nullptr;
    mixer->SetMusicVolume(0.5f);
    EXPECT_EQ(mixer->GetMusicVolume(), 0.0f);
    mixer->Save();
    EXPECT_TRUE(prefs.HasKey("musicvolume"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.GetFloat("musicvolume", -1.0f), 0.0f);
}

}  // namespace
