#pragma once
// Internal to platform/core: the state behind Engine and its static facades.

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/detail/DrawMoment.h"

namespace rb {
namespace detail {

struct RoutineState {
    Routine::FrameHandle frame;
    Component* owner = nullptr;
    // Weak, since a shared_ptr to itself would keep the state alive for good.
    std::weak_ptr<RoutineState> self;
    Wait wait;
    long suspendFrame = 0;
    double elapsed = 0;
    bool running = false;  // inside resume(): its frame must not be destroyed now
    bool stopRequested = false;
    bool ended = false;
    std::vector<std::weak_ptr<RoutineState>> waiters;
};

class RoutineScheduler {
  public:
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineState& state);
    void StopOwnedBy(const Component& owner);
    void StopAll();
    // Step 5 of the frame.
    void ResumeDue(long frame, float scaledDelta, float unscaledDelta);

  private:
    // Takes the shared_ptr by value, so the state lives through the call even if routines_ drops
    // it meanwhile.
    void Resume(std::shared_ptr<RoutineState> state);
    void End(RoutineState& state, bool completed);

    std::vector<std::shared_ptr<RoutineState>> routines_;
};

struct TemplateEntry {
    std::string path;
    std::string rootName;
    TemplateBuilder builder;
};

// Tolerance for summed float frame times meeting a wait or step length.
inline constexpr double kTimeEpsilon = 1e-5;

}  // namespace detail

struct Engine::State {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    // The logic frame count, whether a logic frame is under way, and the drawing's interpolation.
    detail::DrawMoment moment;
    bool inFixedStep = false;
    bool loadingScene = false;
    double accumulator = 0;
    // Display time not yet simulated; after a Tick at most a hair above 0, and below 0 by as much as
    // the latest logic frame is ahead of the display.
    double unsimulated = 0;
    // The poses before their change of the objects that moved in the latest logic frame.
    std::vector<detail::KeptPose> keptPoses;

    detail::RoutineScheduler routines;
    // Members are destroyed in reverse order, so the scene goes before the scheduler declared
    // above it.
    std::unique_ptr<Scene> scene;
    std::optional<std::string> pendingLoad;

    std::vector<std::pair<SystemId, std::function<void()>>> fixedSystems;
    SystemId nextSystemId = 1;
    std::function<void()> inputHandler;
    std::function<void()> renderer;
    std::function<void()> beforeLogicFrame;
    std::function<bool()> afterLogicFrame;

    // Key::Count sizes these sets, so it must stay above the value of any key used as an index.
    std::bitset<static_cast<std::size_t>(Key::Count)> keys, keysDown, keysUp;
    int pointersHeld = 0;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> subsystems;
};

namespace detail {

inline RoutineScheduler& Routines() {
    return Engine::current().state().routines;
}

}  // namespace detail

}  // namespace rb
