/*
 * Moves one thief through its stages and pays out at the end. ThiefMgr drives it: TickTimers ends
 * the head start and the kneel, and Update watches for arrival once the state is Return. Arrival
 * runs Deliver and Recycle, which pay gold and experience, give back the figure and announce the
 * thief as free through RecycleThief. The logic works without a figure, so animState remembers
 * what a figure must show when one is attached later.
 */
#include "game/sim/Thief.h"

#include <string>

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
#include "game/sim/ThiefMgr.h"
#include "game/sim/ThiefView.h"

namespace {

constexpr float kGoldTextHeight = 39.0f;
constexpr float kGoldTextTime = 1.0f;

}  // namespace

Thief::Thief(engine::Vec3 pos, engine::Node* target, int, int, std::string_view, int cityId,
             float thiefEffect) {
    thief =
        ObjectPool::Instance().Get("", "MovePosition", pos, engine::CurrentScene().Find("ThiefMgr"), false);
    if (!thief) {
        engine::log::Error("sim", "Thief: the pool entry MovePosition is missing");
    } else {
        // An agent already on the pooled node is kept. If the pool has no node, thief and move
        // stay null, which is why the methods below test them.
        move = thief->GetComponent<engine::NavAgent>();
        if (!move) move = thief->AddComponent<engine::NavAgent>();
    }
    Place(pos, target, cityId, thiefEffect);
    // This lasts for the object's whole life, time in the pool included, so OnThiefSpeedUp has to
    // filter by city and state.
    Send::RegisterMsg(SendType::ThiefSpeedUp, BroadcastCallBack::Of<&Thief::OnThiefSpeedUp>(this));
}

Thief::~Thief() {
    Send::UnregisterMsg(SendType::ThiefSpeedUp, BroadcastCallBack::Of<&Thief::OnThiefSpeedUp>(this));
}

void Thief::ReUse(engine::Vec3 pos, engine::Node* target, int, int, std::string_view, int cityId,
                  float thiefEffect) {
    if (thief) thief->SetActive(true);
    Place(pos, target, cityId, thiefEffect);
}

// Shared by the constructor and ReUse, and resets timers, watch, state and speed. Callers set a
// head start or the tied walk after it, or those settings would be overwritten.
void Thief::Place(engine::Vec3 pos, engine::Node* target, int cityId, float thiefEffect) {
    mapId = cityId;
    runTimer = -1;
    prayTimer = -1;
    watch.Restart();
    if (thief) thief->SetPosition(pos);
    if (move) {
        // Each city's agents walk in that city's crowd.
        engine::NavCrowd* crowd = CityNav::Instance().Crowd(cityId);
        if (move->Crowd() != crowd) move->SetCrowd(crowd);
        move->maxSpeed = WALK_SPEED;
        move->target = target;
        move->canMove = true;
        move->avoidance = true;
    }
    state = ThiefState::Walk;
    effect = thiefEffect;
}

void Thief::SetMaxSpeed(float speed) {
    if (move) move->maxSpeed = speed;
}

void Thief::SetWalk() {
    animState = ThiefAnimState::Walk;
    SetMaxSpeed(WALK_SPEED);
    if (view) view->SetWalk();
}

void Thief::SetRunning() {
    animState = ThiefAnimState::Run;
    SetMaxSpeed(RUN_SPEED);
    if (view) view->SetRunning();
}

void Thief::SetIdle() {
    animState = ThiefAnimState::Idle;
    SetMaxSpeed(0);
    if (view) view->SetIdle();
}

void Thief::SetPray() {
    animState = ThiefAnimState::Pray;
    SetMaxSpeed(0);
    if (view) view->SetPray();
}

// Also sets the state to Pray, so a caller that wants Return must set it afterwards, as
// ThiefMgr::SendToStation does.
void Thief::SetPrayWalk(bool b) {
    animState = ThiefAnimState::PrayWalk;
    state = ThiefState::Pray;
    SetMaxSpeed(static_cast<float>(speedMul) * WALK_SPEED);
    if (view) view->SetPrayWalk(b);
}

void Thief::SetCanMove(bool canMove) {
    if (move) move->canMove = canMove;
}

// In Pray and Return the agent goes at 15 with the boost and 7.5 without. In other states its
// speed stays as it is, so a thief that SetPray has stopped is not set walking by a boost.
void Thief::SetSpeed(bool isSpeedUp) {
    if (state == ThiefState::Pray || state == ThiefState::Return) {
        SetMaxSpeed(isSpeedUp ? SPEEDUP_SPEED : WALK_SPEED);
    } else {
        isSpeedUp = false;
    }
    if (view) view->SetAnimSpeed(isSpeedUp);
}

void Thief::OnThiefSpeedUp(const Payload& objs) {
    if (objs.Get<int>(0) != mapId) return;
    if (state != ThiefState::Pray && state != ThiefState::Return) return;
    SetSpeed(objs.Get<bool>(1));
}

void Thief::ChangeTarget(engine::Node* target) {
    if (move) move->target = target;
}

// An existing rope is kept and the new target ignored, so Untie must come before tying the thief
// to someone else.
void Thief::SetRope(engine::Vec3, float, engine::Node* target) {
    if (easyRope || !thief) return;
    easyRope.emplace(thief, target, mapId);
}

