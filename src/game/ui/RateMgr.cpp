#include "game/ui/RateMgr.h"

#include <charconv>
#include <string>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"
#include "game/economy/FairClock.h"
#include "game/ui/RatingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

// A stored decimal time; `fallback` (logged) when the text is not a whole number.
std::int64_t LoadSeconds(std::string_view key, std::int64_t fallback) {
    const std::string text = LocalSave::GetString(key, std::to_string(fallback));
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !SaveRules::StampInRange(value, false)) {
        engine::log::Warning(
            "save", "RateMgr: " + std::string(key) + " is not a time: \"" + SaveRules::Cut(text) + "\"");
        return fallback;
    }
    return value;
}

}  // namespace

std::int64_t RateMgr::Now() {
    return FairClock::NowSeconds();
}

void RateMgr::Init() {
    InitRate();
}

void RateMgr::InitRate() {
    const std::int64_t now = Now();
    if (LocalSave::HasKey(FIRST_TIME_KEY)) {
        m_firstTime = LoadSeconds(FIRST_TIME_KEY, now);
    } else {
        SetFirstTime(now);
    }
    SetOpenTime(now);
    m_lastRateTime = LoadSeconds(LAST_RATE_TIME_KEY, 0);
    m_rateCount = LocalSave::GetInt(RATE_COUNT_KEY, 0);
    hasRated = LocalSave::GetBool(HAS_RATING_KEY, false);
}

// The first-start rule is a minimum wait: no prompt in the first FIRST_START_WAIT seconds after
// the very first start. (Read as a window instead, it would refuse every prompt after five
// minutes and leave the grade 12 and 24 prompts, eight hours apart, unreachable.)
bool RateMgr::CanShowRate(int grade, std::int64_t now) const {
    if (hasRated) return false;
    if (now - m_firstTime < FIRST_START_WAIT) return false;
    const bool intervalPassed = now - m_lastRateTime > RATE_INTERVAL;
    bool ask = false;
    switch (m_rateCount) {
        case 0:
            ask = grade >= 5;
            break;
        case 1:
            ask = grade >= 12 && intervalPassed;
            break;
        case 2:
            ask = grade >= 24 && intervalPassed;
            break;
        default:
            ask = false;
            break;
    }
    if (!ask) return false;
    return now - m_openTime >= OPEN_WAIT;
}

void RateMgr::ShowRate(int grade) {
    const std::int64_t now = Now();
    if (!CanShowRate(grade, now)) return;
    WindowMgr::Instance().OpenWindow<RatingWindow>();
    SetRateCount(m_rateCount + 1);
    SetLastRateTime(now);
}

// The flag is also set in memory, so a player who agreed is not asked again later in this run.
void RateMgr::Rate() {
    hasRated = true;
    LocalSave::SetBool(HAS_RATING_KEY, true);
}

void RateMgr::SetFirstTime(std::int64_t seconds) {
    m_firstTime = seconds;
    LocalSave::SetString(FIRST_TIME_KEY, std::to_string(seconds));
}

void RateMgr::SetOpenTime(std::int64_t seconds) {
    m_openTime = seconds;
    LocalSave::SetString(OPEN_TIME_KEY, std::to_string(seconds));
}

void RateMgr::SetLastRateTime(std::int64_t seconds) {
    m_lastRateTime = seconds;
    LocalSave::SetString(LAST_RATE_TIME_KEY, std::to_string(seconds));
}

void RateMgr::SetRateCount(int count) {
    m_rateCount = count;
    LocalSave::SetInt(RATE_COUNT_KEY, count);
}
