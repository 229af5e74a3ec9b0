// Boosts on the wall clock and the two one-off bonuses.

#include "EconomyFixture.h"

using BonusTest = EconomyTest;

namespace {

// Reads the expiry straight from the store, as the text that was saved, so a test checks what a
// restart would load. A key that was never written gives "absent", which no number of seconds can
// match.
std::string Expiry(std::string_view type) {
    return LocalSave::GetString("BuffTime" + std::string(type), "absent");
}

// Keeps send order, so comparing the result with a vector checks which boosts were announced, how
// many times and in what order.
std::vector<BuffType> TypesOf(const std::vector<Payload>& payloads) {
    std::vector<BuffType> out;
    for (const Payload& p : payloads) out.push_back(p.Get<BuffType>(0));
    return out;
}

}  // namespace

// Gold and ADGold each double the gold multiple, so it goes 1, 2, 4. The experience multiple
// ignores both and moves only with ADExp.
TEST_F(BonusTest, GoldMultipleIsTwoPerGoldBoost) {
    InitManagers();
    BonusMgr& bonus = BonusMgr::Instance();
    EXPECT_EQ(bonus.GetGoldMultiple(), 1);
    bonus.StartOrExtendBuff(BuffType::Gold);
    EXPECT_EQ(bonus.GetGoldMultiple(), 2);
    bonus.StartOrExtendBuff(BuffType::ADGold);
    EXPECT_EQ(bonus.GetGoldMultiple(), 4);
    EXPECT_EQ(bonus.GetExpMultiple(), 1);
    bonus.StartOrExtendBuff(BuffType::ADExp);
    EXPECT_EQ(bonus.GetExpMultiple(), 2);
    EXPECT_EQ(bonus.GetSpeedMultiple(), 1);
    // Each flag is already in the store once the boost has started; no separate save step is
    // needed.
    EXPECT_EQ(LocalSave::GetInt("GoldUpState", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("ADGoldUpState", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("ADExpUpState", 0), 1);
}

TEST_F(BonusTest, AnAdvertisedBoostStartedTwiceKeepsItsFirstExpiry) {
    InitManagers();
    events.Reset();
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADSpeed);
    EXPECT_EQ(Expiry("ADSpeed"), std::to_string(kStartSeconds + 30));
    EXPECT_EQ(BonusMgr::Instance().GetSpeedMultiple(), 2);
    // Ten seconds in, a restarted boost would end at start + 40. The expiry stays at start + 30,
    // which leaves 20 seconds, and the second call sends no further BuffStart.
    SetNowSeconds(kStartSeconds + 10);
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADSpeed);
    EXPECT_EQ(Expiry("ADSpeed"), std::to_string(kStartSeconds + 30));
    EXPECT_EQ(TypesOf(events.Of(SendType::BuffStart)), std::vector<BuffType>{BuffType::ADSpeed});
    EXPECT_EQ(BonusMgr::Instance().GetTimeLeft(BuffType::ADSpeed), 20);
}

TEST_F(BonusTest, ThePlainGoldBoostExtendsByFiveMinutesWithoutBuffStart) {
    InitManagers();
    events.Reset();
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    EXPECT_EQ(Expiry("Gold"), std::to_string(kStartSeconds + 300));
    // The second five minutes are added to the expiry, not to the current time: 300 + 300 = 600
    // rather than 100 + 300 = 400. At second 100 that leaves 500.
    SetNowSeconds(kStartSeconds + 100);
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    EXPECT_EQ(Expiry("Gold"), std::to_string(kStartSeconds + 600));
    // The one BuffStart comes from the first call; the extension of a running boost adds none.
    EXPECT_EQ(events.Count(SendType::BuffStart), 1);
    EXPECT_EQ(BonusMgr::Instance().GetTimeLeft(BuffType::Gold), 500);
}

