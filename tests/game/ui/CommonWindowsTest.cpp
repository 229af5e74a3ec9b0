// The common windows as services: the wait overlay's timers and records, the floating tip's
// sequence and replacement, the message box and the loading screen's progress handler.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WindowFixture.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Send.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"
#include "game/window/LoadingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

class CommonWindowsTest : public WindowFixture {
  protected:
    WindowMgr& windows = WindowMgr::Instance();

    // Open and visible are two states of the overlay: it is open from the call on, while the mask
    // appears only after the delay. Before the first use there may be no instance, which counts as
    // not shown.
    static bool MaskShown() {
        Loading* loading = Loading::Instance();
        return loading != nullptr && loading->bgMask != nullptr && loading->bgMask->ActiveInHierarchy();
    }
    static bool LoadingOpen() { return WindowMgr::Instance().IsOpen("Loading"); }
};

// --- Loading ---------------------------------------------------------------------------------

TEST_F(CommonWindowsTest, AnOperationFinishedInsideExecuteClosesTheOverlayNextFrameUnseen) {
    int runs = 0;
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> record) {
        ++runs;
        record->Finish();
    });
    // The operation runs inside LoadingCall, before it returns. Its Finish only marks the end: the
    // window is still open here and goes on the next frame, well before the mask would be due.
    EXPECT_EQ(runs, 1);  // at once, inside the opening
    EXPECT_TRUE(LoadingOpen());
    EXPECT_FALSE(MaskShown());
    Frames(1);
    EXPECT_FALSE(LoadingOpen());
    EXPECT_FALSE(MaskShown());
    EXPECT_FALSE(Loading::Instance()->GetNode().ActiveSelf());
}

// The delay of 1 s and the limit of 10 s add up, so the overlay gives up 11 s after the call. The
// checks stand close to both marks: 0.95 and 1.05 s for the mask, 10.85 and 11.05 s for the end.
TEST_F(CommonWindowsTest, TheOverlayShowsAfterTheDelayAndGivesUpTenSecondsLater) {
    std::shared_ptr<Loading::CallEnt> kept;
    int timeouts = 0;
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> record) { kept = record; }, 10, 1,
                        [&] { ++timeouts; });
    ASSERT_TRUE(kept);
    Run(0.95);
    EXPECT_TRUE(LoadingOpen());
    EXPECT_FALSE(MaskShown());
    Run(0.1);
    EXPECT_TRUE(MaskShown());
    Run(9.8);  // 10.85 s in: the time-out counts from the end of the delay
    EXPECT_TRUE(LoadingOpen());
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(timeouts, 0);
    Run(0.2);
    EXPECT_FALSE(LoadingOpen());
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(timeouts, 1);
    // A further second shows that the time-out callback runs once and does not repeat.
    Run(1);
    EXPECT_EQ(timeouts, 1);

    // The operation answers late: its stale record changes nothing, also for a newer overlay.
    std::shared_ptr<Loading::CallEnt> fresh;
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> record) { fresh = record; });
    // The old record belongs to the call that timed out. Finishing it must not close the overlay
    // of the newer call, which would leave that operation unguarded.
    kept->Finish();
    Run(0.5);
    EXPECT_TRUE(LoadingOpen());
    fresh->Finish();
    Frames(1);
    EXPECT_FALSE(LoadingOpen());
}

TEST_F(CommonWindowsTest, TheDefaultsAreOneSecondAndTenSecondsAndTheTimersIgnoreTheSpeedBoost) {
    // Opened with the operation only (the other parameters absent), and with time running twice
    // as fast: the overlay waits for replies from outside, in real seconds.
    engine::GameClock().SetTimeScale(2);
    // A named variable, because the payload carries its address: the function has to live for as
    // long as the window may use it.
    LoadingCallFunc never = [](std::shared_ptr<Loading::CallEnt>) {};
    windows.OpenWindow<Loading>(Payload{&never});
    EXPECT_FLOAT_EQ(Loading::Instance()->maxTime, Loading::DEFAULT_MAX_TIME);
    EXPECT_FLOAT_EQ(Loading::Instance()->delayTime, Loading::DEFAULT_DELAY_TIME);
    Run(0.9);
    EXPECT_FALSE(MaskShown());
    Run(10.0);
    EXPECT_TRUE(LoadingOpen());
    Run(0.2);
    EXPECT_FALSE(LoadingOpen());
}

TEST_F(CommonWindowsTest, ZeroTimersShowAtOnceAndNeverGiveUp) {
    // The zeros are the limit and the delay. A zero limit means no limit, so the overlay stays
    // until its record is finished; 30 s is well past the default of 10 s.
    windows.LoadingCall([](std::shared_ptr<Loading::CallEnt>) {}, 0, 0);
    Frames(1);
    EXPECT_TRUE(MaskShown());
    Run(30);
    EXPECT_TRUE(LoadingOpen());
}

// One overlay guards one operation. The second call does not run its function and does not replace
// the record, so the first operation can still close the overlay with its own Finish.
TEST_F(CommonWindowsTest, ASecondGuardedCallWhileOneRunsIsNotStarted) {
    std::shared_ptr<Loading::CallEnt> first;
    int secondRuns = 0;
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> record) { first = record; });
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt>) { ++secondRuns; });
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(Loading::Instance()->callEnt, first);
    first->Finish();
    Frames(1);
    EXPECT_FALSE(LoadingOpen());
}

