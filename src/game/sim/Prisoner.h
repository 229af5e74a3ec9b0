#pragma once
// One admitted prisoner: walks in to the work entrance, on to its station, works there, is paid
// out, and leaves through the leave point of the layout to the end point, where PrisonMgr takes it
// back into the pool. The moving node comes from the pool entry "MovePosition"; the PrisonerView
// figure is attached only while the prisoner's city is on screen.
//
// The work and the 1 s steps between states are timed on the prisoner (workTimer, stepTimer,
// advanced by PrisonMgr once per frame), so nothing outside can cancel them. A prisoner has at most
// one step pending: a new one, or the end of its work, replaces it, so a worker paid early by a
// layout switch is neither paid twice nor sent back to work by a step from before.

#include <string>
#include <string_view>

#include "engine/math/Vec.h"
#include "game/core/Payload.h"
#include "game/data/BigNumber.h"
#include "game/sim/PrisonerState.h"
#include "game/sim/StallWatch.h"

namespace engine {
class NavAgent;
class Node;
}  // namespace engine

class PrisonerView;

class Prisoner {
  public:
    static constexpr float WALK_SPEED = 7.5f;
    static constexpr float WORKSPEED_BASE = 15.0f;
    static constexpr float STEP_DELAY = 1.0f;  // seconds between two stages

    engine::Node* prisoner = nullptr;
    PrisonerView* view = nullptr;
    engine::NavAgent* move = nullptr;
    PrisonerState state = PrisonerState::Walk;
    int id = 1;  // station number, 1 .. 32
    int mapId = 0;
    int prisonLevel = 1;
    std::string tag;  // "AxeWood", "SawWood" or "Stone"
    int speedMul = 1;
    engine::Vec3 rotation;  // facing while working: (0, yaw, 0)
    PrisonerAnimState animState = PrisonerAnimState::Walk;

    float workTimer = -1;  // seconds of work done (× speedMul); negative when not working
    float workTime = 0;    // seconds the current work takes
    float stepTimer = -1;  // seconds until the pending step; negative when none is pending
    PrisonerState stepTo = PrisonerState::Walk;  // the state the pending step leads to
    StallWatch watch;                            // ticked by PrisonMgr

    Prisoner(int id, int mapId, int prisonlevel);
    ~Prisoner();
    Prisoner(const Prisoner&) = delete;
    Prisoner& operator=(const Prisoner&) = delete;
    void ReUse(int id, int mapId, int prisonlevel);
    void ResetWork();
    void CheckState();
    // Starts the work at the station (the work animation, then the timer).
    void StarWork();
    // Advances the pending step and the work by one frame of `dt` seconds.
    void Tick(float dt);
    void WorkOver();
    // The way out of a state that has lasted too long: the arrival (or the step, or the end of the
    // work) the state waits for is taken as done. Returns what was done, for the log.
    std::string_view Unstick();
    void Recycle();
    BigNumber GetMoney() const;
    int GetExp() const;
    void CreateGoldOrExp(engine::Vec3 pos);
    void OnPrisonSpeedUp(const Payload& objs);
    void SetSpeedMul(bool on);
    void ChangeTarget(engine::Node* target);
    void SetCanMove(bool canMove);

    void SetAct();
    void SetChopVertical();
    void SetSaw();
    void SetChopHorizon();
    void SetWalk();

    void SetPrisonerView(PrisonerView* newView);
    void SetActive(bool active);
    void ResetView();
    void SetView();

  private:
    void Place(int id, int mapId, int prisonlevel);
    void FaceStation();
    void TurnToWork();
    // Sets the state to `next` after STEP_DELAY, replacing a step still pending.
    void StepLater(PrisonerState next);
    // What the current state does at the end of its path.
    void Arrive();
    engine::Node* Station(int layout) const;
    engine::Node* LeavePoint() const;
    int CurrentLayout() const;
};
