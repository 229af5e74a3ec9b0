/*
 * Puts the process-wide engine, economy and SDK singletons into a known state before each test and
 * undoes that afterwards, so one test's messages, tasks and stored values do not reach the next. A
 * test calls StartSdk, moves time on with Frames or Run, then reads what was collected: the
 * plug-in's calls, the recorded reward events, the tips and the offers. The recorder and the view
 * callbacks point back into the fixture, so TearDown must unhook them before the object goes away.
 */
#pragma once
// The reward service as the game runs it: a KivaSDK on its scene node, the desktop plug-in
// stand-in (scripted per test) behind the native bridge, the bridge's delivery in the frame loop,
// the economy's managers on an in-memory store, and recorders for the reward events and for the
// service layer's tips and offer windows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"
#include "game/core/BroadcastCallBack.h"
#include "game/core/CoDelegator.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"
#include "plugin/DesktopRewardPlugin.h"

class RewardEvents {
  public:
    struct Event {
        SendType type;
        std::vector<int> ints;
    };
    // Both directions go through the one list in ForAll, so whatever is attached is also detached.
    void Attach() { ForAll<true>(); }
    void Detach() { ForAll<false>(); }
    const std::vector<Event>& All() const { return m_events; }
    void Clear() { m_events.clear(); }

  private:
    // The message type comes from the template argument, as the payload does not carry it; each
    // type therefore has its own handler.
    template <SendType T>
    void On(const Payload& objs) {
        Event e{T, {}};
        // Reads every argument as an int, so only messages with int payloads belong in the list. A
        // payload of 2 and 30 is kept as {2, 30}.
        for (int i = 0; i < objs.Length(); ++i) e.ints.push_back(objs.Get<int>(i));
        m_events.push_back(e);
    }
    // Folds over the types in list order. Unregistering builds the callback again from the same
    // method and object instead of keeping a handle.
    template <bool Register, SendType... Ts>
    void Each() {
        if constexpr (Register) {
            (Send::RegisterMsg(Ts, BroadcastCallBack::Of<&RewardEvents::On<Ts>>(this)), ...);
        } else {
            (Send::UnregisterMsg(Ts, BroadcastCallBack::Of<&RewardEvents::On<Ts>>(this)), ...);
        }
    }
    template <bool Register>
    void ForAll() {
        Each<Register, SendType::GetLevelUpBonus, SendType::CollectOffline, SendType::GetFlyBonus,
             SendType::UpdateUserInfo, SendType::UpdateTasks>();
    }
    std::vector<Event> m_events;
};

inline bool operator==(const RewardEvents::Event& a, const RewardEvents::Event& b) {
    return a.type == b.type && a.ints == b.ints;
}

// Lets gtest print readable events when a comparison fails: the type's name, then for example [2
// 30 ].
inline std::ostream& operator<<(std::ostream& out, const RewardEvents::Event& e) {
    out << EnumName(e.type) << "[";
    for (int v : e.ints) out << v << " ";
    return out << "]";
}

class SdkFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        engine::Runner().StopAll();
        engine::CurrentScene().Clear();
        engine::GameClock().Reset();
        // With the wall clock held still, results that depend on the date do not vary with the
        // machine or the run.
        engine::GameClock().SetWallClockAdvances(false);
        engine::GameClock().SetWallMilliseconds(1709294400000.0);  // 2024-03-01 12:00 UTC
        engine::Store().OpenInMemory();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        engine::Bridge().InstallDelivery();

        plugin::RewardPluginSettings settings;
        settings.replyDelay = 0;
        // Half a second is 30 frames of kFrame.
        settings.adSeconds = 0.5;
        stand_in = plugin::InstallDesktopRewardPlugin(settings);

        CurrencyMgr::Instance().Init();
        GradeMgr::Instance().Init();
        MapMgr::Instance().Init();
        DataMgr::Instance().InitDataInfoList();
        OrnamentMgr::Instance().Init();

        GameSDK::Reset();
        // Both callbacks capture this, which is why TearDown installs an empty view. The tip is
        // copied into a string, since a string_view does not own its characters.
        GameSDK::SetView({[this](std::string_view tip) { tips.emplace_back(tip); },
                          [this](const std::string& id, int price) {
                              // An offer "gift" at price 30 is recorded as "gift:30".
                              offers.push_back(id + ":" + std::to_string(price));
                          }});
        // Attached last, so the recorder is not yet listening while the managers initialise.
        events.Attach();
    }

    void TearDown() override {
        events.Detach();
        GameSDK::SetView({});
        GameSDK::Reset();
        CurrencyMgr::Instance().Clear();
        GradeMgr::Instance().Clear();
        OrnamentMgr::Instance().Clear();
        // MapMgr gets no Clear here; its GradeChange handler is taken off directly, named by the
        // same method and instance.
        Send::UnregisterMsg(SendType::GradeChange,
                            BroadcastCallBack::Of<&MapMgr::OnGradeChange>(&MapMgr::Instance()));
        engine::Bridge().UninstallDelivery();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        engine::Runner().StopAll();
        engine::CurrentScene().Clear();
        engine::Store().OpenInMemory();
        engine::log::SetStderrEnabled(true);
    }

    // The scene's KivaSDK, started (init requested) and, unless told otherwise, initialised.
    Kiva::KivaSDK& StartSdk(bool answerInit = true) {
        engine::Node* node = engine::CurrentScene().CreateNode("KivaSDK");
        sdk = node->AddComponent<Kiva::KivaSDK>();
        // Must be queued before the frames below, because the init request goes out while they
        // run.
        if (!answerInit) stand_in->QueueSilence("init");
        Frames(2);
        // Drops the calls made while starting, so CallsOf and Triggered show only what the test
        // itself causes.
        stand_in->ClearCalls();
        return *sdk;
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(kFrame);
    }
    // Frames until `seconds` of real time have passed.
    static void Run(double seconds) {
        // Time passes in whole frames, so a wait is rounded up. The 1e-9 absorbs the rounding
        // error of adding 1/60 repeatedly; without it Run(0.5) could take 31 frames instead of 30.
        const double until = engine::GameClock().UnscaledTime() + seconds;
        while (engine::GameClock().UnscaledTime() < until - 1e-9) engine::GetApp().Frame(kFrame);
    }

    // The plug-in's calls of one method, each as its arguments.
    std::vector<engine::NativeArgs> CallsOf(std::string_view method) const {
        std::vector<engine::NativeArgs> out;
        for (const plugin::DesktopRewardPlugin::Call& call : stand_in->Calls()) {
            if (call.method == method) out.push_back(call.args);
        }
        return out;
    }
    // The event names of the plug-in's trigger calls, in order.
    std::vector<std::string> Triggered() const {
        std::vector<std::string> out;
        for (const engine::NativeArgs& args : CallsOf("trigger")) out.push_back(args.at(0));
        return out;
    }

    std::shared_ptr<plugin::DesktopRewardPlugin> stand_in;
    // Null until StartSdk; the scene's node owns the component.
    Kiva::KivaSDK* sdk = nullptr;
    RewardEvents events;
    std::vector<std::string> tips;
    std::vector<std::string> offers;
    engine::LogCapture log;
};
