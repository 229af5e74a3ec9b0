/*
 * Runs the prisons of the cities: about once a second a waiting prisoner is admitted to a random
 * free station, and passes from startQueue to workQueue, leaveQueue and recycleQueue before it
 * returns to the pool. Messages announce these steps and the handlers here move the prisoner
 * between the queues, while allQueue holds it for the whole stay. A station number is in
 * workTagList while free and otherwise belongs to an admitted prisoner. Update steps the unlocked
 * cities and runs the watchdogs. Init must come first, since it sizes the per-city lists that the
 * rest indexes.
 */
#include "game/sim/PrisonMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/TextMesh.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/ObjectPool.h"
#include "game/core/SaveKeys.h"
#include "game/core/Send.h"
#include "game/core/ToolMgr.h"
#include "game/economy/BaseData.h"
#include "game/economy/MapMgr.h"
#include "game/sim/CityNav.h"
#include "game/sim/GateMgr.h"
#include "game/sim/Prison.h"
#include "game/sim/Prisoner.h"
#include "game/sim/PrisonerView.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/WorkUpdateProxy.h"

namespace {

// Indexed by layout − 1: 6, 16 and 32 stations.
constexpr int kStationCounts[PrisonMgr::LAYOUTS] = {PrisonMgr::WORKNUM_P1, PrisonMgr::WORKNUM_P2,
                                                    PrisonMgr::WORKNUM_P3};

// Keeps the order of the rest, and does nothing when the prisoner is not in the list, so a handler
// may erase without asking first.
void Erase(std::vector<Prisoner*>& list, Prisoner* prisoner) {
    const auto found = std::find(list.begin(), list.end(), prisoner);
    if (found != list.end()) list.erase(found);
}

engine::TextMesh* TextAt(engine::Node* root, std::string_view path) {
    engine::Node* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<engine::TextMesh>() : nullptr;
}

}  // namespace

PrisonMgr::PrisonMgr() = default;
// Defined here, where Prison and Prisoner are complete types, as deleting them through unique_ptr
// requires.
PrisonMgr::~PrisonMgr() = default;

// The order matters: InitCtrl and InitMap find the scene nodes, InitList creates the city data
// whose work levels InitTagList turns into free stations, and InitPrison needs the layout nodes,
// the stations and the city data. MeasurePrisons walks the stations found by InitPrisonWork.
void PrisonMgr::Init() {
    mapId = LocalSave::GetInt(SaveKey::MapIndex, 0);
    InitCtrl();
    InitMap();
    InitPrisonWork();
    InitList();
    InitTagList();
    // Must stay behind InitList, which subscribes the city data; OnDataChange relies on that
    // order.
    InitMsg();
    for (int city = 0; city < static_cast<int>(prisonDataList.size()); ++city) InitPrison(city);
    ShowSigns();
    MeasurePrisons();
}

// Takes the longest straight leg of a prisoner's way in any city (start to work, work to station,
// station to leave, leave to end) and divides it by the walking speed. StallLimit builds on the
// result.
void PrisonMgr::MeasurePrisons() {
    auto point = [](int city, const char* leaf) {
        char path[64];
        std::snprintf(path, sizeof path, "Paths/Map%d/Paths/Prison/%s", city, leaf);
        return engine::CurrentScene().Find(path);
    };
    // Distance on the ground plane, height ignored. A missing node gives 0, which cannot raise the
    // maximum, so an incomplete scene only leaves legs out of the measurement.
    auto leg = [](engine::Node* a, engine::Node* b) {
        if (!a || !b) return 0.0f;
        const engine::Vec3 d = a->Position() - b->Position();
        return std::hypot(d.x, d.z);
    };
    float longest = 0;
    for (int city = 0; city < static_cast<int>(prisonWorkList.size()); ++city) {
        engine::Node* work = point(city, "work");
        engine::Node* end = point(city, "end");
        longest = std::max(longest, leg(point(city, "start"), work));
        for (int layout = 1; layout <= LAYOUTS; ++layout) {
            char leaf[16];
            std::snprintf(leaf, sizeof leaf, "leave%d", layout);
            engine::Node* leave = point(city, leaf);
            longest = std::max(longest, leg(leave, end));
            for (WorkUpdateProxy* station : prisonWorkList[city][layout - 1]) {
                engine::Node* at = station ? station->GetNode().FindChild("target") : nullptr;
                longest = std::max({longest, leg(work, at), leg(at, leave)});
            }
        }
    }
    // With no leg found the default of m_legSeconds stays; a zero would leave StallLimit with the
    // slack alone.
    if (longest > 0) m_legSeconds = longest / Prisoner::WALK_SPEED;
}

