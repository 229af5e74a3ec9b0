#pragma once
// Component of a moving node: a path-finding agent in one city's NavCrowd. Every frame it walks
// towards the world position of its `target` node, with the node's fields (maximum speed, can-move,
// local avoidance) pushed to the crowd, and writes the agent's position back to the node (turning
// the node to face its way when `faceMovement` is on). Moving the node from elsewhere puts the agent
// there. The game owns the crowds and steps each one once per frame; a crowd must outlive its
// agents, or they must leave it first (SetCrowd(nullptr)). While the node is inactive the agent is
// out of the crowd. No allocation per frame.

#include "engine/math/Vec.h"
#include "engine/nav/NavCrowd.h"
#include "engine/scene/Component.h"

namespace engine {

class Node;

class NavAgent : public Component {
  public:
    float maxSpeed = 5.0f;     // metres per second
    bool canMove = true;       // off: stands still at once, keeps its path and reports
    bool avoidance = true;     // off: neither steers around other agents nor is seen by them
    Node* target = nullptr;    // its world position is the destination; null: stand still
    bool faceMovement = true;  // turn the node about y towards its velocity
    float turnSpeed = 720.0f;  // degrees per second of game time

    // Joins `crowd` (leaving any previous one) at the node's position; null: leaves.
    void SetCrowd(NavCrowd* crowd);
    NavCrowd* Crowd() const { return m_crowd; }
    NavAgentId Id() const { return m_id; }

    // At the end of a path that reaches the current target. False until the crowd has planned for
    // a newly set target.
    bool ReachedDestination() const;
    // At the end of the current path, whether or not it reaches the target.
    bool ReachedEndOfPath() const;
    bool PathPending() const;
    Vec3 Velocity() const;

  protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Join();
    void Leave();
    // The crowd has been told about the current target (and the agent is in a crowd).
    bool Planned() const;
    void Face(Vec3 velocity);

    NavCrowd* m_crowd = nullptr;
    NavAgentId m_id = kNoNavAgent;
    Node* m_plannedTarget = nullptr;  // the target last handed to the crowd
    Vec3 m_written;                   // the node position this component wrote last
    float m_pushedSpeed = -1;
    bool m_pushedCanMove = true;
    bool m_pushedAvoidance = true;
};

// Registers "NavAgent" (fields maxSpeed, canMove, avoidance, faceMovement, turnSpeed) for templates.
void RegisterNavComponents();

}  // namespace engine
