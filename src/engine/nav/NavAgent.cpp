/*
 * Ties a scene node to one agent in a NavCrowd and carries data both ways once per frame. Update
 * first tells the crowd about an outside move, then about changed settings and the target, and
 * only then reads the agent's position back, so edits to the node are seen before they are
 * overwritten. Copies of what was last sent keep unchanged settings from being sent again. Join
 * and Leave are where the agent id is gained and dropped, whether SetCrowd or the component's own
 * life cycle is the cause.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

// A node found farther than this from where the agent last put it was moved by someone else.
constexpr float kMovedByOthers = 0.01f;
// Slower than this the agent keeps its facing.
constexpr float kFacingSpeed = 0.1f;

void LoadNavAgent(NavAgent& agent, const Fields& fields) {
    fields.Read("maxSpeed", agent.maxSpeed);
    fields.Read("canMove", agent.canMove);
    fields.Read("avoidance", agent.avoidance);
    fields.Read("faceMovement", agent.faceMovement);
    fields.Read("turnSpeed", agent.turnSpeed);
}

}  // namespace

void RegisterNavComponents() {
    Components().Register<NavAgent>("NavAgent", &LoadNavAgent);
}

void NavAgent::SetCrowd(NavCrowd* crowd) {
    if (crowd == m_crowd) return;
    // Leave must run before m_crowd changes, because it removes the agent from the old crowd. A
    // disabled component only stores the new pointer and joins in OnEnable.
    Leave();
    m_crowd = crowd;
    if (IsActiveAndEnabled()) Join();
}

void NavAgent::Join() {
    if (!m_crowd || m_id != kNoNavAgent) return;
    Node& node = GetNode();
    m_id = m_crowd->AddAgent(node.Position(), maxSpeed);
    // These copies must match how AddAgent sets up an agent (may move, avoidance on), or a node
    // with canMove off would never have that sent by Update.
    m_pushedSpeed = maxSpeed;
    m_pushedCanMove = true;
    m_pushedAvoidance = true;
    m_plannedTarget = nullptr;
    // The crowd may have clamped the start onto the mesh.
    m_written = m_crowd->Position(m_id);
    node.SetPosition(m_written);
}

void NavAgent::Leave() {
    if (m_crowd && m_id != kNoNavAgent) m_crowd->RemoveAgent(m_id);
    m_id = kNoNavAgent;
    m_plannedTarget = nullptr;
}

void NavAgent::OnEnable() {
    Join();
}
void NavAgent::OnDisable() {
    Leave();
}
void NavAgent::OnDestroy() {
    Leave();
    m_crowd = nullptr;
}

void NavAgent::Update() {
    if (!m_crowd) return;
    if (m_id == kNoNavAgent) Join();
    Node& node = GetNode();
    const Vec3 current = node.Position();
    // A node shifted by 0.02 gives 0.0004 against 0.0001 and warps the agent; a nudge of 0.005 is
    // overwritten by the write-back below.
    if ((current - m_written).SquaredLength() > kMovedByOthers * kMovedByOthers) {
        m_crowd->Warp(m_id, current);
    }
    if (maxSpeed != m_pushedSpeed) {
        m_crowd->SetMaxSpeed(m_id, maxSpeed);
        m_pushedSpeed = maxSpeed;
    }
    if (canMove != m_pushedCanMove) {
        m_crowd->SetCanMove(m_id, canMove);
        m_pushedCanMove = canMove;
    }
    if (avoidance != m_pushedAvoidance) {
        m_crowd->SetAvoidance(m_id, avoidance);
        m_pushedAvoidance = avoidance;
    }
    if (target) {
        // A different node always gets a new plan, while the same node goes through SetTarget,
        // which ignores small moves.
        if (target != m_plannedTarget) {
            m_crowd->RequestTarget(m_id, target->Position());
        } else {
            m_crowd->SetTarget(m_id, target->Position());
        }
    } else if (m_plannedTarget) {
        m_crowd->ClearTarget(m_id);
    }
    m_plannedTarget = target;

    m_written = m_crowd->Position(m_id);
    node.SetPosition(m_written);
    // The node may not be able to hold the value exactly (a parent's transform); compare with what
    // it holds.
    m_written = node.Position();
    if (faceMovement) Face(m_crowd->Velocity(m_id));
}

void NavAgent::Face(Vec3 velocity) {
    if (velocity.x * velocity.x + velocity.z * velocity.z < kFacingSpeed * kFacingSpeed) return;
    Node& node = GetNode();
    const float wanted = std::atan2(velocity.x, velocity.z) * kRadToDeg;
    const float now = node.EulerAngles().y;
    // Brings the difference into -180 to 180 so the node turns the short way: wanted -170 and now
    // 170 give -340, which becomes 20.
    float turn = std::remainder(wanted - now, 360.0f);
    const float maxTurn = turnSpeed * static_cast<float>(GameClock().DeltaTime());
    if (std::fabs(turn) > maxTurn) turn = std::copysign(maxTurn, turn);
    node.SetRotation(Quat::Euler({0, now + turn, 0}));
}

bool NavAgent::Planned() const {
    return m_crowd && m_id != kNoNavAgent && target && target == m_plannedTarget;
}

bool NavAgent::ReachedDestination() const {
    return Planned() && m_crowd->ReachedDestination(m_id);
}
bool NavAgent::ReachedEndOfPath() const {
    return Planned() && m_crowd->ReachedEndOfPath(m_id);
}
bool NavAgent::PathPending() const {
    return Planned() && m_crowd->PathPending(m_id);
}
Vec3 NavAgent::Velocity() const {
    return m_crowd && m_id != kNoNavAgent ? m_crowd->Velocity(m_id) : Vec3{};
}

}  // namespace engine
