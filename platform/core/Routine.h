#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//
//   rb::Routine Bersaglio::ShowLater() {
//       co_await rb::WaitForSeconds{5.0f};  // game time: frozen while the time scale is 0
//       Show();
//   }
//   StartCoroutine(ShowLater());            // runs the body at once, up to its first co_await
//
// A routine suspends on NextFrame, on a wait in scaled or real seconds, or on another started
// routine (co_await StartCoroutine(Other())). Waits are checked once per frame, after Update: a
// wait begun in frame N is first checked in frame N + 1, and a 5 s wait ends in the first frame
// whose summed deltas since then reach 5 s. A routine ends, without resuming, when its owner
// component is destroyed or its object deactivated, or when it is stopped.

#if __has_include(<coroutine>)
#include <coroutine>
namespace rb::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace rb::coro
#else
#include <experimental/coroutine>
namespace rb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace rb::coro
#endif

#include <memory>

namespace rb {

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};

namespace detail {
struct RoutineState;
class RoutineScheduler;
}  // namespace detail

// A reference to a started routine. It can be awaited, stopped, and asked whether it still runs.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }

  private:
    friend class detail::RoutineScheduler;
    friend class Routine;
    friend class Component;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

class Routine {
  public:
    class promise_type;
    using FrameHandle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : frame_(other.frame_) { other.frame_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    // A routine that was never started is simply discarded.
    ~Routine() {
        if (frame_) frame_.destroy();
    }

  private:
    friend class detail::RoutineScheduler;
    explicit Routine(FrameHandle frame) : frame_(frame) {}
    FrameHandle frame_;
};

namespace detail {
enum class WaitKind { NextFrame, ScaledSeconds, RealSeconds, Routine };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::weak_ptr<RoutineState> awaited{};
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept;
    void await_suspend(coro::coroutine_handle<Routine::promise_type> frame) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

class Routine::promise_type {
  public:
    Routine get_return_object() { return Routine(FrameHandle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    detail::WaitAwaiter await_transform(NextFrame) { return {{detail::WaitKind::NextFrame, 0, {}}}; }
    detail::WaitAwaiter await_transform(WaitForSeconds w) {
        return {{detail::WaitKind::ScaledSeconds, w.seconds, {}}};
    }
    detail::WaitAwaiter await_transform(WaitForSecondsRealtime w) {
        return {{detail::WaitKind::RealSeconds, w.seconds, {}}};
    }
    detail::WaitAwaiter await_transform(const RoutineHandle& other);

  private:
    friend class detail::RoutineScheduler;
    friend struct detail::WaitAwaiter;
    detail::RoutineState* state_ = nullptr;  // set when the routine is started
};

}  // namespace rb