TEST_F(CommonWindowsTest, TheOverlayBlocksInputFromTheStart) {
    windows.OpenWindow<ProbeI>();
    engine::Node* button = ProbeI::Instance()->GetNode().Find("panel/btnGo");
    ASSERT_NE(button, nullptr);
    // The click goes to a point on the screen, not to the button directly, so that whatever lies
    // on top can catch it. Press would reach the button past the overlay.
    const engine::Vec2 at = Centre(*button);
    std::shared_ptr<Loading::CallEnt> record;
    windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> r) { record = r; });
    Click(at);
    // Input is blocked during the delay too, while there is nothing to see yet; otherwise a quick
    // second click could start the operation again.
    EXPECT_FALSE(MaskShown());
    EXPECT_EQ(ProbeI::Instance()->clicks, 0);
    record->Finish();
    Frames(1);
    Click(at);
    // One and not two: the click made under the overlay was swallowed, not kept for later.
    EXPECT_EQ(ProbeI::Instance()->clicks, 1);
}

// --- FloatTip --------------------------------------------------------------------------------

TEST_F(CommonWindowsTest, TheTipPopsHoldsRisesAndClosesItself) {
    windows.ShowFloatTip("Advertisement loading");
    FloatTip* tip = FloatTip::Instance();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->txtTip, nullptr);
    EXPECT_EQ(tip->txtTip->GetText(), "Advertisement loading");
    engine::Node* panel = tip->rectTrans->NodePtr();
    Run(0.2);
    EXPECT_NEAR(panel->LocalScale().x, FloatTip::POP_SCALE, 0.02);
    Run(0.2);
    EXPECT_NEAR(panel->LocalScale().x, 1, 0.02);
    Run(1.0);
    // At 1.4 s the tip is still at rest; by 1.9 s it is on its way up, and at 2.45 s it has closed
    // itself.
    EXPECT_NEAR(panel->LocalPosition().y, 0, 0.5);  // held in place
    Run(0.5);
    EXPECT_GT(panel->LocalPosition().y, 50);
    EXPECT_LT(panel->LocalPosition().y, FloatTip::RISE_TO_Y);
    EXPECT_TRUE(windows.IsOpen("FloatTip"));
    Run(0.55);
    EXPECT_FALSE(windows.IsOpen("FloatTip"));
    EXPECT_FALSE(tip->GetNode().ActiveSelf());
    EXPECT_NEAR(panel->LocalPosition().y, FloatTip::RISE_TO_Y, 0.5);
    EXPECT_FALSE(tip->curSeq.IsActive());
}

// A new tip replaces the text and starts the sequence over, also when two are shown in the same
// frame. Position, pop and lifetime all count from the last show.
TEST_F(CommonWindowsTest, TwoTipsInOneFrameShowOnlyTheSecondFromItsFirstStep) {
    windows.ShowFloatTip("first");
    Run(1.2);  // the first tip is holding
    windows.ShowFloatTip("Please check your network.");
    windows.ShowFloatTip("please input your email address");
    FloatTip* tip = FloatTip::Instance();
    engine::Node* panel = tip->rectTrans->NodePtr();
    EXPECT_EQ(tip->txtTip->GetText(), "please input your email address");
    EXPECT_EQ(panel->LocalPosition().y, 0);
    Run(0.1);
    EXPECT_GT(panel->LocalScale().x, 1.02);  // popping again
    // It lives its full 2.4 s from the last show, not from the first.
    Run(2.2);
    EXPECT_TRUE(windows.IsOpen("FloatTip"));
    Run(0.2);
    EXPECT_FALSE(windows.IsOpen("FloatTip"));
    // Three shows leave no extra entry behind in the list of open windows.
    EXPECT_EQ(windows.OpenList().size(), 0u);
}

TEST_F(CommonWindowsTest, ATipThatIsNotTextShowsNothing) {
    windows.ShowFloatTip("old");
    windows.CloseWindow<FloatTip>();
    // A number in place of the text. The tip still opens, but empty: the text of the earlier tip
    // must not come back.
    windows.OpenWindow<FloatTip>(Payload{7});
    EXPECT_EQ(FloatTip::Instance()->txtTip->GetText(), "");
    EXPECT_TRUE(windows.IsOpen("FloatTip"));
}

// --- Confirm ---------------------------------------------------------------------------------

TEST_F(CommonWindowsTest, ConfirmShowsTheLatestTextAndItsOkButtonIsBoundOnlyWhileOpen) {
    Confirm* confirm = Confirm::Instance();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->btnOk, nullptr);
    EXPECT_EQ(confirm->btnOk->OnClick().ListenerCount(), 0);
    windows.ShowConfirm("Please read the term.");
    windows.ShowConfirm("Please check your <color=red>network</color>.");
    EXPECT_EQ(confirm->txtTip->GetText(), "Please check your <color=red>network</color>.");
    // Still one listener after two shows, so one press of the button is handled once.
    EXPECT_EQ(confirm->btnOk->OnClick().ListenerCount(), 1);
    ASSERT_NE(confirm->mask, nullptr);
    EXPECT_EQ(confirm->GetNode().Child(0), confirm->mask);
    confirm->btnOk->Press();
    EXPECT_FALSE(windows.IsOpen("Confirm"));
    EXPECT_EQ(confirm->btnOk->OnClick().ListenerCount(), 0);
}

// --- LoadingWindow ---------------------------------------------------------------------------

TEST_F(CommonWindowsTest, TheLoadingScreenHearsProgressOnlyWhileOpen) {
    windows.OpenWindow<LoadingWindow>();
    Send::SendMsg(SendType::LoadingProgress, Payload{0.25f});
    EXPECT_FLOAT_EQ(LoadingWindow::Instance()->Progress(), 0.25f);
    windows.CloseWindow<LoadingWindow>();
    // Sent to a closed window, which no longer listens; the progress stays at the last value it
    // heard while open.
    Send::SendMsg(SendType::LoadingProgress, Payload{0.75f});
    EXPECT_FLOAT_EQ(LoadingWindow::Instance()->Progress(), 0.25f);
}

}  // namespace
