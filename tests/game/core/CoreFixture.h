#pragma once
// A fresh world for core framework tests: empty scene, no tasks, a new clock, an in-memory store,
// a silent audio device with an empty record, and helpers that step whole frames.

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"
#include "game/core/ObjectPool.h"
#include "game/core/ToolMgr.h"

class CoreFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        Reset();
        m_log.Clear();
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        ToolMgr::Instance().StopAllDelay();
        engine::Runner().StopAll();
        engine::CurrentScene().Clear();
        ObjectPool::Instance().Clear();
        engine::GameClock().Reset();
        engine::Store().OpenInMemory();
        engine::GetAudio().Close();
        engine::GetAudio().ClearEvents();
        engine::GetHaptics().Release();
        engine::GetHaptics().SetDevicesEnabled(false);
        engine::GetHaptics().ClearPlayed();
    }

    static void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(seconds);
    }
    // Frames of kFrame until at least `seconds` of game time have passed.
    static void Advance(double seconds) {
        const double until = engine::GameClock().Time() + seconds;
        while (engine::GameClock().Time() < until - 1e-9) engine::GetApp().Frame(kFrame);
    }

    engine::LogCapture m_log;
};
