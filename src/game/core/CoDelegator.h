#pragma once
// The one component on which every resumable task of the game runs, so that tasks outlive the
// windows and plain managers that start them. All calls are static and go to Instance() (made on
// first use when no scene node carries one); the tasks run on the engine's task runner. When the
// instance is destroyed, the tasks it started are stopped with it.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task/Task.h"
#include "game/core/AliveFlag.h"
#include "game/core/SingletonMonoBehavior.h"

// What YieldAnimFinish reads of an animation controller: the current state of a layer and how far
// it has played (1.0 = once through). A component, so a poll can tell when it is gone.
template <class A>
concept AnimationStates = std::derived_from<A, engine::Component> && requires(const A& anim) {
    { anim.CurrentStateName(0) } -> std::convertible_to<std::string_view>;
    { anim.NormalizedTime(0) } -> std::convertible_to<float>;
};

class CoDelegator : public SingletonMonoBehavior<CoDelegator> {
  public:
    static constexpr std::string_view kTypeName = "CoDelegator";

    // Runs the task at once up to its first wait; the handle can be awaited by another task.
    static engine::TaskHandle StartTask(engine::Task task, std::string_view name = {});
    // The task object may be the moved-from Task that was given to StartTask.
    static bool StopTask(const engine::Task& task);
    static bool StopTask(engine::TaskHandle handle);
    // Stops every running task of that name; returns how many.
    static int StopTask(std::string_view name);

    // Waits a frame, then reads layer 0 of `anim`: when its state is `animName` and has played
    // through (normalised time at least 1.0) calls `action` once and ends; otherwise polls again the
    // next frame. Ends without calling when the controller is destroyed.
    template <AnimationStates A>
    static engine::Task YieldAnimFinish(A* anim, std::string animName, std::function<void()> action);

  protected:
    void OnDestroyed() override;

  private:
    void Track(engine::TaskHandle handle);

    std::vector<engine::TaskHandle> m_tasks;  // started here; ended ones are pruned as it grows
    std::size_t m_pruneAt = 64;
};

template <AnimationStates A>
engine::Task CoDelegator::YieldAnimFinish(A* anim, std::string animName, std::function<void()> action) {
    if (!anim) co_return;
    const std::shared_ptr<const bool> alive = AliveFlag::Of(anim->GetNode());
    while (true) {
        co_await engine::NextFrame{};
        if (!*alive || anim->IsDestroyed()) co_return;
        if (std::string_view(anim->CurrentStateName(0)) == animName && anim->NormalizedTime(0) >= 1.0f) {
            if (action) action();
            co_return;
        }
    }
}
