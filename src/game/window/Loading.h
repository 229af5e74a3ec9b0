#pragma once
// The wait overlay around an asynchronous operation. Opening it runs the operation at once with a
// fresh call record; the window blocks input from the start, shows its dark overlay ("bgMask")
// once `delayTime` seconds have passed, and gives up `maxTime` seconds after that: it closes and
// calls the time-out callback. It closes as soon as the operation finishes its record. Only the
// latest record counts; finishing an older one changes nothing. The timers run in real time (the
// operations wait for replies from outside the game, which the speed boost does not hurry).

#include <memory>
#include <string_view>

#include "game/window/BaseWindowWrapper.h"
#include "game/window/LoadingCallEnt.h"

namespace engine {
class Node;
}

class Loading : public BaseWindowWrapper<Loading> {
  public:
    static constexpr std::string_view kTypeName = "Loading";
    using CallEnt = LoadingCallEnt;
    using LoadingCallFunc = ::LoadingCallFunc;
    using TimeoutCallFunc = LoadingTimeoutFunc;

    static constexpr float DEFAULT_MAX_TIME = 10;
    static constexpr float DEFAULT_DELAY_TIME = 1;

    float maxTime = DEFAULT_MAX_TIME;      // seconds left until the time-out (<= 0: none)
    float delayTime = DEFAULT_DELAY_TIME;  // seconds left until the overlay shows (<= 0: at once)
    std::shared_ptr<CallEnt> callEnt;      // the current call record
    TimeoutCallFunc timeoutCallFunc;       // may be empty
    engine::Node* bgMask = nullptr;        // child "bgMask", the visible overlay

    void InitCtrl() override;
    // [callFunc*, maxTime, delayTime, timeoutCallFunc*]: all but the first are optional.
    void OnPreOpenWithParams(const Payload& parms) override;

  protected:
    void Update() override;

  private:
    void ShowMask(bool show);
};
