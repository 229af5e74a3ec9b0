// The three spending lists: the data-record rows of the bottom panel, the upgrade-item window and
// the city window, on the real economy. Rows follow money, grade, purchase and city events; their
// buttons buy through the model and report to the tutorial and the reward service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/LocalSave.h"
#include "game/economy/OrnamentData.h"
#include "game/sim/TutorialType.h"
#include "game/ui/CitySelectWindow.h"
#include "game/ui/MapSelectPanelProxy.h"
#include "game/ui/OrnamentPanelProxy.h"
#include "game/ui/OrnamentUpgradeWindow.h"
#include "game/ui/PrisonDataItemView.h"

namespace {

// One level with the fill expected for each of the three bars. An empty work value means that the
// work bar has no milestone at that level.
struct FillRow {
    int level;
    float arrest;
    std::optional<float> work;
    float effect;
};

}  // namespace

// The arrest bar runs in fives: level 7 is the second step, 2/5 = 0.4, and a multiple of five is
// full. The effect bar uses the remainder over four, so 7 gives 2/4 = 0.5 and 10 gives 0. The work
// bar counts within the spans 1 to 6, 7 to 16, 17 to 32 and 33 to 64: level 7 is 1/10 and level 33
// is 1/32. Levels 0 and 65 lie outside those spans.
TEST(PrisonDataFill, BarsFillTowardsEachRecordsMilestones) {
    const FillRow rows[] = {
        {1, 0.2f, 1.0f / 6, 0.25f},    {4, 0.8f, 4.0f / 6, 1.0f},      {5, 1.0f, 5.0f / 6, 0.0f},
        {6, 0.2f, 1.0f, 0.25f},        {7, 0.4f, 0.1f, 0.5f},          {10, 1.0f, 0.4f, 0.0f},
        {15, 1.0f, 0.9f, 0.0f},        {16, 0.2f, 1.0f, 0.25f},        {17, 0.4f, 1.0f / 16, 0.5f},
        {32, 0.4f, 1.0f, 0.5f},        {33, 0.6f, 1.0f / 32, 0.75f},   {64, 0.8f, 1.0f, 1.0f},
        {0, 1.0f, std::nullopt, 0.0f}, {65, 1.0f, std::nullopt, 0.0f},
    };
    for (const FillRow& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_FLOAT_EQ(PrisonDataItemView::ArrestFill(row.level), row.arrest);
        EXPECT_FLOAT_EQ(PrisonDataItemView::EffectFill(row.level), row.effect);
        const std::optional<float> work = PrisonDataItemView::WorkFill(row.level);
        // Stops the test if only one side has a value, so both can be read below.
        ASSERT_EQ(work.has_value(), row.work.has_value());
        if (work) {
            EXPECT_FLOAT_EQ(*work, *row.work);
        }
    }
}

// The bottom panel's three rows over the shipped row template, in the panel's order work, effect,
// arrest, for the current city.
class DataRowsTest : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        parent = engine::CurrentScene().CreateNode("Rows");
        const auto row = LocalAssetMgr::Instance().Load_UITemplate("BottomPanelItem");
        ASSERT_TRUE(row);
        const Datas datas = DataMgr::Instance().GetCurrentDatas();
        // The order here fixes the indexes used by Work, Effect and Arrest; change them together.
        BaseData* const records[] = {datas.workData, datas.effectData, datas.arrestData};
        for (BaseData* record : records) {
            // Each record gets its own copy of the row template under the shared parent.
            views.push_back(std::make_unique<PrisonDataItemView>(engine::Instantiate(*row, parent)));
            views.back()->SetData(record);
        }
    }
    void TearDown() override {
        // The views go while the managers and the scene they were built on still exist.
        views.clear();
        PanelsFixture::TearDown();
    }
    // The rows stand here without their panel, so a test asks for the refresh itself after
    // changing money, levels or tutorial flags.
    void RefreshAll() {
        for (auto& view : views) view->Refresh();
    }
    PrisonDataItemView& Work() { return *views[0]; }
    PrisonDataItemView& Effect() { return *views[1]; }
    PrisonDataItemView& Arrest() { return *views[2]; }
    static bool Shown(PrisonDataItemView& view) { return view.item->ActiveSelf(); }
    // Writes the saved flag directly, which marks a step as done without playing it. The key is
    // the prefix followed by the enum's name.
    static void SetDone(TutorialType type) {
        LocalSave::SetBool("FirstTutorial" + std::string(EnumName(type)), true);
    }

    engine::Node* parent = nullptr;
    std::vector<std::unique_ptr<PrisonDataItemView>> views;
};

