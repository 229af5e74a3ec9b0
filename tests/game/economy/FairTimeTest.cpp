// Time that pays: a clock moved forward and back, or back alone, pays nothing beyond the real time
// played, across restarts on a save file; boosts that ended while away pay only while they ran; an
// off-screen city earning live is not paid again as away.

#include "EconomyFixture.h"
#include "TestSupport.h"
#include "game/economy/BonusWindowData.h"
#include "game/economy/FairClock.h"
#include "game/economy/Grade.h"
#include "game/economy/MapState.h"

namespace {

constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kHour = 60 * kMinute;

}  // namespace

class FairTimeTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        ASSERT_TRUE(engine::Store().Open(dir.File("save.db")));
        wallMs = kStartMs;
    }
    void TearDown() override {
        EconomyTest::TearDown();
        engine::Store().Close();
        engine::Store().OpenInMemory();
    }

    // Closing the game and starting it again on the same save: a fresh process clock.
    void Restart() {
        ClearManagers();
        engine::Store().Close();
        engine::GameClock().Reset();
        engine::GameClock().SetWallClockAdvances(false);
        SetNowMs(wallMs);
        ASSERT_TRUE(engine::Store().Open(dir.File("save.db")));
        InitManagers();
    }
    // Moves the system's wall clock as a player setting the date would.
    void MoveClock(std::int64_t ms) {
        wallMs += ms;
        SetNowMs(wallMs);
    }
    // Plays `seconds` of frames: real time and the wall clock both pass; the main window's ticks.
    void Play(double seconds) {
        for (double done = 0; done < seconds; done += 1.0) {
            engine::GameClock().Advance(1.0);
            MoveClock(1000);
            OfflineMgr::Instance().OnUpdate();
        }
    }
    // The main window's check at start-up; the offer in plain units, 0 when none was made.
    double CheckOffer() {
        const int before = BonusWindowData::Instance().Serial();
        OfflineMgr::Instance().CheckOffMoeny();
        return BonusWindowData::Instance().Serial() != before ? Value(OfflineMgr::Instance().TotalMoney())
                                                              : 0;
    }

    testing_support::TempDir dir;
    std::int64_t wallMs = 0;
};

TEST_F(FairTimeTest, ClockForwardAndBackPaysTheJumpOnce) {
    InitManagers();
    Play(20);
    std::vector<double> offers;
    for (int cycle = 0; cycle < 3; ++cycle) {
        MoveClock(2 * kHour);
        Restart();
        const double offer = CheckOffer();
        offers.push_back(offer);
        if (offer > 0) Send::SendMsg(SendType::CollectOffline, Payload{1});
        MoveClock(-2 * kHour);
        Play(10);
    }
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_GT(offers[0], 0);
    EXPECT_EQ(offers[1], 0);
    EXPECT_EQ(offers[2], 0);
}

TEST_F(FairTimeTest, ClockBackNeitherPaysNorGoesBackAndPlayedTimeStillCounts) {
    InitManagers();
    const std::int64_t before = FairClock::NowMs();
    MoveClock(-24 * kHour);
    EXPECT_EQ(FairClock::NowMs(), before);
    engine::GameClock().Advance(2.5);
    EXPECT_EQ(FairClock::NowMs(), before + 2500);
    // Closed while the clock is behind: no time away until it has caught up with the mark.
    Restart();
    EXPECT_EQ(FairClock::NowMs(), before + 2500);
    EXPECT_EQ(CheckOffer(), 0);
    EXPECT_EQ(LocalSave::GetString(FairClock::WALL_MARK, ""), std::to_string(before + 2500));
}

TEST_F(FairTimeTest, ClockBackNeverStretchesABoost) {
    InitManagers();
    BonusMgr& bonus = BonusMgr::Instance();
    bonus.StartOrExtendBuff(BuffType::ADGold);
    MoveClock(-24 * kHour);
    EXPECT_EQ(bonus.GetTimeLeft(BuffType::ADGold), 30);
    engine::GameClock().Advance(10.0);
    EXPECT_EQ(bonus.GetTimeLeft(BuffType::ADGold), 20);
    Restart();
    EXPECT_EQ(bonus.GetTimeLeft(BuffType::ADGold), 20);
    // An expiry beyond the full length (a damaged or imported save) counts as the full length.
    LocalSave::SetString("BuffTimeADSpeed", std::to_string(kStartSeconds + 86400));
    bonus.SetBuffOn(BuffType::ADSpeed, true);
    EXPECT_EQ(bonus.GetTimeLeft(BuffType::ADSpeed), BonusMgr::ADBUFFTIME);
}

