/*
 * Drives one prisoner through its round as a state machine with two clocks. CheckState notices the
 * end of a path; Arrive then sets the next target, parks the state in Translation and either books
 * a step through StepLater or starts the work. Tick runs both clocks and calls WorkOver, which
 * pays and sends the prisoner out, while Unstick forces the same transitions. The round does not
 * need a figure: calls on view are guarded, and animState remembers what SetView has to show once
 * one is attached. The constructor and ReUse share Place, which sets up a new stay.
 */
#include "game/sim/Prisoner.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/TextMesh.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/ObjectPool.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sim/CityNav.h"
#include "game/sim/Prison.h"
#include "game/sim/PrisonMgr.h"
#include "game/sim/PrisonerView.h"
#include "game/sim/Thief.h"

namespace {

constexpr float kGoldTextHeight = 6.2f;
constexpr float kTurnTime = 0.1f;

engine::Node* PrisonPoint(int city, const char* leaf) {
    char path[64];
    std::snprintf(path, sizeof path, "Paths/Map%d/Paths/Prison/%s", city, leaf);
    return engine::CurrentScene().Find(path);
}

}  // namespace

// The message registration lasts as long as the object, not one stay: ReUse does not register
// again. When the pool yields no node, move stays null, CheckState returns at once, and only Tick
// and Unstick can carry the prisoner on.
Prisoner::Prisoner(int stationId, int cityId, int layout) {
    speedMul = 1;
    engine::Node* start = PrisonPoint(cityId, "start");
    const engine::Vec3 pos = start ? start->Position() : engine::Vec3{0, 0, -55.5f};
    prisoner =
        ObjectPool::Instance().Get("", "MovePosition", pos, engine::CurrentScene().Find("PrisonMgr"), false);
    if (!prisoner) {
        engine::log::Error("sim", "Prisoner: the pool entry MovePosition is missing");
    } else {
        move = prisoner->GetComponent<engine::NavAgent>();
        if (!move) move = prisoner->AddComponent<engine::NavAgent>();
    }
    Place(stationId, cityId, layout);
    Send::RegisterMsg(SendType::PrisonSpeedUp, BroadcastCallBack::Of<&Prisoner::OnPrisonSpeedUp>(this));
}

// The callback carries the bare this pointer, so it has to go before the object does; a later
// broadcast would call into freed memory.
Prisoner::~Prisoner() {
    Send::UnregisterMsg(SendType::PrisonSpeedUp, BroadcastCallBack::Of<&Prisoner::OnPrisonSpeedUp>(this));
}

// The node is put at the start point before Place gives the agent a target and lets it move, so
// the walk begins there and not where the last round ended.
void Prisoner::ReUse(int stationId, int cityId, int layout) {
    if (prisoner) {
        prisoner->SetActive(true);
        engine::Node* start = PrisonPoint(cityId, "start");
        prisoner->SetPosition(start ? start->Position() : engine::Vec3{0, 0, -55.5f});
    }
    Place(stationId, cityId, layout);
}

// The three numbers come first because Station builds its path from mapId and id, and FaceStation
// reads prisonLevel.
void Prisoner::Place(int stationId, int cityId, int layout) {
    id = stationId;
    mapId = cityId;
    prisonLevel = layout;
    workTimer = -1;
    stepTimer = -1;
    watch.Restart();
    // A prisoner handed back while sped up starts afresh; a speed-up of its city reaches it on the
    // next frame anyway.
    speedMul = 1;
    // Recycle switched avoidance off and the crowd may be another city's, so both are set again
    // for each stay. The first target is the shared work entrance; the station follows in Arrive.
    if (move) {
        engine::NavCrowd* crowd = CityNav::Instance().Crowd(cityId);
        if (move->Crowd() != crowd) move->SetCrowd(crowd);
        move->maxSpeed = WALK_SPEED;
        move->target = PrisonPoint(cityId, "work");
        move->canMove = true;
        move->avoidance = true;
    }
    FaceStation();
    state = PrisonerState::Walk;
    animState = PrisonerAnimState::Walk;
}

engine::Node* Prisoner::Station(int layout) const {
    char path[64];
    std::snprintf(path, sizeof path, "Works/Map%d/Prison/Prison_%d/Man/%d", mapId, layout, id);
    return engine::CurrentScene().Find(path);
}

