/*
 * Owns the thieves and keeps them in lists by city and officer. A new thief enters its officer's
 * chain in thieflist and the city's allThieflist; arrests tie the chain together, OnThiefReturn
 * moves it to thiefLeaveList, and a delivered thief ends in thiefPool for the next spawn. The
 * lists hold plain pointers, while m_owned holds the objects. Messages start these steps, and
 * Update advances arrivals, timers, stall watches and the speed boost. Thieves of all cities are
 * simulated, but figures go just to the city on screen.
 */
#include "game/sim/ThiefMgr.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "game/core/CSExt.h"
#include "game/core/ObjectPool.h"
#include "game/core/Send.h"
#include "game/economy/BaseData.h"
#include "game/economy/DataMgr.h"
#include "game/economy/MapMgr.h"
#include "game/sim/EasyRopeView.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/StallWatch.h"
#include "game/sim/Thief.h"
#include "game/sim/ThiefView.h"

namespace {

// Removes the first occurrence, keeping the order of the rest.
void Erase(std::vector<Thief*>& list, Thief* thief) {
    const auto found = std::find(list.begin(), list.end(), thief);
    if (found != list.end()) list.erase(found);
}

// "Paths/Map{city}/Paths/Path{route}/..." into a fixed buffer: looked up on every spawn, so no
// text is built on the heap.
engine::Node* FindPath(const char* format, int city, int route, std::string_view point = {}, int digit = 0) {
    // The length is passed for the point because a string_view need not be terminated. City 2,
    // route 1, point "A" and digit 1 give "Paths/Map2/Paths/Path1/Create/A1". Formats without a
    // point leave the last arguments unused, which printf permits.
    char path[128];
    std::snprintf(path, sizeof path, format, city, route, static_cast<int>(point.size()), point.data(),
                  digit);
    return engine::CurrentScene().Find(path);
}

}  // namespace

ThiefMgr::ThiefMgr() = default;
// Defined here, where Thief is a complete type, as destroying the unique_ptr elements of m_owned
// requires.
ThiefMgr::~ThiefMgr() = default;

void ThiefMgr::Init() {
    mapId = MapMgr::Instance().CurrentMapId();
    InitMsg();
    InitData();
}

void ThiefMgr::InitMsg() {
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::CreateThief, BroadcastCallBack::Of<&ThiefMgr::CreateThief>(this));
    Send::RegisterMsg(SendType::ArrestThief, BroadcastCallBack::Of<&ThiefMgr::OnThiefArrest>(this));
    Send::RegisterMsg(SendType::ThiefReturn, BroadcastCallBack::Of<&ThiefMgr::OnThiefReturn>(this));
    Send::RegisterMsg(SendType::RecycleThief, BroadcastCallBack::Of<&ThiefMgr::RecycleThief>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&ThiefMgr::OnMapChange>(this));
    Send::RegisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&ThiefMgr::OnSpeedUp>(this));
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&ThiefMgr::OnDataChange>(this));
    Send::RegisterMsg(SendType::CreateThiefOutside,
                      BroadcastCallBack::Of<&ThiefMgr::OnCreateThiefOutside>(this));
}

void ThiefMgr::ClearMsg() {
    m_subscribed = false;
    Send::UnregisterMsg(SendType::CreateThief, BroadcastCallBack::Of<&ThiefMgr::CreateThief>(this));
    Send::UnregisterMsg(SendType::ArrestThief, BroadcastCallBack::Of<&ThiefMgr::OnThiefArrest>(this));
    Send::UnregisterMsg(SendType::ThiefReturn, BroadcastCallBack::Of<&ThiefMgr::OnThiefReturn>(this));
    Send::UnregisterMsg(SendType::RecycleThief, BroadcastCallBack::Of<&ThiefMgr::RecycleThief>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&ThiefMgr::OnMapChange>(this));
    Send::UnregisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&ThiefMgr::OnSpeedUp>(this));
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&ThiefMgr::OnDataChange>(this));
    Send::UnregisterMsg(SendType::CreateThiefOutside,
                        BroadcastCallBack::Of<&ThiefMgr::OnCreateThiefOutside>(this));
}

void ThiefMgr::OnDestroyed() {
    // Messages stop first, because the handlers walk lists of plain pointers that are no longer
    // valid once m_owned is cleared.
    ClearMsg();
    // Thieves leave their crowds with their nodes; the objects go with the manager.
    m_owned.clear();
}

