/*
 * Turns each suspension of a task into a call on its TaskRunner, passing the slot and the
 * coroutine to resume. A child borrows its parent's runner and slot, and its final suspend hands
 * the parent back. The runner pointer is used unchecked, so it must be set before a body first
 * awaits.
 */
#include "engine/task/Task.h"

#include "engine/task/TaskRunner.h"

namespace engine {
namespace {

// Pre-increment makes the first id 1, keeping 0 for handles that name no task.
TaskId NextTaskId() {
    static TaskId next = 0;
    return ++next;
}

}  // namespace

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (m_coroutine) m_coroutine.destroy();
        m_coroutine = other.m_coroutine;
        m_id = other.m_id;
        // Without this both objects would destroy the same frame; the id is deliberately left
        // behind.
        other.m_coroutine = {};
    }
    return *this;
}

Task::~Task() {
    if (m_coroutine) m_coroutine.destroy();
}

Task TaskPromise::get_return_object() noexcept {
    m_id = NextTaskId();
    return Task(std::coroutine_handle<TaskPromise>::from_promise(*this), m_id);
}

void TaskWaitAwaiter::await_suspend(std::coroutine_handle<TaskPromise> coroutine) const {
    TaskPromise& promise = coroutine.promise();
    if (kind == Kind::Frame) {
        promise.m_runner->WaitFrame(promise.m_slot, coroutine, seconds);
    } else {
        promise.m_runner->WaitEndOfFrame(promise.m_slot, coroutine);
    }
}

bool TaskHandleAwaiter::await_ready() const {
    return !runner->MustWaitFor(slot, target);
}

void TaskHandleAwaiter::await_suspend(std::coroutine_handle<TaskPromise> coroutine) const {
    runner->WaitTask(slot, coroutine, target);
}

void TaskChildAwaiter::await_suspend(std::coroutine_handle<TaskPromise> parent) noexcept {
    TaskPromise& childPromise = child.m_coroutine.promise();
    // These links must be in place before Transfer, since the child's own waits and its final
    // suspend read them.
    childPromise.m_runner = parent.promise().m_runner;
    childPromise.m_slot = parent.promise().m_slot;
    childPromise.m_continuation = parent;
    childPromise.m_owner = &child;
    childPromise.m_runner->Transfer(childPromise.m_slot, child.m_coroutine);
}

void TaskPromise::FinalAwaiter::await_suspend(std::coroutine_handle<TaskPromise> self) const noexcept {
    TaskPromise& promise = self.promise();
    if (promise.m_continuation) promise.m_runner->Transfer(promise.m_slot, promise.m_continuation);
}

void TaskChildAwaiter::await_resume() {
    // The child's frame, suspended at its end, still exists here, so its promise can be read; an
    // empty Task has none.
    if (child.m_coroutine && child.m_coroutine.promise().m_exception) {
        std::rethrow_exception(child.m_coroutine.promise().m_exception);
    }
}

}  // namespace engine