TEST_F(DataRowsTest, ANewGameShowsOnlyTheArrestRowWithItsFirstPrice) {
    EXPECT_TRUE(Shown(Arrest()));
    EXPECT_FALSE(Shown(Work()));
    EXPECT_FALSE(Shown(Effect()));
    EXPECT_EQ(Arrest().txtDes->GetText(), "Arrest");
    EXPECT_EQ(Arrest().txtLevel->GetText(), "Lv 1");
    EXPECT_EQ(Arrest().txtCost->GetText(), "125");
    // The price is filled in even while the row is hidden, so hidden rows can be checked as well.
    EXPECT_EQ(Work().txtCost->GetText(), "250");
    EXPECT_EQ(Arrest().imgIcon->SpriteName(), "iconArrest");
    EXPECT_EQ(Work().imgIcon->SpriteName(), "iconPrison");
    // Nothing affordable: every button is off, with the disabled look and no glow.
    for (auto& view : views) {
        EXPECT_FALSE(view->btnUpgrade->Interactable());
        EXPECT_EQ(view->imgBtnBg->SpriteName(), "btnDisable@2x");
        EXPECT_FALSE(view->animLight->ActiveSelf());
    }
}

TEST_F(DataRowsTest, AnAffordableRecordLightsItsButtonAndPointsTheHandAtAVisibleRowOnly) {
    // Exactly the first arrest price, which shows that a balance equal to the price is enough.
    Give(0, 125);
    // Drops whatever the gift itself caused, so the tutorial start counted below comes from the
    // refresh alone.
    sent.clear();
    RefreshAll();
    EXPECT_TRUE(Arrest().btnUpgrade->Interactable());
    EXPECT_EQ(Arrest().imgBtnBg->SpriteName(), "btnLevelUp@2x");
    EXPECT_TRUE(Arrest().animLight->ActiveSelf());
    // The income record is as cheap but its row is hidden: the hand goes to the arrest row.
    EXPECT_TRUE(Effect().btnUpgrade->Interactable());
    const std::vector<Payload> starts = Of(SendType::TutorialStart);
    // Two records are affordable but only one start may be sent, since the hand can point at one
    // place only.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Get<TutorialType>(0), TutorialType::UpdateBottom);
    EXPECT_EQ(starts[0].Get<engine::Vec3>(1), Arrest().item->Position());
}

TEST_F(DataRowsTest, ThePrisonRowAppearsWithTheWorkTutorialOrAtArrestLevelFive) {
    // Datas holds pointers to the live records, so a level set through this copy is what the rows
    // see.
    Datas city0 = DataMgr::Instance().GetDatasFromScene(0);
    city0.arrestData->SetLevel(2);
    // The prison row's first price. Money and arrest level 2 are in place, which leaves the slide
    // step as the one thing holding the row back.
    Give(0, 250);
    RefreshAll();
    EXPECT_FALSE(Shown(Work())) << "the slide step has not run yet";

    SetDone(TutorialType::Slide);
    sent.clear();
    RefreshAll();
    EXPECT_TRUE(Shown(Work()));
    // The same refresh may also start other steps, so the loop looks for the work step among all
    // the starts.
    bool workStarted = false;
    for (const Payload& p : Of(SendType::TutorialStart))
        workStarted |= p.Get<TutorialType>(0) == TutorialType::Work;
    EXPECT_TRUE(workStarted);

    // Once shown a row stays, whatever the money does.
    CurrencyMgr::Instance().ClearGold(0);
    RefreshAll();
    EXPECT_TRUE(Shown(Work()));
}

TEST_F(DataRowsTest, LaterRowsFollowCityZerosLevels) {
    Datas city0 = DataMgr::Instance().GetDatasFromScene(0);
    // No money is given and no tutorial flag is set, so the level alone has to bring up the prison
    // row.
    city0.arrestData->SetLevel(5);
    RefreshAll();
    EXPECT_TRUE(Shown(Work())) << "arrest level 5 shows the prison row without the tutorial";
    EXPECT_FALSE(Shown(Effect()));
    // The income row waits for the work record to pass level 1, and the arrest level does not
    // matter to it.
    city0.workData->SetLevel(2);
    RefreshAll();
    EXPECT_TRUE(Shown(Effect()));
}