// Appends one entry per city so that the index is the city id, and therefore expects empty lists.
// The entries must exist before EnsureLists, which ignores a city beyond the end.
void ThiefMgr::InitData() {
    const int count = MapMgr::Instance().GetMapCount();
    for (int id = 0; id < count; ++id) {
        allThieflist.emplace_back();
        thieflist.emplace_back();
        thiefLeaveList.emplace_back();
        EnsureLists(id, GetListNumber(id));
    }
}

// One list per five arrest levels, rounded up: levels 1 to 5 give 1, level 6 gives 2, level 11
// gives 3. A missing record or a level below 1 counts as level 1.
int ThiefMgr::GetListNumber(int city) const {
    const ArrestData* arrest = DataMgr::Instance().GetDatasFromScene(city).arrestData;
    const int level = arrest ? std::max(1, arrest->Level()) : 1;
    return level / 5 + (level % 5 != 0 ? 1 : 0);
}

// Grows thieflist and thiefLeaveList together and never shrinks them, so an officer id that ListOf
// accepts is also a valid index into thiefLeaveList. Growth can move the inner vectors, so fetch a
// ListOf pointer after this call, not before.
void ThiefMgr::EnsureLists(int city, int count) {
    if (city < 0 || city >= static_cast<int>(thieflist.size())) return;
    while (static_cast<int>(thieflist[city].size()) < count) {
        thieflist[city].emplace_back().reserve(5);
        thiefLeaveList[city].emplace_back().reserve(5);
    }
}

// Returns null for an unknown city or officer. A non-null result also proves that the city is a
// valid index into allThieflist, which InitData fills in step with thieflist.
std::vector<Thief*>* ThiefMgr::ListOf(int city, int officerId) {
    if (city < 0 || city >= static_cast<int>(thieflist.size())) return nullptr;
    if (officerId < 0 || officerId >= static_cast<int>(thieflist[city].size())) return nullptr;
    return &thieflist[city][officerId];
}

Thief* ThiefMgr::GetThief(engine::Vec3 pos, engine::Node* target, int random, int index,
                          std::string_view name, int city, float effect) {
    Thief* thief = nullptr;
    if (!thiefPool.empty()) {
        // A thief of the same city first: it stays in that city's crowd, which costs nothing.
        auto pick =
            std::find_if(thiefPool.begin(), thiefPool.end(), [city](Thief* t) { return t->mapId == city; });
        if (pick == thiefPool.end()) pick = thiefPool.begin();
        thief = *pick;
        thiefPool.erase(pick);
        thief->ReUse(pos, target, random, index, name, city, effect);
    } else {
        // Each thief is allocated on its own, so the pointers in the lists stay valid when m_owned
        // grows.
        m_owned.push_back(std::make_unique<Thief>(pos, target, random, index, name, city, effect));
        thief = m_owned.back().get();
    }
    // A pooled thief gave its figure back in Recycle, so it has none at this point. For a city off
    // screen the figure waits until RefreshView.
    if (city == MapMgr::Instance().CurrentMapId()) thief->SetThiefView(GetThiefView());
    return thief;
}

// Takes the figure that has been idle longest, and asks the object pool for another just when none
// is idle. The result can be null; the thief then runs without a figure.
ThiefView* ThiefMgr::GetThiefView() {
    ThiefView* view = nullptr;
    if (!thiefViewList.empty()) {
        view = thiefViewList.front();
        thiefViewList.erase(thiefViewList.begin());
    } else if (engine::Node* node = ObjectPool::Instance().Get("", "Thief", &GetNode(), true)) {
        view = node->GetComponent<ThiefView>();
        if (!view) view = node->AddComponent<ThiefView>();
    }
    if (view) view->SetActive(true);
    return view;
}

void ThiefMgr::RecycleThiefView(ThiefView* view) {
    if (!view) return;
    // Moves the figure back under the manager, or it would stay attached to the moving node of a
    // thief that no longer owns it.
    view->GetNode().SetParent(&GetNode(), false);
    view->SetActive(false);
    thiefViewList.push_back(view);
}

void ThiefMgr::RefreshView(int city) {
    // All figures are collected before any is given out, so the new city reuses those of the old
    // one. An unknown city ends with no figures shown.
    for (auto& list : allThieflist) {
        for (Thief* thief : list) thief->SetActive(false);
    }
    if (city < 0 || city >= static_cast<int>(allThieflist.size())) return;
    for (Thief* thief : allThieflist[city]) {
        // The figure arrives reset, so SetView must follow to put it into the animation the thief
        // is in now.
        thief->SetThiefView(GetThiefView());
        thief->SetView();
    }
}

