/*
 * Keeps started coroutines in a table of reusable slots and drives each through its runs, its
 * waits and its end. A wait is recorded with the entry's current token; a frame pass or Settle
 * later compares tokens, calls LeaveWait and then Resume. Resume passes an ended or stopped task
 * to Finish, which destroys its frames, queues its waiters in m_ready and frees the slot. m_depth
 * counts nested runs and frame destructions, and Settle resumes queued tasks only when it is 0.
 */
#include "engine/task/TaskRunner.h"

#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

constexpr const char* kChannel = "task";

// Game time is a sum of frame times; a deadline met "exactly" can be missed by rounding.
constexpr double kDeadlineTolerance = 1e-9;

}  // namespace

TaskRunner::~TaskRunner() {
    StopAll();
    m_ready.clear();
}

TaskHandle TaskRunner::Start(Task task, std::string_view name) {
    if (!task.m_coroutine) return {};
    std::uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    // This reference stays valid through Resume even if the task starts others, because growing a
    // deque at its end moves no element.
    Entry& entry = m_entries[slot];
    entry.id = task.m_id;
    // The entry takes over the frame; task.m_id is left as it was.
    entry.root = std::exchange(task.m_coroutine, {});
    entry.current = entry.root;
    entry.name.assign(name);
    entry.startSerial = ++m_startSerial;
    TaskPromise& promise = entry.root.promise();
    promise.m_runner = this;
    promise.m_slot = slot;
    ++m_counts.running;

    // Built before Resume: a task that ends in its first run has its id zeroed by Finish, and the
    // slot may already belong to another task when Start returns.
    const TaskHandle handle(slot, entry.id);
    Resume(slot);
    Settle();
    return handle;
}

bool TaskRunner::Stop(TaskHandle handle) {
    if (!IsRunning(handle)) return false;
    StopSlot(handle.m_slot);
    Settle();
    return true;
}

int TaskRunner::Stop(std::string_view name) {
    if (name.empty()) return 0;
    const std::uint64_t lastSerial = m_startSerial;
    int stopped = 0;
    // By index: stopping runs destructors, which may start tasks and so add entries.
    for (std::size_t slot = 0; slot < m_entries.size(); ++slot) {
        const Entry& entry = m_entries[slot];
        // With lastSerial 7, a task started by a destructor during this loop gets serial 8 and is
        // left running, even under the same name. Without the bound, a task that restarts itself
        // from a destructor could keep the loop going.
        if (entry.id != 0 && entry.startSerial <= lastSerial && entry.name == name) {
            if (StopSlot(static_cast<std::uint32_t>(slot))) ++stopped;
        }
    }
    Settle();
    return stopped;
}

bool TaskRunner::Stop(const Task& task) {
    // Free slots carry id 0, so a zero id would match one of them in the search below.
    if (task.m_id == 0) return false;
    for (std::size_t slot = 0; slot < m_entries.size(); ++slot) {
        if (m_entries[slot].id == task.m_id) {
            return Stop(TaskHandle(static_cast<std::uint32_t>(slot), task.m_id));
        }
    }
    return false;
}

void TaskRunner::StopAll() {
    const std::uint64_t lastSerial = m_startSerial;
    for (std::size_t slot = 0; slot < m_entries.size(); ++slot) {
        const Entry& entry = m_entries[slot];
        if (entry.id != 0 && entry.startSerial <= lastSerial) StopSlot(static_cast<std::uint32_t>(slot));
    }
    // A waiter queued when its target was stopped, and then stopped itself, has a newer token by
    // now, so Settle skips it instead of resuming it.
    Settle();
}

bool TaskRunner::IsRunning(TaskHandle handle) const {
    if (!Alive(handle)) return false;
    return !m_entries[handle.m_slot].stopRequested;
}

