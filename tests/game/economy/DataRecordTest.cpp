// Data records: the price table, purchases and the boost counter.

#include "EconomyFixture.h"

using DataRecordTest = EconomyTest;

// GetCost is the price of leaving the record's current level, so the table stops at 63: level 64
// is the top and has no next step. The levels are set directly, which needs no money.
TEST_F(DataRecordTest, PriceTableToTheCent) {
    InitManagers();
    const struct {
        int level;
        double arrest, income, prison;
    } rows[] = {
        {1, 125, 125, 250},
        {2, 351.83, 353.83, 711.70},
        {3, 836.33, 846.03, 1711.78},
        {4, 2358.33, 2400.19, 4886.07},
        {5, 3120.10, 3195.41, 6546.18},
        {10, 8401.37, 8902.65, 18881.74},
        {20, 32472.18, 37302.54, 85929.34},
        {63, 3412389.71, 6063159.58, 21694339.77},
    };
    // Prices depend on the kind of record and its level, not on the city, so the same rows must
    // hold in all four.
    for (int city = 0; city < 4; ++city) {
        const Datas datas = DataMgr::Instance().GetDatasFromScene(city);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "city " << city << " level " << row.level);
            datas.arrestData->SetLevel(row.level);
            datas.effectData->SetLevel(row.level);
            datas.workData->SetLevel(row.level);
            // Cents rounds the computed price to the table's precision first, which makes the
            // near-exact comparison possible.
            EXPECT_DOUBLE_EQ(Cents(datas.arrestData->GetCost()), row.arrest);
            EXPECT_DOUBLE_EQ(Cents(datas.effectData->GetCost()), row.income);
            EXPECT_DOUBLE_EQ(Cents(datas.workData->GetCost()), row.prison);
        }
    }
}

TEST_F(DataRecordTest, FreshRecordsAreLevelOneWithTheirLabels) {
    InitManagers();
    const Datas datas = DataMgr::Instance().GetCurrentDatas();
    EXPECT_EQ(datas.arrestData->Level(), 1);
    EXPECT_EQ(datas.arrestData->des(), "Arrest");
    EXPECT_EQ(datas.effectData->des(), "Income");
    EXPECT_EQ(datas.workData->des(), "Prison");
    EXPECT_EQ(datas.workData->dataType(), DataType::Work);
    EXPECT_EQ(datas.arrestData->GetAttribute(), 2.0f);
    EXPECT_EQ(datas.arrestData->GetAttributeDes(), "Lv 1");
    EXPECT_EQ(datas.arrestData->GetCostDes(), "125");
    // City ids run from 0 to 3. The next id gives an empty set of pointers instead of failing, so
    // callers must check before use.
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(4).arrestData, nullptr);
}

TEST_F(DataRecordTest, APurchaseSpendsThePriceRaisesAndSavesTheLevel) {
    InitManagers();
    BaseData* work = DataMgr::Instance().GetDatasFromScene(0).workData;
    // This is exactly the prison price at level 1, so the purchase also covers spending the last
    // of the balance.
    Give(0, 250);
    events.Reset();
    work->TryUpgrade();
    EXPECT_EQ(work->Level(), 2);
    EXPECT_EQ(LocalSave::GetInt("Work_Level0", -1), 2);
    EXPECT_EQ(GoldOf(0), 0.0);
    ASSERT_EQ(events.Count(SendType::DataChange), 1);
    const Payload change = events.Of(SendType::DataChange)[0];
    // DataChange carries the record itself and then its city.
    EXPECT_EQ(change.Get<BaseData*>(0), work);
    EXPECT_EQ(change.Get<int>(1), 0);
    // Short of money now: nothing happens.
    work->TryUpgrade();
    EXPECT_EQ(work->Level(), 2);
}

TEST_F(DataRecordTest, TryUpgradeRefusesAnotherCityAndTheTopLevel) {
    InitManagers();
    // Money is plentiful here, so the refusal that follows can only come from city 1 not being on
    // screen.
    Give(1, 1e12);
    BaseData* arrest1 = DataMgr::Instance().GetDatasFromScene(1).arrestData;
    arrest1->TryUpgrade();
    EXPECT_EQ(arrest1->Level(), 1);
    // CanUpgrade does not look at which city is on screen; that refusal belongs to TryUpgrade.
    EXPECT_TRUE(arrest1->CanUpgrade());

    Give(0, 1e12);
    BaseData* arrest0 = DataMgr::Instance().GetDatasFromScene(0).arrestData;
    events.Reset();
    // Brings the record to the top level with a single DataChange. From there the price text reads
    // "Max" and TryUpgrade leaves the level alone whatever the balance.
    arrest0->ChangeLevel(64);
    EXPECT_EQ(events.Count(SendType::DataChange), 1);
    EXPECT_TRUE(arrest0->IsMax());
    EXPECT_EQ(arrest0->GetCostDes(), "Max");
    EXPECT_FALSE(arrest0->CanUpgrade());
    arrest0->TryUpgrade();
    EXPECT_EQ(arrest0->Level(), 64);
}

TEST_F(DataRecordTest, DamagedLevelsStayWithinTheRecordRange) {
    // The saved levels are put in before InitManagers, which loads them. They are held to 1 to 64:
    // 100000 becomes 64, while -4 and 0 become 1.
    LocalSave::SetInt("Effect_Level1", 100000);
    LocalSave::SetInt("Arrest_Level2", -4);
    LocalSave::SetInt("Work_Level3", 0);
    LogWatch log;
    InitManagers();
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(1).effectData->Level(), 64);
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(2).arrestData->Level(), 1);
    BaseData* work3 = DataMgr::Instance().GetDatasFromScene(3).workData;
    EXPECT_EQ(work3->Level(), 1);
    // Level 0 made the next level free.
    EXPECT_GT(Value(work3->GetCost()), 0.0);
    // Each correction is logged as an error with the key and the saved value, so a damaged save
    // can be traced.
    EXPECT_TRUE(log.HasError("Effect_Level1 holds level 100000"));
    EXPECT_TRUE(log.HasError("Work_Level3 holds level 0; using 1"));
}

TEST_F(DataRecordTest, RandbuffUseTimesLoadsOnceAndRefusesNegatives) {
    LocalSave::SetInt("RAND_BUFF_TIMES", 4);
    InitManagers();
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 4);
    // A write that bypasses DataMgr is not noticed: the loaded 4 stays in use until the setter
    // changes it.
    LocalSave::SetInt("RAND_BUFF_TIMES", 9);
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 4);

    events.Reset();
    DataMgr::Instance().SetRandbuffUseTimes(-1);
    // A refused value sends no event and keeps the old count; an accepted one is saved and
    // announced once.
    EXPECT_EQ(events.Count(SendType::UpdateExchangeView), 0);
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 4);
    DataMgr::Instance().SetRandbuffUseTimes(5);
    EXPECT_EQ(events.Count(SendType::UpdateExchangeView), 1);
    EXPECT_EQ(LocalSave::GetInt("RAND_BUFF_TIMES", -1), 5);
}
