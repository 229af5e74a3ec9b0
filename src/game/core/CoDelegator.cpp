/*
 * Starts tasks on the engine's runner and keeps their handles so that OnDestroyed can stop them.
 * StopTask goes straight to the runner; a stopped task's handle stays in m_tasks until Track
 * prunes the list.
 */
#include "game/core/CoDelegator.h"

#include <algorithm>

#include "engine/task/TaskRunner.h"

engine::TaskHandle CoDelegator::StartTask(engine::Task task, std::string_view name) {
    CoDelegator& self = Instance();
    const engine::TaskHandle handle = engine::Runner().Start(std::move(task), name);
    self.Track(handle);
    return handle;
}

bool CoDelegator::StopTask(const engine::Task& task) {
    return engine::Runner().Stop(task);
}

bool CoDelegator::StopTask(engine::TaskHandle handle) {
    return engine::Runner().Stop(handle);
}

int CoDelegator::StopTask(std::string_view name) {
    return engine::Runner().Stop(name);
}

void CoDelegator::Track(engine::TaskHandle handle) {
    engine::TaskRunner& runner = engine::Runner();
    // A task that finished before its first wait needs no handle kept.
    if (!runner.IsRunning(handle)) return;
    m_tasks.push_back(handle);
    if (m_tasks.size() < m_pruneAt) return;
    std::erase_if(m_tasks, [&](engine::TaskHandle h) { return !runner.IsRunning(h); });
    // Grow the threshold with the live count so pruning stays amortised constant per start.
    m_pruneAt = std::max<std::size_t>(64, m_tasks.size() * 2);
}

void CoDelegator::OnDestroyed() {
    std::vector<engine::TaskHandle> tasks;
    // Detaches the list first, so changes to m_tasks during a Stop cannot upset the loop.
    tasks.swap(m_tasks);
    for (engine::TaskHandle handle : tasks) engine::Runner().Stop(handle);
}
