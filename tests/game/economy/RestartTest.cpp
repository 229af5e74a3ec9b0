// A whole session written to a save file, the store closed and reopened, the economy rebuilt:
// every value comes back.

#include "EconomyFixture.h"
#include "TestSupport.h"

class RestartTest : public EconomyTest {
  protected:
    // Goes back to a store in memory at the end, so that tests running later don't write to this
    // save file.
    void TearDown() override {
        EconomyTest::TearDown();
        engine::Store().Close();
        engine::Store().OpenInMemory();
    }

    void Restart(const std::string& path) {
        // The old managers go before the store does, so the new ones can get their values from the
        // reopened file only.
        ClearManagers();
        engine::Store().Close();
        // ASSERT_TRUE returns from the function it stands in, which is why this helper has to
        // return void.
        ASSERT_TRUE(engine::Store().Open(path));
        InitManagers();
    }
};

TEST_F(RestartTest, EveryValueComesBackFromTheSaveFile) {
    testing_support::TempDir dir;
    const std::string path = dir.File("save.db");
    ASSERT_TRUE(engine::Store().Open(path));
    InitManagers();

    // City 0: grade 20 and money; unlock city 1 and play there.
    GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(20);
    Give(0, 20000 + 3.5e9);
    ASSERT_TRUE(MapMgr::Instance().TryUnlockMap(1));
    Give(1, 123456.75);
    GradeMgr::Instance().AddExp(300, 1);  // current city: an offer, 50 left, 300 saved
    GradeMgr::Instance().GetGradeDataById(2)->SetCurGrade(4);
    const Datas datas = DataMgr::Instance().GetDatasFromScene(1);
    datas.arrestData->SetLevel(7);
    datas.effectData->SetLevel(12);
    datas.workData->SetLevel(33);
    DataMgr::Instance().SetRandbuffUseTimes(6);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(0);
    items.policeStationData->TryUpgrade();  // city 0 is not current: refused
    EXPECT_EQ(items.policeStationData->Level(), 0);
    // Items are sold only in the current city. The two purchases cost 5000 + 10000 and leave the
    // station at level 2.
    MapMgr::Instance().SetCurrentMap(0);
    items.policeStationData->TryUpgrade();
    items.policeStationData->TryUpgrade();
    MapMgr::Instance().SetCurrentMap(1);
    // Started before the clock moves, so the end of the gold boost is saved as the start time plus
    // 300 s.
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADExp);
    SetNowMs(kStartMs + 20000);
    // Ten seconds of game time make the periodic save due; it stores the wall time set above, 20 s
    // after the start.
    engine::GameClock().Advance(10.0);
    OfflineMgr::Instance().OnUpdate();
    // Read after the last purchase and payment, to be compared with what the file gives back.
    const double gold0 = GoldOf(0);
    const double gold1 = GoldOf(1);

    SetNowMs(kStartMs + 25 * 60000);
    Restart(path);

    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 1);
    EXPECT_EQ(CurrencyMgr::Instance().mapId(), 1);
    EXPECT_EQ(GradeMgr::Instance().mapId(), 1);
    EXPECT_EQ(MapMgr::Instance().GetMapDataByMapId(0)->State(), MapState::Unlock);
    EXPECT_EQ(MapMgr::Instance().GetMapDataByMapId(1)->State(), MapState::InUse);
    EXPECT_EQ(MapMgr::Instance().GetMapDataByMapId(2)->State(), MapState::Lock);
    EXPECT_DOUBLE_EQ(GoldOf(0), gold0);
    EXPECT_DOUBLE_EQ(GoldOf(1), gold1);
    EXPECT_DOUBLE_EQ(gold1, 123456.75);
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(0)->CurGrade(), 20);
    EXPECT_EQ(GradeMgr::Instance().GetGradeDataById(2)->CurGrade(), 4);
    // The pending offer is not saved; the saved experience is the last value assigned.
    Grade* grade1 = GradeMgr::Instance().GetGradeDataById(1);
    EXPECT_EQ(grade1->CurExp(), 300);
    EXPECT_FALSE(grade1->IsCanUpgrade());
    events.Reset();
    // A level costs 250 here: 300 left 50 before the restart, and now 301 leaves 51. Loading 300
    // makes no offer by itself; the next gain does.
    GradeMgr::Instance().AddExp(1, 1);
    EXPECT_EQ(events.Count(SendType::CanLevelUp), 1);
    EXPECT_EQ(grade1->CurExp(), 51);

    const Datas reloaded = DataMgr::Instance().GetDatasFromScene(1);
    EXPECT_EQ(reloaded.arrestData->Level(), 7);
    EXPECT_EQ(reloaded.effectData->Level(), 12);
    EXPECT_EQ(reloaded.workData->Level(), 33);
    // Levels are kept for each city, so city 0 still has its starting level of 1.
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(0).arrestData->Level(), 1);
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 6);
    const OrnamentDatas reloadedItems = OrnamentMgr::Instance().GetDatasFromScene(0);
    EXPECT_EQ(reloadedItems.policeStationData->Level(), 2);
    EXPECT_EQ(reloadedItems.policeStationData->State(), OrnamentState::Unlock);
    // Grade 20 made the car buyable, but it was never bought, so it comes back on offer and not as
    // owned.
    EXPECT_EQ(reloadedItems.policCarData->State(), OrnamentState::CanUnlock);
    EXPECT_EQ(OrnamentMgr::Instance().GetDatasFromScene(1).policeStationData->State(), OrnamentState::Lock);

    // A boost is loaded as running even though its time is over; the check further down ends it.
    EXPECT_TRUE(BonusMgr::Instance().GoldUpState());
    EXPECT_TRUE(BonusMgr::Instance().ADExpUpState());
    EXPECT_FALSE(BonusMgr::Instance().ADGoldUpState());
    EXPECT_EQ(LocalSave::GetString("BuffTimeGold", ""), std::to_string(kStartSeconds + 300));
    // 25 minutes later both boosts have run out.
    events.Reset();
    BonusMgr::Instance().CheckBuffState();
    // Two boosts were started but four BuffOver events are expected, so a listener can't take each
    // event for a boost that was running.
    EXPECT_EQ(events.Count(SendType::BuffOver), 4);
    EXPECT_EQ(events.Count(SendType::BuffStart), 0);

    // City 1 was last seen at the periodic save, 20 s after the start; so was city 0, earning off
    // screen.
    EXPECT_EQ(OfflineMgr::Instance().LastSaveTime(), kStartMs + 20000);
    EXPECT_EQ(LocalSave::GetString("Last_Save_Time0", ""), std::to_string(kStartMs + 20000));
}
