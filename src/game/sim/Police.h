#pragma once
// One officer: the logic half (patrol, chase, arrest, return, the trip off the map) with its moving
// node from the pool entry "MovePosition", and, only while its city is on screen, a PoliceView
// figure of its skin. Officers are pooled by PoliceMgr and never destroyed.
//
// The trip off the map is timed on the officer (outTimer, advanced by PoliceMgr once per frame);
// the short pauses (look around, arrest) end through delayed calls of the tween service. Neither
// allocates once the pools are warm.

#include "engine/math/Vec.h"
#include "game/core/Payload.h"
#include "game/sim/PoliceState.h"

namespace engine {
class NavAgent;
class Node;
}  // namespace engine

class PoliceView;

// The skin an officer wears. Skins are drawn by the skin manager; until it is part of the game an
// officer wears the plain uniform (skin id 0, no income bonus).
struct PoliceSkin {
    int skinId = 0;           // figure kind: "Police{skinId}", 0 .. 8
    float additionValue = 0;  // income bonus passed to the officer's thieves
};
PoliceSkin PickPoliceSkin();

class Police {
  public:
    static constexpr float WALK_SPEED = 7.5f;
    static constexpr float RUN_SPEED = 18.0f;
    static constexpr float LOOK_AROUND_TIME = 0.9f;  // seconds
    static constexpr float ARREST_TIME = 1.0f;       // seconds
    static constexpr float OUT_MAP_TIME = 40.0f;     // seconds, halved while sped up

    engine::Node* police = nullptr;
    PoliceView* view = nullptr;
    engine::NavAgent* move = nullptr;
    PoliceState state = PoliceState::Patrol;
    bool isChangeTarget = false;
    bool isArresting = false;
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
    float outTimer = -1;  // seconds off the map; negative when not away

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

    void SetWalk();
    void SetRunning();
    void SetLookAround();
    void SetArrest();

    void CreateSmoke(engine::Vec3 pos);
    // Advances the trip off the map by one frame of `dt` seconds.
    void TickOutMap(float dt);
    void Recycle();
    void SetPoliceView(PoliceView* newView);
    void SetActive(bool active);
    void ResetView();
    void SetView();
    int GetSkinId() const { return skin.skinId; }
    float GetSkinEffect() const { return skin.additionValue + 1.0f; }

  private:
    void PatrolState();
    void ArrestState();
    void ReturnState();
    void Place(int index, int mapId);
    void SetMaxSpeed(float speed);
    engine::Node* RoutePoint(int point) const;
};