// The layout can switch during a stay, so targets are looked up in the city's present layout,
// while prisonLevel keeps the one that tag and rotation were read for.
int Prisoner::CurrentLayout() const {
    const Prison* prison = PrisonMgr::Instance().GetPrisonDataById(mapId);
    return prison ? prison->prisonLevel : prisonLevel;
}

engine::Node* Prisoner::LeavePoint() const {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "leave%d", CurrentLayout());
    return PrisonPoint(mapId, leaf);
}

// Reads the kind of work from the target's tag and snaps the facing to the axis with the larger
// distance from Work to target: dx = 2, dz = 0.5 gives yaw -90, and dx = 1, dz = -3 gives 0. Equal
// distances keep the earlier rotation; missing nodes keep both the earlier tag and rotation.
void Prisoner::FaceStation() {
    engine::Node* station = Station(prisonLevel);
    engine::Node* t = station ? station->FindChild("target") : nullptr;
    engine::Node* w = station ? station->FindChild("Work") : nullptr;
    if (!t || !w) {
        engine::log::Error("scene", "Prisoner: station " + std::to_string(id) + " of layout " +
                                        std::to_string(prisonLevel) + " in city " + std::to_string(mapId) +
                                        " has no target or Work");
        return;
    }
    tag = t->Tag();
    const engine::Vec3 tp = t->Position();
    const engine::Vec3 wp = w->Position();
    const float dx = tp.x - wp.x;
    const float dz = tp.z - wp.z;
    if (std::fabs(dx) > std::fabs(dz)) {
        rotation = {0, dx > 0 ? -90.0f : 90.0f, 0};
    } else if (std::fabs(dx) < std::fabs(dz)) {
        rotation = {0, dz > 0 ? 180.0f : 0.0f, 0};
    }
}

// Sends the prisoner to the same station number in the present layout. State and timers are left
// as they are; prisonLevel is updated first because FaceStation depends on it.
void Prisoner::ResetWork() {
    prisonLevel = CurrentLayout();
    engine::Node* station = Station(prisonLevel);
    ChangeTarget(station ? station->FindChild("target") : nullptr);
    FaceStation();
}

void Prisoner::StepLater(PrisonerState next) {
    stepTo = next;
    stepTimer = STEP_DELAY;
}

void Prisoner::CheckState() {
    // In Translation the agent may still report the end of the path just finished; without this
    // check one arrival could count twice.
    if (state == PrisonerState::Translation || !move || !move->ReachedEndOfPath()) return;
    Arrive();
}

// Unstick calls this too, with no path finished, so nothing here may rely on the agent existing or
// having arrived.
void Prisoner::Arrive() {
    switch (state) {
        case PrisonerState::Walk: {
            state = PrisonerState::Translation;
            StepLater(PrisonerState::Work);
            engine::Node* station = Station(CurrentLayout());
            ChangeTarget(station ? station->FindChild("target") : nullptr);
            Send::SendMsg(SendType::ChangeQueueToWork, Payload{mapId, this});
            break;
        }
        case PrisonerState::Work:
            state = PrisonerState::Translation;
            // Speed 0 holds the agent although its target is already the leave point; SetWalk
            // restores it. No step is booked here, since the work timer ends this Translation.
            if (move) move->maxSpeed = 0;
            ChangeTarget(LeavePoint());
            StarWork();
            break;
        case PrisonerState::Leave:
            ChangeTarget(PrisonPoint(mapId, "end"));
            Send::SendMsg(SendType::ChangeQueueToRecycle, Payload{mapId, this});
            state = PrisonerState::Translation;
            StepLater(PrisonerState::Recycle);
            break;
        case PrisonerState::Recycle:
            Recycle();
            state = PrisonerState::Walk;
            break;
        case PrisonerState::Translation:
            break;
    }
}

// Each work level takes 0.125 s off the base: level 8 gives 15 - 1 = 14 s, which pass in 7 s at
// speedMul 2. The length is fixed at the start, so a level gained meanwhile counts from the next
// work.
void Prisoner::StarWork() {
    SetAct();
    const Prison* prison = PrisonMgr::Instance().GetPrisonDataById(mapId);
    const int level = prison ? prison->workLevel : 1;
    workTime = WORKSPEED_BASE - 0.125f * static_cast<float>(level);
    workTimer = 0;
}

