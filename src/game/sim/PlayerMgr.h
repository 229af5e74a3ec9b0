#pragma once
// Placeholder manager of the template's player: every operation does nothing (BattleMgr calls
// StartBattle, which the running game never reaches).

#include "game/core/Singleton.h"

class PlayerMgr : public Singleton<PlayerMgr> {
  public:
    void Init() {}
    void Clear() {}
    void StartBattle() {}

  private:
    friend class Singleton<PlayerMgr>;
    PlayerMgr() = default;
};
