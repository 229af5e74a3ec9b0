/*
 * Keeps the current and previous state and turns each switch into window calls. SwitchState
 * records the new state first, then closes the state windows and opens the matching one.
 */
#include "game/launch/GameStateMgr.h"

#include <string>

#include "engine/log/Log.h"
#include "game/launch/BattleMgr.h"
#include "game/window/WindowMgr.h"

void GameStateMgr::SwitchState(GameState state) {
    if (state == curState) engine::log::Error("The Same State, Please Check Code");
    // Switching to the current state makes both fields equal, so the earlier preState is lost.
    preState = curState;
    curState = state;
    engine::log::Info("GameStateMgr SwitchState " + EnumName(preState) + " -> " + EnumName(curState));
    WindowMgr& windows = WindowMgr::Instance();
    // Runs before the switch below, as closing afterwards would also shut the window just opened.
    for (int group = 0; group < EnumCount<GameState>(); ++group) windows.CloseGroupWindow(group);
    switch (curState) {
        case GameState::None:
            break;
        case GameState::Loading:
            windows.OpenWindow<LoadingWindow>();
            break;
        case GameState::Main:
            windows.OpenWindow<MainWindow>();
            break;
        case GameState::Battle:
            windows.OpenWindow<BattleWindow>();
            // The battle window is opened before the battle starts.
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver:
            windows.OpenWindow<GameOverWindow>();
            break;
        default:
            engine::log::Error("Undefined:" + std::to_string(static_cast<int>(curState)));
            break;
    }
}
