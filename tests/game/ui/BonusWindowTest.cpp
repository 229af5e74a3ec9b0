// The bonus window (level-up, offline, floating gold), the reward offer and the boost offers on
// the real economy, with a scripted reward service: what each window pays on close and on
// collect, and the offers' timing.

#include <gtest/gtest.h>

#include <string>

#include "PanelsFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/TimeMgr.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BonusWindow.h"
#include "game/ui/RewardCollect.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"

class BonusWindowTest : public PanelsFixture {
  protected:
    // Valid once the window has been opened, and still after a close: a closed window keeps its
    // instance, which is how a test can press a button on it.
    BonusWindow& Window() { return *BonusWindow::Instance(); }
    WindowMgr& windows = WindowMgr::Instance();
};

TEST_F(BonusWindowTest, EachBonusKindShowsItsTitleTriplingMarkAndAmount) {
    struct Row {
        BonusType type;
        const char* title;
        bool tripled;
    };
    // The floating bonus is the one kind without the mark, because its collect pays the plain
    // amount; the other two pay three times when the advertisement is watched.
    for (const Row& row : {Row{BonusType::Level, "Level", true}, Row{BonusType::Fly, "Bonus", false},
                           Row{BonusType::Offline, "Offline", true}}) {
        SCOPED_TRACE(row.title);
        // The data goes in before the window opens, since opening takes no bonus of its own and
        // shows what was set last.
        BonusWindow::SetData(row.type, BigNumber(1562.5));
        windows.OpenWindow<BonusWindow>();
        EXPECT_EQ(Window().txtTitle->GetText(), row.title);
        EXPECT_EQ(Window().txtMul->Enabled(), row.tripled);
        EXPECT_EQ(Window().txtCoin->GetText(), BigNumber(1562.5).To3LengthString());
        EXPECT_TRUE(Window().btnCollect->Interactable());
        windows.CloseWindow<BonusWindow>();
    }
    // A new bonus while the window is open shows at once, set by the window or by the economy.
    windows.OpenWindow<BonusWindow>();
    BonusWindow::SetData(BonusType::Level, BigNumber(9000));
    EXPECT_EQ(Window().txtTitle->GetText(), "Level");
    EXPECT_EQ(Window().txtCoin->GetText(), BigNumber(9000).To3LengthString());
    // This path goes round the window's own SetData, so the open window gets one frame to pick the
    // change up.
    BonusWindowData::Instance().SetData(BonusType::Fly, BigNumber(5000));
    Frames(1);
    EXPECT_EQ(Window().txtTitle->GetText(), "Bonus");
    EXPECT_EQ(Window().bonusType, BonusType::Fly);
}

TEST_F(BonusWindowTest, ClosingTheLevelUpWindowPaysOnceAndReportsCloseThenFinish) {
    // At the starting grade of city 0 this is 1250, the sum the gold is compared with below.
    const BigNumber bonus = BonusMgr::Instance().GetLevelUpMoney(0);
    BonusWindow::SetData(BonusType::Level, bonus);
    windows.OpenWindow<BonusWindow>();
    Window().btnClosed->Press();
    EXPECT_FALSE(windows.IsOpen("BonusWindow"));
    EXPECT_DOUBLE_EQ(GoldOf(0), 1250);
    ASSERT_EQ(Of(SendType::GetLevelUpBonus).size(), 1u);
    EXPECT_EQ(Of(SendType::GetLevelUpBonus)[0], (Payload{1, 0}));
    // The order counts as well as the content: the close is reported before the finish.
    EXPECT_EQ(moments, (std::vector<std::string>{"countryLevelUp_close", "countryLevelUp_finish"}));
    Window().btnClosed->Press();  // closed: a stray press pays nothing more
    EXPECT_DOUBLE_EQ(GoldOf(0), 1250);
}

// Code 0 is the answer for a watched advertisement and pays 3 x 1250 = 3750. Code 1 and no code at
// all both fall back to the single 1250, so a failed advertisement never costs the player the
// bonus.
TEST_F(BonusWindowTest, CollectingPaysThreeTimesWhenWatchedAndOnceOtherwise) {
    struct Row {
        std::optional<int> code;
        double levelPaid;
    };
    for (const Row& row : {Row{0, 3 * 1250.0}, Row{1, 1250.0}, Row{std::nullopt, 1250.0}}) {
        SCOPED_TRACE(row.code.value_or(-1));
        // Gold and moments start empty for each row, so the sums and counts below are those of one
        // collect and not a running total.
        CurrencyMgr::Instance().ClearGold(0);
        moments.clear();
        adCode = row.code;
        BonusWindow::SetData(BonusType::Level, BonusMgr::Instance().GetLevelUpMoney(0));
        windows.OpenWindow<BonusWindow>();
        Window().btnCollect->Press();
        EXPECT_FALSE(windows.IsOpen("BonusWindow"));
        EXPECT_EQ(Moments("countryLevelUp_plus"), 1);
        // Collecting also shuts the window, but it must not be reported as a close.
        EXPECT_EQ(Moments("countryLevelUp_close"), 0);
        EXPECT_DOUBLE_EQ(GoldOf(0), row.levelPaid);
    }
}

