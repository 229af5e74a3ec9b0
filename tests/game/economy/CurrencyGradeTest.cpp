// Money and grades per city through the real store and bus.

#include "EconomyFixture.h"
#include "game/core/SoundMgr.h"
#include "game/economy/BonusWindowData.h"

using CurrencyGradeTest = EconomyTest;

TEST_F(CurrencyGradeTest, FreshInstallStartsEveryCityAtZeroMoneyGradeOneThreshold250) {
    InitManagers();
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GoldOf(id), 0.0);
        Grade* grade = GradeMgr::Instance().GetGradeDataById(id);
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(grade->CurGrade(), 1);
        EXPECT_EQ(grade->CurExp(), 0);
        // 150 * 1 + 100 = 250, the threshold of grade 1.
        EXPECT_EQ(grade->GetMaxExp(), 250);
        EXPECT_FALSE(grade->IsCanUpgrade());
    }
}

TEST_F(CurrencyGradeTest, SpendingTheWholeBalanceSucceedsOneUnitMoreFailsSilently) {
    InitManagers();
    Give(0, 5000);
    events.Reset();
    // A refused payment must leave no trace: no GoldChange and an unchanged balance. The limit is
    // inclusive, since 5000 out of 5000 succeeds below.
    EXPECT_FALSE(CurrencyMgr::Instance().MinusGold(BigNumber(5001), 0));
    EXPECT_EQ(events.Count(SendType::GoldChange), 0);
    EXPECT_EQ(GoldOf(0), 5000.0);

    EXPECT_TRUE(CurrencyMgr::Instance().IsCanMinusGold(BigNumber(5000), 0));
    EXPECT_TRUE(CurrencyMgr::Instance().MinusGold(BigNumber(5000), 0));
    // The count covers both calls above, so asking IsCanMinusGold sends nothing and only the
    // payment itself is announced.
    EXPECT_EQ(events.Count(SendType::GoldChange), 1);
    EXPECT_EQ(GoldOf(0), 0.0);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", "?"), "0");
}

TEST_F(CurrencyGradeTest, AddingZeroOrLessSendsNothingAndMoneyIsSavedPerCity) {
    InitManagers();
    events.Reset();
    CurrencyMgr::Instance().AddGold(BigNumber(0.0), 1);
    // A negative amount is ignored rather than subtracted; money leaves through MinusGold, which
    // checks the balance.
    CurrencyMgr::Instance().AddGold(BigNumber(-5.0), 1);
    EXPECT_EQ(events.Count(SendType::GoldChange), 0);

    Give(2, 1234567);
    EXPECT_EQ(events.Count(SendType::GoldChange), 1);
    EXPECT_DOUBLE_EQ(GoldOf(2), 1234567.0);
    // Mantissa and unit are saved under separate keys per city: 1234567 is 1.234567 * 1000^2, so
    // the unit is 2.
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold2", -1), 2);
    EXPECT_EQ(GoldOf(1), 0.0);
}

TEST_F(CurrencyGradeTest, ChangingCityFollowsWithGoldChangeAndTheNewBalance) {
    InitManagers();
    Give(1, 42);
    events.Reset();
    // The message alone is enough: CurrencyMgr and GradeMgr each take the new city from its
    // payload.
    Send::SendMsg(SendType::MapChange, Payload{1});
    EXPECT_EQ(events.Count(SendType::GoldChange), 1);
    EXPECT_EQ(Value(CurrencyMgr::Instance().GetCurGold()), 42.0);
    EXPECT_EQ(GradeMgr::Instance().mapId(), 1);
}

TEST_F(CurrencyGradeTest, ClearGoldZeroesAndAnnounces) {
    InitManagers();
    Give(3, 99);
    events.Reset();
    CurrencyMgr::Instance().ClearGold(3);
    EXPECT_EQ(GoldOf(3), 0.0);
    EXPECT_EQ(events.Count(SendType::GoldChange), 1);
}

TEST_F(CurrencyGradeTest, ThresholdIs150PerGradePlus100AndSaturates) {
    const struct {
        int grade;
        // For grade 2000000000 the formula gives about 3e11, beyond an int, so the result stops at
        // INT_MAX instead of wrapping to a negative threshold.
        int maxExp;
    } rows[] = {{1, 250}, {2, 400}, {10, 1600}, {20, 3100}, {0, 100}, {2000000000, INT_MAX}};
    for (const auto& row : rows) EXPECT_EQ(Grade::MaxExpOf(row.grade), row.maxExp) << row.grade;
}