// Reads isSpeedUp and not its argument, so the caller must update that member first. m_speedCity
// is the city now boosted, or -1. If city 0 is boosted and the screen changes to city 2, the next
// call sends the end to 0 and then the start to 2. While the boost is on the start is sent on each
// frame, so thieves that enter Pray during it also speed up.
void ThiefMgr::SetThiefSpeed(bool) {
    // The speed-up is for the city on screen; when that changes while it is on, the city that had
    // it hears its end first, so that nobody keeps double speed.
    if (isSpeedUp) {
        if (m_speedCity >= 0 && m_speedCity != mapId)
            Send::SendMsg(SendType::ThiefSpeedUp, Payload{m_speedCity, false});
        m_speedCity = mapId;
        Send::SendMsg(SendType::ThiefSpeedUp, Payload{mapId, true});
    } else if (m_speedCity >= 0) {
        const int city = m_speedCity;
        m_speedCity = -1;
        Send::SendMsg(SendType::ThiefSpeedUp, Payload{city, false});
    }
}

void ThiefMgr::CreateThief(const Payload& objs) {
    const std::string_view point = objs.Get<std::string_view>(0);
    const int officerId = objs.Get<int>(1);
    const int route = objs.Get<int>(2);
    const int city = objs.Get<int>(3);
    const float effect = objs.Get<float>(4);
    // The lists grow on demand, so an officer whose id is beyond the present count still gets a
    // chain.
    EnsureLists(city, officerId + 1);
    std::vector<Thief*>* list = ListOf(city, officerId);
    if (!list) return;
    // One draw serves both lookups, so the thief walks to the target with the same digit as its
    // starting point.
    const int r = Mavo::CSExt::Rand(0, 2);
    engine::Node* create = FindPath("Paths/Map%d/Paths/Path%d/Create/%.*s%d", city, route, point, r);
    engine::Node* target = FindPath("Paths/Map%d/Paths/Path%d/Target/%.*s%d", city, route, point, r);
    if (!create || !target) {
        engine::log::Error("scene", "CreateThief: no creation or target node for " + std::string(point) +
                                        " of city " + std::to_string(city) + " route " +
                                        std::to_string(route));
        return;
    }
    Thief* thief = GetThief(create->Position(), target, 0, 0, {}, city, effect);
    thief->id = officerId;
    // The head start: the thief walks 1.1 s before it flees (ThiefAppear); counted from this frame.
    thief->runTimer = 0;
    // The position in this list is the thief's place in the chain, which arrests address by
    // number.
    list->push_back(thief);
    allThieflist[city].push_back(thief);
}

// n counts from 1: the first thief follows the officer, and n = 3 means l[2], which follows l[1].
// The thief aims at the "target" child of the one ahead, while the rope goes to the node itself.
void ThiefMgr::OnThiefArrest(const Payload& objs) {
    const int n = objs.Get<int>(0);
    engine::Node* officer = objs.Get<engine::Node*>(1);
    const int officerId = objs.Get<int>(2);
    const int city = objs.Get<int>(3);
    std::vector<Thief*>* list = ListOf(city, officerId);
    if (!list || n < 1 || n > static_cast<int>(list->size()) || !officer) return;
    std::vector<Thief*>& l = *list;
    Thief* caught = l[n - 1];
    if (n == 1) {
        caught->ChangeTarget(officer->FindChild("target"));
        caught->SetRope({}, 0, officer);
    } else {
        caught->ChangeTarget(l[n - 2]->thief->FindChild("target"));
        caught->SetRope({}, 0, l[n - 2]->thief);
    }
    // The thief kneels with its new target already set; when prayTimer passes 1.5 s, TickTimers
    // lets it move and it starts to follow.
    caught->SetCanMove(false);
    caught->SetPray();
    caught->prayTimer = 0;
}

