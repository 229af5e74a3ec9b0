#include "game/economy/OfflineMgr.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/BonusType.h"
#include "game/economy/BonusWindowData.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/FairClock.h"
#include "game/economy/MapMgr.h"
#include "game/economy/RewardServiceHook.h"

namespace {

std::string LastSaveKey(int mapId) {
    return std::string(OfflineMgr::LAST_SAVE_TIME) + std::to_string(mapId);
}

std::int64_t NowMilliseconds() {
    return FairClock::NowMs();
}

bool IsUnlocked(int mapId) {
    const MapData* data = MapMgr::Instance().GetMapDataByMapId(mapId);
    return data != nullptr && data->State() != MapState::Lock;
}

}  // namespace

double OfflineMgr::BoostedSeconds(std::int64_t fromMs, double seconds) {
    if (!(seconds > 0)) return 0;
    // Each gold boost doubles what was earned from the start of the time away until its saved expiry.
    const double from = static_cast<double>(fromMs) / 1000.0;
    const double to = from + seconds;
    const double expiries[] = {static_cast<double>(BonusMgr::LoadBuffTime(BuffType::Gold)),
                               static_cast<double>(BonusMgr::LoadBuffTime(BuffType::ADGold))};
    double cuts[] = {from, std::clamp(expiries[0], from, to), std::clamp(expiries[1], from, to), to};
    std::sort(std::begin(cuts), std::end(cuts));
    double total = 0;
    for (int i = 0; i + 1 < 4; ++i) {
        const double mid = (cuts[i] + cuts[i + 1]) / 2;
        double multiple = 1;
        for (double expiry : expiries) multiple *= mid < expiry ? 2 : 1;
        total += (cuts[i + 1] - cuts[i]) * multiple;
    }
    return total;
}

std::int64_t OfflineMgr::LoadLastSaveTime(int mapId) {
    const std::string key = LastSaveKey(mapId);
    const std::int64_t now = NowMilliseconds();
    if (!LocalSave::HasKey(key)) return now;
    const std::string text = LocalSave::GetString(key, std::to_string(now));
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !SaveRules::StampInRange(value, true)) {
        engine::log::Error("save",
                           key + " holds \"" + SaveRules::Cut(text) + "\", not a time stamp; using now");
        return now;
    }
    return value;
}

void OfflineMgr::Init() {
    m_mapId = MapMgr::Instance().CurrentMapId();
    m_lastSaveTime = LoadLastSaveTime(m_mapId);
    m_awayUntil.reset();
    // The other unlocked cities were away as long as this one; their offer waits for their first
    // visit, while from now on their time is kept current as they earn live.
    m_startMs = NowMilliseconds();
    m_awayFrom.clear();
    for (int id = 0; id < static_cast<int>(MapMgr::maps.size()); ++id) {
        if (id != m_mapId && IsUnlocked(id) && LocalSave::HasKey(LastSaveKey(id))) {
            m_awayFrom[id] = LoadLastSaveTime(id);
        }
    }
    nextSaveTime = OFFLINE_SAVE_INTVAL;
    InitOfflineMoney();
    Send::RegisterMsg(SendType::SaveLastTime, BroadcastCallBack::Of<&OfflineMgr::OnSaveLastTime>(this));
    Send::RegisterMsg(SendType::CheckOffline, BroadcastCallBack::Of<&OfflineMgr::OnCheckOffline>(this));
    Send::RegisterMsg(SendType::CollectOffline,
                      BroadcastCallBack::Of<&OfflineMgr::OnCollectOfflineMoney>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OfflineMgr::OnMapChange>(this));
}

void OfflineMgr::InitOfflineMoney() {
    offlineDic.clear();
    m_rateMultiple = BonusMgr::Instance().GetGoldMultiple();
    MapMgr& mapMgr = MapMgr::Instance();
    for (int id = 0; id < static_cast<int>(MapMgr::maps.size()); ++id) {
        offlineDic.emplace(id, mapMgr.GetIncomeBySeconds(id));
    }
}

void OfflineMgr::Clear() {
    Send::UnregisterMsg(SendType::SaveLastTime, BroadcastCallBack::Of<&OfflineMgr::OnSaveLastTime>(this));
    Send::UnregisterMsg(SendType::CheckOffline, BroadcastCallBack::Of<&OfflineMgr::OnCheckOffline>(this));
    Send::UnregisterMsg(SendType::CollectOffline,
                        BroadcastCallBack::Of<&OfflineMgr::OnCollectOfflineMoney>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OfflineMgr::OnMapChange>(this));
}

