/*
 * Drives one officer through a patrol as a state machine: each frame CheckState runs the step of
 * the current state and Tick advances the timers. Reaching a route point asks for a thief by
 * message, StartChase answers it, and the arrest leads back to the patrol until the walk home ends
 * in HandIn. Movement goes through the agent's target and top speed, so a pause is a top speed of
 * 0 that a delayed call lifts. The logic runs without a figure, and animState keeps what a later
 * one has to show.
 */
#include "game/sim/Police.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/ObjectPool.h"
#include "game/core/Send.h"
#include "game/core/ToolMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/sim/CityNav.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/PoliceView.h"
#include "game/sim/TutorialType.h"

PoliceSkin PickPoliceSkin() {
    // Without a skin manager (or without a drawn skin) the officer wears the plain uniform.
    SkinMgr* skins = SkinMgr::InstanceOrNull();
    const Skin* skin = skins ? skins->GetRandomRoleInfo() : nullptr;
    if (!skin) return {};
    // Shifted by one because kind 0 is taken by the plain uniform: skin id 0 wears figure 1.
    // SkinEffectOf shifts back.
    return {skin->Id() + 1};
}

// A skin with an addition value of 0.2 gives 1.2; every fallback gives 1, which leaves a product
// unchanged.
float SkinEffectOf(int skinId) {
    if (skinId <= 0) return 1.0f;
    SkinMgr* skins = SkinMgr::InstanceOrNull();
    const Skin* skin = skins ? skins->GetRoleInfo(skinId - 1) : nullptr;
    return skin ? 1.0f + skin->GetAdditionValue() : 1.0f;
}

namespace {

// Height is left out, so a slope does not delay a catch: offsets of 1.5 in x and 2 in z give 2.5,
// just within CATCH_DISTANCE.
float GroundDistance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

engine::Node* FindRouteNode(int city, int route, const char* leaf) {
    char path[96];
    std::snprintf(path, sizeof path, "Paths/Map%d/Paths/Path%d/%s", city, route, leaf);
    return engine::CurrentScene().Find(path);
}

}  // namespace

engine::Node* Police::RoutePoint(int point) const {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "Walk/point%d", point);
    return FindRouteNode(mapId, index, leaf);
}

Police::Police(int routeIndex, int cityId) {
    maxArrestNum = 1;
    speedMul = 1;
    engine::Node* start = FindRouteNode(cityId, 1, "Walk/point0");
    const engine::Vec3 pos = start ? start->Position() : engine::Vec3{0, 0, -40};
    police =
        ObjectPool::Instance().Get("", "MovePosition", pos, engine::CurrentScene().Find("PoliceMgr"), false);
    if (!police) {
        engine::log::Error("sim", "Police: the pool entry MovePosition is missing");
    } else {
        // A node from the pool may already carry an agent, so one is added only when none is
        // found.
        move = police->GetComponent<engine::NavAgent>();
        if (!move) move = police->AddComponent<engine::NavAgent>();
    }
    // Comes after the agent lookup, because Place skips crowd, speed and target while move is
    // null.
    Place(routeIndex, cityId);
    // Stays registered while the officer is pooled, so speedMul keeps following the messages
    // between patrols; that is why Place does not reset it.
    Send::RegisterMsg(SendType::PoliceSpeed, BroadcastCallBack::Of<&Police::OnPoliceSpeedUp>(this));
}

Police::~Police() {
    // The pending pauses capture this and must not fire once the officer is gone.
    engine::Tweens().Kill(this);
    Send::UnregisterMsg(SendType::PoliceSpeed, BroadcastCallBack::Of<&Police::OnPoliceSpeedUp>(this));
}

void Police::ReUse(int routeIndex, int cityId) {
    if (police) {
        police->SetActive(true);
        police->SetPosition({0, 0, -40});
    }
    Place(routeIndex, cityId);
}

