/*
 * Logs the battle start and hands control straight to PlayerMgr.
 */
#include "game/launch/BattleMgr.h"

#include "engine/log/Log.h"
#include "game/sim/PlayerMgr.h"

void BattleMgr::StartBattle() {
    engine::log::Info("BattleMgr StartBattle");
    PlayerMgr::Instance().StartBattle();
}