float PrisonMgr::StallLimit(PrisonerState state) const {
    // Three times the longest legitimate stay and half a minute more: paths around the stations
    // and other prisoners are longer than the straight legs measured.
    constexpr float kSlack = 30;
    if (state == PrisonerState::Translation) {
        // A step, or a work at level 1 without speed-up, the slowest there is.
        const float slowestWork = Prisoner::WORKSPEED_BASE - 0.125f;
        return 3 * std::max(Prisoner::STEP_DELAY, slowestWork) + kSlack;
    }
    // With a longest leg of 10 s this is 3 · 10 + 30 = 60 s.
    return 3 * m_legSeconds + kSlack;
}

// Goes by index because Unstick may hand the prisoner back, which shortens this queue through
// OnRecyclePrisoner in the middle of the loop.
void PrisonMgr::WatchStalls(int city, float dt) {
    Queue& queue = allQueue[city];
    for (std::size_t j = 0; j < queue.size();) {
        Prisoner* prisoner = queue[j];
        if (!prisoner->watch.Tick(prisoner->state, dt, StallLimit(prisoner->state))) {
            ++j;
            continue;
        }
        // State and time are taken before Unstick, which may change both; the report has to tell
        // where the prisoner was stuck.
        const PrisonerState stuck = prisoner->state;
        const float seconds = prisoner->watch.Seconds();
        const std::string_view wayOut = prisoner->Unstick();
        ReportStall(city, "prisoner", prisoner->id, EnumName(stuck), seconds, wayOut);
        // The pointer is still valid after a hand-back: m_owned keeps the object, and the pool
        // only points to it.
        prisoner->watch.Restart();
        // A hand-back takes the prisoner out of the queue; the next one moved up to j.
        if (j < queue.size() && queue[j] == prisoner) ++j;
    }
    CheckStations(city);
    CheckGates(city, dt);
}

// Checks that the free stations and those held by arriving and working prisoners add up to the
// stations the city has. Leaving prisoners do not count, since OnChangeQueueToLeave has already
// given their number back. Example: of 7 stations 2 are free, 1 prisoner is arriving and 3 are
// working, which makes 6, so one is lost; if the four hold 1, 2, 3 and 5, the free list becomes 4,
// 6, 7.
void PrisonMgr::CheckStations(int city) {
    if (city >= static_cast<int>(m_stations.size())) return;
    const std::size_t held = workTagList[city].size() + startQueue[city].size() + workQueue[city].size();
    if (held == static_cast<std::size_t>(m_stations[city])) return;
    // A station lost (or given twice): free again every station no admitted prisoner holds.
    std::array<bool, WORKNUM_P3 + 1> used{};
    for (const Queue* q : {&startQueue[city], &workQueue[city]}) {
        for (const Prisoner* p : *q) {
            if (p->id >= 1 && p->id <= WORKNUM_P3) used[p->id] = true;
        }
    }
    workTagList[city].clear();
    // Numbers start at 1 and AddStations caps m_stations at 32, so the highest index into used is
    // its last element.
    for (int number = 1; number <= m_stations[city]; ++number) {
        if (!used[number]) workTagList[city].push_back(number);
    }
    char text[128];
    std::snprintf(text, sizeof text, "stall: city %d prison holds %d of its %d stations; free list rebuilt",
                  city, static_cast<int>(held), m_stations[city]);
    engine::log::Error("sim", text);
}

