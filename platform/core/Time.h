#pragma once
// Frame time of the current engine.

namespace rb {

class Time {
  public:
    // The logic frame's scaled duration; inside a fixed step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Summed scaled (unscaled) logic frame durations up to and including the current frame.
    static float time();
    static float unscaledTime();
    static float timeScale();
    // 0 pauses fixed steps and game-time waits; unscaled time keeps running. Negative counts as 0.
    static void SetTimeScale(float scale);
    static constexpr float fixedDeltaTime() { return 0.02f; }
    // Fixed steps beyond this many in one logic frame are dropped, so a slow frame cannot snowball.
    static constexpr int maximumFixedStepsPerFrame() { return 5; }
    // The game's own rate: a display frame runs as many logic frames as its time holds, and after a
    // stall no more than this many.
    static constexpr double logicFrameSeconds() { return 1.0 / 60; }
    static constexpr int maximumLogicFramesPerTick() { return 6; }
    // Logic frames begun since the engine started; the first is frame 1.
    static long frameCount();
    static bool inFixedStep();
};

}  // namespace rb
