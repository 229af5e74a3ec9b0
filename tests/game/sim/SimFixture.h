/*
 * Gives scene tests a repeatable start and control over game time. SetUp and TearDown both go
 * through Reset, because the engine services and Instance() managers are shared by the tests of
 * one process. A test then runs frames or sends messages on the bus, and an EventRecorder keeps
 * what arrives for checking afterwards. A derived fixture that overrides SetUp has to call this
 * one first, since the city world doesn't exist before it.
 */
#pragma once
// The city world loaded headless for scene tests: a fresh scene, store and clock, the simulation's
// components registered, the tween service in the frame, the city roots of the game's scene
// instantiated, city 0 on screen, and an event recorder for the bus.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "game/core/EngineExt.h"
#include "game/core/ObjectPool.h"
#include "game/core/Send.h"
#include "game/core/ToolMgr.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/MapMgr.h"
#include "game/sim/CityNav.h"
#include "game/sim/SimComponents.h"

// Records the events it was told to listen to, in arrival order.
class EventRecorder {
  public:
    struct Event {
        SendType type;
        Payload objs;
    };
    template <SendType T>
    void Listen() {
        // A handler receives only the payload, so the event type is fixed at compile time by using
        // a separate On<T> for each. The bus and the undo list both hold this recorder's address,
        // so it must not be copied or moved while listening.
        Send::RegisterMsg(T, BroadcastCallBack::Of<&EventRecorder::On<T>>(this));
        m_unregister.push_back(
            [this] { Send::UnregisterMsg(T, BroadcastCallBack::Of<&EventRecorder::On<T>>(this)); });
    }
    // Unregistering here keeps the bus from calling into a destroyed recorder.
    ~EventRecorder() {
        for (auto& undo : m_unregister) undo();
    }
    std::vector<SendType> Types() const {
        std::vector<SendType> out;
        for (const Event& e : events) out.push_back(e.type);
        return out;
    }
    int Count(SendType type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }
    std::vector<Event> events;

  private:
    template <SendType T>
    void On(const Payload& objs) {
        events.push_back({T, objs});
    }
    std::vector<std::function<void()>> m_unregister;
};

class SimFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        Reset();
        RegisterSimComponents();
        // Stages left by an earlier test are dropped first, so tweens aren't updated twice in a
        // frame.
        engine::GetApp().ClearStages();
        engine::GetApp().AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
        MapMgr::Instance().SetCurrentMapId(0);
        BonusMgr::Instance().SetADSpeedUpState(false);
        BonusMgr::Instance().SetADExpUpState(false);
        ASSERT_TRUE(EngineExt::InstantiateCityWorld());
    }
    void TearDown() override {
        Reset();
        engine::GetApp().ClearStages();
    }

    // Delays, tasks and tweens are stopped before the scene is cleared, so none is left running
    // against removed nodes. The in-memory store keeps saved values from passing between tests.
    static void Reset() {
        ToolMgr::Instance().StopAllDelay();
        engine::Runner().StopAll();
        engine::Tweens().Clear();
        engine::CurrentScene().Clear();
        CityNav::Instance().ResetCrowds();
        ObjectPool::Instance().Clear();
        engine::GameClock().Reset();
        engine::Store().OpenInMemory();
    }

    static void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(seconds);
    }
    static void Advance(double seconds) {
        // Adding 1/60 repeatedly rounds, so the clock may end a hair short of the goal. The 1e-9
        // margin below prevents an extra frame then: 0.5 s is 30 frames, not 31.
        const double until = engine::GameClock().Time() + seconds;
        while (engine::GameClock().Time() < until - 1e-9) engine::GetApp().Frame(kFrame);
    }
    static engine::Node* Find(std::string_view path) { return engine::CurrentScene().Find(path); }

    engine::LogCapture m_log;
};
