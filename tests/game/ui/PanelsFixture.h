/*
 * Builds the shared ground for the panel tests. SetUp lays the suffix table, a stopped clock and
 * the economy managers on top of the window world, then starts the recorder and installs the
 * scripted reward backend. A test acts on a window or a manager, and what follows lands in the
 * sent, moments and adsShown lists, which it reads through the counting helpers. TearDown undoes
 * this before the next test, because the managers, the bus, the clock and the suffix table outlive
 * a single fixture.
 */
#pragma once
// The window world of WindowFixture with the economy built as start-up builds it (pinned wall
// clock, in-memory store), the panel windows registered, a recorder of the bus events the panels
// send or follow, and a scripted reward service: it records every moment reported, answers
// outcome callbacks with `adCode` (nothing when unset) and, like the service layer, turns the
// bonus window's moments into the bonus events.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/time/Clock.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefUnits.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/ui/PanelWindows.h"
#include "game/ui/RewardEvents.h"
#include "game/window/WindowMgr.h"

class PanelsFixture : public WindowFixture {
  protected:
    // 2024-03-01 12:00:00 UTC.
    static constexpr std::int64_t kStartMs = 1709294400LL * 1000;

    // One recorded bus message. The payload is held by value, so it can be read after the send has
    // returned.
    struct Sent {
        SendType type;
        Payload objs;
    };

    void SetUp() override {
        WindowFixture::SetUp();
        engine::log::SetStderrEnabled(false);
        RegisterPanelWindows();
        // Money labels carry the unit suffixes of the shipped table's first rows.
        m_units.swap(RefUnits::cacheMap);
        // The swap has just put the fixture's own map in place, and clearing it makes sure that
        // only the rows loaded below remain.
        RefUnits::cacheMap.clear();
        D2TableMgr::LoadByTable<int, RefUnits>(
            RefUnits::cacheMap,
            D2TableMgr::LoadTableByText("units", "d\nUnitsID\tPart\n0\tK\n1\tM\n2\tB\n3\tT\n", 2, 3));
        // With the wall clock stopped, time moves only through SetWallMilliseconds, so results
        // that depend on the date do not vary with the speed of the run.
        engine::GameClock().SetWallClockAdvances(false);
        engine::GameClock().SetWallMilliseconds(static_cast<double>(kStartMs));
        CurrencyMgr::Instance().Init();
        GradeMgr::Instance().Init();
        MapMgr::Instance().Init();
        DataMgr::Instance().InitDataInfoList();
        OrnamentMgr::Instance().Init();
        BonusMgr::Instance().Init();
        OfflineMgr::Instance().Init();
        // Subscribing comes after the Init calls, so messages sent while the managers start are
        // not in the record.
        Listen<true>();
        RewardEvents::Backend backend;
        // The callbacks capture this fixture, so TearDown has to replace the backend before the
        // object goes away.
        backend.trigger = [this](std::string_view name, const RewardEvents::AdResult& onResult,
                                 const RewardEvents::Failure& onFail) { Answer(name, onResult, onFail); };
        // The answer comes inside the call itself. With adCode unset the callback still runs, but
        // receives an empty result.
        backend.showAds = [this](std::string_view id, const RewardEvents::AdResult& onResult) {
            adsShown.emplace_back(id);
            if (onResult) onResult(adCode);
        };
        // The flag is read at call time, so a test can change ppEntrance after SetUp.
        backend.showPPEntrance = [this] { return ppEntrance; };
        backend.updateUserInfo = [this] { ++userInfoUpdates; };
        RewardEvents::SetBackend(std::move(backend));
    }

    void TearDown() override {
        // An empty backend goes in first, so nothing sent during the rest of the teardown reaches
        // this fixture's lambdas.
        RewardEvents::SetBackend({});
        Listen<false>();
        CurrencyMgr::Instance().Clear();
        GradeMgr::Instance().Clear();
        OrnamentMgr::Instance().Clear();
        BonusMgr::Instance().ClearMsg();
        OfflineMgr::Instance().Clear();
        // Takes MapMgr's grade handler off the bus, since it would otherwise remain subscribed
        // when the next test starts.
        Send::UnregisterMsg(SendType::GradeChange,
                            BroadcastCallBack::Of<&MapMgr::OnGradeChange>(&MapMgr::Instance()));
        WindowFixture::TearDown();
        // Puts back the table that was there before the test. The test's own rows end up in
        // m_units and go with the fixture.
        RefUnits::cacheMap.swap(m_units);
        engine::log::SetStderrEnabled(true);
    }

