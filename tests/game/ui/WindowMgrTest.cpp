// The window manager on shipped and probe templates: groups, re-opening, creation on demand,
// remembered failures, the creation steps, the canvases, and the open and close animations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/MainWindow.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"
#include "game/window/LoadingWindow.h"
#include "game/window/UIRootTwoD.h"
#include "game/window/WindowMgr.h"

namespace {

using Steps = std::vector<std::string>;

// Drives the window manager through opening, closing, lookup, group sweeps and back presses, and
// checks what it does to probe windows and to the shipped ones. The probes add a line to a shared
// trace at each lifecycle step; TakeTrace hands the trace over and empties it, so a test takes it
// once after its set-up and then compares only the steps that follow. Node state, parent canvas
// and the open list are checked beside the trace, and remembered failures through the log. Frames
// and Run move time on where a result comes later than the call.
class WindowMgrTest : public WindowFixture {
  protected:
    WindowMgr& windows = WindowMgr::Instance();
};

TEST_F(WindowMgrTest, AWindowOfAGroupClosesTheOthersOfItsGroupAndGroupZeroClosesNothing) {
    windows.OpenWindow<ProbeA>();
    windows.OpenWindow<ProbeC>();
    // The list is in opening order, which the later checks rely on.
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA", "ProbeC"}));
    // Drops the steps of the two openings, so that the front of the next trace belongs to ProbeB.
    TakeTrace();

    windows.OpenWindow<ProbeB>();  // group 3, as ProbeA
    const Steps trace = TakeTrace();
    // front() on an empty vector is undefined, so an empty trace has to end the test here.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "ProbeB.InitCtrl");  // created first, then A closes before B opens
    // If ProbeA never closed, the first find gives trace.end(), which is less than no other
    // iterator, so a missing step fails here just as a late one does.
    EXPECT_LT(std::find(trace.begin(), trace.end(), "ProbeA.OnClose"),
              std::find(trace.begin(), trace.end(), "ProbeB.OnPreOpenWithParams()"));
    EXPECT_FALSE(ProbeA::Instance()->hasOpen);
    EXPECT_FALSE(ProbeA::Instance()->GetNode().ActiveSelf());
    EXPECT_TRUE(ProbeC::Instance()->hasOpen);
    // ProbeC keeps its place while ProbeA drops out and ProbeB joins at the end: {A, C} becomes
    // {C}, then {C, B}.
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeC", "ProbeB"}));

    // ProbeC (group 0) opening again or anew closes nothing; the state switch's sweep of group 0
    // does close it.
    windows.CloseWindow<ProbeC>();
    windows.OpenWindow<ProbeC>();
    EXPECT_TRUE(ProbeB::Instance()->hasOpen);
    windows.CloseGroupWindow(0);
    EXPECT_FALSE(ProbeC::Instance()->hasOpen);
    EXPECT_TRUE(ProbeB::Instance()->hasOpen);
    windows.CloseGroupWindow(3);
    EXPECT_TRUE(windows.OpenList().empty());
}

TEST_F(WindowMgrTest, TheLastOpenedWindowIsDrawnOnTopOfItsCanvas) {
    windows.OpenWindow<ProbeA>();
    windows.OpenWindow<ProbeC>();
    engine::Node* canvas = ProbeA::Instance()->GetNode().Parent();
    ASSERT_EQ(canvas, UIRootTwoD::Instance().normalCanvas);
    // Later siblings are drawn over earlier ones, so being on top means being the last child of
    // the canvas.
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), &ProbeC::Instance()->GetNode());
    // ProbeA now sits before ProbeC among the children. Opening it again has to move it to the
    // end, as merely activating its node would leave it underneath.
    windows.CloseWindow<ProbeA>();
    windows.OpenWindow<ProbeA>();
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), &ProbeA::Instance()->GetNode());
}

