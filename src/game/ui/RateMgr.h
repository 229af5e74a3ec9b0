#pragma once
// Decides when to ask the player for a rating. The prompt state lives in the store: the first
// start, the start of this run, the last prompt, how many prompts were shown and whether the
// player agreed. At most three prompts are shown, at grade 5, 12 and 24 of city 0, the later two
// each at least eight hours after the one before, never in the first two minutes of a run, never
// in the first five minutes after the very first start, and never again once the player agreed.
// Times are whole seconds since 1970-01-01 UTC.

#include <cstdint>
#include <string_view>

#include "game/core/SingletonMonoBehavior.h"

class RateMgr : public SingletonMonoBehavior<RateMgr> {
  public:
    static constexpr std::string_view kTypeName = "RateMgr";

    static constexpr std::string_view FIRST_TIME_KEY = "FirstTimeKey";
    static constexpr std::string_view OPEN_TIME_KEY = "OpenTimeKey";
    static constexpr std::string_view LAST_RATE_TIME_KEY = "LastRateTimeKey";
    static constexpr std::string_view RATE_COUNT_KEY = "RateCountKey";
    static constexpr std::string_view HAS_RATING_KEY = "HasRating";

    // Seconds after the very first start before any prompt.
    static constexpr std::int64_t FIRST_START_WAIT = 300;
    // A later prompt needs more than this many seconds since the last one (8 hours).
    static constexpr std::int64_t RATE_INTERVAL = 28799;
    // Seconds of the current run before any prompt.
    static constexpr std::int64_t OPEN_WAIT = 120;

    std::int64_t m_firstTime = 0;
    std::int64_t m_openTime = 0;
    std::int64_t m_lastRateTime = 0;
    int m_rateCount = 0;
    bool hasRated = false;

    // Once at start-up: InitRate.
    void Init();
    // Records the first start (once ever) and this run's start, reads the prompt state.
    void InitRate();
    // Opens the rating window when the rules allow it for `grade` (city 0's grade), then counts the
    // prompt and stores its time.
    void ShowRate(int grade);
    // The player agreed: stores true under "HasRating"; no prompt follows.
    void Rate();
    // The rules of ShowRate at `now`, without opening anything.
    bool CanShowRate(int grade, std::int64_t now) const;

    std::int64_t FirstTime() const { return m_firstTime; }
    void SetFirstTime(std::int64_t seconds);
    std::int64_t OpenTime() const { return m_openTime; }
    void SetOpenTime(std::int64_t seconds);
    std::int64_t LastRateTime() const { return m_lastRateTime; }
    void SetLastRateTime(std::int64_t seconds);
    int RateCount() const { return m_rateCount; }
    void SetRateCount(int count);

  private:
    static std::int64_t Now();
};