TEST_F(BonusWindowTest, TheOfflineOfferFromTheEconomyIsPaidOnceOnCloseOrThriceOnAWatchedCollect) {
    for (const std::optional<int> code : {std::optional<int>{}, std::optional<int>{0}}) {
        SCOPED_TRACE(code ? "collect, watched" : "close");
        CurrencyMgr::Instance().ClearGold(0);
        // Puts the last save 30 x 60000 = 1,800,000 ms, half an hour, before the current wall
        // time. CheckOffMoeny then finds time away to pay for and opens the window by itself.
        OfflineMgr::Instance().SetLastSaveTime(
            static_cast<std::int64_t>(engine::GameClock().WallMilliseconds()) - 30 * 60000);
        OfflineMgr::Instance().CheckOffMoeny();
        ASSERT_TRUE(windows.IsOpen("BonusWindow"));
        // Taken before the payout, as the yardstick for the gold that arrives.
        const double offer = Value(OfflineMgr::Instance().TotalMoney());
        ASSERT_GT(offer, 0);
        EXPECT_EQ(Window().txtTitle->GetText(), "Offline");
        EXPECT_EQ(Window().txtCoin->GetText(), OfflineMgr::Instance().TotalMoney().To3LengthString());
        adCode = code;
        if (code) {
            Window().btnCollect->Press();
            EXPECT_EQ(Moments("offlineReward_plus"), 1);
            // The sum depends on the economy and passes through BigNumber, so the tolerance is
            // relative: a millionth of the offer.
            EXPECT_NEAR(GoldOf(0), 3 * offer, 1e-6 * offer);
        } else {
            Window().btnClosed->Press();
            EXPECT_NEAR(GoldOf(0), offer, 1e-6 * offer);
        }
        moments.clear();
    }
}

// Closing pays nothing here, unlike the level-up and offline kinds. The bonus is set once and the
// window opened three times: the data outlives a close, so the last, watched collect still pays
// the full amount.
TEST_F(BonusWindowTest, TheFloatingGoldIsPaidOnlyThroughAWatchedAdvertisement) {
    // The floating bonus is 1000 gold for each grade in the cases tested: 5000 at grade 5 here,
    // 3000 at grade 3 in the test of the floating button.
    GradeTo(0, 5);
    BonusWindow::SetData(BonusType::Fly, BonusItemProxy::GetBonusMoney());
    windows.OpenWindow<BonusWindow>();
    Window().btnClosed->Press();
    EXPECT_DOUBLE_EQ(GoldOf(0), 0);
    EXPECT_EQ(Count(SendType::GetFlyBonus), 0);

    adCode = 1;
    windows.OpenWindow<BonusWindow>();
    Window().btnCollect->Press();
    EXPECT_EQ(Moments("goldFloat"), 1);
    EXPECT_DOUBLE_EQ(GoldOf(0), 0);

    adCode = 0;
    windows.OpenWindow<BonusWindow>();
    Window().btnCollect->Press();
    // Paid once, not three times: watching is the condition for this kind, not a multiplier.
    EXPECT_DOUBLE_EQ(GoldOf(0), 5000);
}

// --- reward offer -----------------------------------------------------------------------------

TEST(RewardCollectAmount, CentsReadAsDollars) {
    // Trailing zeros are dropped together with a bare point, so 250 gives 2.5 and 300 gives 3,
    // while 5 keeps the zero that holds its place: 0.05.
    EXPECT_EQ(RewardCollect::FormatAmount(123), "1.23$");
    EXPECT_EQ(RewardCollect::FormatAmount(250), "2.5$");
    EXPECT_EQ(RewardCollect::FormatAmount(300), "3$");
    EXPECT_EQ(RewardCollect::FormatAmount(5), "0.05$");
    EXPECT_EQ(RewardCollect::FormatAmount(0), "0$");
}