// Each watch counts only the time its gate is open with an empty queue; a prisoner in the queue or
// a closed gate starts the count again. The constant 1 is passed as the state, because a gate has
// no states to tell apart here and time alone decides.
void PrisonMgr::CheckGates(int city, float dt) {
    GateMgr& gates = GateMgr::Instance();
    if (city >= static_cast<int>(gates.leftEnterList.size()) || city >= 4) return;
    // The entrance closes when the last admitted prisoner has gone on to its station, the exit when
    // the last leaving one has passed the leave point: a gate open with nobody to pass is closed.
    constexpr float kGateLimit = 2 * Prisoner::STEP_DELAY + 3;
    const bool enterIdle = gates.isEnterOpen[city] && startQueue[city].empty();
    if (!enterIdle) {
        m_enterGateWatch[city].Restart();
    } else if (m_enterGateWatch[city].Tick(1, dt, kGateLimit)) {
        ReportStall(city, "entrance gate", 0, "Open", m_enterGateWatch[city].Seconds(), "closed");
        gates.CloseEnterGate(city);
        m_enterGateWatch[city].Restart();
    }
    const bool exitIdle = gates.isExportOpen[city] && leaveQueue[city].empty();
    if (!exitIdle) {
        m_exitGateWatch[city].Restart();
    } else if (m_exitGateWatch[city].Tick(1, dt, kGateLimit)) {
        ReportStall(city, "exit gate", 0, "Open", m_exitGateWatch[city].Seconds(), "closed");
        gates.CloseExportGate(city);
        m_exitGateWatch[city].Restart();
    }
}

void PrisonMgr::InitCtrl() {
    txtPrisonerNum.clear();
    txtThiefNum.clear();
    const int cities = MapMgr::Instance().GetMapCount();
    for (int city = 0; city < cities; ++city) {
        engine::Node* map = SceneMgr::Instance().GetMapObj(city);
        engine::Node* station = map ? map->FindChild("POLICESTATION") : nullptr;
        // A city without the sign still gets a null entry, so that the index stays the city id;
        // ShowSigns tests for null.
        txtPrisonerNum.push_back(TextAt(station, "SignPolicePrison/PrisonerNum"));
        txtThiefNum.push_back(TextAt(station, "SignPolice/PrisonerNum"));
    }
}

void PrisonMgr::InitMap() {
    prisonList.clear();
    const int cities = MapMgr::Instance().GetMapCount();
    for (int city = 0; city < cities; ++city) {
        engine::Node* map = SceneMgr::Instance().GetMapObj(city);
        std::array<engine::Node*, LAYOUTS> layouts{};
        for (int layout = 1; layout <= LAYOUTS; ++layout) {
            engine::Node* node = map ? map->Find("Prison/Prison_" + std::to_string(layout)) : nullptr;
            if (!node) {
                engine::log::Error("scene", "PrisonMgr: no Prison/Prison_" + std::to_string(layout) +
                                                " in city " + std::to_string(city));
            } else {
                // Every layout starts hidden. InitPrison takes a hidden node as the sign that the
                // layout has to be set up, so its first call also selects the navigation layout.
                node->SetActive(false);
            }
            layouts[layout - 1] = node;
        }
        prisonList.push_back(layouts);
    }
    // The three navigation graphs are the floor plans CityNav reads per layout.
}

