#pragma once
// The whole simulation on the city world, headless and without rendering, for the benchmarks: an
// in-memory store, a fixed seed, the tween service in the frame, the city roots of the game's
// scene, then the managers in their start-up order. A late game has all four cities unlocked with the arrest,
// effect and work records at `level`.

#include <string>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "game/core/CSExt.h"
#include "game/core/EngineExt.h"
#include "game/core/ObjectPool.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapData.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sim/GateMgr.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/PrisonMgr.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/SimComponents.h"
#include "game/sim/ThiefMgr.h"

namespace sim_bench {

constexpr double kFrame = 1.0 / 60;

// Builds the world; `lateLevel` 0 means a fresh save (city 0 only, every record at level 1).
inline bool BuildWorld(int lateLevel) {
    engine::log::SetStderrEnabled(false);
    engine::Store().OpenInMemory();
    engine::GameClock().Reset();
    Mavo::CSExt::SetSeed(20240301);
    RegisterSimComponents();
    engine::GetApp().ClearStages();
    engine::GetApp().AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
    if (!EngineExt::InstantiateCityWorld()) return false;
    ObjectPool::Instance().Init();
    CurrencyMgr::Instance().Init();
    GradeMgr::Instance().Init();
    MapMgr::Instance().Init();
    SceneMgr::Instance().Init();
    DataMgr::Instance().InitDataInfoList();
    if (lateLevel > 0) {
        for (int city = 0; city < MapMgr::Instance().GetMapCount(); ++city) {
            if (city > 0) MapMgr::Instance().GetMapDataByMapId(city)->SetState(MapState::Unlock);
            const Datas d = DataMgr::Instance().GetDatasFromScene(city);
            d.arrestData->SetLevel(lateLevel);
            d.effectData->SetLevel(lateLevel);
            d.workData->SetLevel(lateLevel);
        }
    }
    PoliceMgr::Instance().Init();
    ThiefMgr::Instance().Init();
    PrisonMgr::Instance().Init();
    OrnamentMgr::Instance().Init();
    GateMgr::Instance().Init();
    BonusMgr::Instance().Init();
    return true;
}

inline void Frame() {
    engine::GetApp().Frame(kFrame);
}

}  // namespace sim_bench