TEST_F(BonusWindowTest, TheRewardOfferPlaysItsAdvertisementAndRefreshesTheUserOnlyWhenWatched) {
    // The payload carries the id of the advertisement to play and the amount in cents.
    adCode = 1;
    windows.OpenWindow<RewardCollect>(Payload{std::string("ad-7"), 123});
    // Bound once and used for all three openings, as reopening shows the same instance with new
    // data.
    RewardCollect& offer = *RewardCollect::Instance();
    EXPECT_EQ(offer.txtAmount->GetText(), "1.23$");
    offer.btnCollect->Press();
    EXPECT_FALSE(windows.IsOpen("RewardCollect"));
    EXPECT_EQ(adsShown, (std::vector<std::string>{"ad-7"}));
    // An unwatched advertisement does nothing: no tip, no refresh.
    EXPECT_FALSE(windows.IsOpen("FloatTip"));
    EXPECT_EQ(userInfoUpdates, 0);
    EXPECT_EQ(Count(SendType::UpdateExchangeView), 0);

    adCode = 0;
    windows.OpenWindow<RewardCollect>(Payload{std::string("ad-8"), 499});
    EXPECT_EQ(offer.txtAmount->GetText(), "4.99$");
    offer.btnCollect->Press();
    EXPECT_EQ(adsShown.back(), "ad-8");
    // A watched advertisement asks for the user's data once and sends one message to each of the
    // two views that show it.
    EXPECT_EQ(userInfoUpdates, 1);
    EXPECT_EQ(Count(SendType::UpdateUserInfo), 1);
    EXPECT_EQ(Count(SendType::UpdateExchangeView), 1);

    windows.OpenWindow<RewardCollect>(Payload{std::string("ad-9"), 100});
    offer.btnClosed->Press();
    EXPECT_FALSE(windows.IsOpen("RewardCollect"));
    // Still the two from before: closing the offer plays no advertisement.
    EXPECT_EQ(adsShown.size(), 2u);
}

// --- boost offers -----------------------------------------------------------------------------

class BonusItemTest : public PanelsFixture {
  protected:
    // Init comes before InitMsg, and ClearMsg later undoes the binding of the buttons. A button
    // missing from the scene fails the setup here, not as a null pointer inside a test.
    void SetUp() override {
        PanelsFixture::SetUp();
        engine::Node* host = engine::CurrentScene().CreateNode("BonusItem");
        proxy = host->AddComponent<BonusItemProxy>();
        proxy->Init();
        proxy->InitMsg();
        ASSERT_NE(proxy->btnADGoldUp, nullptr);
    }
    static float X(engine::RectTransform* rect) { return rect->GetNode().LocalPosition().x; }
    static float Y(engine::RectTransform* rect) { return rect->GetNode().LocalPosition().y; }
    // Counts the gold, experience and speed offers only; the reward points report randomPP_appear
    // instead.
    int Appeared() const { return Moments("randomBuff_appear"); }

    BonusItemProxy* proxy = nullptr;
};

// A slot comes every 20 s and an offer stays for 10 s. The checks sit a little past each mark, at
// 20.7, 25, 30.6, 40.6, 60.6 and 80.6 s, so that the slides have ended when positions are
// compared.
TEST_F(BonusItemTest, OffersComeEveryTwentySecondsInTheirRotationAndLeaveAfterTen) {
    EXPECT_FLOAT_EQ(X(proxy->rectGoldUp), BonusItemProxy::GOLD_UP_X);
    EXPECT_FALSE(proxy->btnADGoldUp->Interactable());
    Advance(19.9);
    EXPECT_EQ(Appeared(), 0);
    Advance(0.2);
    EXPECT_EQ(Appeared(), 1);
    EXPECT_TRUE(proxy->btnADGoldUp->Interactable());
    Advance(0.6);
    EXPECT_FLOAT_EQ(X(proxy->rectADGoldUp), BonusItemProxy::OFFER_SHOWN_X);
    // The double-money button and its time label move to make room while an offer is shown, and
    // the button goes back when the offer leaves.
    EXPECT_FLOAT_EQ(Y(proxy->rectGoldUp), BonusItemProxy::GOLD_UP_SHOWN_Y);
    EXPECT_FLOAT_EQ(Y(proxy->rectGoldUpTime), BonusItemProxy::GOLD_UP_TIME_SHOWN_Y);
    Advance(4.3);  // half-way through the offer the ring is half empty
    EXPECT_NEAR(proxy->imgGoldProgress->FillAmount(), 0.5f, 0.03f);
    Advance(5.6);
    EXPECT_FALSE(proxy->btnADGoldUp->Interactable());
    EXPECT_FLOAT_EQ(X(proxy->rectADGoldUp), BonusItemProxy::OFFER_HIDDEN_X);
    EXPECT_FLOAT_EQ(Y(proxy->rectGoldUp), BonusItemProxy::GOLD_UP_HIDDEN_Y);
    EXPECT_FLOAT_EQ(proxy->imgGoldProgress->FillAmount(), 0);

    Advance(10);  // 40 s: experience
    EXPECT_TRUE(proxy->btnADExp->Interactable());
    EXPECT_FALSE(proxy->btnADSpeedUp->Interactable());
    Advance(20);  // 60 s: speed
    EXPECT_TRUE(proxy->btnADSpeedUp->Interactable());
    Advance(20);  // 80 s: the reward-points slot passes empty without the entrance
    EXPECT_EQ(Appeared(), 3);
    EXPECT_FALSE(proxy->btnADPP->Interactable());
    // The skipped slot still counts as a turn: the index has wrapped to the gold offer and does
    // not wait for the entrance to open.
    EXPECT_EQ(proxy->adIndex, 0);

    ppEntrance = true;
    // From 80.6 s to 160.8 s the slots at 100, 120, 140 and 160 s pass. Three of them raise the
    // boost count from 3 to 6; the fourth is the reward points with their own moment.
    Advance(80.2);  // gold, experience, speed again, then the reward points
    EXPECT_EQ(Appeared(), 6);
    EXPECT_EQ(Moments("randomPP_appear"), 1);
    EXPECT_TRUE(proxy->btnADPP->Interactable());
}

