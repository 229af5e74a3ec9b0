#pragma once
// The battle state's manager of the template features: nothing to set up; starting a battle hands
// over to the player manager.

#include "game/core/Singleton.h"

class BattleMgr : public Singleton<BattleMgr> {
  public:
    void Init() {}
    void Clear() {}
    // Starts the player's battle through PlayerMgr (the game never enters the battle state).
    void StartBattle();

  private:
    friend class Singleton<BattleMgr>;
    BattleMgr() = default;
};
