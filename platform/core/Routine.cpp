/*
 * Runs coroutines on behalf of components. Start takes over a coroutine's frame and runs it to its
 * first wait; each co_await records in the shared RoutineState what is awaited, and ResumeDue
 * later decides from that record whether to continue. Completion and stopping both finish in End,
 * which destroys the frame and, on completion, resumes the waiters directly.
 */
#include "platform/core/Routine.h"

#include <cstdio>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/detail/EngineState.h"

namespace rb {

bool RoutineHandle::running() const {
    auto state = state_.lock();
    return state && !state->ended;
}

void Routine::promise_type::unhandled_exception() {
    std::fputs("A routine ended with an exception\n", stderr);
    std::terminate();
}

detail::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
    return {{detail::WaitKind::Routine, 0, other.state_}};
}

namespace detail {

bool WaitAwaiter::await_ready() const noexcept {
    // Only waits on a routine can be skipped: if it has ended or is gone, the caller continues
    // without suspending.
    if (wait.kind != WaitKind::Routine) return false;
    auto awaited = wait.awaited.lock();
    return !awaited || awaited->ended;
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<Routine::promise_type> frame) const noexcept {
    RoutineState& state = *frame.promise().state_;
    state.wait = wait;
    state.elapsed = 0;
    // ResumeDue skips a state whose suspendFrame is not below its frame, so a routine suspended in
    // frame 7 is first considered in frame 8.
    state.suspendFrame = Engine::current().state().moment.logicFrame;
    if (wait.kind == WaitKind::Routine)
        if (auto awaited = wait.awaited.lock()) awaited->waiters.push_back(state.self);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) {
        std::fprintf(stderr, "StartCoroutine: \"%s\" is inactive; the routine does not run\n",
                     owner.gameObject().name().c_str());
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->frame = routine.frame_;
    // The state now holds the frame, which End destroys, so the Routine must let go of it.
    routine.frame_ = nullptr;
    state->owner = &owner;
    state->self = state;
    state->frame.promise().state_ = state.get();
    ++owner.routines_;
    // Listed before its first step, so a stop issued from within that step can find it.
    routines_.push_back(state);
    RoutineHandle handle(state);
    Resume(state);
    return handle;
}

void RoutineScheduler::Resume(std::shared_ptr<RoutineState> state) {
    state->running = true;
    state->frame.resume();
    state->running = false;
    // Reaching the end counts as completion even if a stop was requested during this step.
    if (state->frame.done())
        End(*state, true);
    else if (state->stopRequested)
        End(*state, false);
}

void RoutineScheduler::End(RoutineState& state, bool completed) {
    if (state.ended) return;
    state.ended = true;
    state.frame.destroy();
    state.frame = nullptr;
    --state.owner->routines_;
    state.owner = nullptr;
    // A routine that finished hands over to those awaiting it at once; after a stop they
    // resume at the next routine pass instead, outside whatever callback stopped it.
    if (!completed) return;
    // Moved out first, because resuming a waiter runs arbitrary code.
    auto waiters = std::move(state.waiters);
    for (const auto& weak : waiters) {
        auto waiter = weak.lock();
        if (!waiter || waiter->ended || waiter->running || waiter->wait.kind != WaitKind::Routine) continue;
        // A waiter may have moved on to another wait since it was listed; only one still awaiting
        // this state is resumed.
        if (waiter->wait.awaited.lock().get() != &state) continue;
        Resume(waiter);
    }
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.ended) return;
    // A coroutine's frame may be destroyed only while suspended, so a routine that stops itself
    // runs on to its next suspension, where Resume ends it.
    if (state.running)
        state.stopRequested = true;
    else
        End(state, false);
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    // Ending a frame runs its locals' destructors, which may start routines and grow the list; an
    // index and a copied pointer survive that.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        if (state->owner == &owner) Stop(*state);
    }
}

void RoutineScheduler::StopAll() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        Stop(*state);
    }
    routines_.clear();
}

void RoutineScheduler::ResumeDue(long frame, float scaledDelta, float unscaledDelta) {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto state = routines_[i];
        if (state->ended || state->running || state->suspendFrame >= frame) continue;
        bool due = false;
        switch (state->wait.kind) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::ScaledSeconds:
                // The delta is added before the test: a 0.5 second wait with deltas of 0.2 reaches
                // 0.6 and resumes on the third pass.
                state->elapsed += scaledDelta;
                due = state->elapsed + kTimeEpsilon >= state->wait.seconds;
                break;
            case WaitKind::RealSeconds:
                state->elapsed += unscaledDelta;
                due = state->elapsed + kTimeEpsilon >= state->wait.seconds;
                break;
            case WaitKind::Routine: {
                auto awaited = state->wait.awaited.lock();
                // This is how those awaiting a stopped routine continue, as End does not resume
                // them.
                due = !awaited || awaited->ended;
                break;
            }
        }
        if (due) Resume(state);
    }
    std::erase_if(routines_, [](const auto& state) { return state->ended; });
}

}  // namespace detail
}  // namespace rb
