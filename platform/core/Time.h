#pragma once
// Frame time of the current engine.

namespace rb {

class Time {
  public:
    // The frame's scaled duration; inside a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Summed scaled (unscaled) frame durations up to and including the current frame.
    static float time();
    static float unscaledTime();
    static float timeScale();
    // 0 pauses fixed steps and game-time waits; unscaled time keeps running. Negative counts as 0.
    static void SetTimeScale(float scale);
    static constexpr float fixedDeltaTime() { return 0.02f; }
    // Fixed steps beyond this many in one frame are dropped, so a slow frame cannot snowball.
    static constexpr int maximumFixedStepsPerFrame() { return 5; }
    // Frames begun since the engine started; the first Tick is frame 1.
    static long frameCount();
    static bool inFixedStep();
};

}  // namespace rb
