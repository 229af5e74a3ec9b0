/*
 * Turns calendar dates into day numbers and keeps the sign-in streak from them. Init compares the
 * saved date with today once and stores the difference in m_daysSinceSign, which then decides
 * whether signing is possible and whether the saved count still holds. Sign moves the count on,
 * saves the date, pays the reward and announces the change. The count and the date live in
 * LocalSave, while the signedIn marks are derived from them by MarkDays.
 */
#include "game/launch/SignMgr.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/data/RefTask.h"
#include "game/economy/CurrencyMgr.h"
#include "game/launch/ShopMgr.h"

namespace {

constexpr double kMsPerDay = 86'400'000.0;

}  // namespace

int SignMgr::Today() {
    const engine::Clock& clock = engine::GameClock();
    // The offset is added before dividing, so the day changes at local midnight. With an offset of
    // 120 minutes, 23:00 UTC on day 0 is 90,000,000 ms, which gives day 1.
    const double localMs = clock.WallMilliseconds() + clock.LocalOffsetMinutes() * 60'000.0;
    return static_cast<int>(std::floor(localMs / kMsPerDay));
}

bool SignMgr::ParseDate(const std::string& text, int& dayNumber) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // The length check comes first, because the indexing and the fixed from_chars ranges below
    // rely on ten characters. Comparing the end pointers rejects partly numeric fields such as
    // "1x".
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const char* s = text.data();
    if (std::from_chars(s, s + 4, year).ptr != s + 4 || std::from_chars(s + 5, s + 7, month).ptr != s + 7 ||
        std::from_chars(s + 8, s + 10, day).ptr != s + 10)
        return false;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // Digits alone do not make a date: 2023-02-30 parses but is refused here, and dayNumber stays
    // untouched.
    if (!date.ok()) return false;
    dayNumber = std::chrono::sys_days(date).time_since_epoch().count();
    return true;
}

std::string SignMgr::FormatDate(int dayNumber) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{dayNumber}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

void SignMgr::Init() {
    const int today = Today();
    // Yesterday as the default gives a difference of 1, so a first sign-in is allowed at once.
    int last = today - 1;
    if (LocalSave::HasKey(SaveKey::LastSignedTime)) {
        const std::string text = LocalSave::GetString(SaveKey::LastSignedTime, "");
        if (!ParseDate(text, last)) {
            engine::log::Warning("SignMgr: LastSignedTime \"" + text + "\" is no date; taken as yesterday");
            last = today - 1;
        }
    }
    m_daysSinceSign = today - last;
    m_days.clear();
    for (const auto& [day, ref] : RefSign::cacheMap)
        m_days.push_back({ref->Day, ref->RewardType, ref->RewardNum, false});
    MarkDays();
    engine::log::Info("SignMgr days since sign-in " + std::to_string(m_daysSinceSign) + ", sign-in day " +
                      std::to_string(SignInDay()) + ", days " + std::to_string(m_days.size()));
}

int SignMgr::SignInDay() const {
    // A missed day breaks the week; the count reads 0 until the next sign-in starts it again.
    if (m_daysSinceSign > 1) return 0;
    return LocalSave::GetInt(TaskType::SignInDay, 0);
}

bool SignMgr::Sign() {
    if (!CanSign()) {
        engine::log::Info("SignMgr: signed in today already");
        return false;
    }
    // SignInDay reads 0 after a gap, so a last sign-in three days ago gives day 1 whatever count
    // is saved. With seven rows, a saved 7 becomes 8 and wraps to 1. CanSign has ruled out an
    // empty table, so the index below is valid.
    int count = SignInDay() + 1;
    if (count > static_cast<int>(m_days.size())) count = 1;
    const SignInfo& reward = m_days[static_cast<std::size_t>(count - 1)];
    LocalSave::SetString(SaveKey::LastSignedTime, FormatDate(Today()));
    // Must be reset before SetSignInDay: MarkDays reads the count through SignInDay, which would
    // still return 0 after a missed day and leave the new day unmarked.
    m_daysSinceSign = 0;
    SetSignInDay(count);
    engine::log::Info("SignMgr signed day " + std::to_string(count));
    if (reward.rewardType == RewardType::Coin) {
        CurrencyMgr& currency = CurrencyMgr::Instance();
        currency.AddGold(BigNumber(static_cast<double>(reward.rewardNum)), currency.mapId());
    } else {
        ShopMgr::Instance().GiveItem(reward.rewardNum);
    }
    // Sent after the count is saved, since a task reads its counter from LocalSave when it checks
    // itself.
    Send::SendMsg(SendType::TaskValueChange, Payload{TaskType::SignInDay});
    return true;
}

void SignMgr::SetSignInDay(int count) {
    LocalSave::SetInt(TaskType::SignInDay, count);
    MarkDays();
    Send::SendMsg(SendType::SignDayChange, Payload{count});
}

void SignMgr::MarkDays() {
    const int count = SignInDay();
    for (std::size_t i = 0; i < m_days.size(); ++i) m_days[i].signedIn = static_cast<int>(i) < count;
}