// The figure sits at zero offset under the moving node and so follows the agent by itself. No
// animation is chosen here; SetView does that.
void Thief::SetThiefView(ThiefView* newView) {
    if (view) {
        engine::log::Error("has view mapid: " + std::to_string(mapId) + " : " + std::to_string(id));
    }
    view = newView;
    if (!view || !thief) return;
    view->GetNode().SetParent(thief, false);
    view->GetNode().SetLocalPosition({});
    view->GetNode().SetLocalRotation({});
}

// Just the inactive case does anything: the figure is reset and returned, while the moving node
// and its agent carry on unseen.
void Thief::SetActive(bool active) {
    if (active || !view) return;
    ResetView();
    ThiefMgr::Instance().RecycleThiefView(view);
    view = nullptr;
}

void Thief::ResetView() {
    if (view) view->Reset();
}

// Talks to the figure directly, since Thief::SetPrayWalk would also turn a Return state back into
// Pray and reset the speed.
void Thief::SetView() {
    if (!view) return;
    switch (animState) {
        case ThiefAnimState::Run:
            view->SetRunning();
            break;
        case ThiefAnimState::Pray:
            view->SetPray();
            break;
        case ThiefAnimState::PrayWalk:
            view->SetPrayWalk(true);
            break;
        case ThiefAnimState::Walk:
            view->SetWalk();
            break;
        case ThiefAnimState::Idle:
            view->SetIdle();
            break;
    }
}

// The step c grows by 5, 6, 7 and so on: level 1 skips the loop and gives 50, level 2 gives 50 +
// 55 = 105, level 3 gives 105 + 61 = 166.
float Thief::BaseValue(int effectLevel) {
    int a = 50;
    int c = 50;
    for (int i = 0; i <= effectLevel - 2; ++i) {
        c = c + i + 5;
        a = a + c;
    }
    return static_cast<float>(a);
}

// The police attribute is a percentage on the base, the car attribute a flat sum after it, and the
// multiples apply to both. At level 3 with police 20 and car 10: 1.2 * 166 + 10 = 209.2, doubled
// by a gold multiple of 2. Missing records count as level 1 and attribute 0.
BigNumber Thief::GetMoney() const {
    const Datas datas = DataMgr::Instance().GetDatasFromScene(mapId);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(mapId);
    const int level = datas.effectData ? datas.effectData->Level() : 1;
    const float base = BaseValue(level);
    const float police = items.policeData ? items.policeData->GetAttribute() : 0.0f;
    const float car = items.policCarData ? items.policCarData->GetAttribute() : 0.0f;
    const float value = (police / 100.0f + 1.0f) * base + car;
    return BigNumber(static_cast<double>(value)) *
           static_cast<double>(BonusMgr::Instance().GetGoldMultiple()) * static_cast<double>(effect);
}

// The light attribute loses its fraction before 50 is added: 12.7 gives 62, and Recycle's integer
// division by 10 then grants 6 at a multiple of 1.
int Thief::GetExp() const {
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(mapId);
    const float light = items.lightData ? items.lightData->GetAttribute() : 0.0f;
    return BonusMgr::Instance().GetExpMultiple() * (static_cast<int>(light) + 50);
}

void Thief::TickTimers(float dt) {
    if (runTimer >= 0) {
        runTimer += dt;
        if (runTimer > RUN_DELAY) {
            runTimer = -1;
            Send::SendMsg(SendType::ThiefAppear, Payload{id, thief, mapId});
            SetRunning();
        }
    }
    if (prayTimer >= 0) {
        prayTimer += dt;
        if (prayTimer > PRAY_TIME) {
            // From here on the thief is in state Pray, and speed-up messages take effect on it.
            prayTimer = -1;
            SetCanMove(true);
            SetPrayWalk(true);
        }
    }
}

void Thief::Update() {
    if (state != ThiefState::Return || !move || !move->ReachedDestination()) return;
    Deliver();
}

void Thief::Deliver() {
    Send::SendMsg(SendType::PrisonerIncrease, Payload{mapId});
    // Leaving Return before going to the pool stops further arrival checks and makes a pooled
    // thief ignore speed-up messages.
    state = ThiefState::Walk;
    Recycle();
}

void Thief::Untie() {
    if (!easyRope) return;
    easyRope->Recycle();
    easyRope.reset();
}

void Thief::Recycle() {
    CurrencyMgr::Instance().AddGold(GetMoney(), mapId);
    GradeMgr::Instance().AddExp(GetExp() / 10, mapId);
    CreateGoldOrExp(goldPos);
    // The figure goes back before RecycleThief is sent, because ThiefMgr may hand this thief out
    // again once it is in the pool. Avoidance is switched off for the idle agent until Place
    // restores it.
    SetActive(false);
    if (move) move->avoidance = false;
    Send::SendMsg(SendType::RecycleThief, Payload{id, this, mapId});
    // A rope left here would make SetRope do nothing on the next use.
    Untie();
}

void Thief::CreateGoldOrExp(engine::Vec3 pos) {
    if (mapId != MapMgr::Instance().CurrentMapId()) return;
    engine::Node* text =
        ObjectPool::Instance().Get("", "GoldOrExp", pos, engine::CurrentScene().Find("OtherMgr"), false);
    if (!text) return;
    if (auto* mesh = text->GetComponent<engine::TextMesh>()) {
        std::string label = GetMoney().To3LengthString();
        label.insert(label.begin(), '+');
        mesh->SetText(std::move(label));
    }
    // The lambda holds the text node and not this, since the thief may be in use again before the
    // second is over.
    engine::Tweens().MoveY(text, kGoldTextHeight, kGoldTextTime).OnComplete([text] {
        ObjectPool::Instance().Recycle(text, false);
    });
}