TEST_F(WindowMgrTest, ReopeningAnOpenWindowDoesNotDeliverItsParametersAgain) {
    windows.OpenWindow<ProbeA>(Payload{"first"});
    // The whole order of a first opening: the parameters arrive before OnPreOpen, messages are
    // hooked up before OnOpen, and buttons come last. InitCtrl belongs to the creation and is
    // absent from later openings.
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeA.InitCtrl", "ProbeA.OnPreOpenWithParams(first)", "ProbeA.OnPreOpen",
                                  "ProbeA.InitMsg", "ProbeA.OnOpen", "ProbeA.InitBtn"}));
    // The window is open, so the call runs no step at all: the second payload is dropped, and the
    // list gets no duplicate entry.
    windows.OpenWindow<ProbeA>(Payload{"second"});
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA"}));

    windows.CloseWindow<ProbeA>();
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeA.ClearMsg", "ProbeA.OnPreClose", "ProbeA.OnClose"}));
    windows.CloseWindow<ProbeA>();  // closed already: nothing
    EXPECT_TRUE(TakeTrace().empty());
    // Closing kept the window object, so the trace starts with the new parameters and not with
    // InitCtrl.
    windows.OpenWindow<ProbeA>(Payload{"third"});
    EXPECT_EQ(TakeTrace().front(), "ProbeA.OnPreOpenWithParams(third)");
}

TEST_F(WindowMgrTest, InstanceOfANeverOpenedWindowCreatesItHiddenUnderItsCanvas) {
    ProbeC* probe = ProbeC::Instance();
    ASSERT_NE(probe, nullptr);
    // Creation alone runs InitCtrl; the open steps wait for OpenWindow.
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeC.InitCtrl"}));
    engine::Node& node = probe->GetNode();
    EXPECT_EQ(node.Name(), "Win_ProbeC");
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_FALSE(probe->hasOpen);
    EXPECT_EQ(node.Parent(), UIRootTwoD::Instance().normalCanvas);
    EXPECT_TRUE(windows.OpenList().empty());
    EXPECT_EQ(ProbeC::Instance(), probe);  // the slot holds it now
    EXPECT_EQ(windows.GetWindow("ProbeC"), probe);

    // closeOnEmpty and mask added their parts as first children: the mask behind the close button.
    ASSERT_NE(probe->mask, nullptr);
    ASSERT_NE(probe->emptyClose, nullptr);
    // Children are drawn in order, so index 0 lies behind index 1. Were the two swapped, the mask
    // would cover the close button.
    EXPECT_EQ(node.Child(0), probe->mask);
    EXPECT_EQ(node.Child(1), probe->emptyClose);
    EXPECT_EQ(probe->mask->Name(), "Mask");
    EXPECT_EQ(probe->emptyClose->Name(), "EmptyClose");
    auto* button = probe->emptyClose->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // The listener is already there although InitBtn has not run, so it is attached on creation
    // and does not depend on an opening.
    EXPECT_EQ(button->OnClick().ListenerCount(), 1);

    windows.OpenWindow<ProbeC>();
    // The same five steps as in any opening, without a second InitCtrl: the window made by
    // Instance() is the one that opens.
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeC.OnPreOpenWithParams()", "ProbeC.OnPreOpen", "ProbeC.InitMsg",
                                  "ProbeC.OnOpen", "ProbeC.InitBtn"}));
    EXPECT_TRUE(node.ActiveSelf());
    button->Press();  // the close-on-empty button closes its window
    EXPECT_FALSE(probe->hasOpen);
}

TEST_F(WindowMgrTest, ClosingANeverCreatedWindowCreatesItHiddenAndDoesNothingElse) {
    // Closing looks the window up by the same on-demand route as opening, so it creates the
    // window. As that window is not open, ClearMsg, OnPreClose and OnClose are left out.
    windows.CloseWindow<ProbeB>();
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeB.InitCtrl"}));
    ASSERT_NE(windows.GetWindow("ProbeB"), nullptr);
    EXPECT_FALSE(windows.GetWindow("ProbeB")->GetNode().ActiveSelf());
}

