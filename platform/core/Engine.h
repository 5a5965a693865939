#pragma once
// Engine: the frame loop and the state the static facades (Time, SceneManager, Input,
// GameObject::Find...) reach. Exactly one exists at a time, made by the app or by a test.
//
// Tick(seconds) runs one frame, in this order:
//   1 main-thread queue, then the input handler
//   2 Start on every enabled, not yet started component of an active object (also those created
//     during this pass)
//   3 fixed steps: the scaled time fills an accumulator; per 0.02 s (at most 5 per frame)
//     FixedUpdate on started, enabled components, then every fixed-step system (physics)
//   4 Update on started, enabled components
//   5 routines whose next frame or wait has come
//   6 delayed destroys that are due, then the objects destroyed this frame (OnDisable, then
//     OnDestroy, children first), then a requested scene load
//   7 the renderer, if one is set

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

    void Tick(float frameSeconds);

    Scene& scene();
    // Replaces the active scene now (outside a frame): the harness and the app's first scene.
    bool LoadSceneNow(std::string_view name);

    using SystemId = int;
    SystemId AddFixedStepSystem(std::function<void()> step);
    void RemoveFixedStepSystem(SystemId id);
    void SetInputHandler(std::function<void()> handler);
    void SetRenderer(std::function<void()> render);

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
    void* FindSubsystem(std::type_index type) const;
    void AddSubsystem(std::type_index type, std::shared_ptr<void> subsystem);

    std::unique_ptr<State> state_;
};

// Forgets what outlives engines: the registered scenes and templates, and the work posted to the main
// thread. One step of the game's ResetProcessState(), between runs, with no engine alive.
void ResetCoreState();

}  // namespace rb
