#pragma once
// Resumable tasks: C++20 coroutines run by a TaskRunner. `Task` is the coroutine's return type:
// move-only and lazily started; it owns its frame until it is handed to TaskRunner::Start or awaited
// by another task. Inside a task only these can be awaited:
//
//   co_await NextFrame{};    resume in the next frame's task pass (after components' Update)
//   co_await Seconds{s};     resume in the first frame pass at which s seconds of game time have
//                            passed (scaled by the time scale; s <= 0 waits for the next frame)
//   co_await EndOfFrame{};   resume after this frame's render
//   co_await handle;         resume when the started task behind the TaskHandle finished or was
//                            stopped (at once if it already has)
//   co_await Child(...);     run another Task inline (no stack growth); its waits are this task's
//                            waits, an exception it lets escape comes out of this co_await
//
// Two toolchain pitfalls (g++ 12), both silent memory errors:
// - Never call a coroutine on a temporary inside the co_await expression
//   (`co_await Holder{}.Run()`, `co_await [x = X{}]() -> Task {...}()`): g++ 12 destroys that
//   temporary twice. Bind it to a named local first: `Holder holder; co_await holder.Run();`.
// - A lambda that is itself a coroutine reads its captures through the closure object, which is
//   usually gone by the time the task resumes. Pass values as parameters instead
//   (`[](int count) -> Task {...}(count)`): parameters are copied into the frame.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class TaskRunner;
class TaskPromise;

// Identifies a task for its whole life, from the coroutine call on; kept by a moved-from Task.
using TaskId = std::uint64_t;

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    double seconds = 0;  // game seconds
};

// Names a started task. Stays valid to compare and to ask about after the task ended; a default
// handle names no task (and awaiting it resumes at once).
class TaskHandle {
  public:
    TaskHandle() = default;
    bool Valid() const { return m_id != 0; }
    TaskId Id() const { return m_id; }
    friend bool operator==(const TaskHandle&, const TaskHandle&) = default;

  private:
    friend class TaskRunner;
    TaskHandle(std::uint32_t slot, TaskId id) : m_slot(slot), m_id(id) {}

    std::uint32_t m_slot = 0;  // the runner's slot; only meaningful while m_id matches it
    TaskId m_id = 0;
};

class [[nodiscard]] Task {
  public:
    using promise_type = TaskPromise;

    Task() = default;  // no coroutine: starting it does nothing, awaiting it resumes at once
    Task(Task&& other) noexcept : m_coroutine(other.m_coroutine), m_id(other.m_id) { other.m_coroutine = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // The task's id; a moved-from Task keeps it, so TaskRunner::Stop(task) still finds the started one.
    TaskId Id() const { return m_id; }
    // Whether this object still owns a coroutine (not yet started, awaited or moved).
    bool HasCoroutine() const { return static_cast<bool>(m_coroutine); }

  private:
    friend class TaskPromise;
    friend class TaskRunner;
    friend struct TaskChildAwaiter;
    Task(std::coroutine_handle<TaskPromise> coroutine, TaskId id) : m_coroutine(coroutine), m_id(id) {}

    std::coroutine_handle<TaskPromise> m_coroutine;
    TaskId m_id = 0;
};

// Suspends for the next frame, seconds, or the end of the frame (registers with the runner).
struct TaskWaitAwaiter {
    enum class Kind { Frame, EndOfFrame };
    Kind kind;
    double seconds;  // Frame only; <= 0 means the next frame

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise> coroutine) const;
    void await_resume() const noexcept {}
};

// Suspends until another started task has ended.
struct TaskHandleAwaiter {
    TaskHandle target;
    TaskRunner* runner;
    std::uint32_t slot;

    bool await_ready() const;
    void await_suspend(std::coroutine_handle<TaskPromise> coroutine) const;
    void await_resume() const noexcept {}
};

// Runs a child task inline: the parent suspends and the child runs at once, in the same runner call;
// when it ends the parent goes on at once. The runner's resume loop makes each hand-over (a
// trampoline rather than a tail call from one coroutine into the other), so the stack stays flat
// whatever the optimisation or sanitizer flags. Owns the child frame until the co_await ends.
struct TaskChildAwaiter {
    Task child;

    bool await_ready() const noexcept { return !child.m_coroutine; }
    void await_suspend(std::coroutine_handle<TaskPromise> parent) noexcept;
    void await_resume();
};

class TaskPromise {
  public:
    Task get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // A child hands control back to its parent through the runner; a top-level task just returns
        // to the runner.
        void await_suspend(std::coroutine_handle<TaskPromise> self) const noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }

    TaskWaitAwaiter await_transform(NextFrame) noexcept { return {TaskWaitAwaiter::Kind::Frame, 0}; }
    TaskWaitAwaiter await_transform(Seconds wait) noexcept {
        return {TaskWaitAwaiter::Kind::Frame, wait.seconds};
    }
    TaskWaitAwaiter await_transform(EndOfFrame) noexcept { return {TaskWaitAwaiter::Kind::EndOfFrame, 0}; }
    TaskHandleAwaiter await_transform(TaskHandle target) noexcept { return {target, m_runner, m_slot}; }
    TaskChildAwaiter await_transform(Task&& child) noexcept { return {std::move(child)}; }
    // Anything else (std::suspend_always, a foreign awaitable, a Task lvalue) would leave the runner
    // without a record of what the task waits for.
    template <class Other>
    TaskWaitAwaiter await_transform(Other&&) {
        static_assert(sizeof(Other) == 0,
                      "a Task can await NextFrame, Seconds, EndOfFrame, a TaskHandle or a Task (an rvalue)");
        return {};
    }

  private:
    friend class TaskRunner;
    friend struct TaskWaitAwaiter;
    friend struct TaskHandleAwaiter;
    friend struct TaskChildAwaiter;

    TaskRunner* m_runner = nullptr;  // set when started or awaited; the runner of the top task
    std::uint32_t m_slot = 0;        // the top-level task's slot in m_runner
    std::coroutine_handle<TaskPromise> m_continuation;  // the awaiting parent; empty for a top-level task
    Task* m_owner = nullptr;         // a child's Task inside the parent's awaiter, while the parent awaits it
    std::exception_ptr m_exception;  // what escaped the body, if anything
    TaskId m_id = 0;
};

}  // namespace engine