void PrisonMgr::InitPrisonWork() {
    prisonWorkList.clear();
    engine::Node* works = engine::CurrentScene().Find("Works");
    const int cities = MapMgr::Instance().GetMapCount();
    for (int city = 0; city < cities; ++city) {
        std::array<std::vector<WorkUpdateProxy*>, LAYOUTS> stations;
        for (int layout = 1; layout <= LAYOUTS; ++layout) {
            for (int number = 1; number <= kStationCounts[layout - 1]; ++number) {
                char path[64];
                std::snprintf(path, sizeof path, "Map%d/Prison/Prison_%d/Man/%d", city, layout, number);
                engine::Node* node = works ? works->Find(path) : nullptr;
                WorkUpdateProxy* station = node ? node->GetComponent<WorkUpdateProxy>() : nullptr;
                if (node && !station) station = node->AddComponent<WorkUpdateProxy>();
                if (station) {
                    station->mapId = city;
                    station->SetWork(WorkUpdateState::None);
                }
                // Pushed even when null, so that station n stays at index n − 1 for Station().
                stations[layout - 1].push_back(station);
            }
        }
        prisonWorkList.push_back(std::move(stations));
    }
}

void PrisonMgr::InitList() {
    const int cities = MapMgr::Instance().GetMapCount();
    for (auto* queues : {&allQueue, &startQueue, &workQueue, &leaveQueue, &recycleQueue}) {
        queues->assign(cities, {});
        // Room for the 32 stations. allQueue can grow past it, because leaving prisoners stay in
        // it after their station has gone to the next one.
        for (Queue& q : *queues) q.reserve(WORKNUM_P3);
    }
    prisonDataList.clear();
    for (int city = 0; city < cities; ++city) prisonDataList.push_back(std::make_unique<Prison>(city));
}

// Counting from 0 stations, AddStations fills the free list with 1 up to the work level, 32 at
// most. InitList has just emptied the queues, so no number is held by a prisoner.
void PrisonMgr::InitTagList() {
    workTagList.assign(prisonDataList.size(), {});
    m_stations.assign(prisonDataList.size(), 0);
    for (int city = 0; city < static_cast<int>(prisonDataList.size()); ++city) {
        workTagList[city].reserve(WORKNUM_P3);
        AddStations(city, prisonDataList[city]->workLevel);
    }
}

void PrisonMgr::InitMsg() {
    // A second Init must not register the handlers again, or one message could count a prisoner or
    // queue it twice. ClearMsg resets the flag, so a later InitMsg registers anew.
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::PrisonerIncrease,
                      BroadcastCallBack::Of<&PrisonMgr::OnPrisonerIncrease>(this));
    Send::RegisterMsg(SendType::PrisonerChange, BroadcastCallBack::Of<&PrisonMgr::OnPrisonerChange>(this));
    Send::RegisterMsg(SendType::ChangeQueueToWork,
                      BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToWork>(this));
    Send::RegisterMsg(SendType::ChangeQueueToLeave,
                      BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToLeave>(this));
    Send::RegisterMsg(SendType::ChangeQueueToRecycle,
                      BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToRecycle>(this));
    Send::RegisterMsg(SendType::RecyclePrisoner, BroadcastCallBack::Of<&PrisonMgr::OnRecyclePrisoner>(this));
    Send::RegisterMsg(SendType::WorkSpeedUp, BroadcastCallBack::Of<&PrisonMgr::OnWorkSpeedUp>(this));
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&PrisonMgr::OnDataChange>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&PrisonMgr::OnMapChange>(this));
    Send::RegisterMsg(SendType::PreMapChange, BroadcastCallBack::Of<&PrisonMgr::OnPreMapChange>(this));
}

// Has to list the same handlers as InitMsg; one left out could still be called after the manager
// is gone.
void PrisonMgr::ClearMsg() {
    m_subscribed = false;
    Send::UnregisterMsg(SendType::PrisonerIncrease,
                        BroadcastCallBack::Of<&PrisonMgr::OnPrisonerIncrease>(this));
    Send::UnregisterMsg(SendType::PrisonerChange, BroadcastCallBack::Of<&PrisonMgr::OnPrisonerChange>(this));
    Send::UnregisterMsg(SendType::ChangeQueueToWork,
                        BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToWork>(this));
    Send::UnregisterMsg(SendType::ChangeQueueToLeave,
                        BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToLeave>(this));
    Send::UnregisterMsg(SendType::ChangeQueueToRecycle,
                        BroadcastCallBack::Of<&PrisonMgr::OnChangeQueueToRecycle>(this));
    Send::UnregisterMsg(SendType::RecyclePrisoner,
                        BroadcastCallBack::Of<&PrisonMgr::OnRecyclePrisoner>(this));
    Send::UnregisterMsg(SendType::WorkSpeedUp, BroadcastCallBack::Of<&PrisonMgr::OnWorkSpeedUp>(this));
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&PrisonMgr::OnDataChange>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&PrisonMgr::OnMapChange>(this));
    Send::UnregisterMsg(SendType::PreMapChange, BroadcastCallBack::Of<&PrisonMgr::OnPreMapChange>(this));
}

