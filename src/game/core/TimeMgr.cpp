/*
 * Turns engine clock readings into time stamps and date text, and formats counts of seconds. Init
 * and Clear are a pair that registers and removes the handler copying game time into curTime.
 */
#include "game/core/TimeMgr.h"

#include <cmath>

#include "engine/time/Clock.h"
#include "game/core/CSExt.h"
#include "game/core/Send.h"

void TimeMgr::Init() {
    Send::RegisterMsg(SendType::TimeUpdate, BroadcastCallBack::Of<&TimeMgr::OnTimeUpdate>(this));
}

void TimeMgr::Clear() {
    Send::UnregisterMsg(SendType::TimeUpdate, BroadcastCallBack::Of<&TimeMgr::OnTimeUpdate>(this));
}

void TimeMgr::OnTimeUpdate(const Payload&) {
    curTime = static_cast<float>(engine::GameClock().Time());
}

std::int64_t TimeMgr::GetTimeStamp(bool bflag) const {
    const double ms = engine::GameClock().WallMilliseconds();
    // Under the default rounding mode 2500 ms gives 2 s and 3500 ms gives 4 s.
    return static_cast<std::int64_t>(std::nearbyint(bflag ? ms / 1000.0 : ms));
}

std::string TimeMgr::ToTimeFormat(int time) {
    if (time < 3600) return std::to_string(time / 60) + "m:" + std::to_string(time % 60) + "s";
    // 3725 gives 1 hour, 125 left over for 2 minutes, and 5 seconds: "1h:2m:5s".
    return std::to_string(time / 3600) + "h:" + std::to_string(time % 3600 / 60) +
           "m:" + std::to_string(time % 60) + "s";
}

std::string TimeMgr::GetTimeDesc() const {
    return Mavo::CSExt::FormatLocal(engine::GameClock().WallMilliseconds(), "MM/dd/yyyy HH:mm:ss");
}
