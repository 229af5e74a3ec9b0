/*
 * Fills a task row from its cells and finds rows by TaskId; an empty TaskType becomes Nothing.
 */
#include "game/data/RefTask.h"

void RefTask::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    TaskId = GetInt("TaskId");
    TaskType = GetEnum<::TaskType>("TaskType", "TaskType");
    Condition = GetInt("Condition");
}

const RefTask* RefTask::GetRef(int taskId) {
    return RefLookup(cacheMap, taskId);
}
