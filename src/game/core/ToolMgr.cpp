/*
 * Runs cancellable delayed callbacks and offers stateless helpers for random draws, damping, time
 * texts and blinking a node. DelayCallBack starts a DelayTask and lists its handle under a fresh
 * id; when the wait ends, the task removes that entry through RemoveDelay and then makes the call.
 * StopAllDelay stops whatever is still listed, so delayList has to match the pending tasks.
 */
#include "game/core/ToolMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/scene/Node.h"
#include "engine/task/TaskRunner.h"
#include "game/core/AliveFlag.h"
#include "game/core/CoDelegator.h"

void ToolMgr::DelayCallBack(std::function<void()> callBack, float delayTime) {
    // Entries whose task was stopped from outside (the runner's node destroyed) leave the list here.
    std::erase_if(delayList, [](const DelayEntry& e) { return !engine::Runner().IsRunning(e.handle); });
    // The id is fixed before the task starts because the task needs it as an argument, while its
    // handle exists only afterwards.
    const std::uint64_t id = m_nextDelayId++;
    // The task waits at least a frame, so the entry exists before the callback can run.
    const engine::TaskHandle handle = CoDelegator::StartTask(DelayTask(std::move(callBack), delayTime, id));
    // This copy is not cleared when the call fires, so it can name a finished task.
    delay = {id, handle};
    delayList.push_back(delay);
}

engine::Task ToolMgr::DelayTask(std::function<void()> callBack, float delayTime, std::uint64_t id) {
    co_await engine::Seconds{delayTime};
    RemoveDelay(id);
    if (callBack) {
        // Moving the callback to a local releases its captures at the end of this block, not with
        // the coroutine frame. A moved-from std::function has an unspecified value, hence the
        // explicit null.
        std::function<void()> call = std::move(callBack);
        callBack = nullptr;
        call();
    }
}

void ToolMgr::RemoveDelay(std::uint64_t id) {
    std::erase_if(delayList, [id](const DelayEntry& e) { return e.id == id; });
}

void ToolMgr::StopAllDelay() {
    std::vector<DelayEntry> pending;
    // The swap empties delayList before any task is stopped, so the loop walks a private vector
    // that changes to the member cannot invalidate.
    pending.swap(delayList);
    for (const DelayEntry& entry : pending) CoDelegator::StopTask(entry.handle);
}

int ToolMgr::RandomRange(const std::vector<int>& list) {
    if (list.empty()) {
        engine::log::Error("getrandom list is null");
        return 0;
    }
    if (list.size() == 1) return list.front();
    // Only the first two elements count: {2, 5, 9} draws from 2 to 5.
    return RangeWithMax(list[0], list[1]);
}

int ToolMgr::SumList(const std::vector<int>& list) {
    int sum = 0;
    // The running total has to fit an int; RandomWithWeight uses it as the upper bound of its
    // draw.
    for (int value : list) sum += value;
    return sum;
}

int ToolMgr::Range(int min, int max) {
    return Mavo::CSExt::Rand(min, max);
}

int ToolMgr::RangeWithMax(int min, int max) {
    // max + 1 does not fit an int at INT_MAX; draw over the half-open range one below and add
    // the top value's share by hand so the result stays uniform over [min, max].
    if (max < min) return min;
    if (max < std::numeric_limits<int>::max()) return Mavo::CSExt::Rand(min, max + 1);
    // The subtraction is done in double because a wide range would overflow int. For min
    // 2147483646 and max 2147483647 the span is 2, and a draw of 0.7 gives offset 1, thus max. The
    // clamp below catches an offset equal to the span.
    const double span = static_cast<double>(max) - min + 1.0;
    const auto offset = static_cast<std::int64_t>(Mavo::CSExt::NextDouble() * span);
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(min) + offset, max));
}

bool ToolMgr::RangeTrueOrFalse() {
    return Mavo::CSExt::NextDouble() >= 0.5;
}

float ToolMgr::DampenFactor(float dampening, float elapsed) {
    // The fraction of the gap left over multiplies from frame to frame, so two steps of 0.25 s
    // close about as much as one of 0.5 s. With dampening 2 and elapsed 0.5 the result is about
    // 0.632.
    return 1.0f - std::pow(2.7182817f, -dampening * elapsed);
}

float ToolMgr::Dampen(float current, float target, float dampening, float elapsed, float minStep) {
    // The minStep part keeps the motion going where the exponential part shrinks toward 0. From 0
    // to 10 with dampening 2, elapsed 0.5 and minStep 1, the step is 0.5 + 6.32 = 6.82.
    const float step = elapsed * minStep + std::fabs(target - current) * DampenFactor(dampening, elapsed);
    if (current < target) return std::min(current + step, target);
    return std::max(current - step, target);
}

double ToolMgr::Pow(double d, int p) {
    double result = 1;
    for (int i = 0; i < p; ++i) result *= d;
    return result;
}

namespace {

struct Clock3 {
    long long hours, minutes, seconds;
};

Clock3 SplitRoundedUp(float time) {
    // Rounding up keeps a countdown at one second until it reaches 0: 59.2 counts as 60. NaN fails
    // the comparison and becomes 0.
    long long total = time > 0 ? static_cast<long long>(std::ceil(static_cast<double>(time))) : 0;
    // 90061 seconds is a day, an hour, a minute and a second; the day is dropped, leaving 1, 1, 1.
    return {total / 3600 % 24, total / 60 % 60, total % 60};
}

std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

}  // namespace

std::string ToolMgr::FormatTimeThree(float time) {
    const Clock3 t = SplitRoundedUp(time);
    return TwoDigits(t.hours) + ":" + TwoDigits(t.minutes) + ":" + TwoDigits(t.seconds);
}

std::string ToolMgr::FormatTimeTwo(float time) {
    const Clock3 t = SplitRoundedUp(time);
    if (t.hours == 0) return TwoDigits(t.minutes) + ":" + TwoDigits(t.seconds);
    return TwoDigits(t.hours) + ":" + TwoDigits(t.minutes) + ":" + TwoDigits(t.seconds);
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) {
    if (_second == 0 && !containZero) return "--:--";
    // The cast drops the fraction, unlike the rounding up above: 65.9 reads "01:05". Totals below
    // 600 have one-digit minutes and get the extra "0".
    const long long total = static_cast<long long>(_second);
    const long long minutes = total / 60;
    const long long seconds = total % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld", total < 600 ? "0" : "", minutes, seconds);
    return text;
}

engine::Task ToolMgr::FlashGo(engine::Node* node, int flashNum) {
    if (!node) co_return;
    // The node may go away during either wait. The coroutine shares ownership of this flag, so it
    // can test it before touching the node pointer.
    const std::shared_ptr<const bool> alive = AliveFlag::Of(*node);
    for (int i = 0; i <= flashNum; ++i) {
        if (!*alive || node->IsDestroyed()) co_return;
        node->SetActive(false);
        co_await engine::Seconds{0.05};
        if (!*alive || node->IsDestroyed()) co_return;
        node->SetActive(true);
        co_await engine::Seconds{0.05};
    }
}
