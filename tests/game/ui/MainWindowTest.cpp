// The main screen over the real economy: first visits and offline offers, the texts and buttons
// that follow the economy's events, the time scale of the speed boost, taps forwarded to the scene,
// the reward entrance, the buttons' windows, the bottom panel's rows, the boost offers, and the
// screen staying open and running under the windows that come over it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "MainScreenFixture.h"
#include "engine/anim/Particles.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/BuffType.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/launch/Launch.h"
#include "game/sim/TutorialType.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BonusWindow.h"
#include "game/ui/BottomPanelProxy.h"
#include "game/ui/MainWindow.h"
#include "game/ui/PrisonDataItemView.h"
#include "game/ui/RewardEntrance.h"
#include "game/ui/SettingGM.h"
#include "game/ui/SettingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

class MainWindowTest : public MainScreenFixture {
  protected:
    static bool Shown(engine::Button* button) { return button != nullptr && button->GetNode().ActiveSelf(); }
    static void MarkVisited(int city) { LocalSave::SetInt(MainWindow::FirstKey(city), 0); }
    // The last step of a city switch (the city's unlock is not the screen's concern).
    static void SwitchCity(int city) {
        MapMgr::Instance().SetCurrentMapId(city);
        Send::SendMsg(SendType::MapChange, Payload{city});
    }
    static bool Open(std::string_view window) { return WindowMgr::Instance().IsOpen(window); }
    // The stored last-seen time of city 0, in wall milliseconds (-1 when none).
    static std::int64_t LastSeen() {
        return std::stoll(LocalSave::GetString(std::string(OfflineMgr::LAST_SAVE_TIME) + "0", "-1"));
    }
    // The screen is open, shown and doing its per-frame work: the offline clock writes the
    // last-seen time within ten seconds and the speed boost sets the time scale.
    void ExpectScreenRuns(MainWindow& main) {
        EXPECT_TRUE(Open("MainWindow"));
        EXPECT_TRUE(main.GetNode().ActiveInHierarchy());
        ASSERT_NE(main.btnSetting, nullptr);
        EXPECT_TRUE(main.btnSetting->GetNode().ActiveInHierarchy());
        ASSERT_NE(main.bottomPanel, nullptr);
        EXPECT_TRUE(main.bottomPanel->GetNode().ActiveInHierarchy());
        const std::int64_t before = LastSeen();
        AdvanceNow(60);
        Run(OfflineMgr::OFFLINE_SAVE_INTVAL + 0.1);
        EXPECT_GT(LastSeen(), before);
        BonusMgr::Instance().SetADSpeedUpState(true);
        Frames(1);
        EXPECT_EQ(engine::GameClock().TimeScale(), 2);
        BonusMgr::Instance().SetADSpeedUpState(false);
        Frames(1);
        EXPECT_EQ(engine::GameClock().TimeScale(), 1);
    }
    // Once nothing covers the screen, a tap reaches the city.
    void ExpectTapReachesTheCity() {
        ClearRecords();
        Click({300, 350});  // clear of the offers on the left and the buttons on the right
        EXPECT_EQ(Count(SendType::PointerDown), 1);
    }
    static void AdvanceNow(std::int64_t seconds) {
        const auto now = static_cast<std::int64_t>(engine::GameClock().WallMilliseconds() / 1000);
        SetNowSeconds(now + seconds);
    }
};

TEST_F(MainWindowTest, FreshInstallMarksCityZeroVisitedWithoutAnOfflineOffer) {
    MainWindow& main = OpenMain();

    EXPECT_EQ(Triggers("map_new"), 1);
    EXPECT_EQ(Count(SendType::CheckOffline), 0);
    EXPECT_EQ(LocalSave::GetInt("First0", -1), 0);
    EXPECT_FALSE(main.IsFirstGame());
    EXPECT_TRUE(LocalSave::HasKey(std::string(OfflineMgr::LAST_SAVE_TIME) + "0"));
    // The touch step of the tutorial asks for the hand at the tutorial node.
    bool touch = false;
    for (const Payload& objs : Of(SendType::TutorialStart)) {
        if (objs.Get<TutorialType>(0) == TutorialType::Touch) touch = true;
    }
    EXPECT_TRUE(touch);
    // A later visit of city 1 for the first time: also no offer, and the city's key goes to 0.
    SwitchCity(1);
    EXPECT_EQ(Triggers("map_new"), 2);
    EXPECT_EQ(Triggers("map_toggle"), 1);
    EXPECT_EQ(Count(SendType::CheckOffline), 0);
    EXPECT_EQ(LocalSave::GetInt("First1", -1), 0);
}