    // The service layer's answers to the bonus window's moments; every moment is recorded.
    void Answer(std::string_view name, const RewardEvents::AdResult& onResult,
                const RewardEvents::Failure& onFail) {
        moments.emplace_back(name);
        // Only a code of 0 counts as watched: unset and 1 both give false, and the bonus moments
        // then pay the single share or nothing.
        const bool watched = adCode && *adCode == 0;
        const int city = MapMgr::Instance().CurrentMapId();
        // The first value is the multiplier, 3 after a watched advertisement and 1 otherwise, so
        // this bonus is sent in either case. The flying bonus below is sent only when watched.
        if (name == "countryLevelUp_plus") {
            Send::SendMsg(SendType::GetLevelUpBonus, Payload{watched ? 3 : 1, city});
        } else if (name == "offlineReward_plus") {
            Send::SendMsg(SendType::CollectOffline, Payload{watched ? 3 : 1});
        } else if (name == "goldFloat") {
            if (watched) Send::SendMsg(SendType::GetFlyBonus, Payload{1, city});
        }
        // The bonus event goes out before the result callback, so a caller's callback already sees
        // its effects.
        if (onResult) onResult(adCode);
        // Failure is scripted apart from adCode, so one moment can run both callbacks.
        if (onFail && interstitialFails) onFail();
    }

    // Counts since the last sent.clear(). Types outside the list in Listen are not recorded, so
    // GradeChange, for example, gives 0 here.
    int Count(SendType type) const {
        int n = 0;
        for (const Sent& s : sent) n += s.type == type ? 1 : 0;
        return n;
    }
    // Returns copies in sending order, which stay valid after the record is cleared.
    std::vector<Payload> Of(SendType type) const {
        std::vector<Payload> out;
        for (const Sent& s : sent)
            if (s.type == type) out.push_back(s.objs);
        return out;
    }
    int Moments(std::string_view name) const {
        int n = 0;
        for (const std::string& m : moments) n += m == name ? 1 : 0;
        return n;
    }

    // Turns a scaled amount back into a plain number: 5 with unit 1 is 5 × 1000 = 5000.
    static double Value(const BigNumber& n) { return n.Number() * std::pow(1000.0, n.Units()); }
    static void Give(int mapId, double amount) { CurrencyMgr::Instance().AddGold(BigNumber(amount), mapId); }
    static double GoldOf(int mapId) { return Value(CurrencyMgr::Instance().GetGold(mapId)); }
    // Raises a city's grade to `grade` (sends GradeChange).
    static void GradeTo(int mapId, int grade) {
        Grade* g = GradeMgr::Instance().GetGradeDataById(mapId);
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_NE(g, nullptr);
        g->SetCurGrade(grade);
    }
    // Moves the stopped clock on from where it stands; 90 seconds adds 90000 milliseconds.
    static void AdvanceWallSeconds(double seconds) {
        engine::GameClock().SetWallMilliseconds(engine::GameClock().WallMilliseconds() + seconds * 1000.0);
    }

    std::vector<Sent> sent;
    std::vector<std::string> moments;
    std::vector<std::string> adsShown;
    std::optional<int> adCode;  // the scripted advertisement outcome; unset: no result
    bool ppEntrance = false;
    bool interstitialFails = false;
    int userInfoUpdates = 0;

  private:
    RefCache<int, RefUnits> m_units;

    // The message type is a template argument because the handler is given only the payload, so
    // each type needs its own instance.
    template <SendType T>
    void On(const Payload& objs) {
        sent.push_back({T, objs});
    }
    // Both branches build the callback from the same handler and object, so unregistering names
    // exactly what was registered.
    template <bool Register, SendType... Ts>
    void Each() {
        if constexpr (Register) {
            (Send::RegisterMsg(Ts, BroadcastCallBack::Of<&PanelsFixture::On<Ts>>(this)), ...);
        } else {
            (Send::UnregisterMsg(Ts, BroadcastCallBack::Of<&PanelsFixture::On<Ts>>(this)), ...);
        }
    }
    // One list serves both directions. A type added here is subscribed in SetUp and released in
    // TearDown without a second edit.
    template <bool Register>
    void Listen() {
        Each<Register, SendType::TutorialStart, SendType::TutorialEnd, SendType::DataChange,
             SendType::OrnamentDataChange, SendType::MapChange, SendType::GetLevelUpBonus,
             SendType::GetFlyBonus, SendType::CollectOffline, SendType::BuffStart, SendType::UpdateUserInfo,
             SendType::UpdateExchangeView>();
    }
};
