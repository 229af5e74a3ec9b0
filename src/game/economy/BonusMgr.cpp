/*
 * Runs four timed boosts and pays two kinds of bonus money. StartOrExtendBuff sets a boost's flag
 * and has StartBuff save its expiry; GetTimeLeft later compares that expiry with FairClock and,
 * once nothing is left, has BuffEnd clear the flag. The flags live in memory with a saved copy, so
 * Init has to load them before IsBuffOn or CheckBuffState can tell which boosts were running. The
 * bonus money arrives as messages, is worked out from a city's grade and goes into that city
 * through CurrencyMgr.
 */
#include "game/economy/BonusMgr.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/FairClock.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"

namespace {

// The enumerator's name is part of the saved key, so renaming one would leave expiries already
// saved under the old key unread.
std::string BuffTimeKey(BuffType type) {
    return std::string(BonusMgr::BUFFTIME) + EnumName(type);
}

// Decimal text carries the full 64-bit range; LoadBuffTime parses the same form back.
void SaveBuffTime(BuffType type, std::int64_t seconds) {
    LocalSave::SetString(BuffTimeKey(type), std::to_string(seconds));
}

std::int64_t NowSeconds() {
    return FairClock::NowSeconds();
}

}  // namespace

void BonusMgr::Init() {
    m_isADGoldUp = LocalSave::GetInt(ADGOLDUP, 0) == 1;
    m_isADSpeedUp = LocalSave::GetInt(ADSPEEDUP, 0) == 1;
    m_isGoldUp = LocalSave::GetInt(GOLDUP, 0) == 1;
    m_isADExpUp = LocalSave::GetInt(ADEXPUP, 0) == 1;
    Send::RegisterMsg(SendType::GetLevelUpBonus,
                      BroadcastCallBack::Of<&BonusMgr::OnCollectLevelUpMoney>(this));
    Send::RegisterMsg(SendType::GetFlyBonus, BroadcastCallBack::Of<&BonusMgr::OnCollectFloatGold>(this));
}

void BonusMgr::ClearMsg() {
    // The method and object pairs match those in Init; a handler registered there needs its
    // counterpart here.
    Send::UnregisterMsg(SendType::GetLevelUpBonus,
                        BroadcastCallBack::Of<&BonusMgr::OnCollectLevelUpMoney>(this));
    Send::UnregisterMsg(SendType::GetFlyBonus, BroadcastCallBack::Of<&BonusMgr::OnCollectFloatGold>(this));
}

void BonusMgr::SetADGoldUpState(bool value) {
    m_isADGoldUp = value;
    LocalSave::SetInt(ADGOLDUP, value ? 1 : 0);
}
void BonusMgr::SetADSpeedUpState(bool value) {
    m_isADSpeedUp = value;
    LocalSave::SetInt(ADSPEEDUP, value ? 1 : 0);
}
void BonusMgr::SetGoldUpState(bool value) {
    m_isGoldUp = value;
    LocalSave::SetInt(GOLDUP, value ? 1 : 0);
}
void BonusMgr::SetADExpUpState(bool value) {
    m_isADExpUp = value;
    LocalSave::SetInt(ADEXPUP, value ? 1 : 0);
}

bool BonusMgr::IsBuffOn(BuffType type) const {
    switch (type) {
        case BuffType::ADGold:
            return m_isADGoldUp;
        case BuffType::ADSpeed:
            return m_isADSpeedUp;
        case BuffType::Gold:
            return m_isGoldUp;
        case BuffType::ADExp:
            return m_isADExpUp;
    }
    // Reached only by a value outside the four enumerators, for which SetBuffOn likewise does
    // nothing.
    return false;
}

void BonusMgr::SetBuffOn(BuffType type, bool value) {
    switch (type) {
        case BuffType::ADGold:
            return SetADGoldUpState(value);
        case BuffType::ADSpeed:
            return SetADSpeedUpState(value);
        case BuffType::Gold:
            return SetGoldUpState(value);
        case BuffType::ADExp:
            return SetADExpUpState(value);
    }
}

std::int64_t BonusMgr::LoadBuffTime(BuffType type) {
    const std::string key = BuffTimeKey(type);
    const std::string text = LocalSave::GetString(key, "0");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars stops at the first character that is not part of the
    // number, so "12x" yields 12 with no error and only the end pointer shows the leftover. Empty
    // text fails through ec.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        engine::log::Error("save", key + " holds \"" + text + "\", not a time stamp; using 0");
        return 0;
    }
    return value;
}

void BonusMgr::StartBuff(BuffType type) {
    const int duration = type == BuffType::Gold ? BASEBUFFTIME : ADBUFFTIME;
    // Saved before BuffStart goes out, so a listener that asks GetTimeLeft finds the new expiry.
    // At second 1000 a Gold boost is saved as 1300, an advertisement boost as 1030.
    SaveBuffTime(type, NowSeconds() + duration);
    Send::SendMsg(SendType::BuffStart, Payload{type});
}