TEST_F(MainWindowTest, OfflineEarningsAreOfferedOncePerVisitedCityPerRun) {
    MarkVisited(0);
    MarkVisited(1);
    OpenMain();
    EXPECT_EQ(Triggers("map_new"), 0);
    EXPECT_EQ(Count(SendType::CheckOffline), 1);

    SwitchCity(1);
    EXPECT_EQ(Count(SendType::CheckOffline), 2);
    SwitchCity(0);
    EXPECT_EQ(Count(SendType::CheckOffline), 2);
    SwitchCity(1);
    EXPECT_EQ(Count(SendType::CheckOffline), 2);
    // City 2 was never shown: its first visit offers nothing either.
    SwitchCity(2);
    EXPECT_EQ(Count(SendType::CheckOffline), 2);
    EXPECT_EQ(Triggers("map_toggle"), 4);
}

TEST_F(MainWindowTest, MoneyGradeAndProgressFollowTheEconomy) {
    MainWindow& main = OpenMain();
    ASSERT_NE(main.txtGold, nullptr);
    ASSERT_NE(main.txtLv, nullptr);
    ASSERT_NE(main.imgProgress, nullptr);
    EXPECT_EQ(main.txtLv->GetText(), "Lv 1");

    // The money label counts up to the new amount within about 20 frames, in the short display.
    const std::string gold = BigNumber(1234567.0).To3LengthString();
    CurrencyMgr::Instance().AddGold(BigNumber(1234567.0), 0);
    Frames(1);
    EXPECT_NE(main.txtGold->GetText(), gold);
    EXPECT_NE(main.txtGold->GetText(), "0");
    Frames(20);
    EXPECT_EQ(main.txtGold->GetText(), gold);
    // Another city's money is shown at once; coming back shows this city's at once again.
    SwitchCity(1);
    EXPECT_EQ(main.txtGold->GetText(), "0");
    SwitchCity(0);
    EXPECT_EQ(main.txtGold->GetText(), gold);

    GradeMgr::Instance().AddCueGrade(4);
    EXPECT_EQ(main.txtLv->GetText(), "Lv 5");

    // Experience moves the bar in a short tween, not at once.
    GradeMgr::Instance().AddExp(GradeMgr::Instance().GetGradeDataById(0)->GetMaxExp() / 2, 0);
    const float target = GradeMgr::Instance().GetCurProgress();
    ASSERT_GT(target, 0.1f);
    EXPECT_LT(main.imgProgress->FillAmount(), target);
    Run(MainWindow::PROGRESS_TWEEN_TIME + 0.1);
    EXPECT_NEAR(main.imgProgress->FillAmount(), target, 1e-4);

    // Closed, the window no longer follows.
    CloseMain();
    GradeMgr::Instance().AddCueGrade(1);
    EXPECT_EQ(main.txtLv->GetText(), "Lv 5");
}

TEST_F(MainWindowTest, LevelUpButtonFollowsTheCurrentCityOnly) {
    MainWindow& main = OpenMain();
    ASSERT_NE(main.btnLevelUp, nullptr);
    EXPECT_FALSE(Shown(main.btnLevelUp));

    Send::SendMsg(SendType::CanLevelUp, Payload{1});
    EXPECT_FALSE(Shown(main.btnLevelUp));

    Grade& grade = *GradeMgr::Instance().GetGradeDataById(0);
    GradeMgr::Instance().AddExp(grade.GetMaxExp(), 0);
    ASSERT_TRUE(grade.IsCanUpgrade());
    EXPECT_TRUE(Shown(main.btnLevelUp));

    ClearRecords();
    ClickNode(main.btnLevelUp->GetNode());
    EXPECT_FALSE(Shown(main.btnLevelUp));
    EXPECT_EQ(Triggers("countryLevelUp_click"), 1);
    EXPECT_EQ(GradeMgr::Instance().GetCueGrade(), 2);
    EXPECT_FALSE(grade.IsCanUpgrade());
    // The button is not a tap on the city.
    EXPECT_EQ(Count(SendType::PointerDown), 0);
}

