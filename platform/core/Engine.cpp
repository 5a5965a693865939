/*
 * Turns display time into logic frames and runs each as a fixed sequence of queued work, input,
 * scene passes, coroutines, destroys and scene loads, with the renderer called after them. The
 * static facades reach the one live engine's State through Current(), which aborts when there is
 * none. Scene and template registries and posted callbacks are process-wide instead, so they can
 * be filled before an engine exists. Requests that would pull the scene away from under running
 * code are stored and carried out at the end of a logic frame.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/detail/DrawMoment.h"
#include "platform/core/detail/EngineState.h"

namespace rb {
namespace {

Engine* currentEngine = nullptr;

Engine::State& Current() {
    return Engine::current().state();
}

// A function-local static is built on first use, so registering during static initialization
// works. std::less<> allows lookups by string_view without making a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneRegistry() {
    static std::map<std::string, SceneBuilder, std::less<>> registry;
    return registry;
}

std::map<std::string, std::shared_ptr<const detail::TemplateEntry>, std::less<>>& TemplateRegistry() {
    static std::map<std::string, std::shared_ptr<const detail::TemplateEntry>, std::less<>> registry;
    return registry;
}

struct PostedWork {
    std::mutex mutex;
    std::vector<std::function<void()>> callbacks;
};

PostedWork& Posted() {
    static PostedWork work;
    return work;
}

}  // namespace

Engine::Engine() : state_(std::make_unique<State>()) {
    if (currentEngine) {
        std::fputs("Engine: only one engine may exist at a time\n", stderr);
        std::abort();
    }
    currentEngine = this;
    detail::activeDrawMoment = &state_->moment;
    state_->scene.reset(new Scene(""));
}

// The scene goes first, while routines, subsystems and current() still work for its last
// callbacks. Subsystems go from the newest back: one that asks for another in its constructor is
// added after it, and so is destroyed before it.
Engine::~Engine() {
    state_->scene->Teardown();
    state_->scene.reset();
    state_->routines.StopAll();
    while (!state_->subsystems.empty())
        state_->subsystems.pop_back();
    MainThreadQueue::Clear();
    detail::activeDrawMoment = nullptr;
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        std::fputs("Engine: no engine exists\n", stderr);
        std::abort();
    }
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

Scene& Engine::scene() {
    return *state_->scene;
}

bool Engine::LoadSceneNow(std::string_view name) {
    auto& registry = SceneRegistry();
    auto found = registry.find(name);
    if (found == registry.end()) {
        std::fprintf(stderr, "LoadScene: no scene is registered as \"%.*s\"\n", static_cast<int>(name.size()),
                     name.data());
        return false;
    }
    // Inside a frame, or from a callback of a load in progress, wait for the end of the frame.
    if (state_->moment.inLogicFrame || state_->loadingScene) {
        // A later request in the same frame overwrites this one, so the last name wins.
        state_->pendingLoad = std::string(name);
        return true;
    }
    SceneBuilder builder = found->second;  // the builder may re-register scenes
    // Set before Teardown, so that a load asked for by the old scene's callbacks or by the builder
    // is stored rather than nested in this one.
    state_->loadingScene = true;
    state_->scene->Teardown();
    state_->scene.reset(new Scene(std::string(name)));
    Scene& scene = *state_->scene;
    scene.BeginBuild();
    builder(scene);
    scene.EndBuild();
    state_->loadingScene = false;
    return true;
}

namespace {
// A display frame that falls short of the next logic frame by less than this still runs it: the sums
// of frame times that a display or a test gives in single precision drift by that much.
constexpr double kDisplayTimeSlack = Time::logicFrameSeconds() / 1000;
}  // namespace

// Logic runs ahead of the display, so `unsimulated` usually ends at or below zero. At 144 Hz a
// Tick adds 6.94 ms: the first runs a logic frame, leaves -9.72 ms and draws at 1 - 9.72/16.67 =
// 0.42; the second reaches -2.78 ms, runs none and draws at 0.83; the third reaches 4.17 ms and
// runs the next.
void Engine::Tick(double displaySeconds) {
    State& s = *state_;
    if (displaySeconds > 0) s.unsimulated += displaySeconds;
    bool keepRunning = true;
    for (int frames = 0; keepRunning && s.unsimulated > kDisplayTimeSlack; ++frames) {
        if (frames == Time::maximumLogicFramesPerTick()) {
            s.unsimulated = 0;
            break;
        }
        keepRunning = RunLogicFrame(static_cast<float>(Time::logicFrameSeconds()));
        // Also subtracted when the hook has just asked to stop, because that frame did run; what
        // remains is kept for the next Tick.
        s.unsimulated -= Time::logicFrameSeconds();
    }
    const double ahead = std::max(-s.unsimulated, 0.0);
    s.moment.interpolation = static_cast<float>(std::max(1.0 - ahead / Time::logicFrameSeconds(), 0.0));
    if (s.renderer) s.renderer();
}

// Leaves Tick's `unsimulated` alone and ignores the after-logic-frame hook's answer.
void Engine::StepFrame(float frameSeconds) {
    RunLogicFrame(frameSeconds);
    state_->moment.interpolation = 1;
    if (state_->renderer) state_->renderer();
}

float Engine::interpolation() const {
    return state_->moment.interpolation;
}

const detail::DrawMoment* detail::activeDrawMoment = nullptr;

// Hands out an index because the vector may move as it grows. Indices last only until the next
// logic frame clears the list, and the -1 given without an engine must not reach KeptPoseAt.
int detail::KeepPose(const KeptPose& pose) {
    if (!currentEngine) return -1;
    std::vector<KeptPose>& kept = currentEngine->state().keptPoses;
    kept.push_back(pose);
    return static_cast<int>(kept.size()) - 1;
}

const detail::KeptPose& detail::KeptPoseAt(int index) {
    return currentEngine->state().keptPoses[static_cast<std::size_t>(index)];
}

bool Engine::RunLogicFrame(float frameSeconds) {
    State& s = *state_;
    if (s.beforeLogicFrame) s.beforeLogicFrame();
    // Set after the hook above has run, so a LoadSceneNow made from that hook takes effect at once
    // unless a load is already in progress.
    s.moment.inLogicFrame = true;
    ++s.moment.logicFrame;
    s.keptPoses.clear();
    s.unscaledDeltaTime = frameSeconds;
    // The scale is read once here, so a change made later in the frame first counts in the next
    // one.
    s.deltaTime = frameSeconds * s.timeScale;
    s.unscaledTime += s.unscaledDeltaTime;
    s.time += s.deltaTime;

    MainThreadQueue::Drain();
    if (s.inputHandler) s.inputHandler();

    s.scene->StartPass();

    s.accumulator += s.deltaTime;
    int steps = 0;
    // At 1/60 s per frame and 0.02 s per step, the first frame runs no step and the next five run
    // one each, which empties the accumulator again. kTimeEpsilon lets a sum that rounding left
    // just short still count as a full step.
    while (s.accumulator + detail::kTimeEpsilon >= Time::fixedDeltaTime() &&
           steps < Time::maximumFixedStepsPerFrame()) {
        s.inFixedStep = true;
        s.scene->FixedUpdatePass();
        // Iterates over a copy, so a system may add or remove systems while running; one removed
        // during the loop can still run in this step.
        auto systems = s.fixedSystems;
        for (auto& system : systems)
            system.second();
        s.inFixedStep = false;
        s.accumulator -= Time::fixedDeltaTime();
        ++steps;
    }
    // Reached when the step limit stopped the loop: whole steps are dropped and the fraction kept.
    // With 0.15 s to simulate, five steps use 0.10, and the 0.05 left becomes 0.01.
    if (s.accumulator + detail::kTimeEpsilon >= Time::fixedDeltaTime())
        s.accumulator = std::fmod(s.accumulator, static_cast<double>(Time::fixedDeltaTime()));
    // A step taken through the epsilon can leave a tiny negative remainder.
    s.accumulator = std::max(s.accumulator, 0.0);

    s.scene->UpdatePass();
    s.routines.ResumeDue(s.moment.logicFrame, s.deltaTime, s.unscaledDeltaTime);

    s.scene->ProcessDestroys(s.time);
    // Must be cleared before the load below, or LoadSceneNow would only store the name again.
    s.moment.inLogicFrame = false;
    if (s.pendingLoad) {
        // The request is emptied before loading, so one made by the new scene's callbacks survives
        // until the end of the next logic frame.
        std::string name = std::move(*s.pendingLoad);
        s.pendingLoad.reset();
        LoadSceneNow(name);
    }
    // Key edges last for one logic frame: when a Tick runs several, only the first sees a press
    // made before it. Clearing ahead of the hook keeps keys that the hook sets for the next frame.
    s.keysDown.reset();
    s.keysUp.reset();
    return !s.afterLogicFrame || s.afterLogicFrame();
}

Engine::SystemId Engine::AddFixedStepSystem(std::function<void()> step) {
    const SystemId id = state_->nextSystemId++;
    state_->fixedSystems.emplace_back(id, std::move(step));
    return id;
}

void Engine::RemoveFixedStepSystem(SystemId id) {
    std::erase_if(state_->fixedSystems, [id](const auto& entry) { return entry.first == id; });
}

void Engine::SetInputHandler(std::function<void()> handler) {
    state_->inputHandler = std::move(handler);
}

void Engine::SetRenderer(std::function<void()> render) {
    state_->moment.keepsPoses = static_cast<bool>(render);
    state_->renderer = std::move(render);
}

void Engine::SetBeforeLogicFrame(std::function<void()> hook) {
    state_->beforeLogicFrame = std::move(hook);
}

void Engine::SetAfterLogicFrame(std::function<bool()> keepRunning) {
    state_->afterLogicFrame = std::move(keepRunning);
}

void* Engine::FindSubsystem(std::type_index type) const {
    for (const auto& [key, subsystem] : state_->subsystems)
        if (key == type) return subsystem.get();
    return nullptr;
}

void Engine::AddSubsystem(std::type_index type, std::shared_ptr<void> subsystem) {
    state_->subsystems.emplace_back(type, std::move(subsystem));
}

// Code called from a fixed step gets the step's length, so the same movement code works in
// FixedUpdate and Update.
float Time::deltaTime() {
    const auto& s = Current();
    return s.inFixedStep ? fixedDeltaTime() : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Current().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Current().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Current().unscaledTime);
}
float Time::timeScale() {
    return Current().timeScale;
}
// Negative scales become 0, which stops scaled time; NaN and infinities become 1.
void Time::SetTimeScale(float scale) {
    Current().timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}
long Time::frameCount() {
    return Current().moment.logicFrame;
}
bool Time::inFixedStep() {
    return Current().inFixedStep;
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    SceneRegistry()[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    return SceneRegistry().contains(name);
}

// Unlike LoadSceneNow, this waits for the end of a logic frame even when called outside one.
void SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        std::fprintf(stderr, "LoadScene: no scene is registered as \"%.*s\"\n", static_cast<int>(name.size()),
                     name.data());
        return;
    }
    Current().pendingLoad = std::string(name);
}

Scene& SceneManager::activeScene() {
    return Engine::current().scene();
}

const std::string& Template::path() const {
    static const std::string none;
    return entry_ ? entry_->path : none;
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    const std::size_t slash = path.rfind('/');
    // The root object is named after the last part of the path: "props/crate" gives "crate", and a
    // path without a slash is used whole.
    std::string rootName = slash == std::string::npos ? path : path.substr(slash + 1);
    auto entry = std::make_shared<const detail::TemplateEntry>(
        detail::TemplateEntry{path, std::move(rootName), std::move(builder)});
    TemplateRegistry()[std::move(path)] = std::move(entry);
}

Template Resources::LoadTemplate(std::string_view path) {
    auto& registry = TemplateRegistry();
    auto found = registry.find(path);
    return found == registry.end() ? Template() : Template(found->second);
}

GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation, GameObject* parent) {
    return Engine::current().scene().Instantiate(source, position, rotation, parent);
}

GameObject* Instantiate(const Template& source, GameObject* parent) {
    return Engine::current().scene().Instantiate(source, parent);
}

void MainThreadQueue::Post(std::function<void()> callback) {
    PostedWork& work = Posted();
    std::lock_guard lock(work.mutex);
    work.callbacks.push_back(std::move(callback));
}

void MainThreadQueue::Drain() {
    PostedWork& work = Posted();
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(work.mutex);
        // Swapping under the lock and calling outside it lets a callback Post without deadlock;
        // what it posts waits for the next Drain.
        ready.swap(work.callbacks);
    }
    for (auto& callback : ready)
        callback();
}

void MainThreadQueue::Clear() {
    PostedWork& work = Posted();
    std::lock_guard lock(work.mutex);
    work.callbacks.clear();
}

void ResetCoreState() {
    SceneRegistry().clear();
    TemplateRegistry().clear();
    MainThreadQueue::Clear();
}

namespace {
// The object's active state is tested once, but each component's enabled flag just before its
// call, so a handler can switch off a later one. The result tells whether at least one handler was
// called.
template <class Handler, class Call>
bool SendToHandlers(GameObject& object, Call call) {
    if (!object.activeInHierarchy()) return false;
    bool received = false;
    for (Component* component : object.GetComponents<Component>()) {
        auto* handler = dynamic_cast<Handler*>(component);
        if (!handler || !component->enabled()) continue;
        call(*handler);
        received = true;
    }
    return received;
}
std::size_t KeyIndex(Key key) {
    return static_cast<std::size_t>(key);
}
}  // namespace

bool SendPointerDown(GameObject& object) {
    return SendToHandlers<PointerDownHandler>(object, [](PointerDownHandler& h) { h.OnPointerDown(); });
}
bool SendPointerUp(GameObject& object) {
    return SendToHandlers<PointerUpHandler>(object, [](PointerUpHandler& h) { h.OnPointerUp(); });
}
bool SendPointerClick(GameObject& object) {
    return SendToHandlers<PointerClickHandler>(object, [](PointerClickHandler& h) { h.OnPointerClick(); });
}

bool Input::GetKey(Key key) {
    return Current().keys[KeyIndex(key)];
}
bool Input::GetKeyDown(Key key) {
    return Current().keysDown[KeyIndex(key)];
}
bool Input::GetKeyUp(Key key) {
    return Current().keysUp[KeyIndex(key)];
}
// Only changes make edges, so a repeated "down" from a held key adds none. A press and release
// between two frames sets both keysDown and keysUp, so a quick tap is still seen although GetKey
// is false.
void Input::SetKey(Key key, bool down) {
    auto& s = Current();
    const std::size_t i = KeyIndex(key);
    if (down && !s.keys[i]) s.keysDown[i] = true;
    if (!down && s.keys[i]) s.keysUp[i] = true;
    s.keys[i] = down;
}
int Input::PointersHeld() {
    return Current().pointersHeld;
}
void Input::SetPointersHeld(int count) {
    Current().pointersHeld = count;
}

}  // namespace rb
