// The city chain, the switch protocol and the income estimate.

#include "EconomyFixture.h"

using MapTest = EconomyTest;

namespace {

// The lookup result is dereferenced without a check, so the id has to be one of the four cities, 0
// to 3; for 4 the lookup returns null.
MapState StateOf(int id) {
    return MapMgr::Instance().GetMapDataByMapId(id)->State();
}

// Assigns the grade directly instead of earning experience. The assignment alone is enough to make
// the next city's state be worked out again, so a test reads the new state on the following line.
void SetGradeOfCity0(int grade) {
    GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(grade);
}

}  // namespace

TEST_F(MapTest, FreshInstallHasCityZeroInUseAndTheRestLocked) {
    InitManagers();
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    EXPECT_EQ(StateOf(0), MapState::InUse);
    for (int id = 1; id < 4; ++id) EXPECT_EQ(StateOf(id), MapState::Lock) << id;
    EXPECT_EQ(MapMgr::Instance().GetUnlockMapCount(), 1);
    // The current city is not written on a first start, only its state is. A missing index
    // therefore has to keep reading as city 0.
    EXPECT_EQ(LocalSave::GetInt("Map_Index", -1), -1);
    EXPECT_EQ(LocalSave::GetInt("UnLockMapId0", -1), static_cast<int>(MapState::InUse));
    EXPECT_EQ(MapMgr::Instance().GetMapName(2), "Italy");
    EXPECT_EQ(MapMgr::Instance().GetMapDataByMapId(4), nullptr);
}

TEST_F(MapTest, GradeTwentyInCityZeroOffersCityOneAndTheUnlockPaysFromCityZero) {
    InitManagers();
    SetGradeOfCity0(19);
    EXPECT_EQ(StateOf(1), MapState::Lock);
    // Dropping the events of grade 19 makes the entry at index 0 below the one caused by grade 20.
    events.Reset();
    SetGradeOfCity0(20);
    EXPECT_EQ(StateOf(1), MapState::CanUnlock);
    const Payload info = events.Of(SendType::MapInfoChange).at(0);
    EXPECT_EQ(info.Get<int>(0), 1);
    EXPECT_EQ(info.Get<MapState>(1), MapState::CanUnlock);
    EXPECT_EQ(StateOf(2), MapState::Lock);

    // City 1 costs 20000, paid by the city before it. One coin short, the attempt is refused and
    // must change neither the state nor the money; the single coin given later tips it.
    Give(0, 19999);
    Give(1, 50000);  // the city's own money does not count
    EXPECT_FALSE(MapMgr::Instance().CanUnlockMap(1));
    EXPECT_FALSE(MapMgr::Instance().IsCanUpGradeOnCurrentScene());
    EXPECT_FALSE(MapMgr::Instance().TryUnlockMap(1));
    EXPECT_EQ(StateOf(1), MapState::CanUnlock);
    EXPECT_EQ(GoldOf(0), 19999.0);

    Give(0, 1);
    EXPECT_TRUE(MapMgr::Instance().IsCanUpGradeOnCurrentScene());
    events.Reset();
    EXPECT_TRUE(MapMgr::Instance().TryUnlockMap(1));
    EXPECT_EQ(GoldOf(0), 0.0);
    EXPECT_EQ(GoldOf(1), 50000.0);
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 1);
    EXPECT_EQ(LocalSave::GetInt("Map_Index", -1), 1);
    EXPECT_EQ(StateOf(0), MapState::Unlock);
    EXPECT_EQ(StateOf(1), MapState::InUse);
    EXPECT_EQ(events.Count(SendType::UnlockNewMap), 1);
    EXPECT_EQ(events.Sequence({SendType::PreMapChange, SendType::SaveLastTime, SendType::MapChange}),
              (std::vector<SendType>{SendType::PreMapChange, SendType::SaveLastTime, SendType::MapChange}));
    // The save event names the city being left (0) and the change event the one entered (1).
    // Saving comes first, while the old city is still current.
    EXPECT_EQ(events.Of(SendType::SaveLastTime).at(0).Get<int>(0), 0);
    EXPECT_EQ(events.Of(SendType::MapChange).at(0).Get<int>(0), 1);
    // Every per-city follower switched.
    EXPECT_EQ(CurrencyMgr::Instance().mapId(), 1);
    EXPECT_EQ(GradeMgr::Instance().mapId(), 1);
    EXPECT_EQ(OfflineMgr::Instance().mapId(), 1);

    // Back to city 0: unlocked cities switch freely.
    MapMgr::Instance().SetCurrentMap(0);
    EXPECT_EQ(StateOf(0), MapState::InUse);
    EXPECT_EQ(StateOf(1), MapState::Unlock);
}