// Sends a whole chain to the station and empties it, so the officer's next arrest counts from 1
// again. The station point is looked up on route 1 whichever route the thieves came by.
void ThiefMgr::OnThiefReturn(const Payload& objs) {
    const int officerId = objs.Get<int>(0);
    const int city = objs.Get<int>(1);
    std::vector<Thief*>* list = ListOf(city, officerId);
    if (!list) return;
    engine::Node* station = FindPath("Paths/Map%d/Paths/Path%d/Walk/point0", city, 1);
    // The first of the chain was tied to the officer, who leaves the field now.
    if (!list->empty()) list->front()->Untie();
    for (Thief* thief : *list) {
        thief->ChangeTarget(station);
        thief->state = ThiefState::Return;
        thiefLeaveList[city][officerId].push_back(thief);
    }
    list->clear();
}

// Clears the leaving list and the city list but not thieflist, which relies on OnThiefReturn and
// SendToStation having taken the thief out of its chain when they set Return. The object stays
// owned by m_owned.
void ThiefMgr::RecycleThief(const Payload& objs) {
    const int officerId = objs.Get<int>(0);
    Thief* thief = objs.Get<Thief*>(1);
    const int city = objs.Get<int>(2);
    if (city < 0 || city >= static_cast<int>(allThieflist.size())) return;
    if (officerId >= 0 && officerId < static_cast<int>(thiefLeaveList[city].size())) {
        Erase(thiefLeaveList[city][officerId], thief);
    }
    Erase(allThieflist[city], thief);
    thiefPool.push_back(thief);
    // The one tied to the delivered thief is handed over too: its rope must not follow the node
    // once it is reused.
    for (Thief* behind : allThieflist[city]) {
        if (behind->easyRope && behind->easyRope->view && behind->easyRope->view->target == thief->thief)
            behind->Untie();
    }
}

// With a trip of 60 s a thief in a chain may stay 2 * 60 + 30 = 150 s in one state. Without a
// PoliceMgr the trip counts as 200 s, which gives 430 s.
float ThiefMgr::StallLimit(ThiefState state) const {
    // A thief in a chain lives as long as its officer's trip; one walking to the station point
    // walks at most a route. Both with a generous margin.
    constexpr float kSlack = 30;
    const PoliceMgr* officers = PoliceMgr::InstanceOrNull();
    const float trip = officers ? officers->TripSeconds() : 200.0f;
    if (state == ThiefState::Return) return officers ? officers->StallLimit(PoliceState::Return) : 200.0f;
    return 2 * trip + kSlack;
}

// Does for one thief what OnThiefReturn does for a chain, from whatever stage it is in.
void ThiefMgr::SendToStation(Thief* thief) {
    const int city = thief->mapId;
    if (std::vector<Thief*>* list = ListOf(city, thief->id)) {
        Erase(*list, thief);
        thiefLeaveList[city][thief->id].push_back(thief);
    }
    // Both timers are cancelled, or a kneel running out later would call SetPrayWalk and turn
    // Return back into Pray.
    thief->runTimer = -1;
    thief->prayTimer = -1;
    thief->SetCanMove(true);
    thief->SetPrayWalk(true);
    thief->ChangeTarget(FindPath("Paths/Map%d/Paths/Path%d/Walk/point0", city, 1));
    // Must come after SetPrayWalk, which sets the state to Pray; without Return the thief would
    // never be delivered.
    thief->state = ThiefState::Return;
}

// Gives each overdue thief a way out and logs it: a returning one is delivered on the spot, one
// without an officer goes to the station, and one whose officer is still out is just reported. The
// loop advances by hand because a delivery removes the current element.
void ThiefMgr::WatchStalls(int city, float dt) {
    std::vector<Thief*>& list = allThieflist[city];
    for (std::size_t j = 0; j < list.size();) {
        Thief* thief = list[j];
        if (!thief->watch.Tick(thief->state, dt, StallLimit(thief->state))) {
            ++j;
            continue;
        }
        // State and time are kept now, since Deliver and SendToStation change the state before the
        // report is written.
        const ThiefState stuck = thief->state;
        const float seconds = thief->watch.Seconds();
        std::string_view wayOut = "left to its officer";
        const PoliceMgr* officers = PoliceMgr::InstanceOrNull();
        if (stuck == ThiefState::Return) {
            thief->Deliver();
            wayOut = "delivered where it stands";
        } else if (!officers || !officers->IsOfficerOut(city, thief->id)) {
            SendToStation(thief);
            wayOut = "its officer is gone: sent to the station";
        }
        ReportStall(city, "thief", thief->id, EnumName(stuck), seconds, wayOut);
        // Restarting lets a thief that stays stuck be reported again after another full limit. A
        // delivered thief is already in the pool, and Place restarts its watch on reuse.
        if (stuck != ThiefState::Return) thief->watch.Restart();
        // A delivery takes the thief out of the list; the next one moved up to j.
        if (j < list.size() && list[j] == thief) ++j;
    }
}