void PrisonMgr::OnDestroyed() {
    // Comes first, so that no message reaches a handler here while the prisoners and the city data
    // are being destroyed.
    ClearMsg();
    m_owned.clear();
    prisonDataList.clear();
}

// Layout and number both count from 1. The result is null for anything out of range and also for a
// station the scene lacks, so callers test it.
WorkUpdateProxy* PrisonMgr::Station(int city, int layout, int number) const {
    if (city < 0 || city >= static_cast<int>(prisonWorkList.size()) || layout < 1 || layout > LAYOUTS)
        return nullptr;
    const auto& list = prisonWorkList[city][layout - 1];
    if (number < 1 || number > static_cast<int>(list.size())) return nullptr;
    return list[number - 1];
}

// Brings the scene in line with the city's work level, at Init and after a work upgrade. A layout
// not yet showing is switched to first; after that only stations still missing for the level are
// built, so an upgrade within a layout leaves the existing ones alone.
void PrisonMgr::InitPrison(int city) {
    if (!ValidCity(city) || city >= static_cast<int>(prisonList.size())) return;
    const Prison& prison = *prisonDataList[city];
    const int w = prison.workLevel;
    const int l = prison.prisonLevel;
    engine::Node* shown = prisonList[city][l - 1];
    if (!shown || !shown->ActiveSelf()) {
        // Clears the stations of all layouts, so that build below sets up those of the new layout
        // afresh.
        ResetPrison(city);
        for (engine::Node* node : prisonList[city]) {
            if (node) node->SetActive(false);
        }
        if (shown) shown->SetActive(true);
        for (Prisoner* prisoner : startQueue[city]) prisoner->ResetWork();
        // Workers are paid and sent out at once, however far their work had got.
        const std::size_t working = workQueue[city].size();
        // Relies on WorkOver moving the front worker out through OnChangeQueueToLeave, which
        // brings the next one to the front. The count taken beforehand bounds the loop even if a
        // worker should stay in the queue.
        for (std::size_t i = 0; i < working && !workQueue[city].empty(); ++i)
            workQueue[city].front()->WorkOver();
        Send::SendMsg(SendType::WorkOver, Payload{city});
        CityNav::Instance().SetLayout(city, l);
    }
    // Skips stations already built, so that only new ones play the effect: going from level 3 to 4
    // touches station 4 alone.
    auto build = [&](int layout, int count) {
        for (int number = 1; number <= count; ++number) {
            WorkUpdateProxy* station = Station(city, layout, number);
            if (!station || station->activeSelf) continue;
            station->SetWork(WorkUpdateState::Normal);
            station->PlayPsUp();
        }
    };
    if (w >= 1 && w <= WORKNUM_P1) {
        build(1, w);
    } else if (w > WORKNUM_P1 && w <= WORKNUM_P2) {
        build(2, w);
    } else if (w > WORKNUM_P2 && w <= WORKNUM_P3) {
        build(3, w);
    } else if (w > WORKNUM_P3 && w <= WORKNUM_MAX) {
        // Past level 32 no station is added; each level upgrades one instead. Level 40 has all 32
        // built and stations 1 to 8 upgraded, level 64 has all 32 upgraded.
        build(3, WORKNUM_P3);
        for (int number = 1; number <= w - WORKNUM_P3; ++number) {
            WorkUpdateProxy* station = Station(city, 3, number);
            if (!station || station->isUpdate) continue;
            station->SetWork(WorkUpdateState::Update);
            station->PlayPsUp();
        }
    }
}

