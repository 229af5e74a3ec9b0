#include "game/sim/PoliceMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "game/core/CSExt.h"
#include "game/core/ObjectPool.h"
#include "game/core/Send.h"
#include "game/economy/BaseData.h"
#include "game/economy/DataMgr.h"
#include "game/economy/MapMgr.h"
#include "game/sim/Police.h"
#include "game/sim/PoliceView.h"
#include "game/sim/StallWatch.h"
#include "game/sim/Thief.h"

PoliceMgr::PoliceMgr() = default;
PoliceMgr::~PoliceMgr() = default;

void PoliceMgr::Init() {
    mapId = MapMgr::Instance().CurrentMapId();
    InitList();
    InitMsg();
    MeasureRoutes();
}

void PoliceMgr::MeasureRoutes() {
    float longest = 0;
    const int cities = MapMgr::Instance().GetMapCount();
    for (int city = 0; city < cities; ++city) {
        for (int route = 1; route <= 2; ++route) {
            float length = 0;
            engine::Node* previous = nullptr;
            // point0 .. point6 and back to point0.
            for (int point = 0; point <= 7; ++point) {
                char path[64];
                std::snprintf(path, sizeof path, "Paths/Map%d/Paths/Path%d/Walk/point%d", city, route,
                              point % 7);
                engine::Node* node = engine::CurrentScene().Find(path);
                if (!node) break;
                if (previous) {
                    const engine::Vec3 d = node->Position() - previous->Position();
                    length += std::hypot(d.x, d.z);
                }
                previous = node;
            }
            longest = std::max(longest, length);
        }
    }
    if (longest > 0) m_routeSeconds = longest / Police::WALK_SPEED;
}

float PoliceMgr::TripSeconds() const {
    // The walk of the route with, at each of the five points, a look-around, the thief's head
    // start, a chase run to its time-out and the arrest pause; or the trip off the map and home.
    constexpr float kPerPoint =
        Police::LOOK_AROUND_TIME + Thief::RUN_DELAY + Police::CHASE_TIMEOUT + Police::ARREST_TIME;
    return std::max(m_routeSeconds + 5 * kPerPoint, Police::OUT_MAP_TIME + m_routeSeconds);
}

float PoliceMgr::StallLimit(PoliceState state) const {
    // Three times the longest legitimate stay and half a minute more: paths around corners and
    // crowds are longer than the straight legs measured.
    constexpr float kSlack = 30;
    switch (state) {
        case PoliceState::Patrol:
            return 3 * (m_routeSeconds + 6 * Police::LOOK_AROUND_TIME + Police::ARREST_TIME) + kSlack;
        case PoliceState::Arrest:
            return 2 * Police::CHASE_TIMEOUT + kSlack;
        case PoliceState::Return:
            return 3 * m_routeSeconds + kSlack;
        case PoliceState::OutMap:
            return Police::OUT_MAP_TIME + kSlack;
        case PoliceState::Wait:
            return 1;  // handed in within the frame
    }
    return kSlack;
}

bool PoliceMgr::IsOfficerOut(int city, int officerId) const {
    if (city < 0 || city >= static_cast<int>(policeList.size())) return false;
    for (const Police* officer : policeList[city]) {
        if (officer->id == officerId && officer->state != PoliceState::Wait) return true;
    }
    return false;
}

void PoliceMgr::WatchStalls(int city, float dt) {
    std::vector<Police*>& list = policeList[city];
    for (std::size_t j = 0; j < list.size();) {
        Police* officer = list[j];
        if (!officer->watch.Tick(officer->state, dt, StallLimit(officer->state))) {
            ++j;
            continue;
        }
        const PoliceState stuck = officer->state;
        const float seconds = officer->watch.Seconds();
        const std::string_view wayOut = officer->Unstick();
        ReportStall(city, "police", officer->id, EnumName(stuck), seconds, wayOut);
        officer->watch.Restart();
        // A hand-in takes the officer out of the list; the next one moved up to j.
        if (j < list.size() && list[j] == officer) ++j;
    }
}

void PoliceMgr::InitList() {
    policeList.clear();
    isPatrolList.clear();
    const int cities = MapMgr::Instance().GetMapCount();
    for (int i = 0; i < cities; ++i) {
        policeList.emplace_back().reserve(16);
        isPatrolList.push_back(false);
    }
    for (auto& list : policeViewList) list.clear();
}