void ThiefMgr::OnMapChange(const Payload& objs) {
    // A running boost is not moved here; SetThiefSpeed notices the new mapId on the next Update.
    mapId = objs.Get<int>(0);
    RefreshView(mapId);
}

// Sets the countdown back to full and does not add to it, so repeated messages prolong the boost
// without piling up.
void ThiefMgr::OnSpeedUp(const Payload&) {
    speedUpTimer = SPEEDUP_TIME;
}

void ThiefMgr::OnDataChange(const Payload& objs) {
    const BaseData* record = objs.Get<BaseData*>(0);
    const int city = objs.Get<int>(1);
    if (!record || record->dataType() != DataType::Arrest) return;
    // Covers a jump of several levels at once (the test panel), not only the next list.
    EnsureLists(city, GetListNumber(city));
}

// Fills a chain up to count thieves who walk tied from the start, with no head start and no kneel.
// count is the wanted length, not the number to add.
void ThiefMgr::OnCreateThiefOutside(const Payload& objs) {
    const int city = objs.Get<int>(0);
    const int officerId = objs.Get<int>(1);
    const int count = objs.Get<int>(2);
    engine::Node* officer = objs.Get<engine::Node*>(3);
    const int route = objs.Get<int>(4);
    const float effect = objs.Get<float>(5);
    if (count < 1 || !officer) return;
    EnsureLists(city, officerId + 1);
    std::vector<Thief*>* list = ListOf(city, officerId);
    if (!list) return;
    engine::Node* start = FindPath("Paths/Map%d/Paths/Path%d/OutsideCreate", city, route);
    if (!start) {
        engine::log::Error("scene", "CreateThiefOutside: no OutsideCreate for city " + std::to_string(city));
        return;
    }
    std::vector<Thief*>& l = *list;
    for (int i = 0; i < count; ++i) {
        // With two thieves in the chain and count 4, i = 0 and 1 are skipped, then l[2] is tied to
        // l[1] and l[3] to the new l[2].
        if (i < static_cast<int>(l.size())) continue;
        engine::Node* ahead = i == 0 ? officer : l[i - 1]->thief;
        // The follow point behind the one ahead, as in a chain made by arrests: a thief aiming at
        // the officer's own node would push against it for good and pin it where it stands.
        engine::Node* follow = ahead->FindChild("target");
        if (!follow) follow = ahead;
        Thief* thief = GetThief(start->Position(), follow, 0, 0, {}, city, effect);
        thief->id = officerId;
        l.push_back(thief);
        allThieflist[city].push_back(thief);
        // Comes after GetThief, whose Place sets the state to Walk. With Pray set at once, the
        // thief also reacts to a boost.
        thief->SetPrayWalk(true);
        thief->SetRope({}, 0, ahead);
    }
}

// Arrivals of all cities come first, then timers and watches, so a thief delivered in the first
// pass is no longer ticked. The loops use indexes because a delivery erases from the list being
// walked.
void ThiefMgr::Update() {
    const float dt = static_cast<float>(engine::GameClock().DeltaTime());
    const int cities = static_cast<int>(allThieflist.size());
    for (int city = 0; city < cities; ++city) {
        std::vector<Thief*>& list = allThieflist[city];
        // A thief delivered here leaves the list at once; the one behind it waits a frame.
        for (std::size_t j = 0; j < list.size(); ++j) list[j]->Update();
    }
    for (int city = 0; city < cities; ++city) {
        std::vector<Thief*>& list = allThieflist[city];
        for (std::size_t j = 0; j < list.size(); ++j) list[j]->TickTimers(dt);
        WatchStalls(city, dt);
    }
    if (speedUpTimer > 0) {
        speedUpTimer -= dt;
        // The boost ends when less than one second is left, so a countdown of 3 s boosts for about
        // 2 s. The last second passes without effect.
        if (speedUpTimer >= 1) {
            isSpeedUp = true;
            SetThiefSpeed(true);
        } else if (isSpeedUp) {
            // Cleared before the call because SetThiefSpeed reads it; it also makes the end go out
            // once and not on each frame of the last second.
            isSpeedUp = false;
            SetThiefSpeed(false);
        }
    }
}
