#pragma once
// Resumable routines on C++20 coroutines, run on the main thread by the engine.
//
//   kvx::Routine Blink() {
//       for (;;) { co_await kvx::WaitSeconds(0.5f); toggle(); }
//   }
//   StartRoutine(Blink());
//
// A routine belongs to the component it was started on and ends when that component is
// destroyed or its object is deactivated. Waits: scaled seconds, unscaled seconds, the
// next frame, the next physics step, a condition, or another routine (co_await child).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace kvx {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> parent; // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().parent = awaiting;
        return h_;
    }
    void await_resume() noexcept {}

private:
    std::coroutine_handle<promise_type> h_;
};

// Identifies a started routine; stale once it ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// What a suspended routine waits for; set by the awaiters below.
struct RoutineWait {
    enum class Kind { None, ScaledTime, UnscaledTime, NextFrame, NextFixedStep, Condition };
    Kind kind = Kind::None;
    double until = 0;          // time deadline
    std::int64_t counter = 0;  // frame or fixed-step count at suspension
    std::function<bool()> condition;
};

namespace detail {
// The routine being resumed right now (set by the scheduler).
RoutineState*& CurrentRoutine();
void SetWait(std::coroutine_handle<> leaf, RoutineWait wait);
double ScaledNow();
double UnscaledNow();
std::int64_t FrameNow();
std::int64_t FixedStepNow();
} // namespace detail

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SetWait(h, {RoutineWait::Kind::ScaledTime, detail::ScaledNow() + seconds, 0, {}});
    }
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SetWait(h, {RoutineWait::Kind::UnscaledTime, detail::UnscaledNow() + seconds, 0, {}});
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SetWait(h, {RoutineWait::Kind::NextFrame, 0, detail::FrameNow(), {}});
    }
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SetWait(h, {RoutineWait::Kind::NextFixedStep, 0, detail::FixedStepNow(), {}});
    }
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the first frame (this one excluded) where the
// condition holds. Also the way to await anything that can be polled, such as a web
// request: co_await WaitUntil([&] { return request->IsDone(); }).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SetWait(h, {RoutineWait::Kind::Condition, 0, 0, condition});
    }
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

// Awaits any object with `bool IsDone() const` (held by pointer-like p).
template <class P>
WaitUntil WaitDone(P p) {
    return WaitUntil([p] { return p->IsDone(); });
}

} // namespace kvx