void PoliceMgr::InitMsg() {
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::ThiefAppear, BroadcastCallBack::Of<&PoliceMgr::OnThiefAppear>(this));
    Send::RegisterMsg(SendType::RecyclePolice, BroadcastCallBack::Of<&PoliceMgr::OnRecyclePolice>(this));
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&PoliceMgr::OnDataChange>(this));
    Send::RegisterMsg(SendType::PreMapChange, BroadcastCallBack::Of<&PoliceMgr::OnPreMapChange>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&PoliceMgr::OnMapChange>(this));
    Send::RegisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&PoliceMgr::OnSpeedUp>(this));
}

void PoliceMgr::ClearMsg() {
    m_subscribed = false;
    Send::UnregisterMsg(SendType::ThiefAppear, BroadcastCallBack::Of<&PoliceMgr::OnThiefAppear>(this));
    Send::UnregisterMsg(SendType::RecyclePolice, BroadcastCallBack::Of<&PoliceMgr::OnRecyclePolice>(this));
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&PoliceMgr::OnDataChange>(this));
    Send::UnregisterMsg(SendType::PreMapChange, BroadcastCallBack::Of<&PoliceMgr::OnPreMapChange>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&PoliceMgr::OnMapChange>(this));
    Send::UnregisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&PoliceMgr::OnSpeedUp>(this));
}

void PoliceMgr::OnDestroyed() {
    ClearMsg();
    m_owned.clear();
}

int PoliceMgr::ArrestLevel(int city) const {
    const ArrestData* arrest = DataMgr::Instance().GetDatasFromScene(city).arrestData;
    // A level below 1 (bad data) would send waves of nobody and never start the next one.
    return arrest ? std::max(1, arrest->Level()) : 1;
}

int PoliceMgr::GetPoliceNumber(int city) const {
    const int level = ArrestLevel(city);
    return level / 5 + (level % 5 != 0 ? 1 : 0);
}

void PoliceMgr::AddPolice(int city) {
    if (city < 0 || city >= static_cast<int>(policeList.size()) || city >= 4) return;
    if (policeList[city].empty()) {
        // A send-out into an empty field begins a new wave, also when an upgrade's send-out of the
        // wave before is still waiting: that one becomes this wave's.
        m_waveSent[city] = 0;
    } else if (isCreating[city]) {
        return;
    }
    isCreating[city] = true;
    m_nextSendAt[city] = engine::GameClock().Time();
    StepCreating(city, 0);
}

void PoliceMgr::StepCreating(int city, float dt) {
    if (!isCreating[city]) return;
    (void)dt;
    // Due on the first frame at which the pause is over, as a wait of 2 s of game time would be.
    if (engine::GameClock().Time() < m_nextSendAt[city] - 1e-6) return;
    if (m_waveSent[city] >= GetPoliceNumber(city)) {
        isCreating[city] = false;
        return;
    }
    SendOne(city);
    m_nextSendAt[city] = engine::GameClock().Time() + SEND_INTERVAL;
}

void PoliceMgr::SendOne(int city) {
    const int level = ArrestLevel(city);
    const int index = Mavo::CSExt::Rand(1, 3);
    Police* officer = GetPolice(index, city);
    const int id = m_waveSent[city]++;
    officer->id = id;
    officer->maxArrestNum = level < 5 * id + 5 ? level - 5 * id : 5;
    char path[64];
    std::snprintf(path, sizeof path, "Paths/Map%d/Paths/Path%d/Walk/point1", city, index);
    officer->ChangeTarget(engine::CurrentScene().Find(path));
    if (id + 1 > 4) officer->SetState(PoliceState::OutMap);
    policeList[city].push_back(officer);
}

Police* PoliceMgr::GetPolice(int index, int city) {
    Police* officer = nullptr;
    if (!policePool.empty()) {
        // An officer of the same city first: it stays in that city's crowd.
        auto pick = std::find_if(policePool.begin(), policePool.end(),
                                 [city](Police* p) { return p->mapId == city; });
        if (pick == policePool.end()) pick = policePool.begin();
        officer = *pick;
        policePool.erase(pick);
        officer->ReUse(index, city);
    } else {
        m_owned.push_back(std::make_unique<Police>(index, city));
        officer = m_owned.back().get();
    }
    if (city == MapMgr::Instance().CurrentMapId())
        officer->SetPoliceView(GetPoliceView(officer->GetSkinId()));
    return officer;
}