TEST_F(DataRowsTest, BuyingThroughTheRowsPaysLevelsUpAndReportsTheStep) {
    // Pays for exactly one arrest upgrade and one prison upgrade: 375 − 125 leaves 250, and the
    // second purchase leaves nothing for the income row.
    Give(0, 125 + 250);
    RefreshAll();
    sent.clear();
    // Cleared so that the pattern found below was played by this purchase.
    engine::GetHaptics().ClearPlayed();
    Arrest().btnUpgrade->Press();
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(0).arrestData->Level(), 2);
    EXPECT_DOUBLE_EQ(GoldOf(0), 250);
    EXPECT_EQ(Moments("skill1LevelUp_finish"), 1);
    ASSERT_EQ(Of(SendType::TutorialEnd).size(), 1u);
    EXPECT_EQ(Of(SendType::TutorialEnd)[0].Get<TutorialType>(0), TutorialType::UpdateBottom);
    ASSERT_FALSE(engine::GetHaptics().Played().empty());
    EXPECT_EQ(engine::GetHaptics().Played().back(), engine::HapticPattern::LightImpact);

    // The prison row shows with the work step once the slide step is done; buying ends the step.
    SetDone(TutorialType::Slide);
    // The saved flag does not redraw the row, so it is refreshed by hand before it can be pressed.
    Work().Refresh();
    ASSERT_TRUE(Shown(Work()));
    Work().btnUpgrade->Press();
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(0).workData->Level(), 2);
    EXPECT_EQ(Moments("skill3LevelUp_finish"), 1);
    // The arrest purchase has already recorded one step end, so the newest entry is the one to
    // read.
    EXPECT_EQ(Of(SendType::TutorialEnd).back().Get<TutorialType>(0), TutorialType::Work);

    // Income: the purchase alone, no tutorial step. Not affordable now: nothing is bought.
    sent.clear();
    // With the balance at 0 the press must leave the level at 1.
    Effect().btnUpgrade->Press();
    EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(0).effectData->Level(), 1);
    EXPECT_EQ(Count(SendType::TutorialEnd), 0);
}

TEST_F(DataRowsTest, TheTopLevelReadsMaxWithAFullBar) {
    BaseData* work = DataMgr::Instance().GetCurrentDatas().workData;
    // Arrest level 5 makes the prison row visible, so the top level is checked on a row the player
    // could see.
    DataMgr::Instance().GetDatasFromScene(0).arrestData->SetLevel(5);
    work->SetLevel(work->GetMaxLevel());
    // Far more money than needed, so the button can be off only because there is no further level.
    Give(0, 1e12);
    RefreshAll();
    // Gives the bar time to settle before its fill is read.
    Run(0.5);
    EXPECT_EQ(Work().txtCost->GetText(), "Max");
    EXPECT_FALSE(Work().btnUpgrade->Interactable());
    EXPECT_FLOAT_EQ(Work().imgFill->FillAmount(), 1.0f);
}

// --- upgrade-item window --------------------------------------------------------------------

class OrnamentWindowTest : public PanelsFixture {
  protected:
    // Needs the window to have been opened once. The instance and its rows remain after closing,
    // which the tests use to look at a closed list.
    OrnamentPanelProxy& Panel() { return *OrnamentUpgradeWindow::Instance()->equipPanelProxy; }
    OrnamentDataItemView& Row(int i) { return *Panel().itemViewList.at(i); }
    WindowMgr& windows = WindowMgr::Instance();
};

