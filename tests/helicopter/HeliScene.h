#pragma once
// A scene holding "Center" off the origin, the sound players and the helicopter, stepped one physics
// step at a time, with a listener recording Move's two events.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Script/Base.h"
#include "Script/Move.h"
#include "Script/SoundEngineManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/render/WorldText.h"
#include "scenes/Helicopter.h"
#include "scenes/SoundTemplates.h"
#include "tests/harness/Harness.h"

class MoveListener : public rb::Component {
  public:
    std::vector<float> tilts;
    std::vector<bool> runButton;

    void OnEnable() override {
        Move::onChangeTilt.Add(this, &MoveListener::Tilt);
        Move::onChangeStatusButtonRun.Add(this, &MoveListener::RunButton);
    }
    void OnDestroy() override {
        Move::onChangeTilt.Remove(this, &MoveListener::Tilt);
        Move::onChangeStatusButtonRun.Remove(this, &MoveListener::RunButton);
    }
    void Tilt(float tilt) { tilts.push_back(tilt); }
    void RunButton(bool isEnable) { runButton.push_back(isEnable); }
};

class HeliScene : public testing::Test {
  protected:
    static constexpr rb::Vector3 kCenter{2, 1, -3};

    void SetUp() override {
        rb::Preferences::Use(prefs);
        RegisterSoundTemplates();
        rb::SceneManager::Register("HeliTest", [](rb::Scene& scene) {
            scene.CreateRoot({.name = "Center", .position = kCenter});
            AddSoundPlayers(scene);
            scene.CreateRoot({.name = "Listener"}).Add<MoveListener>();
            BuildAccrocco(scene.CreateRoot({.name = "Accrocco", .position = kCenter}));
        });
        ASSERT_TRUE(h.LoadScene("HeliTest"));
        move = h.Get<Move>("Accrocco");
        listener = h.Get<MoveListener>("Listener");
        ASSERT_NE(move, nullptr);
        Step();  // the first frame: Start, then one physics step
    }

    // One frame holding exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            h.engine().StepFrame(rb::Time::fixedDeltaTime());
    }
    void StepSeconds(float seconds) {
        Step(static_cast<int>(std::lround(seconds / rb::Time::fixedDeltaTime())));
    }

    float Tilt() const { return move->state().angleTilt; }
    rb::Transform& Heli() { return h.Find("Accrocco/sphere/Heli")->transform(); }
    rb::Transform& Rotor() { return move->heliarm->transform(); }
    // The helicopter's angle on the circle around "Center", in [0, 360).
    float CircleAngle() {
        const rb::Vector3 p = Heli().position() - kCenter;
        return rb::WrapDegrees(rb::Degrees(std::atan2(p.z, p.x)));
    }
    // One-shot copies of `clip` alive in the scene: each lives one clip length.
    int Playing(const rb::AudioClipPtr& clip) {
        int count = 0;
        for (rb::AudioSource* source : h.scene().FindObjectsOfType<rb::AudioSource>())
            count += source->clip() == clip ? 1 : 0;
        return count;
    }
    float EngineVolume() { return SoundEngineManager::instance->audiosourceHelicopterEngine->volume(); }
    std::string Countdown() {
        return h.Find("Accrocco/sphere/Heli/txt_message")->GetComponent<rb::WorldText>()->text;
    }

    void Report(bool destroyer, bool pad, bool cloud, bool stay) {
        Base::onTriggerCollision.Raise("target", destroyer, pad, cloud, stay);
    }

    rb::MemoryPreferences prefs;
    rb::Harness h;
    Move* move = nullptr;
    MoveListener* listener = nullptr;
};