TEST_F(WindowMgrTest, AFailedWindowIsRememberedAndNeverLoadedAgain) {
    windows.OpenWindow("Nowhere");
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Failed UIPrb_Local from ui/Win_Nowhere"));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "无法获得窗口Nowhere资源！"));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "open window fail window is null Nowhere"));
    windows.OpenWindow("Nowhere");
    windows.CloseWindow("Nowhere");
    EXPECT_EQ(windows.GetWindow("Nowhere"), nullptr);
    // Two openings, one closing and one lookup have asked for this name by now. The resource
    // errors stay at one, since the failure is remembered, while the message about the null window
    // repeats and stands at three.
    EXPECT_EQ(m_log.Count("无法获得窗口Nowhere资源！"), 1);
    EXPECT_EQ(m_log.Count("Failed UIPrb_Local from ui/Win_Nowhere"), 1);
    EXPECT_EQ(m_log.Count("open window fail window is null Nowhere"), 3);

    // A template without a window component: its copy is removed, and the name is not retried.
    EXPECT_EQ(windows.GetWindow("NoScript"), nullptr);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "预制上没有挂对应的脚本:NoScript"));
    // The lookup above already failed for this name, so this opening reports a null window without
    // copying the template a second time.
    windows.OpenWindow("NoScript");
    EXPECT_EQ(m_log.Count("预制上没有挂对应的脚本:NoScript"), 1);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "open window fail window is null NoScript"));
    // The copy is looked for only after a frame has run, so the test does not demand that it
    // vanish within the failing call.
    Frames(1);
    EXPECT_EQ(engine::CurrentScene().Find("Win_NoScript"), nullptr);
    EXPECT_TRUE(windows.OpenList().empty());
}

