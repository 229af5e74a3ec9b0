#pragma once
// Earnings while away. Per city, the fair wall-clock time (FairClock) the player was last seen there
// is saved in milliseconds ("Last_Save_Time" + city id): for every unlocked city every 10 s while the
// main window runs (they all earn live), when the city is left and when an offer is collected.
// Coming back after more than 2 minutes offers 5% of the city's income per second for the first
// 120 minutes away at most, a gold boost counting only while it still ran. The rates are computed
// once at start-up. The offer compares with the time as loaded when the city became current, not
// with the periodic saves since; an off-screen city's first visit after start-up offers the time
// from its last-seen time to the start-up, the time the game was closed.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/data/BigNumber.h"

class OfflineMgr : public Singleton<OfflineMgr> {
  public:
    static constexpr std::string_view LAST_SAVE_TIME = "Last_Save_Time";
    static constexpr int TO_MINUTE = 60000;              // milliseconds per minute
    static constexpr float OFFLINE_SAVE_INTVAL = 10.0f;  // seconds between periodic saves

    // Loads the current city's last-seen time, computes every city's rate, subscribes.
    void Init();
    void InitOfflineMoney();
    void Clear();

    // Writes now under the current city's key (the argument is not used); LastSaveTime stays.
    void SaveTime(int mapId);
    // Every frame from the main window: a save each OFFLINE_SAVE_INTVAL seconds of frame time.
    void OnUpdate();
    void OnSaveLastTime(const Payload& objs);
    void OnMapChange(const Payload& objs);
    void OnCheckOffline(const Payload& objs);
    // Computes the offer and, when there is one, shows it in the bonus window.
    void CheckOffMoeny();
    // The window came back from being minimised: the current city's time since its last save is
    // offered as time away (not while an offer is on screen).
    void CatchUpAfterPause();
    // The city's rate × times; zero for a city without a rate.
    BigNumber GetOfflineMoney(int key, float times) const;
    // [int multiplier]: TotalMoney × multiplier into the current city, then SaveTime.
    void OnCollectOfflineMoney(const Payload& objs);

    // Seconds of income earned in `seconds` away from `fromMs` on: each gold boost whose saved
    // expiry lies after `fromMs` doubles the part before its expiry.
    static double BoostedSeconds(std::int64_t fromMs, double seconds);

    // The stored last-seen time of a city in milliseconds; now when absent. A text that is not a
    // decimal integer (a damaged save) is logged and read as now.
    static std::int64_t LoadLastSaveTime(int mapId);

    std::int64_t LastSaveTime() const { return m_lastSaveTime; }
    void SetLastSaveTime(std::int64_t ms) { m_lastSaveTime = ms; }
    const BigNumber& TotalMoney() const { return m_totalMoney; }
    int mapId() const { return m_mapId; }
    float NextSaveTime() const { return nextSaveTime; }
    // Each city's income per second, from Init.
    std::map<int, BigNumber>& OfflineDic() { return offlineDic; }

  private:
    friend class Singleton<OfflineMgr>;
    OfflineMgr() = default;

    std::map<int, BigNumber> offlineDic;
    int m_mapId = 0;
    std::int64_t m_lastSaveTime = 0;
    BigNumber m_totalMoney;
    float nextSaveTime = OFFLINE_SAVE_INTVAL;
    int m_rateMultiple = 1;  // the gold multiple held in offlineDic's rates
    // Time the offer ends, when not now: the start-up, for a city's first visit since then.
    std::optional<std::int64_t> m_awayUntil;
    std::int64_t m_startMs = 0;
    // Off-screen unlocked cities not visited since start-up: their last-seen time as loaded.
    std::map<int, std::int64_t> m_awayFrom;
};