// Walks one item through its states: locked with the required grade in place of a price, priced
// but too dear, affordable, and bought with the next price shown.
TEST_F(OrnamentWindowTest, RowsListTheCurrentCitysItemsAndFollowGradeMoneyAndPurchases) {
    windows.OpenWindow<OrnamentUpgradeWindow>();
    ASSERT_NE(OrnamentUpgradeWindow::Instance(), nullptr);
    ASSERT_EQ(Panel().itemViewList.size(), 4u);
    const char* names[] = {"PoliceStation", "Light", "Police", "PoliceCar"};
    // Each lock text names the city grade that opens the item, in steps of five from 5 to 20.
    const char* locks[] = {"Lv 5", "Lv 10", "Lv 15", "Lv 20"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Row(i).txtName->GetText(), names[i]);
        EXPECT_EQ(Row(i).imgIcon->SpriteName(), std::string("icon") + names[i]);
        EXPECT_EQ(Row(i).txtCost->GetText(), locks[i]);
        EXPECT_FALSE(Row(i).btnUpgrade->Interactable());
        EXPECT_EQ(Row(i).imgBtnBg->SpriteName(), "btn_disable2@2x");
    }
    EXPECT_EQ(Row(2).txtDes->GetText(), "Income increase: 0%");

    GradeTo(0, 5);  // GradeChange: the station can be bought, still too dear
    EXPECT_EQ(Row(0).txtCost->GetText(), "5.00K");
    EXPECT_FALSE(Row(0).btnUpgrade->Interactable());
    Give(0, 5000);  // GoldChange
    EXPECT_TRUE(Row(0).btnUpgrade->Interactable());
    EXPECT_EQ(Row(0).imgBtnBg->SpriteName(), "btn_ok@2x");

    sent.clear();
    // The item costs 5000 and the balance is 5000, so the purchase leaves 0 and the next price of
    // 10.0K turns the button off again.
    Row(0).btnUpgrade->Press();
    EXPECT_EQ(OrnamentMgr::Instance().GetDatasFromScene(0).policeStationData->Level(), 1);
    EXPECT_DOUBLE_EQ(GoldOf(0), 0);
    EXPECT_EQ(Moments("device1LevelUp_finish"), 1);
    ASSERT_EQ(Of(SendType::TutorialEnd).size(), 1u);
    EXPECT_EQ(Of(SendType::TutorialEnd)[0].Get<TutorialType>(0), TutorialType::Ornaments);
    EXPECT_EQ(Row(0).txtDes->GetText(), "Exp increase: 1%");  // refreshed by OrnamentDataChange
    EXPECT_EQ(Row(0).txtCost->GetText(), "10.0K");
    EXPECT_FALSE(Row(0).btnUpgrade->Interactable());
}

TEST_F(OrnamentWindowTest, ClosedListsIgnoreEventsAndACityChangeRebuildsTheOpenOne) {
    windows.OpenWindow<OrnamentUpgradeWindow>();
    windows.CloseWindow<OrnamentUpgradeWindow>();
    // Grade 20 would open the fourth item, so its label proves that the closed list did not
    // redraw. Opening the window again shows the price.
    GradeTo(0, 20);
    EXPECT_EQ(Row(3).txtCost->GetText(), "Lv 20") << "no refresh while closed";
    windows.OpenWindow<OrnamentUpgradeWindow>();
    EXPECT_EQ(Row(3).txtCost->GetText(), "40.0K");

    // City 1 bought and current: the open list now shows city 1's locked items.
    Give(0, 20000);
    // Unlocking pays city 1's price of 20000 and also makes it the current city, and that change
    // is what rebuilds the list.
    ASSERT_TRUE(MapMgr::Instance().GetMapDataByMapId(1)->TryUnlock());
    // Compares the record itself, as city 1's lock text could equally belong to a row still bound
    // to city 0.
    EXPECT_EQ(Row(3).dataInfo, OrnamentMgr::Instance().GetDatasFromScene(1).policCarData);
    EXPECT_EQ(Row(3).txtCost->GetText(), "Lv 20");
    EXPECT_EQ(Panel().itemViewList.size(), 4u) << "rows are reused";
}

// --- city window ----------------------------------------------------------------------------

class CityWindowTest : public PanelsFixture {
  protected:
    // The rows can be read after the window has closed, but not before it has been opened for the
    // first time.
    MapSelectPanelProxy& Panel() { return *CitySelectWindow::Instance()->mapSelectPanelProxy; }
    MapSelectItemView& Row(int i) { return *Panel().itemViewList.at(i); }
    WindowMgr& windows = WindowMgr::Instance();
};