void PrisonMgr::ResetPrison(int city) {
    if (city < 0 || city >= static_cast<int>(prisonWorkList.size())) return;
    for (auto& layout : prisonWorkList[city]) {
        for (WorkUpdateProxy* station : layout) {
            if (station) station->SetWork(WorkUpdateState::None);
        }
    }
}

// Without a free station nothing happens and the waiting count stays as it is. That someone is
// waiting is checked by the caller, Update. The number drawn becomes the prisoner's id and stays
// taken until OnChangeQueueToLeave puts it back.
void PrisonMgr::AddPrisonerOneByOne(int city) {
    if (!ValidCity(city) || workTagList[city].empty()) return;
    const int id = ToolMgr::RandomAndRemove(workTagList[city]);
    Send::SendMsg(SendType::AddPrisoner, Payload{city});
    Prisoner* prisoner = GetPrisoner(id, city, prisonDataList[city]->prisonLevel);
    allQueue[city].push_back(prisoner);
    startQueue[city].push_back(prisoner);
    ReducePrisoner(1, city);
}

void PrisonMgr::ReducePrisoner(int number, int city) {
    if (!ValidCity(city)) return;
    Prison& prison = *prisonDataList[city];
    // The setter clamps at 0, so taking more than are waiting just empties the count.
    prison.SetPrisonerNum(prison.PrisonerNum() - number);
    Send::SendMsg(SendType::PrisonerChange);
}

// Reuses a pooled prisoner before making a new one. m_owned keeps each one made until the manager
// is destroyed; the pool and the queues hold plain pointers, so moving a prisoner between them
// never frees it.
Prisoner* PrisonMgr::GetPrisoner(int id, int city, int layout) {
    Prisoner* prisoner = nullptr;
    if (!prisonerPool.empty()) {
        // A prisoner of the same city first: it stays in that city's crowd.
        auto pick = std::find_if(prisonerPool.begin(), prisonerPool.end(),
                                 [city](Prisoner* p) { return p->mapId == city; });
        if (pick == prisonerPool.end()) pick = prisonerPool.begin();
        prisoner = *pick;
        prisonerPool.erase(pick);
        prisoner->ReUse(id, city, layout);
    } else {
        m_owned.push_back(std::make_unique<Prisoner>(id, city, layout));
        prisoner = m_owned.back().get();
    }
    // Prisoners of other cities run without a figure from here; RefreshView hands figures out when
    // their city comes on screen.
    if (city == MapMgr::Instance().CurrentMapId()) prisoner->SetPrisonerView(GetPrisonerView());
    return prisoner;
}

// Takes a returned figure first and asks ObjectPool only when there is none. Gives null when that
// yields no node either.
PrisonerView* PrisonMgr::GetPrisonerView() {
    PrisonerView* view = nullptr;
    if (!prisonerViewList.empty()) {
        view = prisonerViewList.front();
        prisonerViewList.erase(prisonerViewList.begin());
    } else if (engine::Node* node = ObjectPool::Instance().Get("", "Prisoner", &GetNode(), true)) {
        view = node->GetComponent<PrisonerView>();
        if (!view) view = node->AddComponent<PrisonerView>();
    }
    if (view) view->SetActive(true);
    return view;
}

void PrisonMgr::RecyclePrisonerView(PrisonerView* view) {
    if (!view) return;
    // Back under the manager's node, the same parent a fresh figure from ObjectPool is given.
    view->GetNode().SetParent(&GetNode(), false);
    view->SetActive(false);
    prisonerViewList.push_back(view);
}

