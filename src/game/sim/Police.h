#pragma once
// One officer: the logic half (patrol, chase, arrest, return, the trip off the map) with its moving
// node from the pool entry "MovePosition", and, only while its city is on screen, a PoliceView
// figure of its skin. Officers are pooled by PoliceMgr and never destroyed.
//
// The chase runs for the thief's own node. Officer and thief steer around each other, so the
// officer never stands on the thief: the arrest is made once the two are within CATCH_DISTANCE of
// each other on the ground, or, as the last way out, when the chase has run CHASE_TIMEOUT seconds.
//
// The trip off the map and the chase are timed on the officer (advanced by PoliceMgr once per
// frame); the short pauses (look around, arrest) end through delayed calls of the tween service.
// Neither allocates once the pools are warm.

#include <string_view>

#include "engine/math/Vec.h"
#include "game/core/Payload.h"
#include "game/sim/PoliceState.h"
#include "game/sim/StallWatch.h"

namespace engine {
class NavAgent;
class Node;
}  // namespace engine

class PoliceView;

// The skin an officer wears, drawn by the skin manager when the officer takes the field. Only the
// figure kind is kept: the skin's bonus is asked of the skin manager whenever a thief is sent for,
// so a skin that levels up while worn pays its new bonus at once.
struct PoliceSkin {
    int skinId = 0;  // figure kind: "Police{skinId}", 0 .. 8; 0 is the plain uniform
};
PoliceSkin PickPoliceSkin();
// 1 + the bonus of the skin behind figure kind `skinId` (1 for the plain uniform, an unknown kind or
// without a skin manager).
float SkinEffectOf(int skinId);

class Police {
  public:
    static constexpr float WALK_SPEED = 7.5f;
    static constexpr float RUN_SPEED = 18.0f;
    static constexpr float LOOK_AROUND_TIME = 0.9f;  // seconds
    static constexpr float ARREST_TIME = 1.0f;       // seconds
    static constexpr float OUT_MAP_TIME = 40.0f;     // seconds, halved while sped up
    // Ground distance between officer and thief (metres) at which the thief counts as caught: two
    // agents that avoid each other come to rest about two radii (1.2 m) apart.
    static constexpr float CATCH_DISTANCE = 2.5f;
    // Seconds of game time after which a chase ends in the arrest wherever the two stand. A thief
    // runs at 12 and stops at its target a few metres on; an officer at 18 closes in within seconds.
    static constexpr float CHASE_TIMEOUT = 15.0f;

    engine::Node* police = nullptr;
    PoliceView* view = nullptr;
    engine::NavAgent* move = nullptr;
    PoliceState state = PoliceState::Patrol;
    bool isChangeTarget = false;
    bool isArresting = false;  // a chase is under way; cleared by its arrest
    bool isReturn = false;
    int currentPoint = 1;
    int arrestNum = 0;
    int maxArrestNum = 1;
    int id = 0;
    int mapId = 0;
    int index = 1;  // route 1 or 2
    int speedMul = 1;
    PoliceSkin skin;
    PoliceAnimState animState = PoliceAnimState::Walk;
    float outTimer = -1;             // seconds off the map; negative when not away
    engine::Node* chased = nullptr;  // the thief's node while in Arrest
    float chaseTimer = 0;            // seconds of the current chase
    StallWatch watch;                // ticked by PoliceMgr

    Police(int index, int mapId);
    ~Police();
    Police(const Police&) = delete;
    Police& operator=(const Police&) = delete;
    void ReUse(int index, int mapId);

    void CheckState();
    void ChangeTarget(engine::Node* target);
    void SetState(PoliceState newState);
    void SetSpeed(bool on);
    void OnPoliceSpeedUp(const Payload& objs);
    // Runs after the thief whose node is `thief` (ThiefAppear for this officer's id).
    void StartChase(engine::Node* thief);

    void SetWalk();
    void SetRunning();
    void SetLookAround();
    void SetArrest();

    void CreateSmoke(engine::Vec3 pos);
    // Advances the trip off the map and the chase by one frame of `dt` seconds.
    void Tick(float dt);
    void Recycle();
    // The way out of a state that has lasted too long: the step the state waits for is taken as
    // done. Returns what was done, for the log.
    std::string_view Unstick();
    void SetPoliceView(PoliceView* newView);
    void SetActive(bool active);
    void ResetView();
    void SetView();
    int GetSkinId() const { return skin.skinId; }
    float GetSkinEffect() const { return SkinEffectOf(skin.skinId); }

  private:
    void PatrolState();
    void ArrestState();
    void ReturnState();
    // The route point walked to is reached: look around, ask for a thief, on to the next point.
    void ReachPoint();
    // The chase is over: back to the patrol, the thief joins the chain.
    void Arrest();
    // Back at the start point: the thieves go to the station, the officer leaves the field.
    void HandIn();
    void Place(int index, int mapId);
    void SetMaxSpeed(float speed);
    engine::Node* RoutePoint(int point) const;
};