void BonusMgr::ContinueBuff(BuffType type) {
    const std::int64_t expiry = LoadBuffTime(type);
    // Extends from the old expiry, not from now: with 40 s left the boost has 340 s afterwards.
    // The limit is tested by subtraction because expiry + 300 could itself overflow.
    SaveBuffTime(type, expiry > INT64_MAX - BASEBUFFTIME ? INT64_MAX : expiry + BASEBUFFTIME);
}

void BonusMgr::StartOrExtendBuff(BuffType type) {
    if (IsBuffOn(type)) {
        if (type == BuffType::Gold) ContinueBuff(type);
        return;
    }
    // The flag goes first, so the boost already counts as on when StartBuff sends BuffStart.
    SetBuffOn(type, true);
    StartBuff(type);
}

int BonusMgr::GetTimeLeft(BuffType type) {
    const std::int64_t expiry = LoadBuffTime(type);
    const std::int64_t now = NowSeconds();
    // Saturating: a damaged expiry far in the past or future must not wrap round.
    std::int64_t left;
    // The subtraction can overflow only when the two signs differ, so the sign of the expiry tells
    // which limit was passed.
    if (__builtin_sub_overflow(expiry, now, &left)) left = expiry < 0 ? INT64_MIN : INT64_MAX;
    // An advertisement boost never has more than its full length left, whatever the save says.
    if (type != BuffType::Gold && left > ADBUFFTIME) left = ADBUFFTIME;
    const int result = left > INT_MAX ? INT_MAX : left < INT_MIN ? INT_MIN : static_cast<int>(left);
    // Exactly 0 counts as over. An absent expiry reads as 0 and so ends here too, whether or not
    // the flag was set.
    if (result <= 0) BuffEnd(type);
    return result;
}

void BonusMgr::BuffEnd(BuffType type) {
    Send::SendMsg(SendType::BuffOver, Payload{type});
    SetBuffOn(type, false);
}

void BonusMgr::CheckBuffState() {
    constexpr BuffType order[] = {BuffType::ADGold, BuffType::ADSpeed, BuffType::ADExp, BuffType::Gold};
    // Called for its side effect of ending used-up boosts; the returned time is not needed.
    for (BuffType type : order) GetTimeLeft(type);
    for (BuffType type : order) {
        // A second pass, so that BuffOver for the ended boosts is sent before the first BuffStart.
        // It goes by the flag, so a boost that is off stays silent even if its saved expiry lies
        // ahead.
        if (IsBuffOn(type)) Send::SendMsg(SendType::BuffStart, Payload{type});
    }
}

BigNumber BonusMgr::GetLevelUpMoney(int mapId) const {
    const int grade = GradeMgr::Instance().GetGradeById(mapId);
    // Grade 1 gives 1250 and grade 2 gives 1562.5.
    const float value = std::pow(1.25f, static_cast<float>(grade)) * 1000.0f;
    if (std::isfinite(value)) return BigNumber(static_cast<double>(value));
    // 1.25^g × 1000 = 1000^(e / 3) with e = g·log10(1.25) + 3: split e into whole powers of 1000
    // (the exponent) and the rest (the mantissa).
    const double e = static_cast<double>(grade) * std::log10(1.25) + 3.0;
    // For grade 400, e is about 41.76, so units is 13 and the mantissa about 10^2.76 = 581, that
    // is 581 × 1000^13. The mantissa stays from 1 up to 1000.
    const double units = std::floor(e / 3.0);
    const double mantissa = std::pow(10.0, e - 3.0 * units);
    BigNumber money;
    money.SetNumber(mantissa, units >= INT_MAX ? INT_MAX : static_cast<int>(units));
    return money;
}

void BonusMgr::OnCollectLevelUpMoney(const Payload& objs) {
    const int multiple = objs.Get<int>(0);
    const int mapId = objs.Get<int>(1);
    // Worked out afresh from the grade at the time of collection, not taken from the amount held
    // in BonusWindowData. With grade 1 and a multiplier of 3 the city receives 3750.
    BigNumber money = GetLevelUpMoney(mapId);
    money.Times(static_cast<double>(multiple));
    CurrencyMgr::Instance().AddGold(money, mapId);
}

// Grows linearly, unlike the level-up money: grade 12 pays 12000. A grade of 0 or less pays
// nothing, because Currency::AddGold ignores amounts that are not above zero.
void BonusMgr::OnCollectFloatGold(const Payload&) {
    const int mapId = MapMgr::Instance().CurrentMapId();
    const double grade = static_cast<double>(GradeMgr::Instance().GetGradeById(mapId));
    CurrencyMgr::Instance().AddGold(BigNumber(grade * 1000.0), mapId);
}