void PrisonMgr::RefreshView(int city) {
    // Goes through all cities, since the one that was on screen before is not known here.
    for (Queue& queue : allQueue) {
        for (Prisoner* prisoner : queue) prisoner->SetActive(false);
    }
    if (!ValidCity(city)) return;
    for (Prisoner* prisoner : allQueue[city]) {
        prisoner->SetPrisonerView(GetPrisonerView());
        prisoner->SetView();
    }
}

Prison* PrisonMgr::GetPrisonDataById(int city) {
    return ValidCity(city) ? prisonDataList[city].get() : nullptr;
}

void PrisonMgr::SetPrisonerSpeed(bool on) {
    // The speed-up is for the city on screen; when that changes while it is on, the city that had
    // it hears its end first, so that nobody keeps double speed.
    if (on) {
        // Example: sped up in city 0, then the map changes to 1; the next call sends false for
        // city 0 and true for city 1.
        if (m_speedCity >= 0 && m_speedCity != mapId)
            Send::SendMsg(SendType::PrisonSpeedUp, Payload{m_speedCity, false});
        m_speedCity = mapId;
        Send::SendMsg(SendType::PrisonSpeedUp, Payload{mapId, true});
    } else if (m_speedCity >= 0) {
        // The end goes to the city that was sped up, which need not be the one on screen any more.
        // With none sped up, nothing is sent.
        const int city = m_speedCity;
        m_speedCity = -1;
        Send::SendMsg(SendType::PrisonSpeedUp, Payload{city, false});
    }
}

