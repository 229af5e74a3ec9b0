#include "game/window/Loading.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace {

// A number parameter given as float or int; `fallback` when absent or of another type.
float NumberAt(const Payload& parms, int index, float fallback) {
    if (parms.Is<float>(index)) return parms.Get<float>(index);
    if (parms.Is<int>(index)) return static_cast<float>(parms.Get<int>(index));
    return fallback;
}

}  // namespace

void Loading::InitCtrl() {
    bgMask = GetNode().Find("bgMask");
    if (bgMask == nullptr) engine::log::Warning("ui", "Loading: no child bgMask");
}

void Loading::OnPreOpenWithParams(const Payload& parms) {
    LoadingCallFunc func;
    if (parms.Is<LoadingCallFunc*>(0)) {
        if (const LoadingCallFunc* given = parms.Get<LoadingCallFunc*>(0)) func = *given;
    } else {
        engine::log::Warning("ui", "Loading opened without an operation");
    }
    callEnt = std::make_shared<CallEnt>(std::move(func));
    maxTime = NumberAt(parms, 1, DEFAULT_MAX_TIME);
    delayTime = NumberAt(parms, 2, DEFAULT_DELAY_TIME);
    timeoutCallFunc = nullptr;
    if (parms.Is<TimeoutCallFunc*>(3)) {
        if (const TimeoutCallFunc* given = parms.Get<TimeoutCallFunc*>(3)) timeoutCallFunc = *given;
    }
    ShowMask(false);
    // Keep the record alive through the call: the operation may finish it, or drop it, at once.
    const std::shared_ptr<CallEnt> record = callEnt;
    record->Execute();
}

void Loading::Update() {
    if (!hasOpen) return;
    if (callEnt == nullptr || callEnt->IsFinished()) {
        ShowMask(false);
        CloseWindow();
        return;
    }
    const float dt = static_cast<float>(engine::GameClock().UnscaledDeltaTime());
    if (delayTime > 0) {
        delayTime -= dt;
        if (delayTime > 0) return;
    }
    ShowMask(true);
    if (maxTime > 0) {
        maxTime -= dt;
        if (maxTime > 0) return;
        ShowMask(false);
        // The callback is taken first: closing, or the callback itself, may reopen the overlay.
        TimeoutCallFunc timeout = std::move(timeoutCallFunc);
        timeoutCallFunc = nullptr;
        CloseWindow();
        if (timeout) timeout();
    }
}

void Loading::ShowMask(bool show) {
    if (bgMask != nullptr && bgMask->ActiveSelf() != show) bgMask->SetActive(show);
}
