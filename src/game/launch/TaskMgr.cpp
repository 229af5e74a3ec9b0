/*
 * Completes tasks by comparing saved counters with each row's condition. AddValue or another
 * sender changes a counter and sends TaskValueChange; the handler picks the tasks to check, and
 * Check saves and announces a completion. Counters stay in LocalSave and are read afresh for each
 * check, so they must be saved before the message is sent.
 */
#include "game/launch/TaskMgr.h"

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"

TaskInfo::TaskInfo(const RefTask& ref)
    : m_id(ref.TaskId),
      m_type(ref.TaskType),
      m_condition(ref.Condition),
      m_complete(LocalSave::GetBool(CompleteKey(ref.TaskId), false)) {}

int TaskInfo::Value() const {
    return TaskMgr::GetValue(m_type);
}

// The flag is set and saved before TaskComplete goes out, so a handler that leads back here finds
// the task complete and does not announce it twice. Completion is final: lowering the counter
// later does not undo it.
bool TaskInfo::Check() {
    // A task that counts nothing never completes.
    if (m_complete || m_type == TaskType::Nothing || Value() < m_condition) return false;
    m_complete = true;
    LocalSave::SetBool(CompleteKey(m_id), true);
    engine::log::Info("TaskMgr task " + std::to_string(m_id) + " complete");
    Send::SendMsg(SendType::TaskComplete, Payload{m_id});
    return true;
}

void TaskMgr::Init() {
    m_tasks.clear();
    for (const auto& [id, ref] : RefTask::cacheMap) m_tasks.emplace_back(*ref);
    Send::RegisterMsg(SendType::TaskValueChange, BroadcastCallBack::Of<&TaskMgr::OnTaskValueChange>(this));
    engine::log::Info("TaskMgr tasks " + std::to_string(m_tasks.size()));
    // The null type checks the whole list, which catches counters that reached their condition
    // before this start.
    CheckTasks(nullptr);
}

void TaskMgr::Clear() {
    Send::UnregisterMsg(SendType::TaskValueChange, BroadcastCallBack::Of<&TaskMgr::OnTaskValueChange>(this));
}

const TaskInfo* TaskMgr::GetTask(int taskId) const {
    for (const TaskInfo& task : m_tasks) {
        if (task.Id() == taskId) return &task;
    }
    return nullptr;
}

int TaskMgr::GetValue(TaskType type) {
    return LocalSave::GetInt(type, 0);
}

void TaskMgr::AddValue(TaskType type, int change) {
    if (type == TaskType::Nothing) {
        engine::log::Warning("TaskMgr AddValue: Nothing is not a counter");
        return;
    }
    // The change is added to the saved value, so a saved 4 and a change of 2 store 6.
    LocalSave::SetInt(type, GetValue(type) + change);
    Send::SendMsg(SendType::TaskValueChange);
}

void TaskMgr::OnTaskValueChange(const Payload& objs) {
    if (objs.Empty()) {
        CheckTasks(nullptr);
        return;
    }
    const TaskType type = objs.Get<TaskType>(0);
    CheckTasks(&type);
}

void TaskMgr::CheckTasks(const TaskType* type) {
    // Completion sends TaskComplete, whose handlers must not see a half-checked list: walk by index
    // over a list nobody changes during the walk.
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        if (type == nullptr || m_tasks[i].Type() == *type) m_tasks[i].Check();
    }
}
