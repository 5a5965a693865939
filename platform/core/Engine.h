#pragma once
// Engine: the frame loop and the state the static facades (Time, SceneManager, Input,
// GameObject::Find...) reach. Exactly one exists at a time, made by the app or by a test.
//
// Tick(displaySeconds) is one display frame. The game runs in logic frames of exactly 1/60 s
// (Time::logicFrameSeconds), whatever the display's rate: the display's time is added to what is not
// yet simulated, and logic frames run until the latest one has reached the display's time (at most
// Time::maximumLogicFramesPerTick; after a longer stall the rest of the time is dropped, so the game
// slows down rather than leaping). Then the renderer draws once, the world shown at the display's time:
// interpolation() of the way from the previous logic frame to the latest. At 60 Hz every display
// frame is one logic frame and the latest one is drawn. Only an engine with a renderer keeps the poses
// that drawing between frames needs: one that draws nothing (a headless flight, the solver, a test)
// pays nothing for them.
//
// One logic frame, in this order:
//   0 the before-logic-frame hook (scripted input due at the frame's start)
//   1 main-thread queue, then the input handler
//   2 Start on every enabled, not yet started component of an active object (also those created
//     during this pass)
//   3 fixed steps: the scaled time fills an accumulator; per 0.02 s (at most 5 per frame)
//     FixedUpdate on started, enabled components, then every fixed-step system (physics)
//   4 Update on started, enabled components
//   5 routines whose next frame or wait has come
//   6 delayed destroys that are due, then the objects destroyed this frame (OnDisable, then
//     OnDestroy, children first), then a requested scene load
//   7 the after-logic-frame hook; when it returns false no more logic frames run in this Tick
// and then, once per Tick, the renderer, if one is set.
//
// Input delivered between two Ticks takes effect in the next logic frame, Time::frameCount() + 1.

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>

namespace rb {

class Scene;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    void Tick(double displaySeconds);
    // One logic frame of `frameSeconds` of game time, then the renderer: the frame Tick runs at 1/60 s.
    // Tests of the frame's own passes give it other lengths.
    void StepFrame(float frameSeconds);
    // Where the drawing stands between the previous logic frame (0) and the latest (1).
    float interpolation() const;

    Scene& scene();
    // Replaces the active scene now (outside a frame): the harness and the app's first scene.
    bool LoadSceneNow(std::string_view name);

    using SystemId = int;
    SystemId AddFixedStepSystem(std::function<void()> step);
    void RemoveFixedStepSystem(SystemId id);
    void SetInputHandler(std::function<void()> handler);
    void SetRenderer(std::function<void()> render);
    void SetBeforeLogicFrame(std::function<void()> hook);
    void SetAfterLogicFrame(std::function<bool()> keepRunning);

    // One T per engine, made on first use and destroyed with the engine after its scene.
    template <class T>
    T& Subsystem() {
        if (void* existing = FindSubsystem(typeid(T))) return *static_cast<T*>(existing);
        auto made = std::make_shared<T>();
        T& result = *made;
        AddSubsystem(typeid(T), std::move(made));
        return result;
    }

    struct State;
    State& state() { return *state_; }

  private:
    // Steps 0 to 7 of a logic frame; false when the after-logic-frame hook asks for no more.
    bool RunLogicFrame(float frameSeconds);
    void* FindSubsystem(std::type_index type) const;
    void AddSubsystem(std::type_index type, std::shared_ptr<void> subsystem);

    std::unique_ptr<State> state_;
};

// Forgets what outlives engines: the registered scenes and templates, and the work posted to the main
// thread. One step of the game's ResetProcessState(), between runs, with no engine alive.
void ResetCoreState();

}  // namespace rb
