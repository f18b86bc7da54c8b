#pragma once
// Routines are C++20 coroutines owned by the scheduler and keyed by (owner component, name). A
// routine is a member function of its component returning Routine; it suspends with
//   co_await WaitGame{s};   // s seconds of game time (frozen while the time scale is 0)
//   co_await WaitReal{s};   // s seconds of real time
//   co_await NextFrame{};   // the next frame
// Starting a routine runs it up to its first wait before start() returns. A routine never resumes
// twice in one frame. Destroying the owner, or deactivating its node, stops its routines.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

struct WaitGame {
    double seconds;
};
struct WaitReal {
    double seconds;
};
struct NextFrame {};

class Scheduler;

class Routine {
public:
    struct promise_type {
        enum class Clock : uint8_t { None, Game, Real, Frame };
        Scheduler* scheduler = nullptr;
        Clock clock = Clock::None;
        int64_t wakeUs = 0;
        uint64_t suspendedFrame = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(WaitGame w);
        std::suspend_always await_transform(WaitReal w);
        std::suspend_always await_transform(NextFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    /// Gives the coroutine to the scheduler.
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

}  // namespace engine