PoliceView* PoliceMgr::GetPoliceView(int skinId) {
    if (skinId < 0 || skinId >= SKIN_KINDS) skinId = 0;
    PoliceView* view = nullptr;
    std::vector<PoliceView*>& free = policeViewList[skinId];
    if (!free.empty()) {
        view = free.front();
        free.erase(free.begin());
    } else {
        char name[16];
        std::snprintf(name, sizeof name, "Police%d", skinId);
        if (engine::Node* node = ObjectPool::Instance().Get("", name, &GetNode(), true)) {
            view = node->GetComponent<PoliceView>();
            if (!view) view = node->AddComponent<PoliceView>();
        }
    }
    if (view) view->SetActive(true);
    return view;
}

void PoliceMgr::RecyclePoliceView(PoliceView* view, int skinId) {
    if (!view) return;
    if (skinId < 0 || skinId >= SKIN_KINDS) skinId = 0;
    view->GetNode().SetParent(&GetNode(), false);
    view->SetActive(false);
    policeViewList[skinId].push_back(view);
}

void PoliceMgr::RefreshView(int city) {
    for (auto& list : policeList) {
        for (Police* officer : list) officer->SetActive(false);
    }
    if (city < 0 || city >= static_cast<int>(policeList.size())) return;
    for (Police* officer : policeList[city]) {
        officer->SetPoliceView(GetPoliceView(officer->GetSkinId()));
        officer->SetView();
    }
}

void PoliceMgr::SetPoliceSpeed(bool on) {
    Send::SendMsg(SendType::PoliceSpeed, Payload{on});
}

void PoliceMgr::OnThiefAppear(const Payload& objs) {
    const int officerId = objs.Get<int>(0);
    engine::Node* thief = objs.Get<engine::Node*>(1);
    const int city = objs.Get<int>(2);
    if (city < 0 || city >= static_cast<int>(policeList.size()) || !thief) return;
    for (Police* officer : policeList[city]) {
        // An officer on its way home or off the map does not turn back for a thief.
        if (officer->id != officerId) continue;
        if (officer->state != PoliceState::Patrol && officer->state != PoliceState::Arrest) continue;
        officer->StartChase(thief);
    }
}

void PoliceMgr::OnRecyclePolice(const Payload& objs) {
    const int city = objs.Get<int>(0);
    Police* officer = objs.Get<Police*>(1);
    if (city < 0 || city >= static_cast<int>(policeList.size())) return;
    auto& list = policeList[city];
    const auto found = std::find(list.begin(), list.end(), officer);
    if (found != list.end()) list.erase(found);
    isPatrolList[city] = false;
    // Handed in twice (a way out of the watchdog): pooled once.
    if (std::find(policePool.begin(), policePool.end(), officer) == policePool.end())
        policePool.push_back(officer);
}

void PoliceMgr::OnDataChange(const Payload& objs) {
    const BaseData* record = objs.Get<BaseData*>(0);
    const int city = objs.Get<int>(1);
    if (!record || record->dataType() != DataType::Arrest) return;
    if (city < 0 || city >= static_cast<int>(policeList.size())) return;
    // Only a city whose wave is out takes new officers now; an idle one starts its next wave
    // with the new level anyway.
    if (!isPatrolList[city] && policeList[city].empty()) return;
    if (m_waveSent[city] < GetPoliceNumber(city)) AddPolice(city);
}

void PoliceMgr::OnMapChange(const Payload& objs) {
    mapId = objs.Get<int>(0);
    RefreshView(mapId);
}

void PoliceMgr::OnSpeedUp(const Payload&) {
    speedUpTimer = SPEEDUP_TIME;
}

void PoliceMgr::Update() {
    const float dt = static_cast<float>(engine::GameClock().DeltaTime());
    const int unlocked =
        std::min(MapMgr::Instance().GetUnlockMapCount(), static_cast<int>(policeList.size()));
    for (int city = 0; city < unlocked; ++city) {
        std::vector<Police*>& list = policeList[city];
        // An officer handed in here leaves the list at once; the one behind it waits a frame.
        for (std::size_t j = 0; j < list.size(); ++j) list[j]->CheckState();
        WatchStalls(city, dt);
        if (list.empty() && !isPatrolList[city]) {
            AddPolice(city);
            isPatrolList[city] = true;
        } else if (city < 4) {
            StepCreating(city, dt);
        }
        for (std::size_t j = 0; j < list.size(); ++j) list[j]->Tick(dt);
    }
    if (speedUpTimer > 0) {
        speedUpTimer -= dt;
        if (speedUpTimer >= 1) {
            isSpeedUp = true;
            SetPoliceSpeed(true);
        } else if (isSpeedUp) {
            isSpeedUp = false;
            SetPoliceSpeed(false);
        }
    }
}
