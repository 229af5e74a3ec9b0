#pragma once
// The four timed boosts and the two one-off money bonuses. A boost is a saved flag plus a saved
// wall-clock expiry ("BuffTime" + type name, whole seconds since 1970 UTC as decimal text), so it
// keeps running while the game is closed; it ends only when GetTimeLeft finds its time used up.
// The simulation multiplies money and experience by GetGoldMultiple (1, 2 or 4) and
// GetExpMultiple (1 or 2).

#include <cstdint>
#include <string_view>

#include "game/core/Payload.h"
#include "game/core/SaveKeys.h"
#include "game/core/Singleton.h"
#include "game/data/BigNumber.h"
#include "game/economy/BuffType.h"

class BonusMgr : public Singleton<BonusMgr> {
  public:
    static constexpr std::string_view ADGOLDUP = SaveKey::ADGoldUpState;
    static constexpr std::string_view ADSPEEDUP = SaveKey::ADSpeedUpState;
    static constexpr std::string_view GOLDUP = SaveKey::GoldUpState;
    static constexpr std::string_view ADEXPUP = SaveKey::ADExpUpState;
    static constexpr std::string_view BUFFTIME = "BuffTime";
    static constexpr int BASEBUFFTIME = 300;  // seconds of the Gold boost and of each extension
    static constexpr int ADBUFFTIME = 30;     // seconds of each advertisement boost

    // Loads the four flags (true only for a stored 1) and subscribes the two bonus handlers.
    void Init();
    void Clear() {}
    void ClearMsg();

    // Writes the expiry now + 300 s (Gold) or now + 30 s and sends BuffStart; the flag is the caller's.
    void StartBuff(BuffType type);
    // Adds 300 s to the stored expiry; sends nothing.
    void ContinueBuff(BuffType type);
    // The starting rules of the boost buttons: an advertisement boost already running is left as it
    // is; a running Gold boost is extended; otherwise the flag is set and the boost started.
    void StartOrExtendBuff(BuffType type);
    // Stored expiry − now in seconds; at 0 or less the boost ends (BuffEnd) first.
    int GetTimeLeft(BuffType type);
    // Sends BuffOver, then clears the flag; the stored expiry stays.
    void BuffEnd(BuffType type);
    // At start: ends every expired boost (also those never started), then sends BuffStart for the
    // ones still running.
    void CheckBuffState();

    int GetGoldMultiple() const { return (m_isGoldUp ? 2 : 1) * (m_isADGoldUp ? 2 : 1); }
    int GetExpMultiple() const { return m_isADExpUp ? 2 : 1; }
    int GetSpeedMultiple() const { return m_isADSpeedUp ? 2 : 1; }
    bool GetGoldUpState() const { return m_isADGoldUp; }
    bool GetSpeedUpState() const { return m_isADSpeedUp; }
    bool GetExpUpState() const { return m_isADExpUp; }

    bool ADGoldUpState() const { return m_isADGoldUp; }
    void SetADGoldUpState(bool value);
    bool ADSpeedUpState() const { return m_isADSpeedUp; }
    void SetADSpeedUpState(bool value);
    bool GoldUpState() const { return m_isGoldUp; }
    void SetGoldUpState(bool value);
    bool ADExpUpState() const { return m_isADExpUp; }
    void SetADExpUpState(bool value);
    bool IsBuffOn(BuffType type) const;
    void SetBuffOn(BuffType type, bool value);

    // The stored expiry in seconds since 1970 UTC; 0 when absent. A text that is not a decimal
    // integer (a damaged save) is logged and read as 0.
    static std::int64_t LoadBuffTime(BuffType type);

    // 1.25^grade × 1000 of the city's grade, in single precision while that is finite; beyond
    // (grade 367 on) the same power in mantissa and exponent, so the bonus keeps growing.
    BigNumber GetLevelUpMoney(int mapId) const;
    // [int multiplier, int city id]: the city's level-up money × multiplier into that city.
    void OnCollectLevelUpMoney(const Payload& objs);
    // Current grade × 1000 into the current city; the payload is not read.
    void OnCollectFloatGold(const Payload& objs);

  private:
    friend class Singleton<BonusMgr>;
    BonusMgr() = default;

    bool m_isADGoldUp = false;
    bool m_isADSpeedUp = false;
    bool m_isGoldUp = false;
    bool m_isADExpUp = false;
};
