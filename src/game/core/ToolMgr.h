#pragma once
// Shared helpers: delayed callbacks on the task runner, random choice (with weights, with removal,
// from a range), damping, powers, and the time texts of timers and counters. Random draws come
// from Mavo::CSExt, so a fixed seed replays them. Game thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/task/Task.h"
#include "game/core/CSExt.h"
#include "game/core/Singleton.h"

namespace engine {
class Node;
}

class ToolMgr : public Singleton<ToolMgr> {
  public:
    // One delayed call from its start until it fires or StopAllDelay runs.
    struct DelayEntry {
        std::uint64_t id = 0;
        engine::TaskHandle handle;
    };
    std::vector<DelayEntry> delayList;
    DelayEntry delay;  // the most recently started

    // After delayTime seconds of game time calls callBack once (when set). The entry leaves
    // delayList before the call, so a callback may start new delays or stop all of them.
    void DelayCallBack(std::function<void()> callBack, float delayTime);
    // Stops every pending delayed call; none of their callbacks fires.
    void StopAllDelay();

    // Draws r in [0, sum of weights) and returns the first element whose running weight sum
    // exceeds r. Empty list: error "getrandom list is null", T{}. One element: it. Counts differ:
    // error "list and weight count is unique", the first element. No element qualifies (weights
    // summing to 0 or below): T{}.
    template <class T>
    static T RandomWithWeight(const std::vector<T>& list, const std::vector<int>& weightList);
    // Removes a uniformly chosen element and returns it; empty: "getrandom list is null", T{}.
    template <class T>
    static T RandomAndRemove(std::vector<T>& list);
    // Empty: "getrandom list is null", 0. One element: it. Otherwise uniform in [list[0], list[1]].
    static int RandomRange(const std::vector<int>& list);
    static int SumList(const std::vector<int>& list);
    // Uniform in [min, max).
    static int Range(int min, int max);
    // Uniform in [min, max].
    static int RangeWithMax(int min, int max);
    // A uniform value in [0, 1] is at least 0.5.
    static bool RangeTrueOrFalse();

    // current moved toward target by at most elapsed × minStep + |target − current| ×
    // DampenFactor(dampening, elapsed), never past target.
    static float Dampen(float current, float target, float dampening, float elapsed, float minStep);
    // 1 − e^(−dampening × elapsed), in single precision.
    static float DampenFactor(float dampening, float elapsed);
    // d multiplied p times; 1 for p <= 0.
    static double Pow(double d, int p);

    // Seconds rounded up (negative as 0) as "hh:mm:ss", each part two digits at least; hours are
    // those within a day.
    static std::string FormatTimeThree(float time);
    // As FormatTimeThree, but "mm:ss" when the hours are 0.
    static std::string FormatTimeTwo(float time);
    // "--:--" for 0 unless containZero; otherwise whole minutes and seconds "m:ss", the minutes
    // padded to two digits below 10.
    static std::string GetTimeDesc(float _second, bool containZero);

    // Hides the node, waits 0.05 s, shows it, waits 0.05 s; flashNum + 1 times. Ends early when the
    // node is destroyed.
    static engine::Task FlashGo(engine::Node* node, int flashNum);

  private:
    friend class Singleton<ToolMgr>;
    ToolMgr() = default;
    engine::Task DelayTask(std::function<void()> callBack, float delayTime, std::uint64_t id);
    void RemoveDelay(std::uint64_t id);

    std::uint64_t m_nextDelayId = 1;
};

template <class T>
T ToolMgr::RandomWithWeight(const std::vector<T>& list, const std::vector<int>& weightList) {
    if (list.empty()) {
        engine::log::Error("getrandom list is null");
        return T{};
    }
    if (list.size() == 1) return list.front();
    if (list.size() != weightList.size()) {
        engine::log::Error("list and weight count is unique");
        return list.front();
    }
    const int r = Mavo::CSExt::Rand(0, SumList(weightList));
    long long running = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        running += weightList[i];
        if (r < running) return list[i];
    }
    return T{};
}

template <class T>
T ToolMgr::RandomAndRemove(std::vector<T>& list) {
    if (list.empty()) {
        engine::log::Error("getrandom list is null");
        return T{};
    }
    const int index = Mavo::CSExt::Rand(0, static_cast<int>(list.size()));
    T picked = std::move(list[index]);
    list.erase(list.begin() + index);
    return picked;
}