void TaskRunner::ResumeFrame() {
    // A nested pass would swap m_framePass while the outer pass is still walking it.
    if (m_depth > 0) {
        log::Error(kChannel, "ResumeFrame called from inside a task; ignored");
        return;
    }
    const Clock& clock = GameClock();
    const std::int64_t frame = clock.FrameCount();
    // Ten frames of 0.1 s add up to 0.9999999999999999, so without the tolerance a wait of 1 s
    // would take an eleventh frame.
    const double now = clock.Time() + kDeadlineTolerance;

    // Waits that start during the pass land in the emptied m_frameWaits and so wait for the next frame.
    m_framePass.swap(m_frameWaits);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_framePass.size(); ++i) {
        const FrameWait wait = m_framePass[i];
        Entry& entry = m_entries[wait.slot];
        if (entry.waitToken != wait.token) continue;
        // Both tests must pass. A wait of 0.5 s begun in frame 5 at game time 2.0 has deadline 2.5
        // and resumes in the first pass after frame 5 whose time has reached it.
        if (wait.frame >= frame || wait.deadline > now) {
            // Compacts in place: kept never exceeds i, so this overwrites only records already
            // read.
            m_framePass[kept++] = wait;
            continue;
        }
        // Must come before Resume. The task may start its next wait while it runs, and leaving
        // afterwards would cancel that new wait.
        LeaveWait(entry);
        Resume(wait.slot);
        // Tasks woken by this one's end run here, ahead of the next record in the pass.
        Settle();
    }
    if (kept == 0) {
        m_framePass.clear();
    } else {
        // The waits kept all started before the new ones: keep them in front.
        m_framePass.resize(kept);
        m_framePass.insert(m_framePass.end(), m_frameWaits.begin(), m_frameWaits.end());
        m_frameWaits.clear();
        // The merged list becomes the waiting list again, and the emptied buffer keeps its
        // capacity for the next pass.
        m_frameWaits.swap(m_framePass);
    }
}

void TaskRunner::ResumeEndOfFrame() {
    if (m_depth > 0) {
        log::Error(kChannel, "ResumeEndOfFrame called from inside a task; ignored");
        return;
    }
    // New waits go to the other list, so a task that waits for the end of frame in a loop runs
    // once per pass.
    m_endPass.swap(m_endWaits);
    for (std::size_t i = 0; i < m_endPass.size(); ++i) {
        const SlotWait wait = m_endPass[i];
        Entry& entry = m_entries[wait.slot];
        if (entry.waitToken != wait.token) continue;
        LeaveWait(entry);
        Resume(wait.slot);
        Settle();
    }
    m_endPass.clear();
}

TaskCounts TaskRunner::Counts() const {
    return m_counts;
}

void TaskRunner::WaitFrame(std::uint32_t slot, std::coroutine_handle<TaskPromise> current, double seconds) {
    Entry& entry = m_entries[slot];
    const Clock& clock = GameClock();
    entry.current = current;
    entry.wait = Wait::Frame;
    // Bumped before the record is stored below, so that record carries the token that is now
    // valid.
    ++entry.waitToken;
    ++m_counts.waitingFrame;
    // Zero or negative seconds give a deadline that has already passed, which leaves the frame
    // number as the only condition.
    const double deadline = seconds > 0 ? clock.Time() + seconds : -std::numeric_limits<double>::infinity();
    m_frameWaits.push_back({slot, entry.waitToken, clock.FrameCount(), deadline});
}

void TaskRunner::WaitEndOfFrame(std::uint32_t slot, std::coroutine_handle<TaskPromise> current) {
    Entry& entry = m_entries[slot];
    entry.current = current;
    entry.wait = Wait::EndOfFrame;
    ++entry.waitToken;
    ++m_counts.waitingEndOfFrame;
    m_endWaits.push_back({slot, entry.waitToken});
}

bool TaskRunner::MustWaitFor(std::uint32_t slot, TaskHandle target) {
    // A target that has ended, or whose frames are being destroyed, needs no wait. One that is
    // only marked for stopping is still alive here and can be waited for.
    if (!Alive(target)) return false;
    // Only the end of the target wakes a waiter, so a task waiting for itself would never resume.
    if (target.m_slot == slot) {
        const Entry& self = m_entries[slot];
        log::Error(kChannel, "Task " + Describe(self) + " waits for itself; not waiting");
        return false;
    }
    return true;
}