TEST_F(WindowMgrTest, EachWindowSitsOnTheCanvasOfItsType) {
    UIRootTwoD& root = UIRootTwoD::Instance();
    struct Case {
        BaseWindow* window;
        engine::Node* canvas;
    };
    // Calling Instance() while the list is built creates each window hidden, so the canvases are
    // checked without opening anything.
    for (const Case& c :
         {Case{LoadingWindow::Instance(), root.normalCanvas}, Case{MainWindow::Instance(), root.normalCanvas},
          Case{Confirm::Instance(), root.modalCanvas}, Case{FloatTip::Instance(), root.tipCanvas},
          Case{Loading::Instance(), root.systemCanvas}}) {
        ASSERT_NE(c.window, nullptr);
        EXPECT_EQ(c.window->GetNode().Parent(), c.canvas) << c.window->WindowName();
        EXPECT_EQ(c.window->GetNode().Name(), "Win_" + std::string(c.window->WindowName()));
    }
    // The shipped templates have to load without a single error line; a template lacking its
    // window component, for example, would show up here.
    for (const engine::LogLine& line : m_log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

    // An unknown type leaves the window where it is.
    engine::Node* loose = engine::CurrentScene().CreateNode("loose");
    root.SortWindow(*loose, static_cast<WindowType>(7));
    EXPECT_EQ(loose->Parent(), nullptr);
}

TEST_F(WindowMgrTest, ASecondUIRootRemovesItselfAndTheFirstSurvivesSceneLoads) {
    UIRootTwoD& root = UIRootTwoD::Instance();
    EXPECT_TRUE(root.GetNode().KeptOnLoad());
    engine::Node* second = engine::CurrentScene().CreateNode("UIRoot2");
    // The check for an existing root runs inside AddComponent: the log line and the hidden node
    // are expected before a frame has passed. The node itself is gone one frame later.
    second->AddComponent<UIRootTwoD>();
    EXPECT_TRUE(m_log.Contains(" UIRoot2D Already Awaked !!! "));
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(&UIRootTwoD::Instance(), &root);
    Frames(1);
    EXPECT_EQ(engine::CurrentScene().Find("UIRoot2"), nullptr);

    windows.OpenWindow<ProbeA>();
    // Stands for a scene change. The root is kept on load, and the window opened before has to
    // come through still open.
    engine::CurrentScene().Unload();
    EXPECT_EQ(&UIRootTwoD::Instance(), &root);
    EXPECT_TRUE(ProbeA::Instance()->hasOpen);
}

TEST_F(WindowMgrTest, ADestroyedWindowIsForgottenAndMadeAgain) {
    windows.OpenWindow<ProbeA>();
    // Clear, unlike the Unload of the test above, takes the windows with it. The manager must then
    // drop its entry, or a later lookup would hand out a window that no longer exists.
    engine::CurrentScene().Clear();
    EXPECT_TRUE(windows.OpenList().empty());
    EXPECT_FALSE(windows.IsOpen("ProbeA"));
    TakeTrace();
    windows.OpenWindow<ProbeA>();
    // InitCtrl at the front shows that a new window was created and no old one reused.
    EXPECT_EQ(TakeTrace().front(), "ProbeA.InitCtrl");
    EXPECT_TRUE(ProbeA::Instance()->hasOpen);
}

// --- animations --------------------------------------------------------------------------------

struct AnimCase {
    OpenAnimType type;
    // Leaves out the three steps shared by all the cases, up to InitMsg; the test puts them in
    // front.
    Steps openAtOnce;   // steps right after OpenWindow
    Steps openLater;    // steps when the opening animation has run
    // Leaves out ClearMsg and OnPreClose, which the test puts in front as well.
    Steps closeAtOnce;  // steps right after CloseWindow
    Steps closeLater;   // steps when the closing animation has run
    bool hiddenAtOnce;  // the node is hidden right after CloseWindow
};

// Inherits the manager and the trace from WindowMgrTest, but forms a suite of its own: the tests
// of the base are not run again for each animation case.
class WindowAnimTest : public WindowMgrTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(WindowAnimTest, OpenAndCloseRunTheirStepsInOrder) {
    const AnimCase& c = GetParam();
    // Creates the window without opening it, so that its settings and its node can be changed
    // before the first opening reads them.
    ProbeA* probe = ProbeA::Instance();
    WindowInfo& info = probe->GetWindowInfo();
    info.animType = c.type;
    // For Position the window travels from y = -900 to y = 0 on opening, and back to -900 on
    // closing.
    info.defaultPos = {0, -900, 0};
    info.openPos = {0, 0, 0};
    engine::Node& node = probe->GetNode();
    // Starts away from 1, so that a scale of 1 after the opening can only come from the animation.
    node.SetLocalScale({0.5f, 0.5f, 1});
    TakeTrace();
    // Scale and fade animations run in real time: a stopped game clock does not hold them.
    engine::GameClock().SetTimeScale(c.type == OpenAnimType::Position ? 1 : 0);

    windows.OpenWindow<ProbeA>();
    const Steps open = {"ProbeA.OnPreOpenWithParams()", "ProbeA.OnPreOpen", "ProbeA.InitMsg"};
    Steps expected = open;
    expected.insert(expected.end(), c.openAtOnce.begin(), c.openAtOnce.end());
    EXPECT_EQ(TakeTrace(), expected);
    EXPECT_TRUE(node.ActiveSelf());
    if (c.type == OpenAnimType::Position) {
        // The window is placed at its starting point within the call; movement begins with the
        // frames that follow.
        EXPECT_FLOAT_EQ(node.LocalPosition().y, -900);
    }
    // Has to outlast the animation, as its last steps would otherwise be missing from the trace
    // below.
    Run(0.6);
    EXPECT_EQ(TakeTrace(), c.openLater);
    if (c.type == OpenAnimType::Position) {
        EXPECT_FLOAT_EQ(node.LocalPosition().y, 0);
    }
    if (c.type == OpenAnimType::Scale || c.type == OpenAnimType::ScaleAndAlpha) {
        EXPECT_FLOAT_EQ(node.LocalScale().x, 1);
    }

    windows.CloseWindow<ProbeA>();
    expected = {"ProbeA.ClearMsg", "ProbeA.OnPreClose"};
    expected.insert(expected.end(), c.closeAtOnce.begin(), c.closeAtOnce.end());
    EXPECT_EQ(TakeTrace(), expected);
    EXPECT_EQ(node.ActiveSelf(), !c.hiddenAtOnce);
    Run(0.6);
    // Position, Scale and Alpha give OnClose a second time here. Their window is hidden at once
    // while the animation runs on, and its end runs OnClose again, so one closing means two calls.
    EXPECT_EQ(TakeTrace(), c.closeLater);
    EXPECT_FALSE(node.ActiveSelf());
    if (c.type == OpenAnimType::Position) {
        EXPECT_FLOAT_EQ(node.LocalPosition().y, -900);
    }
    if (c.type == OpenAnimType::Scale || c.type == OpenAnimType::ScaleAndAlpha) {
        EXPECT_FLOAT_EQ(node.LocalScale().x, 0);  // where the next opening starts
    }
    if (c.type == OpenAnimType::Alpha || c.type == OpenAnimType::ScaleAndAlpha) {
        auto* group = node.GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->Alpha(), 0);
    }
    if (c.type == OpenAnimType::Custom) {
        // Custom logs this once on opening and once on closing, and otherwise takes the same steps
        // as None.
        EXPECT_EQ(m_log.Count("未实现"), 2);
    }
}