void OfflineMgr::SaveTime(int) {
    LocalSave::SetString(LastSaveKey(m_mapId), std::to_string(NowMilliseconds()));
}

void OfflineMgr::OnUpdate() {
    // Back from a minimised window: the game stood still meanwhile, so the time away is offered by
    // the same rules as a return to a closed game, from the city's last periodic save.
    if (engine::GetApp().TakeResumed()) CatchUpAfterPause();
    nextSaveTime -= static_cast<float>(engine::GameClock().DeltaTime());
    if (nextSaveTime <= 0) {
        nextSaveTime = OFFLINE_SAVE_INTVAL;
        SaveTime(m_mapId);
        // Every unlocked city earns live, on screen or not: none of them is away.
        const std::string now = std::to_string(NowMilliseconds());
        for (int id = 0; id < static_cast<int>(MapMgr::maps.size()); ++id) {
            if (id != m_mapId && IsUnlocked(id)) LocalSave::SetString(LastSaveKey(id), now);
        }
    }
}

void OfflineMgr::CatchUpAfterPause() {
    if (WindowMgr::Instance().IsOpen(WindowTypeName<BonusWindow>::value)) {
        // An offer on screen keeps its amount; the pause is measured from the time saved when
        // that offer is collected.
        engine::log::Info("offline: back from a pause with an offer open; nothing added");
        return;
    }
    m_lastSaveTime = LoadLastSaveTime(m_mapId);
    m_awayUntil.reset();
    engine::log::Info("offline: back from a pause in city " + std::to_string(m_mapId));
    CheckOffMoeny();
}

void OfflineMgr::OnSaveLastTime(const Payload&) {
    SaveTime(m_mapId);
}

void OfflineMgr::OnMapChange(const Payload& objs) {
    m_mapId = objs.Get<int>(0);
    m_lastSaveTime = LoadLastSaveTime(m_mapId);
    m_awayUntil.reset();
    // The first visit since start-up offers the time the game was closed, not the time played since.
    if (const auto it = m_awayFrom.find(m_mapId); it != m_awayFrom.end()) {
        m_lastSaveTime = it->second;
        m_awayUntil = m_startMs;
        m_awayFrom.erase(it);
    }
}

void OfflineMgr::OnCheckOffline(const Payload&) {
    CheckOffMoeny();
}

void OfflineMgr::CheckOffMoeny() {
    const std::int64_t now = m_awayUntil.value_or(NowMilliseconds());
    m_awayUntil.reset();
    // Saturating: neither time may come from the save unchecked.
    std::int64_t away = 0;
    if (__builtin_sub_overflow(now, m_lastSaveTime, &away))
        away = now < m_lastSaveTime ? INT64_MIN : INT64_MAX;
    float minutes = static_cast<float>(away) / static_cast<float>(TO_MINUTE);
    char minutesText[32];
    std::snprintf(minutesText, sizeof minutesText, "%g", static_cast<double>(minutes));
    engine::log::Info(std::to_string(now) + " " + std::to_string(m_lastSaveTime) + " " + minutesText);
    minutes = std::min(minutes, 120.0f);
    if (minutes <= 2.0f) return;
    // The rate holds the gold boosts running at start-up; the time away pays each boost only for as
    // long as it still ran.
    const double seconds = BoostedSeconds(m_lastSaveTime, static_cast<double>(minutes) * 60.0) /
                           static_cast<double>(std::max(m_rateMultiple, 1));
    m_totalMoney = GetOfflineMoney(m_mapId, static_cast<float>(seconds));
    m_totalMoney.Times(static_cast<double>(0.05f));
    engine::log::Info("!!!!!!!!!!!" + std::to_string(m_mapId));
    if (!m_totalMoney.IsBiggerAndNotEquals(BigNumber(0.0))) return;
    BonusWindowData::Instance().SetData(BonusType::Offline, m_totalMoney);
    engine::log::Info("SetOFFLINE!!!!!!!!!");
    RewardServiceHook::Trigger("offlineReward_appear");
    WindowMgr::Instance().OpenWindow<BonusWindow>();
}

BigNumber OfflineMgr::GetOfflineMoney(int key, float times) const {
    const auto found = offlineDic.find(key);
    if (found == offlineDic.end()) return BigNumber(0.0);
    return found->second * static_cast<double>(times);
}

void OfflineMgr::OnCollectOfflineMoney(const Payload& objs) {
    BigNumber money(m_totalMoney);
    money.Times(static_cast<double>(objs.Get<int>(0)));
    CurrencyMgr::Instance().AddGold(money, m_mapId);
    SaveTime(m_mapId);
}