// Appends the entry to the tail of the target's waiter list, which is linked by slot numbers. The
// target must be alive, as MustWaitFor checks. No list record is made here: Finish walks the links
// and creates one for m_ready.
void TaskRunner::WaitTask(std::uint32_t slot, std::coroutine_handle<TaskPromise> current, TaskHandle target) {
    Entry& entry = m_entries[slot];
    Entry& awaited = m_entries[target.m_slot];
    entry.current = current;
    entry.wait = Wait::Task;
    ++entry.waitToken;
    ++m_counts.waitingTask;
    entry.waitTarget = target.m_slot;
    entry.prevWaiter = awaited.lastWaiter;
    entry.nextWaiter = kNoSlot;
    if (awaited.lastWaiter != kNoSlot) {
        m_entries[awaited.lastWaiter].nextWaiter = slot;
    } else {
        awaited.firstWaiter = slot;
    }
    awaited.lastWaiter = slot;
}

void TaskRunner::Transfer(std::uint32_t slot, std::coroutine_handle<TaskPromise> next) {
    Entry& entry = m_entries[slot];
    entry.current = next;
    entry.transfer = true;
}

bool TaskRunner::Alive(TaskHandle handle) const {
    if (handle.m_id == 0 || handle.m_slot >= m_entries.size()) return false;
    const Entry& entry = m_entries[handle.m_slot];
    // The id comparison rejects an old handle whose slot now holds another task.
    return entry.id == handle.m_id && !entry.dying;
}

bool TaskRunner::StopSlot(std::uint32_t slot) {
    Entry& entry = m_entries[slot];
    if (entry.id == 0 || entry.dying || entry.stopRequested) return false;
    entry.stopRequested = true;
    // The count drops at the request, not at the end, so Resume must not lower it again for a
    // marked task.
    --m_counts.running;
    // A task that is executing (itself, or one whose synchronous Start is in progress) goes once it
    // suspends: Resume finishes it.
    if (!entry.executing) Finish(slot);
    return true;
}

void TaskRunner::Resume(std::uint32_t slot) {
    // While `executing` is set, StopSlot only marks the entry, so the slot and its frames still
    // exist after resume() returns.
    Entry& entry = m_entries[slot];
    entry.executing = true;
    ++m_depth;
    // The trampoline of child tasks: a child that starts or ends suspends the coroutine handing over
    // and sets `current`, so each hand-over returns here instead of nesting on the stack.
    do {
        // Cleared before each run. Left set, it would make the loop resume a coroutine that had
        // suspended for a real wait.
        entry.transfer = false;
        entry.current.resume();
    } while (entry.transfer);
    --m_depth;
    entry.executing = false;
    if (entry.root.done()) {
        // The exception lives in the promise, so it has to be logged before Finish destroys the
        // frame.
        if (entry.root.promise().m_exception) LogFailure(entry, entry.root.promise().m_exception);
        if (!entry.stopRequested) --m_counts.running;
        Finish(slot);
    } else if (entry.stopRequested) {
        Finish(slot);
    }
}

