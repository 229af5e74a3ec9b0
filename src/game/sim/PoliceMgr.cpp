#include "game/sim/PoliceMgr.h"

#include <algorithm>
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

PoliceMgr::PoliceMgr() = default;
PoliceMgr::~PoliceMgr() = default;

void PoliceMgr::Init() {
    mapId = MapMgr::Instance().CurrentMapId();
    InitList();
    InitMsg();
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

int PoliceMgr::GetPoliceNumber(int city) const {
    const ArrestData* arrest = DataMgr::Instance().GetDatasFromScene(city).arrestData;
    const int level = arrest ? arrest->Level() : 1;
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
    const ArrestData* arrest = DataMgr::Instance().GetDatasFromScene(city).arrestData;
    const int level = arrest ? arrest->Level() : 1;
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
