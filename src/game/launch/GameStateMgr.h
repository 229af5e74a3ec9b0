#pragma once
// Decides which full-screen window is shown. Every switch first closes the windows of groups 0 to 4
// (one group per state), then opens the new state's window: Loading -> LoadingWindow, Main ->
// MainWindow, GameOver -> GameOverWindow, Battle -> BattleWindow and the battle start. Switching to
// the state already current is logged as an error and carried out all the same.

#include "game/core/GameState.h"
#include "game/core/Singleton.h"

class GameStateMgr : public Singleton<GameStateMgr> {
  public:
    GameState curState = GameState::None;
    GameState preState = GameState::None;  // the state before the last switch

    void Init() {}
    void Clear() {}
    void SwitchState(GameState state);

  private:
    friend class Singleton<GameStateMgr>;
    GameStateMgr() = default;
};