// Follows the city rows from a new game to the point where city 1 can be bought, checking that
// text, lock, coin and button agree at each stage.
TEST_F(CityWindowTest, RowsShowEachCitysStateAndOnlyUsableButtonsAreOn) {
    windows.OpenWindow<CitySelectWindow>();
    ASSERT_NE(CitySelectWindow::Instance(), nullptr);
    ASSERT_EQ(Panel().itemViewList.size(), 4u);
    EXPECT_EQ(Row(0).txtName->GetText(), "USA");
    EXPECT_EQ(Row(0).imgIcon->SpriteName(), "USA@2x");
    EXPECT_TRUE(Row(0).selected->ActiveSelf());
    EXPECT_EQ(Row(0).txtEffect->GetText(), MapMgr::Instance().GetIncomeBySeconds(0).To3LengthString() + "/s");
    EXPECT_FALSE(Row(0).btnUpgrade->Interactable()) << "the current city";
    // A locked city names the city whose grade opens it: city 1 waits for the USA, city 0, to
    // reach grade 20.
    EXPECT_EQ(Row(1).txtState->GetText(), "USA\n Lv 20");
    EXPECT_EQ(Row(2).txtState->GetText(), "Austria\n Lv 20");
    EXPECT_FALSE(Row(1).selected->ActiveSelf());
    EXPECT_FALSE(Row(1).btnUpgrade->Interactable());
    EXPECT_EQ(Row(1).imgBtnBg->SpriteName(), "btn_disable2@2x");
    // A locked city shows a lock, not a coin without income.
    EXPECT_TRUE(Row(1).imgLock->ActiveSelf());
    EXPECT_FALSE(Row(1).imgCoin->ActiveSelf());
    EXPECT_TRUE(Row(0).imgCoin->ActiveSelf());
    EXPECT_FALSE(Row(0).imgGo->ActiveSelf()) << "the current city is not a switch";

    // Pressing the current city does nothing.
    sent.clear();
    // The handler is called directly because the button is off, so this checks the handler's own
    // refusal and not just the button's state.
    Row(0).OnBtnClick();
    EXPECT_EQ(Count(SendType::MapChange), 0);
    EXPECT_TRUE(windows.IsOpen("CitySelectWindow"));

    GradeTo(0, 20);  // city 1 may be bought; its price shows, still unaffordable
    EXPECT_EQ(Row(1).txtState->GetText(), BigNumber(20000).ToString());
    // The lock goes with the purchase and not with the grade, so it stays while the price is
    // shown.
    EXPECT_TRUE(Row(1).imgLock->ActiveSelf());
    EXPECT_FALSE(Row(1).btnUpgrade->Interactable());
    Give(0, 20000);  // GoldChange refreshes the list
    EXPECT_TRUE(Row(1).btnUpgrade->Interactable());
    EXPECT_EQ(Row(1).imgBtnBg->SpriteName(), "btn_ok@2x");
}

// Covers both uses of the one button: on a locked city it buys and switches, on an owned city it
// only switches.
TEST_F(CityWindowTest, BuyingACityPaysSwitchesAndClosesTheWindowThenSwitchingBackWorks) {
    GradeTo(0, 20);
    Give(0, 20000);
    windows.OpenWindow<CitySelectWindow>();
    // Leaves out the messages of the set-up, so the MapChange counted below belongs to the
    // purchase.
    sent.clear();
    Row(1).btnUpgrade->Press();
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 1);
    EXPECT_DOUBLE_EQ(GoldOf(0), 0);
    EXPECT_EQ(Count(SendType::MapChange), 1);
    EXPECT_FALSE(windows.IsOpen("CitySelectWindow"));
    // The rows followed the switch while their window closed.
    EXPECT_TRUE(Row(1).selected->ActiveSelf());
    EXPECT_FALSE(Row(0).selected->ActiveSelf());
    // An owned city has no price or lock text left, and its button is on because it now offers a
    // way back.
    EXPECT_EQ(Row(0).txtState->GetText(), "");
    EXPECT_TRUE(Row(0).btnUpgrade->Interactable());

    windows.OpenWindow<CitySelectWindow>();
    // No money has been given since the purchase emptied city 0, so the switch back has to work
    // without a price.
    Row(0).btnUpgrade->Press();
    EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0);
    EXPECT_FALSE(windows.IsOpen("CitySelectWindow"));
    EXPECT_EQ(Panel().itemViewList.size(), 4u);
}

TEST_F(CityWindowTest, TheCloseButtonClosesAndTheListStopsFollowingMoney) {
    windows.OpenWindow<CitySelectWindow>();
    // Uses the window's own button and not the manager, so the button's link to closing is covered
    // too.
    CitySelectWindow::Instance()->btnClosed->Press();
    EXPECT_FALSE(windows.IsOpen("CitySelectWindow"));
    EXPECT_FALSE(Panel().IsOpen());
    // The grade must rise before the money arrives. When the row redraws itself here the price is
    // still out of reach, so the button could come on only through a later refresh by the list.
    GradeTo(0, 20);  // the row itself follows its city's state change
    Give(0, 20000);  // but the closed list does not refresh on money
    EXPECT_FALSE(Row(1).btnUpgrade->Interactable());
}
