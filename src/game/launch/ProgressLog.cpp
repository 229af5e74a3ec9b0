/*
 * Counts hand-ins and finished works per city from bus messages and adds up unscaled frame time.
 * When the next ten-minute mark is reached, Update calls Write, which logs one line per unlocked
 * city.
 */
#include "game/launch/ProgressLog.h"

#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"

void ProgressLog::Awake() {
    Send::RegisterMsg(SendType::PrisonerIncrease,
                      BroadcastCallBack::Of<&ProgressLog::OnPrisonerIncrease>(this));
    Send::RegisterMsg(SendType::ChangeQueueToLeave, BroadcastCallBack::Of<&ProgressLog::OnWorkDone>(this));
}

void ProgressLog::OnDestroy() {
    // Unregisters the same method and object pairs that Awake registered, so the bus keeps no
    // callback into a destroyed component.
    Send::UnregisterMsg(SendType::PrisonerIncrease,
                        BroadcastCallBack::Of<&ProgressLog::OnPrisonerIncrease>(this));
    Send::UnregisterMsg(SendType::ChangeQueueToLeave, BroadcastCallBack::Of<&ProgressLog::OnWorkDone>(this));
}

void ProgressLog::OnPrisonerIncrease(const Payload& objs) {
    const int city = objs.Get<int>(0);
    // City numbers outside 0 to 3 are ignored, which keeps the array index in range.
    if (Valid(city)) ++m_handIns[city];
}

void ProgressLog::OnWorkDone(const Payload& objs) {
    const int city = objs.Get<int>(0);
    if (Valid(city)) ++m_works[city];
}

void ProgressLog::Update() {
    const double dt = engine::GameClock().UnscaledDeltaTime();
    m_seconds += dt;
    // Half a frame of slack: a sum of fixed frame times lands just short of the round figure.
    if (m_seconds + 0.5 * dt < m_nextLine) return;
    // Steps from the old mark, not from m_seconds, so lateness doesn't add up: marks fall at 600,
    // 1200, 1800.
    m_nextLine += INTERVAL;
    Write();
}

void ProgressLog::Write() const {
    MapMgr& maps = MapMgr::Instance();
    for (int city = 0; city < CITIES && city < maps.GetMapCount(); ++city) {
        if (!maps.IsMapUnLocked(city)) continue;
        const BigNumber& gold = CurrencyMgr::Instance().GetGold(city);
        // The amount is Number times BalanceNum to the power Units; with Units at 0 it is Number
        // itself.
        const double money = gold.Number() * std::pow(BigNumber::BalanceNum(), gold.Units());
        char line[160];
        std::snprintf(line, sizeof line, "progress city %d: %.0f s, money %.6g, hand-ins %ld, works %ld",
                      city, m_seconds, money, m_handIns[city], m_works[city]);
        engine::log::Info("game", line);
    }
}