// Each row becomes one test named after its enum value; the names must be unique within the suite.
// Traced for Scale: opening gives the three shared steps and OnOpen, and InitBtn follows once the
// window has grown. Closing gives ClearMsg, OnPreClose and OnClose with the node hidden at once,
// then OnClose again when the shrinking ends.
INSTANTIATE_TEST_SUITE_P(
    EveryType, WindowAnimTest,
    ::testing::Values(
        AnimCase{OpenAnimType::None, {"ProbeA.OnOpen", "ProbeA.InitBtn"}, {}, {"ProbeA.OnClose"}, {}, true},
        // Position: OnOpen runs again when the movement ends; InitBtn does not wait for it.
        AnimCase{OpenAnimType::Position,
                 {"ProbeA.OnOpen", "ProbeA.InitBtn"},
                 {"ProbeA.OnOpen"},
                 {"ProbeA.OnClose"},
                 {"ProbeA.OnClose"},
                 true},
        AnimCase{OpenAnimType::Scale,
                 {"ProbeA.OnOpen"},
                 {"ProbeA.InitBtn"},
                 {"ProbeA.OnClose"},
                 {"ProbeA.OnClose"},
                 true},
        AnimCase{OpenAnimType::Alpha,
                 {"ProbeA.OnOpen"},
                 {"ProbeA.InitBtn"},
                 {"ProbeA.OnClose"},
                 {"ProbeA.OnClose"},
                 true},
        // ScaleAndAlpha closes only when the scaling ends: the window stays on screen meanwhile.
        AnimCase{OpenAnimType::ScaleAndAlpha,
                 {"ProbeA.OnOpen"},
                 {"ProbeA.InitBtn"},
                 {},
                 {"ProbeA.OnClose"},
                 false},
        AnimCase{
            OpenAnimType::Custom, {"ProbeA.OnOpen", "ProbeA.InitBtn"}, {}, {"ProbeA.OnClose"}, {}, true}),
    [](const ::testing::TestParamInfo<AnimCase>& info) { return EnumName(info.param.type); });