void Police::Place(int routeIndex, int cityId) {
    mapId = cityId;
    index = routeIndex;
    if (move) {
        engine::NavCrowd* crowd = CityNav::Instance().Crowd(cityId);
        // The crowd is switched only on a change of city; a reuse in the same city stays where it
        // is.
        if (move->Crowd() != crowd) move->SetCrowd(crowd);
        move->maxSpeed = WALK_SPEED;
        move->target = RoutePoint(1);
        move->canMove = true;
        move->avoidance = true;
    }
    state = PoliceState::Patrol;
    animState = PoliceAnimState::Walk;
    // Must agree with the target set above: currentPoint is the point being walked to, not the
    // last one reached.
    currentPoint = 1;
    arrestNum = 0;
    outTimer = -1;
    isArresting = false;
    chased = nullptr;
    chaseTimer = 0;
    watch.Restart();
    skin = PickPoliceSkin();
    isReturn = false;
}

void Police::SetMaxSpeed(float speed) {
    if (move) move->maxSpeed = speed;
}

// OutMap has no step here because Tick ends it by time, and Wait has none because HandIn finishes
// within one call.
void Police::CheckState() {
    switch (state) {
        case PoliceState::Patrol:
            PatrolState();
            break;
        case PoliceState::Arrest:
            ArrestState();
            break;
        case PoliceState::Return:
            ReturnState();
            break;
        case PoliceState::Wait:
        case PoliceState::OutMap:
            break;
    }
}

// Acts on the current state, so callers set state first. In Return and OutMap only the target
// changes, which is why ReturnState sets its own speed.
void Police::ChangeTarget(engine::Node* target) {
    if (move) move->target = target;
    if (state == PoliceState::Arrest) {
        SetMaxSpeed(static_cast<float>(speedMul) * RUN_SPEED);
        SetRunning();
    } else if (state == PoliceState::Patrol) {
        isChangeTarget = false;
    }
}

void Police::PatrolState() {
    if (!move || !move->ReachedDestination() || isChangeTarget) return;
    ReachPoint();
}

// Points 1 to 5 are stops, and arriving at point 6 starts the return. With maxArrestNum 3, thieves
// are asked for at points 1, 2 and 3, while 4 and 5 get just the look-around. arrestNum counts
// thieves asked for, not caught.
void Police::ReachPoint() {
    if (currentPoint <= 5) {
        SetLookAround();
        isChangeTarget = true;
        if (arrestNum < maxArrestNum) {
            // Read before ChangeTarget below moves on, while the target is still the point just
            // reached.
            const std::string_view pointName =
                move && move->target ? std::string_view(move->target->Name()) : "";
            Send::SendMsg(SendType::CreateThief, Payload{pointName, id, index, mapId, GetSkinEffect()});
            arrestNum = arrestNum + 1;
            if (arrestNum == 2 && maxArrestNum == 2) {
                // The callback captures nothing of the officer, so it may run after the officer
                // has been recycled.
                ToolMgr::Instance().DelayCallBack(
                    [] {
                        Send::SendMsg(SendType::TutorialStart,
                                      Payload{TutorialType::Slide, engine::Vec3{0, 0, 0}});
                    },
                    2.0f);
            }
        }
        currentPoint = currentPoint + 1;
        ChangeTarget(RoutePoint(currentPoint));
    } else {
        state = PoliceState::Return;
    }
}

void Police::StartChase(engine::Node* thief) {
    state = PoliceState::Arrest;
    chased = thief;
    chaseTimer = 0;
    isArresting = true;
    ChangeTarget(thief);
    SetRunning();
}

// Without a thief node the distance test cannot pass, so such a chase ends by the time-out.
void Police::ArrestState() {
    if (!isArresting || !police) return;
    const bool caught = chased && GroundDistance(police->Position(), chased->Position()) <= CATCH_DISTANCE;
    if (!caught && chaseTimer < CHASE_TIMEOUT) return;
    if (!caught) {
        engine::log::Warning("sim", "city " + std::to_string(mapId) + " police " + std::to_string(id) +
                                        ": chase given up after " + std::to_string(chaseTimer) +
                                        " s; arrest where the thief stands");
    }
    Arrest();
}

