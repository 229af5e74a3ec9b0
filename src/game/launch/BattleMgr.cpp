#include "game/launch/BattleMgr.h"

#include "engine/log/Log.h"

void BattleMgr::StartBattle() {
    // The scene's player manager is not part of the game yet; say so instead of starting nothing.
    engine::log::Warning("BattleMgr StartBattle: no PlayerMgr in this build");
}
