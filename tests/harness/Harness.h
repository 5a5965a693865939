#pragma once
// Headless driver for scene tests: an engine stepped at 60 frames per game second.
//
//   rb::MemoryPreferences prefs;  // made before the harness, so that it outlives the engine
//   rb::Harness h;
//   rb::Preferences::Use(prefs);
//   RegisterScenes();
//   Parameters::selectedLevel = 1;
//   ASSERT_TRUE(h.LoadScene(kGameScene));
//   h.Press(kRunButtonPath);          // "Canvas/Pnl_Game/pnl_info/btn_run"
//   h.Seconds(2);
//   h.Release(kRunButtonPath);
//   EXPECT_GT(h.Get<Move>("Accrocco")->state().angleTilt, 0);
//
// tests/game/HarnessExampleTest.cpp runs this example as it stands.
//
// Paths are from the scene's roots and find active objects only, as GameObject::Find does.
// Press, Release and Click fail the current test when the object is missing or nothing on it
// handles the call.
//
// The harness resets the process-wide state (ResetProcessState) before its engine exists and again
// after it has gone, so each harness starts as a fresh program does: what a test registers, installs
// or puts in memory belongs after the harness is made (in SetUp, say), and is undone with it.

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace rb {

class Harness {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    Harness() = default;

    Engine& engine() { return engine_; }
    Scene& scene() { return engine_.scene(); }

    // Builds the registered scene now and wakes it; false (and a test failure) if unknown.
    bool LoadScene(std::string_view name);
    void Frame();
    void Frames(int count);
    // As many 1/60 s frames as make up the given game-clock seconds (rounded to the nearest frame).
    void Seconds(float seconds);

    GameObject* Find(std::string_view path);
    template <class T>
    T* Get(std::string_view path) {
        GameObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    bool Press(std::string_view path);
    bool Release(std::string_view path);
    bool Click(std::string_view path);

  private:
    struct ProcessStateReset {
        ProcessStateReset();
        ~ProcessStateReset();
    };
    ProcessStateReset reset_;  // made before the engine and destroyed after it
    Engine engine_;
};

}  // namespace rb
