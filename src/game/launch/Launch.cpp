/*
 * Drives start-up from the launch node. OnAwake puts the helper components in place, Start hands
 * InitClient to the task runner, and InitClient awaits the reference tables before InitLogic walks
 * the kInitSteps table. Relaunch walks the same table again after a scene load, stopping before
 * the closing state switch. Both go through RunSteps, which logs each step and carries on past one
 * that throws.
 */
#include "game/launch/Launch.h"

#include <exception>
#include <limits>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/CoDelegator.h"
#include "game/core/DebugMode.h"
#include "game/core/ObjectPool.h"
#include "game/core/SettingsMgr.h"
#include "game/core/SoundMgr.h"
#include "game/core/TimeMgr.h"
#include "game/core/VibrateMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/launch/BattleMgr.h"
#include "game/launch/GameStateMgr.h"
#include "game/launch/ProgressLog.h"
#include "game/launch/ScoreMgr.h"
#include "game/launch/ShopMgr.h"
#include "game/launch/SignMgr.h"
#include "game/launch/TaskMgr.h"
#include "game/sim/GateMgr.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/PrisonMgr.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/ThiefMgr.h"
#include "game/ui/RateMgr.h"

namespace {

// The start-up order of the managers. It binds: later managers read what earlier ones set up.
// Each manager takes its numbered place in kInitSteps when it joins the game:
//
//   1  TimeMgr.Init                     14  PoliceMgr.Init
//   2  ObjectPool.Init                  15  ThiefMgr.Init
//   3  CurrencyMgr.Init                 16  PrisonMgr.Init
//   4  GradeMgr.Init                    17  OrnamentMgr.Init
//   5  MapMgr.Init                      18  SkinMgr.Init
//   6  SceneMgr.Init                    19  GateMgr.InitGate, then GateMgr.InitMsg
//   7  DataMgr.InitDataInfoList         20  BonusMgr.Init
//   8  BattleMgr.Init                   21  OfflineMgr.Init
//   9  ScoreMgr.Init                    22  SoundMgr.Init
//   10 ShopMgr.Init                     23  VibrateMgr.Init
//   11 TaskMgr.Init                     24  RateMgr.Init
//   12 SignMgr.Init                     25  GameStateMgr.SwitchState(Main)
//   13 SettingsMgr.Init
struct InitStep {
    // Rising along the table; RunSteps compares it with its limit to decide where to stop.
    int number;
    // Used only in the log lines for the step's start and failure.
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing, so they convert to it
    // and the table can be constexpr.
    void (*run)();
};

constexpr InitStep kInitSteps[] = {
    {1, "TimeMgr.Init", [] { TimeMgr::Instance().Init(); }},
    {2, "ObjectPool.Init", [] { ObjectPool::Instance().Init(); }},
    {3, "CurrencyMgr.Init", [] { CurrencyMgr::Instance().Init(); }},
    {4, "GradeMgr.Init", [] { GradeMgr::Instance().Init(); }},
    {5, "MapMgr.Init", [] { MapMgr::Instance().Init(); }},
    {6, "SceneMgr.Init", [] { SceneMgr::Instance().Init(); }},
    {7, "DataMgr.InitDataInfoList", [] { DataMgr::Instance().InitDataInfoList(); }},
    {8, "BattleMgr.Init", [] { BattleMgr::Instance().Init(); }},
    {9, "ScoreMgr.Init", [] { ScoreMgr::Instance().Init(); }},
    {10, "ShopMgr.Init", [] { ShopMgr::Instance().Init(); }},
    {11, "TaskMgr.Init", [] { TaskMgr::Instance().Init(); }},
    {12, "SignMgr.Init", [] { SignMgr::Instance().Init(); }},
    {13, "SettingsMgr.Init", [] { SettingsMgr::Instance().Init(); }},
    {14, "PoliceMgr.Init", [] { PoliceMgr::Instance().Init(); }},
    {15, "ThiefMgr.Init", [] { ThiefMgr::Instance().Init(); }},
    {16, "PrisonMgr.Init", [] { PrisonMgr::Instance().Init(); }},
    {17, "OrnamentMgr.Init", [] { OrnamentMgr::Instance().Init(); }},
    {18, "SkinMgr.Init", [] { SkinMgr::Instance().Init(); }},
    {19, "GateMgr.InitGate, GateMgr.InitMsg",
     [] {
         // Both calls share one step, so if InitGate throws, InitMsg is skipped too and the run
         // goes on with step 20.
         GateMgr::Instance().InitGate();
         GateMgr::Instance().InitMsg();
     }},
    {20, "BonusMgr.Init", [] { BonusMgr::Instance().Init(); }},
    {21, "OfflineMgr.Init", [] { OfflineMgr::Instance().Init(); }},
    {22, "SoundMgr.Init", [] { SoundMgr::Instance().Init(); }},
    {23, "VibrateMgr.Init", [] { VibrateMgr::Instance().Init(); }},
    {24, "RateMgr.Init", [] { RateMgr::Instance().Init(); }},
    {25, "GameStateMgr.SwitchState(Main)", [] { GameStateMgr::Instance().SwitchState(GameState::Main); }},
};

// Compares each number with the one before it at compile time. Equal neighbours fail as well, so
// two steps can't share a number.
constexpr bool StepsInOrder() {
    for (std::size_t i = 1; i < std::size(kInitSteps); ++i) {
        if (kInitSteps[i].number <= kInitSteps[i - 1].number) return false;
    }
    return true;
}
static_assert(StepsInOrder(), "kInitSteps must follow the numbered start-up order");
// A new step must also raise both 25s and the index 24 here. With the table's last number at 25,
// RunSteps(25) in Relaunch leaves out exactly the closing SwitchState(Main).
static_assert(std::size(kInitSteps) == 25 && kInitSteps[24].number == 25,
              "kInitSteps holds every start-up step");

}  // namespace