TEST_F(MainWindowTest, SpeedBoostDoublesTheTimeScaleFromTheNextFrame) {
    MainWindow& main = OpenMain();
    Frames(1);
    EXPECT_EQ(engine::GameClock().TimeScale(), 1);

    BonusMgr::Instance().SetADSpeedUpState(true);
    BonusMgr::Instance().StartBuff(BuffType::ADSpeed);
    EXPECT_EQ(engine::GameClock().TimeScale(), 1);
    ASSERT_NE(main.goldRain, nullptr);
    EXPECT_FALSE(main.goldRain->IsPlaying());
    Frames(1);
    EXPECT_EQ(engine::GameClock().TimeScale(), 2);

    BonusMgr::Instance().SetADSpeedUpState(false);
    Frames(1);
    EXPECT_EQ(engine::GameClock().TimeScale(), 1);
}

TEST_F(MainWindowTest, GoldRainRunsWithTheGoldBoostAndCollectsBurst) {
    MainWindow& main = OpenMain();
    ASSERT_NE(main.goldRain, nullptr);
    ASSERT_NE(main.collect, nullptr);
    BonusMgr& bonus = BonusMgr::Instance();
    bonus.SetADGoldUpState(true);
    bonus.StartBuff(BuffType::ADGold);
    EXPECT_TRUE(main.goldRain->IsEmitting());
    bonus.SetADExpUpState(true);
    bonus.StartBuff(BuffType::ADExp);
    bonus.BuffEnd(BuffType::ADExp);
    EXPECT_TRUE(main.goldRain->IsEmitting());
    bonus.BuffEnd(BuffType::ADGold);
    EXPECT_FALSE(main.goldRain->IsEmitting());

    for (SendType type : {SendType::CollectOffline, SendType::GetLevelUpBonus, SendType::GetFlyBonus}) {
        main.collect->Stop(true, true);
        Frames(120);
        ASSERT_FALSE(main.collect->IsPlaying());
        Send::SendMsg(type, Payload{3, 0});
        EXPECT_TRUE(main.collect->IsPlaying()) << static_cast<int>(type);
    }
}

TEST_F(MainWindowTest, TapOnTheCitySendsPointerDownInScreenPixels) {
    MainWindow& main = OpenMain();
    ClearRecords();
    const engine::Vec2 at{100, 500};
    Click(at);
    const std::vector<Payload> downs = Of(SendType::PointerDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].Get<engine::Vec2>(0), at);
    // The hit effect plays where the finger is, in the full-screen area's reference units.
    ASSERT_NE(main.hitParticles, nullptr);
    EXPECT_TRUE(main.hitParticles->IsPlaying());
    const float scale = 1080.0f / kWidth;
    auto* rect = main.hitParticlesNode->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->AnchoredPosition().x, at.x * scale, 0.5f);
    EXPECT_NEAR(rect->AnchoredPosition().y, at.y * scale, 0.5f);
    engine::UI().UpdateLayout();
    const engine::RectF bounds = rect->ScreenBounds();
    EXPECT_NEAR(bounds.x + bounds.w / 2, at.x, 1.0f);
    EXPECT_NEAR(bounds.y + bounds.h / 2, at.y, 1.0f);

    // A press on a button or the bottom panel is not a tap on the city.
    ClickNode(main.btnSetting->GetNode());
    Click({kWidth / 2.0f, 60});
    EXPECT_EQ(Of(SendType::PointerDown).size(), 1u);
}

TEST_F(MainWindowTest, ButtonsOpenTheirWindows) {
    MainWindow& main = OpenMain();
    ASSERT_TRUE(Shown(main.btnSetting));
    ClickNode(main.btnSetting->GetNode());
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("SettingWindow"));
    WindowMgr::Instance().CloseWindow<SettingWindow>();

    ASSERT_TRUE(Shown(main.btnPlace));
    ClearRecords();
    ClickNode(main.btnPlace->GetNode());
    const std::vector<Payload> ends = Of(SendType::TutorialEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Get<TutorialType>(0), TutorialType::Map);
    EXPECT_TRUE(Shown(main.btnEquipUpgrade));
    EXPECT_TRUE(Shown(main.btnSkin));
}

