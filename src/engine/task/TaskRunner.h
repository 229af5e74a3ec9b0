#pragma once
// The runner that owns every started task and resumes it at the right point of the frame: once per
// frame after components' Update (next frame, game seconds), once after render (end of frame), and
// right after a task it waits for has ended. One thread; tasks never run in parallel.
//
// Safety rules it keeps:
// - A coroutine frame is destroyed only when that coroutine is not executing: stopping a task that is
//   running (itself, or one that started it synchronously) only marks it, and the frame goes once it
//   suspends. Its locals are destroyed then, innermost child first.
// - Tasks woken by another task's end, or by a stop, resume at the next safe point: when the outermost
//   runner call is about to return, or between two tasks of a frame pass; never nested inside the
//   task that caused it.
// - An exception that escapes a task is logged on channel "task" with the task's name and ends that
//   task; nothing propagates to the caller of Start, ResumeFrame or ResumeEndOfFrame.
// - The frame passes reuse their waiting lists, so a steady frame allocates nothing.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task/Task.h"

namespace engine {

struct TaskCounts {
    int running = 0;            // started, not yet ended or stopped
    int waitingFrame = 0;       // on NextFrame or Seconds
    int waitingEndOfFrame = 0;  // on EndOfFrame
    int waitingTask = 0;        // on another task's handle
};

class TaskRunner {
  public:
    TaskRunner() = default;
    // Destroys the frames of tasks still running (without resuming anything).
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Takes the task and runs it at once, up to its first suspension, inside this call. Returns its
    // handle (already ended if the task finished in that first run; a Task without coroutine gives an
    // invalid handle). `name` is for Stop(name) and for the log.
    TaskHandle Start(Task task, std::string_view name = {});

    // Stop a task: its frame is destroyed now, or, when it is executing, as soon as it suspends.
    // Tasks waiting for it resume. Returns whether a running task was stopped.
    bool Stop(TaskHandle handle);
    // Stop every running task of that name; returns how many. An empty name matches none.
    int Stop(std::string_view name);
    // Stop the started task made by this coroutine call (the Task may be the moved-from object that
    // was passed to Start). Looks the id up among the running tasks: linear in their number.
    bool Stop(const Task& task);
    // Stop every task running when called.
    void StopAll();

    bool IsRunning(TaskHandle handle) const;

    // The frame loop calls this after components' Update. Resumes tasks that wait NextFrame from an
    // earlier frame and those whose Seconds deadline has come (GameClock() game time), in the order
    // they started waiting. A task that starts waiting during this pass waits for the next frame.
    void ResumeFrame();
    // The frame loop calls this after render. Resumes tasks that started waiting EndOfFrame before
    // this pass, in order; a task that starts waiting during the pass waits for the next frame's end.
    void ResumeEndOfFrame();

    TaskCounts Counts() const;

  private:
    friend struct TaskWaitAwaiter;
    friend struct TaskHandleAwaiter;
    friend struct TaskChildAwaiter;
    friend struct TaskPromise::FinalAwaiter;

    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    enum class Wait : std::uint8_t { None, Frame, EndOfFrame, Task, Ready };

    struct Entry {
        TaskId id = 0;  // 0: the slot is free
        std::coroutine_handle<TaskPromise> root;
        std::coroutine_handle<TaskPromise> current;  // innermost coroutine, the one to resume
        std::string name;
        std::uint64_t startSerial = 0;  // order of Start calls; lets StopAll skip tasks it causes
        // Bumped at every wait and when the wait ends: records in the waiting lists that carry an
        // older token are stale and skipped. Never reset, so a reused slot cannot match old records.
        std::uint64_t waitToken = 0;
        Wait wait = Wait::None;
        bool executing = false;      // inside resume() now (possibly nested under another task)
        bool transfer = false;       // `current` was just set to a child or parent to run next
        bool stopRequested = false;  // stopped; the frame goes at the next safe point
        bool dying = false;          // the frame is being destroyed
        // Waiting for another task: the target's slot and this entry's links in its waiter list.
        std::uint32_t waitTarget = kNoSlot;
        std::uint32_t prevWaiter = kNoSlot;
        std::uint32_t nextWaiter = kNoSlot;
        // Tasks waiting for this one, in the order they started waiting.
        std::uint32_t firstWaiter = kNoSlot;
        std::uint32_t lastWaiter = kNoSlot;
    };

    struct FrameWait {
        std::uint32_t slot;
        std::uint64_t token;
        std::int64_t frame;  // GameClock() frame in which the wait started
        double deadline;     // game time; -infinity for NextFrame
    };
    struct SlotWait {
        std::uint32_t slot;
        std::uint64_t token;
    };

    // Called by the awaiters of a task running on this runner.
    void WaitFrame(std::uint32_t slot, std::coroutine_handle<TaskPromise> current, double seconds);
    void WaitEndOfFrame(std::uint32_t slot, std::coroutine_handle<TaskPromise> current);
    void WaitTask(std::uint32_t slot, std::coroutine_handle<TaskPromise> current, TaskHandle target);
    bool MustWaitFor(std::uint32_t slot, TaskHandle target);
    // A child starts or ends: the resume loop goes on with `next` once the current coroutine suspends.
    void Transfer(std::uint32_t slot, std::coroutine_handle<TaskPromise> next);

    bool Alive(TaskHandle handle) const;
    bool StopSlot(std::uint32_t slot);
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void LeaveWait(Entry& entry);
    void LogFailure(const Entry& entry, const std::exception_ptr& error) const;
    static std::string Describe(const Entry& entry);
    void Settle();

    std::deque<Entry> m_entries;  // a deque: entries stay put while tasks start inside a resume
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<FrameWait> m_frameWaits;  // NextFrame and Seconds, in the order they started
    std::vector<FrameWait> m_framePass;   // the list being walked by ResumeFrame
    std::vector<SlotWait> m_endWaits;
    std::vector<SlotWait> m_endPass;
    std::vector<SlotWait> m_ready;  // woken by another task's end; resumed at the next safe point
    std::uint64_t m_startSerial = 0;
    int m_depth = 0;  // tasks executing or frames being destroyed, nested; safe point when 0
    bool m_settling = false;
    TaskCounts m_counts;
};

// The process's one runner.
TaskRunner& Runner();

}  // namespace engine
