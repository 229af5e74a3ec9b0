#pragma once
// The battle state's manager of the template features: nothing to set up, and the battle start
// belongs to the player manager of the scene.

#include "game/core/Singleton.h"

class BattleMgr : public Singleton<BattleMgr> {
  public:
    void Init() {}
    void Clear() {}
    // Starts the player's battle (the game never enters the battle state).
    void StartBattle();

  private:
    friend class Singleton<BattleMgr>;
    BattleMgr() = default;
};