TEST_F(BonusItemTest, WhileAnAdvertisementBoostRunsNoOfferComesAndTheRotationWaits) {
    // The wall clock stands still; the boost runs down with the time played.
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADSpeed);
    // Past the slot at 20 s, which stays empty. The index remains 0, so the gold offer is put off
    // and not lost.
    Advance(25);
    EXPECT_EQ(Appeared(), 0);
    EXPECT_EQ(proxy->adIndex, 0);
    // Thirty seconds in the boost is over and the next slot shows the gold offer.
    Advance(20);
    EXPECT_FALSE(BonusMgr::Instance().ADSpeedUpState());
    EXPECT_EQ(Appeared(), 1);
    EXPECT_TRUE(proxy->btnADGoldUp->Interactable());
}

// An unwatched offer hides but starts nothing and is not counted as used. A watched one starts its
// boost; watched again while the boost runs, it adds to the use count but leaves the expiry alone.
TEST_F(BonusItemTest, AWatchedOfferStartsItsBoostOnceAndCountsIt) {
    Advance(20.1);
    adCode = 1;
    proxy->btnADGoldUp->Press();
    Frames(2);
    EXPECT_FALSE(proxy->btnADGoldUp->Interactable()) << "hidden at once";
    EXPECT_FALSE(BonusMgr::Instance().ADGoldUpState());
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 0);

    adCode = 0;
    // Called directly, because the offer is hidden by now and its button no longer takes presses.
    proxy->OnBtnADGoldUpClick();
    // Both presses are reported, the unwatched one too, while the use count below rises for the
    // watched one alone.
    EXPECT_EQ(Moments("randomBuff"), 2);
    EXPECT_TRUE(BonusMgr::Instance().ADGoldUpState());
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 1);
    const std::int64_t expiry = BonusMgr::LoadBuffTime(BuffType::ADGold);
    // Moves the wall clock so that a restarted or extended boost would get a different expiry.
    AdvanceWallSeconds(10);
    proxy->OnBtnADGoldUpClick();  // a running boost is not extended
    EXPECT_EQ(BonusMgr::LoadBuffTime(BuffType::ADGold), expiry);
    EXPECT_EQ(DataMgr::Instance().RandbuffUseTimes(), 2);

    adCode = 0;
    proxy->OnBtnADSpeedUpClick();
    proxy->OnBtnADExpUpClick();
    EXPECT_TRUE(BonusMgr::Instance().ADSpeedUpState());
    EXPECT_TRUE(BonusMgr::Instance().ADExpUpState());
}