// GetTimeLeft is more than a read: when it finds no time left it ends the boost, clears and saves
// its flag and sends BuffOver. At second 29 one second remains and nothing is sent; at exactly 30
// the boost is over.
TEST_F(BonusTest, ABoostEndsWhenItsTimeIsUsedUp) {
    InitManagers();
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADExp);
    SetNowSeconds(kStartSeconds + 29);
    events.Reset();
    EXPECT_EQ(BonusMgr::Instance().GetTimeLeft(BuffType::ADExp), 1);
    EXPECT_EQ(events.Count(SendType::BuffOver), 0);
    SetNowSeconds(kStartSeconds + 30);
    EXPECT_EQ(BonusMgr::Instance().GetTimeLeft(BuffType::ADExp), 0);
    EXPECT_EQ(TypesOf(events.Of(SendType::BuffOver)), std::vector<BuffType>{BuffType::ADExp});
    EXPECT_FALSE(BonusMgr::Instance().GetExpUpState());
    EXPECT_EQ(LocalSave::GetInt("ADExpUpState", -1), 0);
    EXPECT_EQ(Expiry("ADExp"), std::to_string(kStartSeconds + 30));  // the expiry stays
}

TEST_F(BonusTest, FreshInstallCheckSendsFourBuffOverAndNoBuffStart) {
    InitManagers();
    events.Reset();
    BonusMgr::Instance().CheckBuffState();
    // The check announces an end even for boosts that never ran, in this fixed order with the
    // plain gold boost last.
    EXPECT_EQ(TypesOf(events.Of(SendType::BuffOver)),
              (std::vector<BuffType>{BuffType::ADGold, BuffType::ADSpeed, BuffType::ADExp, BuffType::Gold}));
    EXPECT_EQ(events.Count(SendType::BuffStart), 0);
}

TEST_F(BonusTest, BoostExpiredWhileClosedEndsAtStartOnlyRunningOnesRestart) {
    InitManagers();
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADSpeed);
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    // The game is closed for a minute: the speed boost is over, the gold boost still runs.
    SetNowSeconds(kStartSeconds + 60);
    // Clearing and initialising again over the same store plays the restart: flags and expiries
    // come back from what was saved.
    ClearManagers();
    InitManagers();
    // Loading restores the saved flag without comparing the expiry with the clock, so the speed
    // boost still counts as on until CheckBuffState runs.
    EXPECT_TRUE(BonusMgr::Instance().GetSpeedUpState());
    events.Reset();
    BonusMgr::Instance().CheckBuffState();
    // At second 60 the speed boost is past its expiry at 30, while gold runs until 300 and is
    // therefore announced with BuffStart instead.
    EXPECT_EQ(TypesOf(events.Of(SendType::BuffOver)),
              (std::vector<BuffType>{BuffType::ADGold, BuffType::ADSpeed, BuffType::ADExp}));
    EXPECT_EQ(TypesOf(events.Of(SendType::BuffStart)), std::vector<BuffType>{BuffType::Gold});
    EXPECT_FALSE(BonusMgr::Instance().GetSpeedUpState());
    EXPECT_EQ(BonusMgr::Instance().GetGoldMultiple(), 2);
}

TEST_F(BonusTest, FlagsLoadTrueOnlyForAStoredOne) {
    // Flags are read during initialisation, so the values must be stored before InitManagers. A
    // stored 2 counts as off.
    LocalSave::SetInt("ADGoldUpState", 2);
    LocalSave::SetInt("GoldUpState", 1);
    InitManagers();
    EXPECT_FALSE(BonusMgr::Instance().ADGoldUpState());
    EXPECT_TRUE(BonusMgr::Instance().GoldUpState());
}

TEST_F(BonusTest, DamagedExpiryIsLoggedAndReadAsZero) {
    LocalSave::SetInt("GoldUpState", 1);
    LocalSave::SetString("BuffTimeGold", "12:30");
    // This number has more digits than a 64-bit integer can hold, so it fails by range where
    // "12:30" fails by format.
    LocalSave::SetString("BuffTimeADGold", "99999999999999999999999");
    LogWatch log;
    InitManagers();
    events.Reset();
    // An unreadable expiry becomes 0, so the time left is 0 minus the current seconds. The result
    // is negative but still fits an int, and it ends the boost with one BuffOver.
    EXPECT_EQ(BonusMgr::Instance().GetTimeLeft(BuffType::Gold), -static_cast<int>(kStartSeconds));
    EXPECT_TRUE(log.HasError("BuffTimeGold holds \"12:30\""));
    EXPECT_EQ(events.Count(SendType::BuffOver), 1);
    EXPECT_FALSE(BonusMgr::Instance().GoldUpState());
    EXPECT_LE(BonusMgr::Instance().GetTimeLeft(BuffType::ADGold), 0);
    // Extending a damaged expiry starts from 0.
    BonusMgr::Instance().ContinueBuff(BuffType::Gold);
    EXPECT_EQ(Expiry("Gold"), "300");
}