// A negative timer is off, and each is switched off before its effect runs. Only the work is
// scaled by speedMul; a step takes its full delay even during a speed-up.
void Prisoner::Tick(float dt) {
    if (stepTimer >= 0) {
        stepTimer -= dt;
        if (stepTimer <= 0) {
            stepTimer = -1;
            state = stepTo;
        }
    }
    if (workTimer < 0) return;
    workTimer += dt * static_cast<float>(speedMul);
    if (workTimer < workTime) return;
    workTimer = -1;
    WorkOver();
}

// A prisoner in Leave or Recycle has already been paid, hence the early return.
void Prisoner::WorkOver() {
    if (state == PrisonerState::Leave || state == PrisonerState::Recycle) return;
    // A work ended early (layout switch) is not finished again by its timer.
    workTimer = -1;
    Send::SendMsg(SendType::ParticleOver, Payload{id, mapId});
    CurrencyMgr::Instance().AddGold(GetMoney(), mapId);
    GradeMgr::Instance().AddExp(GetExp(), mapId);
    if (prisoner) CreateGoldOrExp(prisoner->Position());
    // Arrive chose a leave point when the work began; it is looked up again because the layout may
    // have changed since.
    ChangeTarget(LeavePoint());
    if (view) view->SetLeave();
    SetWalk();
    // Has to follow SetWalk, which sets animState to Walk.
    animState = PrisonerAnimState::Leave;
    Send::SendMsg(SendType::ChangeQueueToLeave, Payload{mapId, this});
    Send::SendMsg(SendType::OpenExportGate, Payload{mapId});
    state = PrisonerState::Translation;
    StepLater(PrisonerState::Leave);
}

std::string_view Prisoner::Unstick() {
    if (state != PrisonerState::Translation) {
        Arrive();
        return "taken as arrived";
    }
    // A pending step is brought forward before any work is considered. Clearing stepTimer keeps
    // Tick from applying the same step again.
    if (stepTimer >= 0) {
        stepTimer = -1;
        state = stepTo;
        return "moved on to its next step";
    }
    // Working (or, which nothing leads to, waiting for nothing): the work is taken as done.
    workTimer = -1;
    WorkOver();
    return "work taken as done";
}

// Gives the figure back but does not deactivate the moving node. Avoidance stays off until Place
// starts the next stay.
void Prisoner::Recycle() {
    Send::SendMsg(SendType::RecyclePrisoner, Payload{mapId, this});
    SetActive(false);
    if (move) move->avoidance = false;
}

BigNumber Prisoner::GetMoney() const {
    const Datas datas = DataMgr::Instance().GetDatasFromScene(mapId);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(mapId);
    const int level = datas.effectData ? datas.effectData->Level() : 1;
    const float base = Thief::BaseValue(level);
    const float police = items.policeData ? items.policeData->GetAttribute() : 0.0f;
    const float car = items.policCarData ? items.policCarData->GetAttribute() : 0.0f;
    // With base 100, police 50 and car 10 this is 1.5 * 2 * 100 + 10 = 310, and a gold multiple of
    // 2 pays 620. The car part is added after the police percentage, so only the multiple raises
    // it.
    const float value = (police / 100.0f + 1.0f) * 2.0f * base + car;
    return BigNumber(static_cast<double>(value)) *
           static_cast<double>(BonusMgr::Instance().GetGoldMultiple());
}

int Prisoner::GetExp() const {
    const Datas datas = DataMgr::Instance().GetDatasFromScene(mapId);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(mapId);
    const float effect = static_cast<float>(datas.effectData ? datas.effectData->Level() : 1);
    const float station = static_cast<float>(items.policeStationData ? items.policeStationData->Level() : 0);
    const float light = items.lightData ? items.lightData->GetAttribute() : 0.0f;
    const float multiple = static_cast<float>(BonusMgr::Instance().GetExpMultiple());
    // With light 5, station 50, effect 2, city 1 and multiple 2: 5 + 1.5 * (20 + 30) * 2 = 155.
    // The multiple does not touch the light part, and the cast drops any fraction.
    const float value =
        light + (station / 100.0f + 1.0f) * (effect * static_cast<float>(mapId) * 10.0f + 30.0f) * multiple;
    return static_cast<int>(value);
}