TEST_F(WindowMgrTest, ReopeningDuringTheCloseAnimationKeepsTheWindowShown) {
    ProbeA* probe = ProbeA::Instance();
    // This type keeps the node active until its closing animation ends, so there is a stretch in
    // which the window is closing and still shown.
    probe->GetWindowInfo().animType = OpenAnimType::ScaleAndAlpha;
    windows.OpenWindow<ProbeA>();
    // Lets the first opening finish, so its InitBtn cannot be mistaken for the one expected at the
    // end.
    Run(0.6);
    windows.CloseWindow<ProbeA>();
    Run(0.2);
    const float midway = probe->GetNode().LocalScale().x;
    // Proves that the closing is under way and not yet over; otherwise the reopening below would
    // interrupt nothing.
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    windows.OpenWindow<ProbeA>();
    // Throws away everything up to the immediate steps of the reopening. A closing that still ran
    // to its end would then add ProbeA.OnClose to the trace below.
    TakeTrace();
    Run(0.6);
    // The close animation was stopped: its completion never hid the reopened window.
    EXPECT_EQ(TakeTrace(), (Steps{"ProbeA.InitBtn"}));
    EXPECT_TRUE(probe->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(probe->GetNode().LocalScale().x, 1);
}

// A back press closes the window on top: the highest layer first (the modal message box opened
// before two normal windows), then the latest opened; the box goes as its ok button closes it. The
// floating tip is passed over, and with nothing but it left (no main screen) nothing happens.
TEST_F(WindowMgrTest, BackClosesTheTopWindowByLayerThenByOpeningOrder) {
    // Opened first on purpose: by opening order alone the box would be closed last, so its going
    // first can only come from its layer.
    windows.ShowConfirm("a message");
    windows.OpenWindow<ProbeA>();
    windows.OpenWindow<ProbeC>();
    windows.ShowFloatTip("a tip");
    ASSERT_TRUE(windows.IsOpen("Confirm"));
    int okClicks = 0;
    // Counts presses of the ok button, which tells a closing through the button from a direct one.
    Confirm::Instance()->btnOk->OnClick().AddListener([&] { ++okClicks; }, this);

    EXPECT_EQ(windows.Back(), WindowMgr::BackAction::ClosedWindow);
    EXPECT_FALSE(windows.IsOpen("Confirm"));
    EXPECT_EQ(okClicks, 1) << "the box was not closed through its ok button";
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA", "ProbeC", "FloatTip"}));
    EXPECT_EQ(windows.Back(), WindowMgr::BackAction::ClosedWindow);
    // ProbeC goes before ProbeA because it was opened later on the same canvas. The tip was opened
    // last of all and still stays.
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"ProbeA", "FloatTip"}));
    EXPECT_EQ(windows.Back(), WindowMgr::BackAction::ClosedWindow);
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"FloatTip"}));
    EXPECT_EQ(windows.Back(), WindowMgr::BackAction::Nothing);
    // With only the tip left, the back press does not bring up the quit question either.
    EXPECT_FALSE(windows.IsOpen("QuitConfirm"));
    EXPECT_TRUE(windows.IsOpen("FloatTip"));
}

// While the wait overlay guards an operation, a back press closes nothing under it.
TEST_F(WindowMgrTest, BackDoesNothingWhileTheWaitOverlayRuns) {
    windows.OpenWindow<ProbeA>();
    // The callback ignores its record and never finishes it, so the overlay stays up for the rest
    // of the test.
    windows.LoadingCall([](std::shared_ptr<Loading::CallEnt>) {});
    ASSERT_TRUE(windows.IsOpen("Loading"));
    // ProbeA is open and would otherwise be closed, so Nothing here is the work of the overlay.
    EXPECT_EQ(windows.Back(), WindowMgr::BackAction::Nothing);
    EXPECT_TRUE(windows.IsOpen("ProbeA"));
    EXPECT_TRUE(windows.IsOpen("Loading"));
}

}  // namespace