void TaskRunner::Finish(std::uint32_t slot) {
    Entry& entry = m_entries[slot];
    // From here on Alive and StopSlot refuse this task, so a destructor that tries to stop it
    // cannot enter Finish a second time.
    entry.dying = true;
    // Unlinks the task from any target it waits for and makes its remaining list records stale.
    LeaveWait(entry);
    // Destroying the frame runs the destructors of its locals (innermost child first), which may
    // start or stop tasks: count it as a nested run so nothing is resumed inside it.
    ++m_depth;
    // Innermost first, one frame at a time (a nested destroy through the awaiters would recurse once
    // per level); each parent's awaiter is told its child is gone.
    for (std::coroutine_handle<TaskPromise> frame = entry.current; frame && frame != entry.root;) {
        TaskPromise& promise = frame.promise();
        // Parent and owner are read first because the promise is destroyed together with its
        // frame.
        const std::coroutine_handle<TaskPromise> parent = promise.m_continuation;
        Task* owner = promise.m_owner;
        frame.destroy();
        // The owner's handle must not refer to a destroyed frame when the parent's own frame is
        // destroyed next.
        if (owner) owner->m_coroutine = {};
        frame = parent;
    }
    entry.root.destroy();
    --m_depth;

    for (std::uint32_t waiter = entry.firstWaiter; waiter != kNoSlot;) {
        Entry& waiting = m_entries[waiter];
        const std::uint32_t next = waiting.nextWaiter;
        // Waiters are queued, not resumed, since the caller may be deep inside another task. Their
        // count and links are settled here, so LeaveWait has nothing to undo for Ready.
        waiting.wait = Wait::Ready;
        waiting.waitTarget = waiting.prevWaiter = waiting.nextWaiter = kNoSlot;
        --m_counts.waitingTask;
        m_ready.push_back({waiter, waiting.waitToken});
        waiter = next;
    }
    entry.firstWaiter = entry.lastWaiter = kNoSlot;
    entry.id = 0;
    entry.root = entry.current = {};
    entry.name.clear();
    entry.stopRequested = entry.dying = false;
    // Released last: a task started by a destructor above therefore cannot be given this slot
    // while it is still being cleared.
    m_freeSlots.push_back(slot);
}

void TaskRunner::LeaveWait(Entry& entry) {
    switch (entry.wait) {
        case Wait::None:
        case Wait::Ready:
            break;
        case Wait::Frame:
            --m_counts.waitingFrame;
            break;
        case Wait::EndOfFrame:
            --m_counts.waitingEndOfFrame;
            break;
        case Wait::Task: {
            Entry& awaited = m_entries[entry.waitTarget];
            // Removing 5 from the list 2, 5, 7 links 2 and 7 to each other; at either end the
            // target's first or last waiter changes instead.
            if (entry.prevWaiter != kNoSlot) {
                m_entries[entry.prevWaiter].nextWaiter = entry.nextWaiter;
            } else {
                awaited.firstWaiter = entry.nextWaiter;
            }
            if (entry.nextWaiter != kNoSlot) {
                m_entries[entry.nextWaiter].prevWaiter = entry.prevWaiter;
            } else {
                awaited.lastWaiter = entry.prevWaiter;
            }
            entry.waitTarget = entry.prevWaiter = entry.nextWaiter = kNoSlot;
            --m_counts.waitingTask;
            break;
        }
    }
    entry.wait = Wait::None;
    // Invalidates a record left in a waiting list without searching for it.
    ++entry.waitToken;
}

void TaskRunner::LogFailure(const Entry& entry, const std::exception_ptr& error) const {
    std::string what;
    try {
        // Rethrowing is how the stored exception's type is recovered; one not derived from
        // std::exception reaches the second handler.
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        what = exception.what();
    } catch (...) {
        what = "unknown exception";
    }
    log::Error(kChannel, "Task " + Describe(entry) + " ended by an exception: " + what);
}

std::string TaskRunner::Describe(const Entry& entry) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "#" + std::to_string(...).
    std::string text;
    if (entry.name.empty()) {
        text.append("#").append(std::to_string(entry.id));
    } else {
        text.append("\"").append(entry.name).append("\"");
    }
    return text;
}

void TaskRunner::Settle() {
    // Nested calls return at once and leave the queue to the outermost one.
    if (m_depth > 0 || m_settling) return;
    m_settling = true;
    // By index: resumed tasks may wake more.
    for (std::size_t i = 0; i < m_ready.size(); ++i) {
        // Copied, because a resumed task may end others and grow m_ready, moving its elements.
        const SlotWait wait = m_ready[i];
        Entry& entry = m_entries[wait.slot];
        // Skips a task that was stopped after it was woken.
        if (entry.waitToken != wait.token || entry.wait != Wait::Ready) continue;
        LeaveWait(entry);
        Resume(wait.slot);
    }
    m_ready.clear();
    m_settling = false;
}

TaskRunner& Runner() {
    static TaskRunner runner;
    return runner;
}

}  // namespace engine
