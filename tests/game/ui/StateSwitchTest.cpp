// The game states open and close real windows: the loading screen while Loading, the main window
// while Main, each closed by the next switch's sweep of groups 0 to 4. The main window reads the
// economy, so the fixture builds it as start-up does rather than leaning on earlier tests.

#include <gtest/gtest.h>

#include "MainScreenFixture.h"
#include "game/launch/GameStateMgr.h"
#include "game/ui/MainWindow.h"
#include "game/window/Confirm.h"
#include "game/window/LoadingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

class StateSwitchTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        GameStateMgr::Instance().curState = GameState::None;
        GameStateMgr::Instance().preState = GameState::None;
        m_log.Clear();  // the economy built without a city scene says so; the switches must not err
    }
};

TEST_F(StateSwitchTest, LoadingThenMainSwapsTheFullScreenWindows) {
    GameStateMgr& states = GameStateMgr::Instance();
    WindowMgr& windows = WindowMgr::Instance();
    states.SwitchState(GameState::Loading);
    ASSERT_NE(LoadingWindow::Instance(), nullptr);
    EXPECT_TRUE(LoadingWindow::Instance()->hasOpen);
    EXPECT_TRUE(LoadingWindow::Instance()->GetNode().ActiveSelf());
    windows.ShowConfirm("group 0 goes with the state");

    states.SwitchState(GameState::Main);
    EXPECT_FALSE(LoadingWindow::Instance()->hasOpen);
    EXPECT_FALSE(LoadingWindow::Instance()->GetNode().ActiveSelf());
    EXPECT_FALSE(Confirm::Instance()->hasOpen);
    ASSERT_NE(MainWindow::Instance(), nullptr);
    EXPECT_TRUE(MainWindow::Instance()->hasOpen);
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"MainWindow"}));

    // Switching to Main again closes the main window in the sweep and opens it anew.
    states.SwitchState(GameState::Main);
    EXPECT_TRUE(MainWindow::Instance()->hasOpen);
    EXPECT_EQ(windows.OpenList(), (std::vector<std::string>{"MainWindow"}));
    for (const engine::LogLine& line : m_log.Lines()) {
        if (line.text == "The Same State, Please Check Code") continue;
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

}  // namespace
