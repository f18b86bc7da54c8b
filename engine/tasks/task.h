#pragma once
// A small asynchronous task: a result (or an exception, or cancellation) that arrives later, with
// continuations that run on a worker thread or on the main thread once it has ended.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/tasks/main_thread_queue.h"
#include "engine/tasks/workers.h"

namespace engine {

enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

/// Thrown by Task::result() of a cancelled task; thrown inside a task's work, it cancels the task.
class TaskCanceled : public std::runtime_error {
public:
    TaskCanceled() : std::runtime_error("the task was cancelled") {}
};

template <class T>
class Task;

namespace detail {
template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::mutex mutex;
    std::condition_variable ended;
    TaskStatus status = TaskStatus::Running;
    std::optional<TaskValue<T>> value;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;
    bool settled = false;  // the continuations have been handed on: waiters may go

    // Ends the task once; later calls are ignored. Continuations are handed on (to a worker or the
    // main-thread queue) on the calling thread before anyone waiting is woken, so whoever waited
    // for a task finds its continuations queued.
    template <class Set>
    void finish(Set set) {
        std::vector<std::function<void()>> then;
        {
            std::lock_guard lock(mutex);
            if (status != TaskStatus::Running) return;
            set(*this);
            then.swap(continuations);
        }
        for (auto& f : then) f();
        {
            std::lock_guard lock(mutex);
            settled = true;
        }
        ended.notify_all();
    }
};
}  // namespace detail

/// The writing end of a task: whoever does the work ends it once, from any thread.
template <class T>
class TaskSource {
public:
    TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> task() const { return Task<T>(state_); }

    template <class U = T>
    requires(!std::is_void_v<U>) void succeed(U value) {
        state_->finish([&](auto& s) {
            s.value.emplace(std::move(value));
            s.status = TaskStatus::Succeeded;
        });
    }
    template <class U = T>
    requires std::is_void_v<U>
    void succeed() {
        state_->finish([](auto& s) {
            s.value.emplace();
            s.status = TaskStatus::Succeeded;
        });
    }
    void fail(std::exception_ptr error) {
        state_->finish([&](auto& s) {
            s.error = error;
            s.status = TaskStatus::Faulted;
        });
    }
    void cancel() {
        state_->finish([](auto& s) { s.status = TaskStatus::Canceled; });
    }

    /// Runs `work(args...)` and ends the task with its result; TaskCanceled cancels it, any other
    /// exception faults it.
    template <class F, class... A>
    void run(F& work, A&&... args) {
        try {
            if constexpr (std::is_void_v<T>) {
                work(std::forward<A>(args)...);
                succeed();
            } else {
                succeed(work(std::forward<A>(args)...));
            }
        } catch (const TaskCanceled&) {
            cancel();
        } catch (...) {
            fail(std::current_exception());
        }
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// The reading end of a task; copies share one state.
template <class T>
class Task {
public:
    Task() = default;

    /// A task that has already succeeded.
    template <class... A>
    static Task fromResult(A&&... value) {
        TaskSource<T> s;
        s.succeed(std::forward<A>(value)...);
        return s.task();
    }
    /// A task that has already failed with `error`.
    static Task fromError(std::exception_ptr error) {
        TaskSource<T> s;
        s.fail(error);
        return s.task();
    }

    bool valid() const { return state_ != nullptr; }
    TaskStatus status() const {
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }
    bool ended() const { return status() != TaskStatus::Running; }
    bool succeeded() const { return status() == TaskStatus::Succeeded; }
    bool faulted() const { return status() == TaskStatus::Faulted; }
    bool canceled() const { return status() == TaskStatus::Canceled; }
    /// The exception a faulted task ended with, else null.
    std::exception_ptr error() const {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    /// Blocks the calling thread until the task has ended. Never on the main thread for a task
    /// whose end waits for the main thread.
    void wait() const {
        std::unique_lock lock(state_->mutex);
        state_->ended.wait(lock, [&] { return state_->settled; });
    }
    /// Like wait(), for at most `limit`; whether the task has ended.
    template <class Rep, class Period>
    bool waitFor(std::chrono::duration<Rep, Period> limit) const {
        std::unique_lock lock(state_->mutex);
        return state_->ended.wait_for(lock, limit, [&] { return state_->settled; });
    }
    /// Waits, then returns the result; rethrows a fault, throws TaskCanceled for a cancelled task.
    const detail::TaskValue<T>& result() const {
        wait();
        std::lock_guard lock(state_->mutex);
        if (state_->status == TaskStatus::Faulted) std::rethrow_exception(state_->error);
        if (state_->status == TaskStatus::Canceled) throw TaskCanceled();
        return *state_->value;
    }

    /// Once this task has ended, whatever its outcome, runs `f(task)` on a worker thread of
    /// `workers`. The returned task ends as `f` does; it is cancelled if the workers are stopping.
    template <class F>
    auto continueWith(Workers& workers, F f) const {
        using R = std::invoke_result_t<F&, Task<T>>;
        TaskSource<R> next;
        onEnded([self = *this, next, &workers, f = std::move(f)]() mutable {
            const bool started =
                workers.startContinuation([self, next, f](std::stop_token) mutable { next.run(f, self); });
            if (!started) next.cancel();
        });
        return next.task();
    }
    /// Once this task has ended, whatever its outcome, runs `f(task)` on the main thread, from the
    /// next drain of `queue`. The returned task ends as `f` does.
    template <class F>
    auto continueOnMainThread(MainThreadQueue& queue, F f) const {
        using R = std::invoke_result_t<F&, Task<T>>;
        TaskSource<R> next;
        onEnded([self = *this, next, &queue, f = std::move(f)]() mutable {
            queue.post([self, next, f]() mutable { next.run(f, self); });
        });
        return next.task();
    }

private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}

    // Runs `f` when the task ends: at once, on this thread, if it already has.
    void onEnded(std::function<void()> f) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status == TaskStatus::Running) {
                state_->continuations.push_back(std::move(f));
                return;
            }
        }
        f();
    }

    std::shared_ptr<detail::TaskState<T>> state_;
};

/// Runs `work()` (or `work(stopToken)`) on a worker thread and returns its task; the task is
/// cancelled at once if the workers are stopping.
template <class F>
auto runOnWorker(Workers& workers, F work) {
    using R =
        typename std::conditional_t<std::is_invocable_v<F&, std::stop_token>,
                                    std::invoke_result<F&, std::stop_token>, std::invoke_result<F&>>::type;
    TaskSource<R> source;
    const bool started = workers.start([source, work = std::move(work)](std::stop_token token) mutable {
        if constexpr (std::is_invocable_v<F&, std::stop_token>)
            source.run(work, token);
        else
            source.run(work);
    });
    if (!started) source.cancel();
    return source.task();
}

}  // namespace engine
