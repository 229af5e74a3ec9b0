/*
 * Gives each economy test a fresh set-up around managers, store, clock and bus that are shared by
 * the whole process. SetUp empties the store, pins the clock and attaches the recorder; the test
 * then writes any saved values it needs, calls InitManagers to load them, acts, and checks
 * balances, saved keys and recorded events. TearDown undoes this in turn so that nothing reaches
 * the next test. Log lines are watched separately, by an object the test creates before the step
 * it wants to observe.
 */
#pragma once
// The economy as start-up builds it, on an in-memory store (or a save file, for restarts), a
// pinned wall clock and the real event bus, with a recorder of every economy event in send order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/economy/OrnamentMgr.h"

// The payload is held by value, so it can be read after the send has returned. A pointer inside
// it, such as the record in DataChange, is still only a pointer.
struct RecordedEvent {
    SendType type;
    Payload objs;
};

// The bus is given this object's address, so a log must stay where it is while attached and be
// detached before it is destroyed.
class EventLog {
  public:
    void Attach() { ForAll<true>(); }
    void Detach() { ForAll<false>(); }

    const std::vector<RecordedEvent>& All() const { return m_events; }
    void Reset() { m_events.clear(); }
    int Count(SendType type) const {
        int n = 0;
        for (const RecordedEvent& e : m_events) n += e.type == type ? 1 : 0;
        return n;
    }
    // Returns copies, so the payloads outlive a later Reset.
    std::vector<Payload> Of(SendType type) const {
        std::vector<Payload> out;
        for (const RecordedEvent& e : m_events) {
            if (e.type == type) out.push_back(e.objs);
        }
        return out;
    }
    // The recorded types, in send order, keeping only those listed.
    std::vector<SendType> Sequence(std::initializer_list<SendType> keep) const {
        std::vector<SendType> out;
        for (const RecordedEvent& e : m_events) {
            // A type listed twice in keep would be returned twice for each event.
            for (SendType k : keep) {
                if (e.type == k) out.push_back(e.type);
            }
        }
        return out;
    }

  private:
    // A callback receives the payload but not the message type, so each type gets its own instance
    // with the type built in.
    template <SendType T>
    void On(const Payload& objs) {
        m_events.push_back({T, objs});
    }
    // Expands to one call per listed type. Removal rebuilds the callback from the same method and
    // object, which is how the bus can recognise what was registered.
    template <bool Register, SendType... Ts>
    void Each() {
        if constexpr (Register) {
            (Send::RegisterMsg(Ts, BroadcastCallBack::Of<&EventLog::On<Ts>>(this)), ...);
        } else {
            (Send::UnregisterMsg(Ts, BroadcastCallBack::Of<&EventLog::On<Ts>>(this)), ...);
        }
    }
    template <bool Register>
    void ForAll() {
        // One list serves both attaching and detaching, so the two cannot drift apart. A type
        // missing here is not recorded, and Count would report 0 for it however often it is sent.
        Each<Register, SendType::GoldChange, SendType::GradeChange, SendType::ExpChange, SendType::CanLevelUp,
             SendType::LevelUp, SendType::MapInfoChange, SendType::UnlockNewMap, SendType::PreMapChange,
             SendType::SaveLastTime, SendType::MapChange, SendType::DataChange, SendType::UpdateExchangeView,
             SendType::UnlockNewOrnament, SendType::OrnamentDataChange, SendType::BuffStart,
             SendType::BuffOver>();
    }

    std::vector<RecordedEvent> m_events;
};

class EconomyTest : public ::testing::Test {
  protected:
    // 2024-03-01 12:00:00 UTC.
    static constexpr std::int64_t kStartSeconds = 1709294400;
    static constexpr std::int64_t kStartMs = kStartSeconds * 1000;

    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        engine::CurrentScene().Clear();
        engine::Store().OpenInMemory();
        engine::GameClock().Reset();
        // With the wall clock held still, expiries can be compared to the exact second; it moves
        // when a test sets it.
        engine::GameClock().SetWallClockAdvances(false);
        SetNowMs(kStartMs);
        // Attached before any manager starts, so events sent during initialisation are recorded
        // too. Tests that count events therefore call Reset after InitManagers.
        events.Attach();
    }

    void TearDown() override {
        // Also runs after tests that never called InitManagers, so clearing must work on managers
        // that were not started.
        ClearManagers();
        events.Detach();
        engine::CurrentScene().Clear();
        engine::Store().OpenInMemory();
        engine::log::SetStderrEnabled(true);
    }

    static void SetNowMs(std::int64_t ms) {
        // Milliseconds of this size, about 1.7e12, are far below 2^53 and convert to double
        // exactly.
        engine::GameClock().SetWallMilliseconds(static_cast<double>(ms));
    }
    static void SetNowSeconds(std::int64_t s) { SetNowMs(s * 1000); }

    // The economy's steps of the start-up list, in their order.
    void InitManagers() {
        CurrencyMgr::Instance().Init();
        GradeMgr::Instance().Init();
        MapMgr::Instance().Init();
        DataMgr::Instance().InitDataInfoList();
        OrnamentMgr::Instance().Init();
        BonusMgr::Instance().Init();
        OfflineMgr::Instance().Init();
    }
    void ClearManagers() {
        CurrencyMgr::Instance().Clear();
        GradeMgr::Instance().Clear();
        OrnamentMgr::Instance().Clear();
        BonusMgr::Instance().ClearMsg();
        OfflineMgr::Instance().Clear();
        // MapMgr is not cleared as a whole here; only its GradeChange handler is taken off the
        // bus.
        Send::UnregisterMsg(SendType::GradeChange,
                            BroadcastCallBack::Of<&MapMgr::OnGradeChange>(&MapMgr::Instance()));
    }

    // A BigNumber's value in plain units.
    static double Value(const BigNumber& n) { return n.Number() * std::pow(1000.0, n.Units()); }
    // Rounded to the cent, as the price tables are given.
    static double Cents(const BigNumber& n) { return std::round(Value(n) * 100.0) / 100.0; }

    // Goes through the real AddGold, so it saves and sends GoldChange. Call events.Reset
    // afterwards if that event should not count; zero or less adds nothing.
    static void Give(int mapId, double amount) { CurrencyMgr::Instance().AddGold(BigNumber(amount), mapId); }
    static double GoldOf(int mapId) { return Value(CurrencyMgr::Instance().GetGold(mapId)); }

    EventLog events;
};

// Collects log lines while alive and answers whether one contains a text.
class LogWatch {
  public:
    bool Has(std::string_view text) const {
        for (const engine::LogLine& line : m_capture.Lines()) {
            if (line.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool HasError(std::string_view text) const {
        for (const engine::LogLine& line : m_capture.Lines()) {
            if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

  private:
    // Capture lasts as long as this member, so create the LogWatch before the step that logs, for
    // example before InitManagers to see load errors.
    engine::LogCapture m_capture;
};