// Fills only the fields; the GM value reaches DebugMode later, in OnAwake.
void Launch::Load(Launch& launch, const engine::Fields& fields) {
    fields.Read("mainBgMusic", launch.mainBgMusic);
    fields.Read("GM", launch.GM);
}

void Launch::SetGM(bool on) {
    GM = on;
    DebugMode::SetGM(on);
}

// DebugMode outlives this component, so the flag is put back to off here.
void Launch::OnDestroyed() {
    DebugMode::SetGM(false);
}

void Launch::OnAwake() {
    engine::log::Info("Launch Awake: game start-up");
    DebugMode::SetGM(GM);
    // CoDelegator has to exist before Start, which gives it the InitClient task.
    EnsureOnLaunchNode<CoDelegator>();
    EnsureOnLaunchNode<SoundMgr>();
    if (!GetNode().GetComponent<ProgressLog>()) GetNode().AddComponent<ProgressLog>();
    GetNode().DontDestroyOnLoad();
}

// Adds T to the launch node unless it is there. When another node already holds the T instance,
// that one is kept: a second T here would lose to it and take the launch node down with it.
template <class T>
void Launch::EnsureOnLaunchNode() {
    // Already on this node, for instance placed there by the scene: nothing to add.
    if (GetNode().GetComponent<T>()) return;
    T* existing = T::InstanceOrNull();
    // The instance pointer may still be empty although the scene holds a T, so the scene is
    // searched before one is added.
    if (!existing) existing = GetScene().FindComponent<T>();
    if (existing) {
        engine::log::Warning("Launch: " + std::string(T::kTypeName) + " already lives on " +
                             existing->GetNode().Name() + "; keeping that one");
        return;
    }
    GetNode().AddComponent<T>();
}

void Launch::Start() {
    CoDelegator::StartTask(InitClient(), "InitClient");
}

// Runs as a coroutine that may resume after this Launch is gone, so it checks the alive flag
// before touching members again.
engine::Task Launch::InitClient() {
    // The shared pointer is a local of the coroutine, so the flag stays readable even when the
    // component and its m_alive are destroyed.
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    RefDataMgr::Instance().InitBasic();
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // The tables are complete before any manager's Init runs.
    const engine::TaskHandle tables =
        CoDelegator::StartTask(RefDataMgr::Instance().Init(), "RefDataMgr.Init");
    // Suspends until the table task has ended; the Loading window opened above covers the wait.
    co_await tables;
    // Must stay directly after the await: InitLogic and mainBgMusic below both use this object.
    if (!*alive) co_return;
    InitLogic();
    if (!mainBgMusic.empty()) SoundMgr::Instance().PlayMusic(mainBgMusic);
}

void Launch::InitLogic() {
    // The largest int lies above every step number, so all 25 steps run, the switch to Main
    // included.
    RunSteps(std::numeric_limits<int>::max());
    // Set even when steps failed, because RunSteps swallows their exceptions. LoadSceneMgr reads
    // it through IsLaunched to decide whether to call Relaunch.
    m_launched = true;
}

void Launch::Relaunch() {
    engine::log::Info("Launch Relaunch: the managers start again over the loaded scene");
    // Passes the last step's number, 25, as the limit, so steps 1 to 24 run. Each manager's Init
    // must therefore cope with being called a second time.
    RunSteps(kInitSteps[std::size(kInitSteps) - 1].number);
}

void Launch::RunSteps(int endBefore) {
    for (const InitStep& step : kInitSteps) {
        // Stopping at the first number that reaches the limit is enough, because the numbers only
        // rise.
        if (step.number >= endBefore) break;
        engine::log::Info(std::string("InitLogic ") + std::to_string(step.number) + " " + step.name);
        // The try block sits inside the loop, so a throwing step ends only itself. Later steps
        // still run, possibly without what the failed one would have set up.
        try {
            step.run();
        } catch (const std::exception& e) {
            engine::log::Error(std::string("InitLogic ") + step.name + " failed: " + e.what());
        } catch (...) {
            engine::log::Error(std::string("InitLogic ") + step.name + " failed");
        }
    }
}
