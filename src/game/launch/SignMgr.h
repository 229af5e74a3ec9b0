#pragma once
// The template daily sign-in: one SignInfo per row of the sign table, a day of the sign-in week
// and its reward. The player may sign once per local calendar day; consecutive days count up
// ("SignInDay"), a missed day starts the week again at day 1, and after the table's last day the
// week starts again too. The date of the last sign-in is saved as "LastSignedTime" (yyyy-MM-dd,
// local time); a game that never signed reads it as yesterday.

#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/RefSign.h"

struct SignInfo {
    int day = 0;
    RewardType rewardType = RewardType::Coin;
    int rewardNum = 0;
    bool signedIn = false;  // signed in this week
};

class SignMgr : public Singleton<SignMgr> {
  public:
    // Computes the whole days since the last sign-in and builds one entry per sign row (day order).
    void Init();
    void Clear() {}

    const std::vector<SignInfo>& Days() const { return m_days; }
    // Whole local days between the last sign-in and today (0 today, negative if the clock went back).
    int DaysSinceSign() const { return m_daysSinceSign; }
    // The sign-in day count of this week (0 before the first sign-in, or after a missed day).
    int SignInDay() const;
    bool CanSign() const { return m_daysSinceSign >= 1 && !m_days.empty(); }
    // Signs in for today: counts the day, saves the date, pays the day's reward (coins to the
    // current city, an item from the shop) and sends SignDayChange [count] and
    // TaskValueChange [TaskType::SignInDay]. False (nothing changes) when today is signed already.
    bool Sign();

    // The local day number (days since 1970-01-01 in the game clock's time zone) of a date text,
    // or false when the text is not a yyyy-MM-dd date.
    static bool ParseDate(const std::string& text, int& dayNumber);
    static std::string FormatDate(int dayNumber);
    static int Today();

  private:
    friend class Singleton<SignMgr>;
    SignMgr() = default;

    void SetSignInDay(int count);
    void MarkDays();

    std::vector<SignInfo> m_days;
    int m_daysSinceSign = 1;
};
