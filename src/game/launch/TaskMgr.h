#pragma once
// The tasks of the template task feature: one TaskInfo per row of the task table. A task counts
// one TaskType counter (saved under the type's name, "SignInDay", "BestScore"...) and is complete
// once the counter reaches the row's Condition; completion is saved ("TaskComplete" + id) and
// announced once as TaskComplete [task id], which may unlock a shop item.

#include <string>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/data/RefTask.h"

class TaskInfo {
  public:
    explicit TaskInfo(const RefTask& ref);

    int Id() const { return m_id; }
    TaskType Type() const { return m_type; }
    int Condition() const { return m_condition; }
    bool IsComplete() const { return m_complete; }
    // The task's counter as saved now.
    int Value() const;
    // Completes the task when its counter reached the condition; true when it completed now.
    bool Check();

    static std::string CompleteKey(int taskId) { return "TaskComplete" + std::to_string(taskId); }

  private:
    int m_id;
    TaskType m_type;
    int m_condition;
    bool m_complete;
};

class TaskMgr : public Singleton<TaskMgr> {
  public:
    // Builds one task per task row (in id order), registers for TaskValueChange and completes the
    // tasks whose counters already suffice.
    void Init();
    void Clear();

    const std::vector<TaskInfo>& Tasks() const { return m_tasks; }
    const TaskInfo* GetTask(int taskId) const;
    // The counter of a task type as saved (0 when never counted).
    static int GetValue(TaskType type);
    // Adds to a counter, saves it and sends TaskValueChange without payload (every task checks).
    void AddValue(TaskType type, int change);

  private:
    friend class Singleton<TaskMgr>;
    TaskMgr() = default;

    // [TaskType] checks the tasks of that type; an empty payload checks them all.
    void OnTaskValueChange(const Payload& objs);
    void CheckTasks(const TaskType* type);

    std::vector<TaskInfo> m_tasks;
};