TEST_F(MainWindowTest, TestPanelButtonAndConsoleFollowTheStartUpFlag) {
    engine::Node* console = engine::CurrentScene().CreateNode(std::string(MainWindow::DEBUG_CONSOLE));
    engine::Node* launchNode = engine::CurrentScene().CreateNode("Launch");
    Launch* launch = launchNode->AddComponent<Launch>();
    launch->SetEnabled(false);  // its start-up must not run here
    launch->SetGM(true);

    MainWindow& main = OpenMain();
    ASSERT_NE(main.btnGM, nullptr);
    EXPECT_TRUE(Shown(main.btnGM));
    EXPECT_TRUE(console->ActiveSelf());
    ClickNode(main.btnGM->GetNode());
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("SettingGM"));
}

TEST_F(MainWindowTest, WithoutTheFlagTheTestPanelAndConsoleStayHidden) {
    engine::Node* console = engine::CurrentScene().CreateNode(std::string(MainWindow::DEBUG_CONSOLE));
    MainWindow& main = OpenMain();
    EXPECT_FALSE(Shown(main.btnGM));
    EXPECT_FALSE(console->ActiveSelf());
}

TEST_F(MainWindowTest, RewardEntranceAppearsOnceTheServiceIsReady) {
    bool ready = false;
    int userReads = 0;
    std::optional<std::int64_t> cents;
    bool redeemable = false;
    RewardEntrance::Install(
        {[&] { return ready; }, [&] { ++userReads; }, [&] { return cents; }, [&] { return redeemable; }});
    MainWindow& main = OpenMain();
    ASSERT_NE(main.btnPPEntrance, nullptr);
    ASSERT_NE(main.imgRedTip, nullptr);
    Frames(3);
    EXPECT_FALSE(Shown(main.btnPPEntrance));
    EXPECT_EQ(userReads, 0);

    // No user record yet: the balance keeps its text, the dot is off.
    ready = true;
    const std::string before = main.txtPPAmount->GetText();
    Frames(3);
    EXPECT_TRUE(Shown(main.btnPPEntrance));
    EXPECT_TRUE(main.sdkReady);
    EXPECT_EQ(userReads, 1);
    EXPECT_EQ(main.txtPPAmount->GetText(), before);
    EXPECT_FALSE(main.imgRedTip->ActiveSelf());

    cents = 1234;
    redeemable = true;
    Send::SendMsg(SendType::UpdateExchangeView);
    EXPECT_EQ(main.txtPPAmount->GetText(), "12.34$");
    EXPECT_TRUE(main.imgRedTip->ActiveSelf());
    cents = 500;
    redeemable = false;
    GradeMgr::Instance().AddCueGrade(1);
    EXPECT_EQ(main.txtPPAmount->GetText(), "5$");
    EXPECT_FALSE(main.imgRedTip->ActiveSelf());
    Frames(3);
    EXPECT_EQ(userReads, 1);
}

TEST_F(MainWindowTest, BottomPanelShowsTheCityRecordsWorkEffectArrest) {
    MainWindow& main = OpenMain();
    ASSERT_NE(main.bottomPanel, nullptr);
    BottomPanelProxy& panel = *main.bottomPanel;
    ASSERT_EQ(panel.itemViewList.size(), 3u);
    const Datas datas = DataMgr::Instance().GetCurrentDatas();
    EXPECT_EQ(panel.itemViewList[0]->dataInfo, datas.workData);
    EXPECT_EQ(panel.itemViewList[1]->dataInfo, datas.effectData);
    EXPECT_EQ(panel.itemViewList[2]->dataInfo, datas.arrestData);
    ASSERT_NE(panel.item, nullptr);
    EXPECT_FALSE(panel.item->ActiveSelf());
    // The arrest row shows from the start.
    EXPECT_TRUE(panel.itemViewList[2]->item->ActiveSelf());

    // A city change reuses the three rows for the new city's records.
    engine::Node* firstRow = panel.itemViewList[0]->item;
    SwitchCity(1);
    ASSERT_EQ(panel.itemViewList.size(), 3u);
    EXPECT_EQ(panel.itemViewList[0]->item, firstRow);
    EXPECT_EQ(panel.itemViewList[2]->dataInfo, DataMgr::Instance().GetDatasFromScene(1).arrestData);
    EXPECT_EQ(panel.transListParent->ChildCount(), 4);  // the hidden design row and three rows
}