// The bonus is 1000 times 1.25 to the power of the grade: grade 2 gives 1000 * 1.5625 = 1562.5,
// and grade 0 gives the bare 1000.
TEST_F(BonusTest, LevelUpMoneyFollowsTheGrade) {
    InitManagers();
    const struct {
        int grade;
        double money;
        double tolerance;
    } rows[] = {
        {1, 1250, 0},         {2, 1562.5, 0},       {5, 3051.76, 0.005},
        {10, 9313.23, 0.005}, {20, 86736.17, 0.01}, {0, 1000, 0},
    };
    for (const auto& row : rows) {
        // The grade is written to the store after initialisation and still takes effect, so
        // GetLevelUpMoney works from the saved grade at the time of the call.
        LocalSave::SetInt("Grade2", row.grade);
        EXPECT_NEAR(Value(BonusMgr::Instance().GetLevelUpMoney(2)), row.money, row.tolerance) << row.grade;
    }
}

TEST_F(BonusTest, LevelUpMoneyKeepsGrowingPastTheSinglePrecisionRange) {
    InitManagers();
    auto moneyAt = [](int grade) {
        LocalSave::SetInt("Grade0", grade);
        return BonusMgr::Instance().GetLevelUpMoney(0);
    };
    // Grade 366 still fits a float; 367 and 400 are held in mantissa and exponent.
    const BigNumber at366 = moneyAt(366);
    const BigNumber at367 = moneyAt(367);
    const BigNumber at400 = moneyAt(400);
    // The comparison is by ratio because the amounts are near 1e38. The looser 1e-6 leaves room
    // for single precision, which holds only about seven digits.
    EXPECT_NEAR(Value(at366) / static_cast<double>(std::pow(1.25L, 366) * 1000), 1.0, 1e-6);
    EXPECT_NEAR(Value(at367) / static_cast<double>(std::pow(1.25L, 367) * 1000), 1.0, 1e-9);
    EXPECT_NEAR(Value(at400) / static_cast<double>(std::pow(1.25L, 400) * 1000), 1.0, 1e-9);
    // 1.25^400 * 1000 is about 5.8e41, which is about 581 * 1000^13, hence 13 units.
    EXPECT_EQ(at400.Units(), 13);
    EXPECT_TRUE(at367.IsBiggerAndNotEquals(at366));
    EXPECT_TRUE(at400.IsBiggerAndNotEquals(at367));
    // At this grade the power is far beyond even a double. The mantissa must stay finite and the
    // amount must still compare as larger.
    const BigNumber far = moneyAt(100000000);
    EXPECT_TRUE(std::isfinite(far.Number()));
    EXPECT_TRUE(far.IsBiggerAndNotEquals(at400));
}

TEST_F(BonusTest, CollectingTheLevelUpBonusPaysTheGivenCityTimesTheMultiplier) {
    InitManagers();
    GradeMgr::Instance().GetGradeDataById(1)->SetCurGrade(2);
    // The payload is the multiplier, then the city: 3 * 1562.5 = 4687.5 goes to city 1, and city
    // 0, which is on screen, gets nothing.
    Send::SendMsg(SendType::GetLevelUpBonus, Payload{3, 1});
    EXPECT_DOUBLE_EQ(GoldOf(1), 4687.5);
    Send::SendMsg(SendType::GetLevelUpBonus, Payload{1, 1});
    EXPECT_DOUBLE_EQ(GoldOf(1), 4687.5 + 1562.5);
    EXPECT_EQ(GoldOf(0), 0.0);
}

TEST_F(BonusTest, FloatingGoldPaysGradeTimesAThousandIntoTheCurrentCity) {
    InitManagers();
    GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(5);
    // Neither payload value changes the payment: grade 5 * 1000 = 5000 goes to city 0, not tripled
    // and not sent to city 2.
    Send::SendMsg(SendType::GetFlyBonus, Payload{3, 2});
    EXPECT_DOUBLE_EQ(GoldOf(0), 5000.0);
    EXPECT_EQ(GoldOf(2), 0.0);
}
