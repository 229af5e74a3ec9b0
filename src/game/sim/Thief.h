#pragma once
// One thief: the logic half (state, speed, value) with its moving scene node from the pool entry
// "MovePosition", and, only while its city is on screen, a ThiefView figure. Thief objects are
// pooled by ThiefMgr and never destroyed, so their nodes and ropes are reused.
//
// The two timed stages (the 1.1 s head start before fleeing and the 1.5 s kneel after the arrest)
// are counted on the thief and advanced by ThiefMgr once per frame (TickTimers), so that starting
// one allocates nothing.

#include <optional>
#include <string_view>

#include "engine/math/Vec.h"
#include "game/core/Payload.h"
#include "game/data/BigNumber.h"
#include "game/sim/EasyRope.h"
#include "game/sim/StallWatch.h"
#include "game/sim/ThiefState.h"

namespace engine {
class NavAgent;
class Node;
}  // namespace engine

class ThiefView;

class Thief {
  public:
    static constexpr float WALK_SPEED = 7.5f;
    static constexpr float RUN_SPEED = 12.0f;
    static constexpr float SPEEDUP_SPEED = WALK_SPEED * 2;
    static constexpr float RUN_DELAY = 1.1f;  // seconds of walking before the thief flees
    static constexpr float PRAY_TIME = 1.5f;  // seconds of kneeling after the arrest

    engine::Vec3 goldPos{-0.75f, 27.12f, -51.41f};  // where the floating money shows
    engine::Node* thief = nullptr;                  // the moving node
    ThiefView* view = nullptr;
    engine::NavAgent* move = nullptr;  // on `thief`; its target field is the agent target
    ThiefState state = ThiefState::Walk;
    int speedMul = 1;
    int id = 0;  // the officer that caused this thief
    int mapId = 0;
    float effect = 1;                  // income factor from the officer's skin
    std::optional<EasyRope> easyRope;  // the rope to the one ahead in the chain
    ThiefAnimState animState = ThiefAnimState::Walk;

    // Seconds counted by the head start and the kneel; negative when not running.
    float runTimer = -1;
    float prayTimer = -1;
    StallWatch watch;  // ticked by ThiefMgr

    Thief(engine::Vec3 pos, engine::Node* target, int random, int index, std::string_view name, int mapId,
          float effect);
    ~Thief();
    Thief(const Thief&) = delete;
    Thief& operator=(const Thief&) = delete;
    void ReUse(engine::Vec3 pos, engine::Node* target, int random, int index, std::string_view name,
               int mapId, float effect);

    void SetWalk();
    void SetRunning();
    void SetIdle();
    void SetPray();
    void SetPrayWalk(bool b);
    void SetCanMove(bool canMove);
    void SetSpeed(bool isSpeedUp);
    void OnThiefSpeedUp(const Payload& objs);
    void ChangeTarget(engine::Node* target);
    void SetReturn() { state = ThiefState::Return; }
    void SetRope(engine::Vec3 attachmentOffset, float ropeLength, engine::Node* target);

    void SetThiefView(ThiefView* newView);
    void SetActive(bool active);
    void ResetView();
    void SetView();

    BigNumber GetMoney() const;
    int GetExp() const;
    // The base value of a thief or a work for an effect level: 50, 105, 166, 234, ...
    static float BaseValue(int effectLevel);

    // Delivery check, once per frame (from ThiefMgr).
    void Update();
    // At the station point: becomes a waiting prisoner, pays and goes back to the pool.
    void Deliver();
    // Unties the rope to the one ahead, if any.
    void Untie();
    // Advances the head start and the kneel by one frame of `dt` seconds.
    void TickTimers(float dt);
    void Recycle();
    void CreateGoldOrExp(engine::Vec3 pos);

  private:
    void Place(engine::Vec3 pos, engine::Node* target, int mapId, float effect);
    void SetMaxSpeed(float speed);
};