TEST_F(BonusItemTest, TheDoubleMoneyButtonGivesFiveMinutesAndFiveMoreWhileItRuns) {
    // In seconds, like the stored expiry times. The wall clock moves only when a test advances it,
    // so this one reading serves for all the differences below.
    const std::int64_t now = static_cast<std::int64_t>(engine::GameClock().WallMilliseconds() / 1000);
    adCode = 0;
    proxy->btnGoldUp->Press();
    // The wait overlay closes on the frame after its answer, so this frame must pass before the
    // next press.
    Frames(1);
    EXPECT_TRUE(BonusMgr::Instance().GoldUpState());
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("Loading")) << "the answer finished the wait";
    proxy->btnGoldUp->Press();
    Frames(1);
    // The second press adds to the running time: 300 + 300 = 600 s from the start, not 300 s from
    // now.
    EXPECT_EQ(BonusMgr::LoadBuffTime(BuffType::Gold) - now, 600);
    EXPECT_EQ(Moments("doubleGold"), 2);
    Frames(10);
    EXPECT_EQ(proxy->txtGoldUpTime->GetText(), TimeMgr::ToTimeFormat(600));
    EXPECT_EQ(proxy->txtGoldUp->GetText(), "For 5 min");
    EXPECT_FLOAT_EQ(X(proxy->rectGoldUpTime), BonusItemProxy::GOLD_UP_TIME_ON_X);

    // Unwatched: nothing more. Past the expiry the boost ends and the label slides away.
    adCode = 1;
    proxy->btnGoldUp->Press();
    Frames(1);
    EXPECT_EQ(BonusMgr::LoadBuffTime(BuffType::Gold) - now, 600);
    // One second past the 600 s bought; the unwatched press added none.
    AdvanceWallSeconds(601);
    Frames(10);
    EXPECT_FALSE(BonusMgr::Instance().GoldUpState());
    EXPECT_FLOAT_EQ(X(proxy->rectGoldUpTime), BonusItemProxy::GOLD_UP_TIME_OFF_X);
}

// A floating bonus is due every 30 s, gold and reward points in turn. The first is held back below
// grade 2, but its timer goes on, so after 35 s it appears on the first frame at grade 2.
TEST_F(BonusItemTest, FloatingBonusesWaitForGradeTwoThenAlternate) {
    Advance(35);
    EXPECT_EQ(Moments("goldFloat_appear"), 0) << "grade 1 in city 0";
    GradeTo(0, 2);
    Frames(1);  // the timer kept running: the first one comes at once
    EXPECT_EQ(Moments("goldFloat_appear"), 1);
    EXPECT_TRUE(proxy->rectFlyBonus->GetNode().ActiveSelf());
    Advance(10.1);
    EXPECT_EQ(proxy->rectFlyBonus->GetNode().LocalPosition(), BonusItemProxy::FLY_REST);
    Advance(20);  // 30 s on: the reward-points turn, skipped without the entrance
    EXPECT_EQ(Moments("floatPP_appear"), 0);
    // The skipped turn is used up and the index is back at gold, as with the boost offers.
    EXPECT_EQ(proxy->floatIndex, 0);
    ppEntrance = true;
    // Two more turns, 60 and 90 s after the first gold: gold for the second time, then the reward
    // points, now that the entrance is open.
    Advance(60);
    EXPECT_EQ(Moments("goldFloat_appear"), 2);
    EXPECT_EQ(Moments("floatPP_appear"), 1);
    EXPECT_TRUE(proxy->rectFlyPP->GetNode().ActiveSelf());
    // Even when the advertisement cannot be shown, the press takes the bonus off the screen and is
    // reported; the player gets a tip.
    interstitialFails = true;
    proxy->btnFlyPP->Press();
    EXPECT_FALSE(proxy->rectFlyPP->GetNode().ActiveSelf());
    EXPECT_EQ(Moments("floatPP"), 1);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("FloatTip")) << "Advertisement loading";
}

TEST_F(BonusItemTest, PressingTheFloatingGoldOpensItsBonusWindow) {
    // Graded up before the timer runs out, so the first bonus comes at its regular 30 s.
    GradeTo(0, 3);
    Advance(30.1);
    ASSERT_TRUE(proxy->rectFlyBonus->GetNode().ActiveSelf());
    proxy->btnFlyBonus->Press();
    EXPECT_FALSE(proxy->rectFlyBonus->GetNode().ActiveSelf());
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("BonusWindow"));
    EXPECT_EQ(BonusWindow::Instance()->bonusType, BonusType::Fly);
    EXPECT_EQ(BonusWindow::Instance()->txtCoin->GetText(), BigNumber(3000).To3LengthString());
    // Unbound buttons do nothing (the main window closed).
    proxy->ClearMsg();
    WindowMgr::Instance().CloseWindow<BonusWindow>();
    // Shown again by hand, so that the missing binding is the only thing left to keep the press
    // from opening the window.
    proxy->rectFlyBonus->GetNode().SetActive(true);
    proxy->btnFlyBonus->Press();
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("BonusWindow"));
}
