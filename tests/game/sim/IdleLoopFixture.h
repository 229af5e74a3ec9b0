#pragma once
// The whole idle loop on the city world: the world fixture's scene, then the economy and the
// simulation managers started in their start-up order (scene, records, police, thieves, prison,
// upgrade items, gates, boosts), with a recorder of the loop's events. `Prepare` runs between the
// records and the simulation so a test can set levels before the managers read them.

#include <functional>
#include <string>

#include "SimFixture.h"
#include "engine/anim/TextMesh.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Figure.h"
#include "game/core/CSExt.h"
#include "game/core/LocalSave.h"
#include "game/data/BigNumber.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapData.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sim/GateMgr.h"
#include "game/sim/Police.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/PoliceView.h"
#include "game/sim/Prison.h"
#include "game/sim/PrisonMgr.h"
#include "game/sim/Prisoner.h"
#include "game/sim/PrisonerView.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/Thief.h"
#include "game/sim/ThiefMgr.h"
#include "game/sim/ThiefView.h"
#include "game/sim/TutorialType.h"
#include "game/sim/WorkUpdateProxy.h"

inline float GroundDistance(engine::Vec3 a, engine::Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

class IdleLoopFixture : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        Mavo::CSExt::SetSeed(12345);
        engine::log::SetStderrEnabled(false);
    }
    void TearDown() override {
        CurrencyMgr::Instance().Clear();
        GradeMgr::Instance().Clear();
        OrnamentMgr::Instance().Clear();
        BonusMgr::Instance().ClearMsg();
        SimFixture::TearDown();
        engine::log::SetStderrEnabled(true);
    }

    // Start-up from the economy to the gates; `prepare` runs after the data records are built.
    void Start(const std::function<void()>& prepare = {}) {
        CurrencyMgr::Instance().Init();
        GradeMgr::Instance().Init();
        MapMgr::Instance().Init();
        SceneMgr::Instance().Init();
        DataMgr::Instance().InitDataInfoList();
        if (prepare) prepare();
        PoliceMgr::Instance().Init();
        ThiefMgr::Instance().Init();
        PrisonMgr::Instance().Init();
        OrnamentMgr::Instance().Init();
        GateMgr::Instance().Init();
        BonusMgr::Instance().Init();
    }

    static void SetLevel(int city, DataType type, int level) {
        const Datas d = DataMgr::Instance().GetDatasFromScene(city);
        BaseData* record = type == DataType::Arrest   ? static_cast<BaseData*>(d.arrestData)
                           : type == DataType::Effect ? static_cast<BaseData*>(d.effectData)
                                                      : static_cast<BaseData*>(d.workData);
        record->SetLevel(level);
    }
    static void ChangeLevel(int city, DataType type, int level) {
        const Datas d = DataMgr::Instance().GetDatasFromScene(city);
        BaseData* record = type == DataType::Arrest   ? static_cast<BaseData*>(d.arrestData)
                           : type == DataType::Effect ? static_cast<BaseData*>(d.effectData)
                                                      : static_cast<BaseData*>(d.workData);
        record->ChangeLevel(level);
    }
    static double Value(const BigNumber& n) { return n.Number() * std::pow(1000.0, n.Units()); }
    static double Gold(int city) { return Value(CurrencyMgr::Instance().GetGold(city)); }
    static int Exp(int city) { return GradeMgr::Instance().GetGradeDataById(city)->CurExp(); }

    static ThiefMgr& Thieves() { return ThiefMgr::Instance(); }
    static PoliceMgr& Officers() { return PoliceMgr::Instance(); }
    static PrisonMgr& Prisons() { return PrisonMgr::Instance(); }

    // Frames until `done` holds or `seconds` of game time have passed; whether it held.
    static bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = engine::GameClock().Time() + seconds;
        while (engine::GameClock().Time() < until) {
            engine::GetApp().Frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    template <SendType... Ts>
    void ListenAll() {
        (events.Listen<Ts>(), ...);
    }

    EventRecorder events;
};