void Police::Arrest() {
    isArresting = false;
    chased = nullptr;
    // Set before ChangeTarget, which would otherwise put the officer back to running. ReachPoint
    // has already advanced currentPoint, so the patrol resumes towards the next stop once the
    // pause in SetArrest ends.
    state = PoliceState::Patrol;
    ChangeTarget(RoutePoint(currentPoint));
    SetArrest();
    if (police) CreateSmoke(police->Position());
    Send::SendMsg(SendType::ArrestThief, Payload{arrestNum, police, id, mapId});
}

void Police::ReturnState() {
    // The first call only sets the way home and leaves; arrival is tested from the next call on,
    // so having reached the last patrol point is not taken for being home.
    if (!isReturn) {
        ChangeTarget(RoutePoint(0));
        SetMaxSpeed(static_cast<float>(speedMul) * WALK_SPEED);
        SetWalk();
        isReturn = true;
        return;
    }
    if (!move || !move->ReachedDestination()) return;
    HandIn();
}

// Wait is set before the messages, so the officer no longer counts as out while they are handled.
// RecyclePolice moves it from the city's list to the pool; Recycle then gives back the figure and
// ends the pauses.
void Police::HandIn() {
    state = PoliceState::Wait;
    Send::SendMsg(SendType::ThiefReturn, Payload{id, mapId});
    Send::SendMsg(SendType::RecyclePolice, Payload{mapId, this});
    Recycle();
}

std::string_view Police::Unstick() {
    switch (state) {
        case PoliceState::Patrol:
            // Also mends a pause whose end was lost: the look-around it starts ends in a walk.
            ReachPoint();
            return "taken as arrived at its route point";
        case PoliceState::Arrest:
            Arrest();
            return "arrest made where it stands";
        case PoliceState::Return:
            isReturn = true;
            HandIn();
            return "handed in where it stands";
        case PoliceState::OutMap:
            // Filling the timer lets Tick(0) pass its limit (40 + 0 is not below 40), so the
            // normal homecoming runs, thief request included, even if the timer was no longer
            // running.
            outTimer = OUT_MAP_TIME;
            Tick(0);
            return "brought back from off the map";
        case PoliceState::Wait:
            HandIn();
            return "handed in again";
    }
    return "left alone";
}

void Police::SetState(PoliceState newState) {
    state = newState;
    if (newState != PoliceState::OutMap) return;
    ChangeTarget(FindRouteNode(mapId, index, "Outside"));
    // The trip is timed from this frame: PoliceMgr adds each frame's time × speedMul.
    outTimer = 0;
}

// The chase counts plain seconds, while the trip is scaled: at speedMul 2 it ends after 20 s.
void Police::Tick(float dt) {
    if (state == PoliceState::Arrest) chaseTimer += dt;
    if (outTimer < 0) return;
    outTimer += dt * static_cast<float>(speedMul);
    if (outTimer < OUT_MAP_TIME) return;
    // Cleared first, so the thieves of this trip are asked for once. The whole quota,
    // maxArrestNum, goes in a single message.
    outTimer = -1;
    state = PoliceState::Return;
    Send::SendMsg(SendType::CreateThiefOutside,
                  Payload{mapId, id, maxArrestNum, police, index, GetSkinEffect()});
}

// Doubles the base speeds: walking goes from 7.5 to 15 and running from 18 to 36.
void Police::SetSpeed(bool on) {
    speedMul = on ? 2 : 1;
    SetMaxSpeed((state == PoliceState::Arrest ? RUN_SPEED : WALK_SPEED) * static_cast<float>(speedMul));
    if (view) view->SetAnimSpeed(on);
}