TEST_F(FairTimeTest, BoostedSecondsCountEachBoostWhileItRan) {
    const struct {
        std::int64_t goldEnd;  // seconds after leaving; negative: ended before
        std::int64_t adGoldEnd;
        double seconds;
        double expected;
    } rows[] = {
        {-10, -10, 7200, 7200},
        {300, 30, 7200, 30 * 4 + 270 * 2 + 6900},
        {30, 300, 7200, 30 * 4 + 270 * 2 + 6900},
        {10000, 10000, 7200, 7200 * 4},
        {600, -1, 7200, 600 * 2 + 6600},
        {600, 600, 0, 0},
    };
    for (const auto& row : rows) {
        LocalSave::SetString("BuffTimeGold", std::to_string(kStartSeconds + row.goldEnd));
        LocalSave::SetString("BuffTimeADGold", std::to_string(kStartSeconds + row.adGoldEnd));
        EXPECT_DOUBLE_EQ(OfflineMgr::BoostedSeconds(kStartMs, row.seconds), row.expected)
            << row.goldEnd << " " << row.adGoldEnd;
    }
}

TEST_F(FairTimeTest, GoldBoostsThatEndedWhileAwayPayOnlyWhileTheyRan) {
    InitManagers();
    // The income of city 0 without a boost.
    const double perSecond = Value(MapMgr::Instance().GetIncomeBySeconds(0));
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADGold);
    Send::SendMsg(SendType::SaveLastTime);
    MoveClock(2 * kHour);
    Restart();
    ASSERT_EQ(BonusMgr::Instance().GetGoldMultiple(), 4);  // the flags stay until the boosts are checked
    const double offer = CheckOffer();
    const double expected = perSecond * (30 * 4 + 270 * 2 + 6900) * 0.05;
    EXPECT_NEAR(offer, expected, expected * 1e-5);
    EXPECT_LT(offer, perSecond * 7200 * 0.05 * 1.1);
}

TEST_F(FairTimeTest, AnOffScreenCityEarningLiveIsNotPaidAsAway) {
    LocalSave::SetInt("UnLockMapId1", static_cast<int>(MapState::Unlock));
    LocalSave::SetString("Last_Save_Time1", std::to_string(kStartMs - 45 * kMinute));
    InitManagers();
    Play(30 * 60);
    // The first visit since start-up offers the 45 minutes the game was closed, not 75.
    MapMgr::Instance().SetCurrentMap(1);
    EXPECT_EQ(OfflineMgr::Instance().LastSaveTime(), kStartMs - 45 * kMinute);
    const double offer45 = CheckOffer();
    EXPECT_GT(offer45, 0);
    const double perSecond = Value(OfflineMgr::Instance().GetOfflineMoney(1, 1));
    EXPECT_NEAR(offer45, perSecond * 45 * 60 * 0.05, offer45 * 1e-5);

    // Back to city 0, thirty minutes there, then city 1 again: it earned live all along.
    Send::SendMsg(SendType::CollectOffline, Payload{1});
    MapMgr::Instance().SetCurrentMap(0);
    Play(30 * 60);
    MapMgr::Instance().SetCurrentMap(1);
    EXPECT_EQ(CheckOffer(), 0);

    // Closed for an hour while on city 1: city 0, off screen, kept its time current until then.
    Play(20);
    MoveClock(kHour);
    Restart();
    MapMgr::Instance().SetCurrentMap(0);
    const double offer60 = CheckOffer();
    EXPECT_NEAR(offer60, Value(OfflineMgr::Instance().GetOfflineMoney(0, 1)) * 3600 * 0.05, offer60 * 1e-3);
}

TEST_F(FairTimeTest, AnOffScreenLevelUpKeepsOnlyTheRestOfTheExperience) {
    LocalSave::SetInt("UnLockMapId1", static_cast<int>(MapState::Unlock));
    InitManagers();
    ASSERT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    const int threshold = Grade::MaxExpOf(1);
    GradeMgr::Instance().AddExp(threshold + 4750, 1);
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(1)->CurGrade(), 2);
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(1)->CurExp(), 4750);
    Restart();
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(1)->CurGrade(), 2);
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(1)->CurExp(), 4750);
}