void Prisoner::CreateGoldOrExp(engine::Vec3 pos) {
    if (mapId != MapMgr::Instance().CurrentMapId()) return;
    engine::Node* text =
        ObjectPool::Instance().Get("", "GoldOrExp", pos, engine::CurrentScene().Find("OtherMgr"), false);
    if (!text) return;
    if (auto* mesh = text->GetComponent<engine::TextMesh>()) {
        std::string label = GetMoney().To3LengthString();
        label.insert(label.begin(), '+');
        mesh->SetText(std::move(label));
    }
    // The closure holds the text node and not this, so the text finishes and returns to the pool
    // whatever the prisoner does meanwhile.
    engine::Tweens().MoveY(text, kGoldTextHeight, 1.0f).OnComplete([text] {
        ObjectPool::Instance().Recycle(text, false);
    });
}

void Prisoner::OnPrisonSpeedUp(const Payload& objs) {
    if (objs.Get<int>(0) != mapId) return;
    SetSpeedMul(objs.Get<bool>(1));
}

// maxSpeed goes from 7.5 to 15 even for a worker, whom TurnToWork holds in place through canMove.
void Prisoner::SetSpeedMul(bool on) {
    speedMul = on ? 2 : 1;
    if (move) move->maxSpeed = WALK_SPEED * static_cast<float>(speedMul);
    if (!view) return;
    view->SetAnimSpeed(on);
    if (animState == PrisonerAnimState::Act) view->SetWorkHard(on);
}

void Prisoner::ChangeTarget(engine::Node* target) {
    if (move) move->target = target;
}

void Prisoner::SetCanMove(bool canMove) {
    if (move) move->canMove = canMove;
}

void Prisoner::TurnToWork() {
    if (prisoner) engine::Tweens().Rotate(prisoner, rotation, kTurnTime);
    SetCanMove(false);
}

// Runs when work starts and again from SetView when a figure is attached in mid-work. It leaves
// workTimer alone, so the work goes on from where it was.
void Prisoner::SetAct() {
    Send::SendMsg(SendType::ParticleStart, Payload{id, mapId});
    animState = PrisonerAnimState::Act;
    if (tag == "AxeWood") {
        SetChopVertical();
    } else if (tag == "SawWood") {
        SetSaw();
    } else if (tag == "Stone") {
        SetChopHorizon();
    }
}

void Prisoner::SetChopVertical() {
    TurnToWork();
    if (view) view->SetChopVertical();
}

void Prisoner::SetSaw() {
    TurnToWork();
    if (view) view->SetSaw();
}

void Prisoner::SetChopHorizon() {
    TurnToWork();
    if (view) view->SetChopHorizon();
}

void Prisoner::SetWalk() {
    animState = PrisonerAnimState::Walk;
    SetCanMove(true);
    if (move) move->maxSpeed = static_cast<float>(speedMul) * WALK_SPEED;
    if (view) view->SetWalk();
}

// Zero offset and rotation make the figure follow the node's walk and turns. The animation is not
// chosen here; SetView does that.
void Prisoner::SetPrisonerView(PrisonerView* newView) {
    if (view) engine::log::Error("has view mapid: " + std::to_string(mapId) + " : " + std::to_string(id));
    view = newView;
    if (!view || !prisoner) return;
    view->GetNode().SetParent(prisoner, false);
    view->GetNode().SetLocalPosition({});
    view->GetNode().SetLocalRotation({});
}

// Only false has an effect. The pointer is cleared last because the reset and the hand-over still
// need it.
void Prisoner::SetActive(bool active) {
    if (active || !view) return;
    ResetView();
    PrisonMgr::Instance().RecyclePrisonerView(view);
    view = nullptr;
}

void Prisoner::ResetView() {
    if (view) view->Reset();
}

void Prisoner::SetView() {
    if (!view) return;
    switch (animState) {
        case PrisonerAnimState::Act:
            SetAct();
            break;
        case PrisonerAnimState::Walk:
            view->SetWalk();
            break;
        case PrisonerAnimState::Idle:
            view->SetIdle();
            break;
        case PrisonerAnimState::Leave:
            view->SetLeave();
            break;
    }
}
