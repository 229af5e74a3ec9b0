// Offline earnings: the offer, its limits, collecting it and the last-seen bookkeeping.

#include "EconomyFixture.h"
#include "engine/app/App.h"
#include "game/economy/BonusWindowData.h"
#include "game/economy/RewardServiceHook.h"

namespace {

constexpr std::int64_t kMinute = 60000;

}  // namespace

class OfflineTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The handler captures this fixture, so TearDown has to remove it before the object is
        // destroyed; a later trigger would otherwise append to a dead vector.
        RewardServiceHook::SetHandler([this](std::string_view name) { triggered.emplace_back(name); });
    }
    void TearDown() override {
        RewardServiceHook::SetHandler(nullptr);
        EconomyTest::TearDown();
    }

    // City 0 last seen `awayMs` before now, earning `perSecond`; then the main window's check.
    void ComeBackAfter(std::int64_t awayMs, double perSecond) {
        // The time has to be in the store before the managers start, because they load it there.
        LocalSave::SetString("Last_Save_Time0", std::to_string(kStartMs - awayMs));
        InitManagers();
        // Start-up fills the rates from the income estimate, so the test's own rate can only be
        // set after it.
        OfflineMgr::Instance().OfflineDic()[0] = BigNumber(perSecond);
        // Taken just before the check, so that only an offer made by this check counts.
        serialBefore = BonusWindowData::Instance().Serial();
        Send::SendMsg(SendType::CheckOffline);
    }
    // The window data is a singleton that keeps its last content, so an old offer would look like
    // a new one. The serial number changes even when the type and the money are the same.
    bool Offered() const { return BonusWindowData::Instance().Serial() != serialBefore; }

    std::vector<std::string> triggered;
    int serialBefore = 0;
};

TEST_F(OfflineTest, OfferTable) {
    // An offer is a twentieth of the income for the time away: 30 minutes are 1800 s, × 100 / 20 =
    // 9000. The time is cut at two hours, 7200 × 100 / 20 = 36000. Exactly two minutes is still
    // too short, three minutes pay 900.
    const struct {
        const char* name;
        std::int64_t awayMs;
        double offer;  // 0: none
    } rows[] = {
        {"30 minutes", 30 * kMinute, 9000},
        {"5 hours, counted as 2", 300 * kMinute, 36000},
        {"1 week, counted as 2 hours", 7 * 24 * 60 * kMinute, 36000},
        {"3 minutes", 3 * kMinute, 900},
        {"exactly 2 minutes", 2 * kMinute, 0},
        {"1 minute", kMinute, 0},
        {"clock set backwards", -30 * kMinute, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Store().OpenInMemory();
        // The handler keeps appending for the whole test, so the names of the previous row have to
        // go.
        triggered.clear();
        LogWatch log;
        ComeBackAfter(row.awayMs, 100);
        // Without an offer there must be no trace at all: no window, no log line and no triggered
        // name.
        if (row.offer == 0) {
            EXPECT_FALSE(Offered());
            EXPECT_FALSE(log.Has("SetOFFLINE!!!!!!!!!"));
            EXPECT_FALSE(log.Has("OpenWindow BonusWindow"));
            EXPECT_TRUE(triggered.empty());
            continue;
        }
        // Stops here without an offer, since the window data would still hold the money of an
        // earlier row.
        ASSERT_TRUE(Offered());
        EXPECT_EQ(BonusWindowData::Instance().Type(), BonusType::Offline);
        EXPECT_DOUBLE_EQ(Cents(BonusWindowData::Instance().Money()), row.offer);
        EXPECT_DOUBLE_EQ(Cents(OfflineMgr::Instance().TotalMoney()), row.offer);
        EXPECT_TRUE(log.Has("!!!!!!!!!!!0"));
        EXPECT_TRUE(log.Has("SetOFFLINE!!!!!!!!!"));
        EXPECT_TRUE(log.Has("OpenWindow BonusWindow"));
        EXPECT_EQ(triggered, std::vector<std::string>{"offlineReward_appear"});
    }
}

TEST_F(OfflineTest, TheCheckLogsNowLastSeenAndMinutes) {
    LogWatch log;
    ComeBackAfter(30 * kMinute, 100);
    EXPECT_TRUE(log.Has(std::to_string(kStartMs) + " " + std::to_string(kStartMs - 30 * kMinute) + " 30"));
}

TEST_F(OfflineTest, CollectingWithTheAdvertisementPaysThreeTimesAndSavesTheTime) {
    ComeBackAfter(30 * kMinute, 100);
    // Five seconds pass between offer and collecting, so the saved time can be told apart from the
    // time of the check. The amount isn't worked out again: 3 × 9000 = 27000.
    SetNowMs(kStartMs + 5000);
    Send::SendMsg(SendType::CollectOffline, Payload{3});
    EXPECT_DOUBLE_EQ(std::round(GoldOf(0)), 27000.0);
    EXPECT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(kStartMs + 5000));
    // The offer stays as it was; collecting plainly adds it once more.
    Send::SendMsg(SendType::CollectOffline, Payload{1});
    EXPECT_DOUBLE_EQ(std::round(GoldOf(0)), 36000.0);
}

TEST_F(OfflineTest, ACityWithoutIncomeOffersNothing) {
    LogWatch log;
    ComeBackAfter(30 * kMinute, 0);
    EXPECT_FALSE(Offered());
    EXPECT_FALSE(log.Has("OpenWindow BonusWindow"));
    // A city with no entry in the table earns 0, just like one with a rate of 0.
    OfflineMgr::Instance().OfflineDic().erase(0);
    EXPECT_EQ(Value(OfflineMgr::Instance().GetOfflineMoney(0, 1000)), 0.0);
}