// The bonus window comes over the screen by three roads: the offline offer when the screen opens,
// the level-up button and the floating gold. The screen stays open under it and keeps running.
TEST_F(MainWindowTest, TheBonusWindowComesOverTheScreenWhichKeepsRunning) {
    MarkVisited(0);
    OfflineMgr::Instance().SetLastSaveTime(kStartSeconds * 1000 - 30 * 60000);
    MainWindow& main = OpenMain();
    ASSERT_TRUE(Open("BonusWindow"));
    EXPECT_EQ(BonusWindow::Instance()->bonusType, BonusType::Offline);
    ExpectScreenRuns(main);
    BonusWindow::Instance()->btnClosed->Press();
    ExpectTapReachesTheCity();

    GradeMgr::Instance().AddExp(GradeMgr::Instance().GetGradeDataById(0)->GetMaxExp(), 0);
    ASSERT_NE(main.btnLevelUp, nullptr);
    ClickNode(main.btnLevelUp->GetNode());
    ASSERT_TRUE(Open("BonusWindow"));
    EXPECT_EQ(BonusWindow::Instance()->bonusType, BonusType::Level);
    ExpectScreenRuns(main);
    BonusWindow::Instance()->btnClosed->Press();
    ExpectTapReachesTheCity();

    ASSERT_NE(main.bonusItem, nullptr);
    ASSERT_GE(GradeMgr::Instance().GetGradeById(0), 2);
    Advance(BonusItemProxy::FLY_TIME + 0.1);
    ASSERT_TRUE(main.bonusItem->rectFlyBonus->GetNode().ActiveSelf());
    main.bonusItem->btnFlyBonus->Press();
    ASSERT_TRUE(Open("BonusWindow"));
    EXPECT_EQ(BonusWindow::Instance()->bonusType, BonusType::Fly);
    ExpectScreenRuns(main);
    BonusWindow::Instance()->btnClosed->Press();
    ExpectTapReachesTheCity();
}

// The boost offers are the screen's own panel: built with it from its "BonusItem" node, their
// buttons bound while it is open, their moments reported to the reward service.
TEST_F(MainWindowTest, TheBoostOffersRunOnTheScreen) {
    MainWindow& main = OpenMain();
    ASSERT_NE(main.bonusItem, nullptr);
    BonusItemProxy& offers = *main.bonusItem;
    EXPECT_EQ(&offers.GetNode(), main.GetNode().Find("BonusItem"));
    EXPECT_TRUE(offers.IsInit());
    ASSERT_NE(offers.btnADGoldUp, nullptr);
    ASSERT_NE(offers.btnGoldUp, nullptr);

    Advance(BonusItemProxy::AD_TIME + BonusItemProxy::SLIDE_TIME + 0.2);
    EXPECT_EQ(Triggers("randomBuff_appear"), 1);
    ASSERT_TRUE(offers.btnADGoldUp->Interactable());
    adCode = 0;
    engine::UI().UpdateLayout();
    ClickNode(offers.btnADGoldUp->GetNode());
    EXPECT_EQ(Triggers("randomBuff"), 1);
    EXPECT_TRUE(BonusMgr::Instance().ADGoldUpState());
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 1);
    EXPECT_EQ(Count(SendType::PointerDown), 0) << "the offer is not a tap on the city";

    // The double-money button answers only while the screen is open.
    ClickNode(offers.btnGoldUp->GetNode());
    Frames(1);
    EXPECT_EQ(Triggers("doubleGold"), 1);
    EXPECT_TRUE(BonusMgr::Instance().GoldUpState());
    CloseMain();
    offers.btnGoldUp->Press();
    EXPECT_EQ(Triggers("doubleGold"), 1);
}

}  // namespace