// Both signs of the city on screen show the same number, its waiting count.
void PrisonMgr::ShowSigns() {
    if (!ValidCity(mapId)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", prisonDataList[mapId]->PrisonerNum());
    if (mapId < static_cast<int>(txtPrisonerNum.size()) && txtPrisonerNum[mapId])
        txtPrisonerNum[mapId]->SetText(text);
    if (mapId < static_cast<int>(txtThiefNum.size()) && txtThiefNum[mapId]) txtThiefNum[mapId]->SetText(text);
}

void PrisonMgr::OnPrisonerIncrease(const Payload& objs) {
    const int city = objs.Get<int>(0);
    if (!ValidCity(city)) return;
    Prison& prison = *prisonDataList[city];
    prison.SetPrisonerNum(prison.PrisonerNum() + 1);
    Send::SendMsg(SendType::PrisonerChange);
}

// The message carries no city, so the signs on screen are redrawn whichever city's count changed.
void PrisonMgr::OnPrisonerChange(const Payload&) {
    ShowSigns();
}

void PrisonMgr::OnChangeQueueToWork(const Payload& objs) {
    const int city = objs.Get<int>(0);
    Prisoner* prisoner = objs.Get<Prisoner*>(1);
    if (!ValidCity(city)) return;
    workQueue[city].push_back(prisoner);
    Erase(startQueue[city], prisoner);
    // The last arrival is through, so nobody needs the entrance. The prisoner still holds its
    // station, now by way of workQueue.
    if (startQueue[city].empty()) Send::SendMsg(SendType::CloseEnterGate, Payload{city});
}

void PrisonMgr::OnChangeQueueToLeave(const Payload& objs) {
    const int city = objs.Get<int>(0);
    Prisoner* prisoner = objs.Get<Prisoner*>(1);
    if (!ValidCity(city)) return;
    leaveQueue[city].push_back(prisoner);
    Erase(workQueue[city], prisoner);
    // The station is free as soon as its worker turns to leave, so the next prisoner may be
    // admitted while this one is still walking out.
    workTagList[city].push_back(prisoner->id);
}

void PrisonMgr::OnChangeQueueToRecycle(const Payload& objs) {
    const int city = objs.Get<int>(0);
    Prisoner* prisoner = objs.Get<Prisoner*>(1);
    if (!ValidCity(city)) return;
    recycleQueue[city].push_back(prisoner);
    Erase(leaveQueue[city], prisoner);
    // As with the entrance, the exit closes only once the last of several leaving prisoners is
    // through.
    if (leaveQueue[city].empty()) Send::SendMsg(SendType::CloseExportGate, Payload{city});
}

void PrisonMgr::OnRecyclePrisoner(const Payload& objs) {
    const int city = objs.Get<int>(0);
    Prisoner* prisoner = objs.Get<Prisoner*>(1);
    if (!ValidCity(city)) return;
    Erase(recycleQueue[city], prisoner);
    // Leaving allQueue ends the stepping by Update; the object lives on in the pool until
    // GetPrisoner hands it out again.
    Erase(allQueue[city], prisoner);
    prisonerPool.push_back(prisoner);
}

void PrisonMgr::OnWorkSpeedUp(const Payload&) {
    // Set, not added: repeated messages prolong the speed-up but do not pile up.
    speedUpTimer = SPEEDUP_TIME;
}

void PrisonMgr::OnDataChange(const Payload& objs) {
    const BaseData* record = objs.Get<BaseData*>(0);
    const int city = objs.Get<int>(1);
    if (!record || record->dataType() != DataType::Work || !ValidCity(city)) return;
    // InitPrison reads level and layout from the city's Prison, not from the record, so that
    // object must have handled this message already.
    InitPrison(city);
    AddStations(city, record->Level());
}

void PrisonMgr::AddStations(int city, int workLevel) {
    if (!ValidCity(city) || city >= static_cast<int>(m_stations.size())) return;
    // Every level passed counts, also when the record jumps several levels at once.
    const int upTo = std::min(workLevel, WORKNUM_P3);
    // From level 5 to 8 this frees stations 6, 7 and 8; at level 40 it stops at 32.
    for (int number = m_stations[city] + 1; number <= upTo; ++number) workTagList[city].push_back(number);
    // A lower level takes no station away, and the same level twice adds none, so no number enters
    // the free list a second time.
    m_stations[city] = std::max(m_stations[city], upTo);
}

void PrisonMgr::OnMapChange(const Payload& objs) {
    // Set before the refresh and the message, because ShowSigns picks the signs by it.
    mapId = objs.Get<int>(0);
    RefreshView(mapId);
    Send::SendMsg(SendType::PrisonerChange);
}

void PrisonMgr::Update() {
    const float dt = static_cast<float>(engine::GameClock().DeltaTime());
    const int unlocked =
        std::min(MapMgr::Instance().GetUnlockMapCount(), static_cast<int>(prisonDataList.size()));
    for (int city = 0; city < unlocked; ++city) {
        Queue& queue = allQueue[city];
        // A prisoner handed back here leaves the list at once; the one behind it waits a frame.
        for (std::size_t j = 0; j < queue.size(); ++j) queue[j]->CheckState();
        // A second pass, so every prisoner has had its state checked before any of them is
        // advanced. Both passes compare with the current size each time, as the queue may change
        // while they run.
        for (std::size_t j = 0; j < queue.size(); ++j) queue[j]->Tick(dt);
        WatchStalls(city, dt);
        if (city < 4) {
            // The clock also runs while nobody waits or no station is free, so a newcomer waits
            // for the rest of the current second, not a full one.
            timer[city] += dt;
            if (timer[city] >= 1) {
                if (prisonDataList[city]->PrisonerNum() > 0) AddPrisonerOneByOne(city);
                // Keeps the surplus, so that the average stays one per second: 1.02 goes on from
                // 0.02. A frame admits one at most; after a frame of 2.5 s the next admission
                // follows in the next frame.
                timer[city] -= 1;
            }
        }
    }
    if (speedUpTimer > 0) {
        speedUpTimer -= dt;
        // The last second of the timer already runs at normal speed, so the speed-up ends
        // SPEEDUP_TIME − 1 s after the latest message. Calling on in each frame lets
        // SetPrisonerSpeed notice a map change; isSpeedUp makes the end go out once.
        if (speedUpTimer >= 1) {
            isSpeedUp = true;
            SetPrisonerSpeed(true);
        } else if (isSpeedUp) {
            isSpeedUp = false;
            SetPrisonerSpeed(false);
        }
    }
}