TEST_F(OfflineTest, RatesComeFromTheIncomeEstimateAtStartUp) {
    InitManagers();
    for (int id = 0; id < 4; ++id) {
        // Asked for 1, the function returns the stored rate itself, without the division by 20
        // seen in the offers. It holds for cities that aren't current as well.
        EXPECT_DOUBLE_EQ(Value(OfflineMgr::Instance().GetOfflineMoney(id, 1)),
                         Value(MapMgr::Instance().GetIncomeBySeconds(id)));
    }
}

TEST_F(OfflineTest, AMissingLastSeenTimeMeansNowAndADamagedOneToo) {
    InitManagers();
    EXPECT_EQ(OfflineMgr::Instance().LastSaveTime(), kStartMs);

    LocalSave::SetString("Last_Save_Time0", "yesterday");
    LogWatch log;
    // Starting again on the same store makes the manager read the damaged text in place of the
    // time it holds.
    InitManagers();
    EXPECT_EQ(OfflineMgr::Instance().LastSaveTime(), kStartMs);
    EXPECT_TRUE(log.HasError("Last_Save_Time0 holds \"yesterday\""));
}

TEST_F(OfflineTest, PeriodicSaveEveryTenSecondsOfFrameTime) {
    InitManagers();
    OfflineMgr& offline = OfflineMgr::Instance();
    for (int frame = 1; frame <= 3; ++frame) {
        // The interval runs on the game clock while the saved value comes from the wall clock, so
        // both are moved by hand. Steps of 4 s reach 4, 8 and 12, and only the third passes the
        // ten seconds.
        engine::GameClock().Advance(4.0);
        SetNowMs(kStartMs + frame * 4000);
        offline.OnUpdate();
        if (frame < 3) {
            EXPECT_FALSE(LocalSave::HasKey("Last_Save_Time0")) << frame;
        }
    }
    EXPECT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(kStartMs + 12000));
    // The counter starts over at the full 10; the 2 s beyond the interval are not carried over.
    EXPECT_FLOAT_EQ(offline.NextSaveTime(), 10.0f);
    // The offer still measures from the time loaded at start.
    EXPECT_EQ(offline.LastSaveTime(), kStartMs);
}

TEST_F(OfflineTest, LeavingACitySavesItsTimeAndTheNewCityLoadsItsOwn) {
    // City 1 has to be unlocked beforehand, otherwise the switch would be refused and no new time
    // loaded.
    LocalSave::SetInt("UnLockMapId1", static_cast<int>(MapState::Unlock));
    LocalSave::SetString("Last_Save_Time1", std::to_string(kStartMs - 45 * kMinute));
    InitManagers();
    SetNowMs(kStartMs + 7000);
    MapMgr::Instance().SetCurrentMap(1);
    EXPECT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(kStartMs + 7000));
    EXPECT_EQ(OfflineMgr::Instance().mapId(), 1);
    EXPECT_EQ(OfflineMgr::Instance().LastSaveTime(), kStartMs - 45 * kMinute);
}

// A window back from being minimised offers the pause by the offline rules, measured from the
// city's last periodic save: 30 minutes pay as a return to a closed game does, a pause of a minute
// pays nothing, and without a pause the periodic frames offer nothing.
TEST_F(OfflineTest, BackFromAMinimisedWindowOffersThePauseByTheOfflineRules) {
    InitManagers();
    OfflineMgr& offline = OfflineMgr::Instance();
    offline.OfflineDic()[0] = BigNumber(100.0);
    auto frame = [&](std::int64_t nowMs, bool resumed) {
        // One short frame never makes the periodic save due. A save here would move the point the
        // pause is measured from.
        engine::GameClock().Advance(1.0 / 60);
        SetNowMs(nowMs);
        if (resumed) engine::GetApp().NoteResumed();
        serialBefore = BonusWindowData::Instance().Serial();
        offline.OnUpdate();
    };
    engine::GameClock().Advance(10.0);
    SetNowMs(kStartMs + 10000);
    offline.OnUpdate();  // the periodic save
    ASSERT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(kStartMs + 10000));

    // The wall clock jumps 30 minutes, but nothing marks a return. The next call repeats the same
    // instant with the mark set, so the mark alone decides.
    frame(kStartMs + 10000 + 30 * kMinute, false);
    EXPECT_FALSE(Offered()) << "frames without a pause offered the time";
    frame(kStartMs + 10000 + 30 * kMinute, true);
    ASSERT_TRUE(Offered());
    EXPECT_DOUBLE_EQ(Cents(BonusWindowData::Instance().Money()), 9000);
    // The update has to consume the mark; left standing, it would have the same pause checked
    // again on the next frame.
    EXPECT_FALSE(engine::GetApp().TakeResumed()) << "the pause was left to be taken again";

    Send::SendMsg(SendType::CollectOffline, Payload{1});
    const std::int64_t collected = kStartMs + 10000 + 30 * kMinute;
    // Collecting stores the current time, and the next pause is measured from there. Measured from
    // the periodic save it would be 31 minutes and be offered.
    EXPECT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(collected));
    frame(collected + kMinute, true);
    EXPECT_FALSE(Offered()) << "a pause of a minute was offered";
}