TEST_F(MapTest, SwitchingToTheCurrentOrALockedCitySendsOnlyTheFirstTwoEvents) {
    InitManagers();
    // City 0 is already in use and city 2 is still locked. Both are refused only after two events
    // have gone out, so a listener to PreMapChange can't count on a MapChange following.
    for (int target : {0, 2}) {
        SCOPED_TRACE(target);
        events.Reset();
        MapMgr::Instance().SetCurrentMap(target);
        EXPECT_EQ(events.Sequence({SendType::PreMapChange, SendType::SaveLastTime, SendType::MapChange}),
                  (std::vector<SendType>{SendType::PreMapChange, SendType::SaveLastTime}));
        EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    }
    // A switch to an id that is no city stops before touching any list.
    LogWatch log;
    MapMgr::Instance().SetCurrentMap(9);
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    EXPECT_TRUE(log.Has("没有相关地图  mapId:9"));
}

TEST_F(MapTest, SavedStatesLoadThroughTheRefreshRules) {
    // Each row stores one raw number for one city and starts up. With no Map_Index stored, city 0
    // is current, which is why an InUse saved for city 3 turns into Unlock.
    const struct {
        int city;
        int saved;
        MapState loaded;
    } rows[] = {
        {0, 7, MapState::InUse},  // city 0 is never locked
        {0, static_cast<int>(MapState::Lock), MapState::InUse},
        {2, 7, MapState::Lock},  // a damaged number
        {3, -1, MapState::Lock},
        {3, static_cast<int>(MapState::InUse), MapState::Unlock},         // not the saved current city
        {1, static_cast<int>(MapState::CanUnlock), MapState::CanUnlock},  // kept without the grade
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "city " << row.city << " saved " << row.saved);
        // A new store for every row, or the states written back by the previous row would be
        // loaded too.
        engine::Store().OpenInMemory();
        LocalSave::SetInt("UnLockMapId" + std::to_string(row.city), row.saved);
        InitManagers();
        EXPECT_EQ(StateOf(row.city), row.loaded);
        // The repaired state is written back at start-up. The default -9 differs from the stored
        // -1, so a missing key can't pass for a value.
        EXPECT_EQ(LocalSave::GetInt("UnLockMapId" + std::to_string(row.city), -9),
                  static_cast<int>(row.loaded));
    }
}

TEST_F(MapTest, DamagedMapIndexReadsAsCityZero) {
    LocalSave::SetInt("Map_Index", 9);
    LogWatch log;
    InitManagers();
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    // The followers must settle on the same replacement city; one that kept 9 would look up money
    // or grades that don't exist.
    EXPECT_EQ(CurrencyMgr::Instance().mapId(), 0);
    EXPECT_EQ(GradeMgr::Instance().mapId(), 0);
    EXPECT_TRUE(log.HasError("Map_Index 9 is not a city"));
    EXPECT_EQ(Value(CurrencyMgr::Instance().GetCurGold()), 0.0);
}

TEST_F(MapTest, IncomePerSecondOfAFreshCityIsFiftyTimesTheArrestRateThreeTimes) {
    InitManagers();
    // X = 50, g = 0.037, h = 1 / 15.875: X × g + 2X × g.
    EXPECT_NEAR(Value(MapMgr::Instance().GetIncomeBySeconds(0)), 50 * 0.037 * 3, 1e-5);
    BonusMgr::Instance().SetGoldUpState(true);
    BonusMgr::Instance().SetADGoldUpState(true);
    EXPECT_NEAR(Value(MapMgr::Instance().GetIncomeBySeconds(0)), 4 * 50 * 0.037 * 3, 1e-4);
}

TEST_F(MapTest, IncomePerSecondFollowsLevelsAndItems) {
    InitManagers();
    const Datas datas = DataMgr::Instance().GetDatasFromScene(2);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(2);
    // E = 10 gives B = 845; police level 5 adds 5%, the car level 2 adds 20.
    datas.effectData->SetLevel(10);
    datas.arrestData->SetLevel(30);
    datas.workData->SetLevel(40);
    items.policeData->SetLevel(5);
    items.policCarData->SetLevel(2);
    // The police percentage applies to B first and the car's 20 is added afterwards, unscaled:
    // 1.05 × 845 + 20 = 907.25. At g = 0.385 the estimate is 907.25 × 0.385 × 3, about 1047.87.
    const double x = (5.0 / 100 + 1) * 845 + 20;
    const double g = 30 * 0.012 + 0.025;        // 0.385
    const double h = 32.0 / (47 - 0.125 * 40);  // 0.7619: g is the smaller
    EXPECT_NEAR(Value(MapMgr::Instance().GetIncomeBySeconds(2)), x * g + 2 * x * std::min(g, h), 1e-2);
    // With a large work level and a small arrest level h limits the prison share.
    datas.arrestData->SetLevel(64);
    datas.workData->SetLevel(1);
    // Now g2 = 0.793 and h2 is about 0.063. Only the doubled share is held back by h2: 719.45 +
    // 114.30, about 833.75.
    const double g2 = 64 * 0.012 + 0.025;
    const double h2 = 1.0 / (16 - 0.125);
    EXPECT_NEAR(Value(MapMgr::Instance().GetIncomeBySeconds(2)), x * g2 + 2 * x * h2, 1e-2);
}