void Police::OnPoliceSpeedUp(const Payload& objs) {
    SetSpeed(objs.Get<bool>(0));
}

// animState is recorded even without a figure, since SetView and the ends of the pauses rely on
// it.
void Police::SetWalk() {
    animState = PoliceAnimState::Walk;
    SetMaxSpeed(static_cast<float>(speedMul) * WALK_SPEED);
    if (view) view->SetWalk();
}

void Police::SetRunning() {
    animState = PoliceAnimState::Running;
    SetMaxSpeed(static_cast<float>(speedMul) * RUN_SPEED);
    if (view) view->SetRunning();
}

void Police::SetLookAround() {
    animState = PoliceAnimState::LookAround;
    SetMaxSpeed(0);
    if (view) view->SetLookAround();
    // The pause ends in a walk unless something else (a chase) has set the officer going meanwhile.
    engine::Tweens()
        .DelayedCall(LOOK_AROUND_TIME,
                     [this] {
                         if (animState == PoliceAnimState::LookAround) SetWalk();
                     })
        .SetTarget(this);
}

// Works like the look-around: if a chase starts within the second, SetRunning has changed
// animState and the delayed call does nothing.
void Police::SetArrest() {
    animState = PoliceAnimState::Idle;
    SetMaxSpeed(0);
    if (view) view->SetIdle();
    engine::Tweens()
        .DelayedCall(ARREST_TIME,
                     [this] {
                         if (animState == PoliceAnimState::Idle) SetWalk();
                     })
        .SetTarget(this);
}

void Police::CreateSmoke(engine::Vec3 pos) {
    if (mapId != MapMgr::Instance().CurrentMapId()) return;
    engine::Node* smoke =
        ObjectPool::Instance().Get("FX", "Smokecenter", pos, engine::CurrentScene().Find("OtherMgr"), false);
    if (!smoke) return;
    // Deliberately not tied to the officer with SetTarget: the Kill in Recycle would otherwise
    // cancel it and the smoke would not return to the pool.
    engine::Tweens().DelayedCall(1.0f, [smoke] { ObjectPool::Instance().Recycle(smoke, false); });
}

void Police::Recycle() {
    SetActive(false);
    // Place turns avoidance on again for the next patrol.
    if (move) move->avoidance = false;
    // Pending pauses of this patrol end with it, so a reused officer is not stopped by them.
    engine::Tweens().Kill(this);
}

// A null view is accepted and leaves the officer without a figure. Otherwise the local transform
// is zeroed, so the figure sits exactly on the moving node.
void Police::SetPoliceView(PoliceView* newView) {
    if (view) engine::log::Error("has view mapid: " + std::to_string(mapId) + " : " + std::to_string(id));
    view = newView;
    if (!view || !police) return;
    view->GetNode().SetParent(police, false);
    view->GetNode().SetLocalPosition({});
    view->GetNode().SetLocalRotation({});
}

// Passing true does nothing; figures are attached by SetPoliceView. Giving one back must happen
// before Place draws a new skin, because GetSkinId chooses the free list it is filed in.
void Police::SetActive(bool active) {
    if (active || !view) return;
    ResetView();
    PoliceMgr::Instance().RecyclePoliceView(view, GetSkinId());
    view = nullptr;
}

void Police::ResetView() {
    if (view) view->Reset();
}

// Replays the current animation on a figure attached in mid-patrol, as after a map change. It
// calls the view directly, so top speed and running pauses stay untouched.
void Police::SetView() {
    if (!view) return;
    switch (animState) {
        case PoliceAnimState::Idle:
            view->SetIdle();
            break;
        case PoliceAnimState::Walk:
            view->SetWalk();
            break;
        case PoliceAnimState::Running:
            view->SetRunning();
            break;
        case PoliceAnimState::LookAround:
            view->SetLookAround();
            break;
    }
}