TEST_F(CurrencyGradeTest, SixHundredAtGradeOneInTheCurrentCityOffersOneLevelUp) {
    InitManagers();
    events.Reset();
    GradeMgr::Instance().AddExp(600, 0);
    Grade* grade = GradeMgr::Instance().GetGradeDataById(0);
    // The threshold is taken off at once, 600 - 250 = 350, but the grade waits for LevelUp because
    // this city is on screen.
    EXPECT_EQ(grade->CurExp(), 350);
    EXPECT_EQ(grade->CurGrade(), 1);
    EXPECT_TRUE(grade->IsCanUpgrade());
    // The store still holds the full 600 while the offer is open, as the grade it would pay for
    // has not been raised yet.
    EXPECT_EQ(LocalSave::GetInt("Exp0", -1), 600);
    ASSERT_EQ(events.Count(SendType::CanLevelUp), 1);
    EXPECT_EQ(events.Of(SendType::CanLevelUp)[0].Get<int>(0), 0);
    EXPECT_EQ(events.Count(SendType::GradeChange), 0);
    const Payload exp = events.Of(SendType::ExpChange).at(0);
    // ExpChange carries the amount gained as a float, then the experience left and the threshold
    // as ints.
    EXPECT_EQ(exp.Get<float>(0), 600.0f);
    EXPECT_EQ(exp.Get<int>(1), 350);
    EXPECT_EQ(exp.Get<int>(2), 250);
    // With an offer pending the progress may pass 1: 350 / 250 = 1.4.
    EXPECT_FLOAT_EQ(GradeMgr::Instance().GetCurProgress(), 350.0f / 250.0f);

    // While the offer is pending each reach of the threshold sends the offer again.
    GradeMgr::Instance().AddExp(-100, 0);
    // 350 - 100 = 250 exactly meets the threshold, so it is taken off again and leaves 0. The
    // count is 2 because the log was not reset since the first offer.
    EXPECT_EQ(events.Count(SendType::CanLevelUp), 2);
    EXPECT_EQ(grade->CurExp(), 0);

    events.Reset();
    LogWatch log;
    // BonusWindowData is shared by the whole process and the fixture does not reset it, so only
    // the step from this number is meaningful.
    const int serial = BonusWindowData::Instance().Serial();
    GradeMgr::Instance().LevelUp(0);
    EXPECT_EQ(grade->CurGrade(), 2);
    EXPECT_EQ(grade->CurExp(), 0);
    EXPECT_EQ(grade->GetMaxExp(), 400);
    EXPECT_FALSE(grade->IsCanUpgrade());
    EXPECT_EQ(LocalSave::GetInt("Grade0", -1), 2);
    EXPECT_EQ(LocalSave::GetInt("Exp0", -1), 0);
    // Listeners hear of the new grade first, then of the experience measured against its
    // threshold, and of LevelUp last.
    EXPECT_EQ(events.Sequence({SendType::GradeChange, SendType::ExpChange, SendType::LevelUp}),
              (std::vector<SendType>{SendType::GradeChange, SendType::ExpChange, SendType::LevelUp}));
    EXPECT_EQ(SoundMgr::Instance().playRecord.count("up"), 1u);
    // The bonus window gets the new grade's bonus, then is opened through the window manager.
    EXPECT_EQ(BonusWindowData::Instance().Serial(), serial + 1);
    EXPECT_EQ(BonusWindowData::Instance().Type(), BonusType::Level);
    EXPECT_DOUBLE_EQ(Value(BonusWindowData::Instance().Money()), 1562.5);
    EXPECT_TRUE(log.Has("OpenWindow BonusWindow"));

    // A second confirmation without an offer does nothing.
    events.Reset();
    GradeMgr::Instance().LevelUp(0);
    EXPECT_EQ(grade->CurGrade(), 2);
    EXPECT_TRUE(events.All().empty());
}

// Off screen there is no offer to confirm: AddExp raises the grade itself. 600 - 250 leaves 350,
// which is short of grade 2's threshold of 400.
TEST_F(CurrencyGradeTest, SixHundredInACityNotOnScreenRaisesItsGradeAtOnce) {
    InitManagers();
    events.Reset();
    GradeMgr::Instance().AddExp(600, 1);
    Grade* grade = GradeMgr::Instance().GetGradeDataById(1);
    EXPECT_EQ(grade->CurGrade(), 2);
    EXPECT_EQ(grade->CurExp(), 350);
    EXPECT_FALSE(grade->IsCanUpgrade());
    EXPECT_EQ(events.Count(SendType::CanLevelUp), 0);
    // GradeChange carries the city and then the new grade.
    const Payload change = events.Of(SendType::GradeChange).at(0);
    EXPECT_EQ(change.Get<int>(0), 1);
    EXPECT_EQ(change.Get<int>(1), 2);
    const Payload exp = events.Of(SendType::ExpChange).at(0);
    EXPECT_EQ(exp.Get<int>(1), 350);
    // The event already shows the threshold of grade 2, so the grade is raised before ExpChange is
    // sent.
    EXPECT_EQ(exp.Get<int>(2), 400);
    EXPECT_EQ(GradeMgr::Instance().GetGradeById(1), 2);
    // The rest is saved, not the 600 from before the level-up, which a restart would pay again.
    EXPECT_EQ(LocalSave::GetInt("Exp1", -1), 350);
}

TEST_F(CurrencyGradeTest, GradeLookupsClampNegativeIdsToCityZero) {
    LocalSave::SetInt("Grade0", 7);
    InitManagers();
    EXPECT_EQ(GradeMgr::Instance().GetGradeById(-1), 7);
    // The pointers are compared, so a negative id must give city 0's own record and not a copy.
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(-3), GradeMgr::Instance().GetGradeDataById(0));
}

TEST_F(CurrencyGradeTest, HugeExperienceGainsSaturateInsteadOfOverflowing) {
    InitManagers();
    GradeMgr::Instance().AddExp(INT_MAX, 1);
    // After the first gain nearly INT_MAX is left, so this sum would overflow an int unless it
    // saturates.
    GradeMgr::Instance().AddExp(INT_MAX, 1);
    Grade* grade = GradeMgr::Instance().GetGradeDataById(1);
    EXPECT_GE(grade->CurExp(), 0);
    // Two gains raise two grades in all, although the experience left would cover many more.
    EXPECT_EQ(grade->CurGrade(), 3);
}
