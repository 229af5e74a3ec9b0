#pragma once
// Manager of the template's player: there is no player content, so setting up and clearing do
// nothing, and a battle start (BattleMgr.StartBattle, which the running game never reaches) is
// logged so a run shows it arrived.

#include "engine/log/Log.h"
#include "game/core/Singleton.h"

class PlayerMgr : public Singleton<PlayerMgr> {
  public:
    void Init() {}
    void Clear() {}
    void StartBattle() { engine::log::Info("PlayerMgr StartBattle: the template's battle has no content"); }

  private:
    friend class Singleton<PlayerMgr>;
    PlayerMgr() = default;
};
