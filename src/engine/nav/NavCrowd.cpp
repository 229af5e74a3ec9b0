/*
 * Plans paths and moves agents over one Detour navigation mesh, in one of two ways per agent. An
 * agent with a slot in the Detour crowd is steered there among its neighbours; one without walks
 * its own corridor in StepCorridor. UsesCrowd says which way an agent should move and crowdIndex
 * which way it does; the setters bring the two together through EnterCrowd and LeaveCrowd. Plan
 * clamps a target onto the mesh and hands it to whichever mover is in charge. Update splits a
 * frame into steps, and each step retries failed plans, moves corridor agents and then runs the
 * crowd.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

constexpr char kChannel[] = "nav";
constexpr int kMaxPath = 256;  // polygons in a corridor, as in Detour's crowd
constexpr int kMaxCorners = 4;
constexpr int kQueryNodes = 2048;
// A target that could not be planned for (off every polygon, or a failed search) is tried again
// after this many seconds.
constexpr float kRetrySeconds = 0.5f;

const dtQueryFilter& Filter() {
    static const dtQueryFilter filter;
    return filter;
}

void Copy(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Below this speed (m/s) an agent near the end of its path counts as standing there.
constexpr float kStalledSpeed = 0.25f;

// Whether an agent stands at the end of its corner list: no corners left, or the last corner is the
// path's end and lies within `radius` on the ground plane. Avoidance keeps an agent about a radius
// away from walls, so an end in a corner of the mesh may stay out of reach: within two radii an
// agent that has come to rest counts as arrived too.
bool EndReached(const float* pos, const float* vel, int cornerCount, const unsigned char* flags,
                const float* verts, float radius) {
    if (cornerCount == 0) return true;
    if (!(flags[cornerCount - 1] & DT_STRAIGHTPATH_END)) return false;
    // With radius 0.6, an end 1.0 away fails the first test (1.0 against 0.36) but passes the
    // second (1.0 against 1.44) once the agent is slower than 0.25 m/s.
    const float distanceSqr = dtVdist2DSqr(pos, verts + (cornerCount - 1) * 3);
    if (distanceSqr <= radius * radius) return true;
    return distanceSqr <= 4 * radius * radius && dtVlenSqr(vel) < kStalledSpeed * kStalledSpeed;
}

// The enum's order is the preset order in CreateDetour, so a new quality level needs a row at the
// same place there.
unsigned char QualityIndex(NavAvoidanceQuality quality) {
    return static_cast<unsigned char>(quality);
}

NavCrowdSettings Checked(const NavCrowdSettings& s) {
    // The float comparisons are negated so that a NaN fails them too. One bad value drops all the
    // numbers, capacity included, and keeps only the avoidance quality and the movement mode.
    if (s.capacity < 1 || !(s.agentRadius > 0) || !(s.agentHeight > 0) || !(s.maxAcceleration > 0) ||
        !(s.maxStep > 0) || !(s.repathDistance >= 0) || !(s.maxClampDistance > 0) ||
        !(s.separationWeight >= 0)) {
        log::Warning(kChannel, "Navigation crowd settings out of range; defaults used");
        NavCrowdSettings fixed;
        fixed.avoidanceQuality = s.avoidanceQuality;
        fixed.movement = s.movement;
        return fixed;
    }
    return s;
}

}  // namespace

// While crowdIndex is 0 or more, Detour owns the motion: position, velocity and positionRef here
// are old until SyncFromCrowd, and the corridor fields are not read. Removed agents stay in
// m_agents with live off, waiting for AddAgent to reuse them.
struct NavCrowd::Agent {
    bool live = false;
    int crowdIndex = -1;  // slot in the Detour crowd, or -1 while moved along its own corridor
    Vec3 position;        // current for corridor agents; for crowd agents as of the last sync
    Vec3 velocity;
    float maxSpeed = 0;
    bool canMove = true;
    bool avoidance = true;
    bool hasTarget = false;
    Vec3 requested;           // the target as asked for
    Vec3 destination;         // the target clamped onto the mesh
    dtPolyRef targetRef = 0;  // 0 while the target could not be placed on the mesh
    float retryTimer = 0;

    // Corridor movement.
    dtPathCorridor corridor;
    dtPolyRef positionRef = 0;
    bool pathValid = false;
    bool partial = false;
    bool cornersFresh = false;  // corners were found since the last plan
    int cornerCount = 0;
    float cornerVerts[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
};

NavCrowd::NavCrowd(const NavMesh* mesh, const NavCrowdSettings& settings)
    : m_settings(Checked(settings)), m_mesh(mesh) {
    m_pathScratch.resize(kMaxPath);
    if (m_mesh) CreateDetour(m_settings.capacity);
}

NavCrowd::~NavCrowd() {
    DestroyDetour();
}

// A bad id stops a debug build at the assert and gives null in a release build, which the public
// methods turn into a no-op or a plain default. The pointer stays good while m_agents grows, since
// the vector holds unique_ptrs.
NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= m_agents.size() || !m_agents[id]->live) {
        assert(!"stale or invalid NavAgentId");
        return nullptr;
    }
    return m_agents[id].get();
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
    return const_cast<NavCrowd*>(this)->Find(id);
}

bool NavCrowd::IsValid(NavAgentId id) const {
    return id >= 0 && static_cast<std::size_t>(id) < m_agents.size() && m_agents[id]->live;
}

bool NavCrowd::UsesCrowd(const Agent& agent) const {
    return m_mesh && m_settings.movement == NavMovement::Crowd && agent.avoidance;
}

void NavCrowd::CreateDetour(int capacity) {
    m_query = dtAllocNavMeshQuery();
    m_crowd = dtAllocCrowd();
    if (!m_query || !m_crowd || dtStatusFailed(m_query->init(m_mesh->Detour(), kQueryNodes)) ||
        !m_crowd->init(capacity, m_settings.agentRadius, m_mesh->Detour())) {
        log::Error(kChannel, "Navigation crowd could not be created");
        DestroyDetour();
        // Without a mesh UsesCrowd is false and Plan, PlaceOnMesh and Update stop early, so they
        // do not use the freed query or crowd.
        m_mesh = nullptr;
        return;
    }
    m_crowdCapacity = capacity;
    m_crowdCount = 0;
    // Velocity sampling presets, cheapest first; indexed by NavAvoidanceQuality.
    dtObstacleAvoidanceParams params = *m_crowd->getObstacleAvoidanceParams(0);
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // params starts as a copy of slot 0, taken before the loop overwrites it, so the values not
    // set here keep Detour's defaults. The columns are directions per ring, rings and refinement
    // rounds: Medium, index 1, gets 5, 2 and 2.
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = presets[i][0];
        params.adaptiveRings = presets[i][1];
        params.adaptiveDepth = presets[i][2];
        m_crowd->setObstacleAvoidanceParams(i, &params);
    }
}

void NavCrowd::DestroyDetour() {
    dtFreeCrowd(m_crowd);
    dtFreeNavMeshQuery(m_query);
    m_crowd = nullptr;
    m_query = nullptr;
    m_crowdCapacity = 0;
    m_crowdCount = 0;
}

void NavCrowd::SyncFromCrowd(Agent& agent) {
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.crowdIndex);
    agent.position = ToVec(ag->npos);
    agent.velocity = ToVec(ag->vel);
    agent.positionRef = ag->corridor.getFirstPoly();
}

// Works in passes: save the motion of the crowd agents, free the old crowd, count who needs a
// slot, then place, enter and plan each live agent in the new one. Slots may change, ids do not.
// With a null mesh it stops once the old crowd is freed, and the agents keep their saved positions
// for a later mesh.
void NavCrowd::Rebuild(int capacity) {
    for (auto& agent : m_agents) {
        if (agent->live && agent->crowdIndex >= 0) {
            SyncFromCrowd(*agent);
            agent->crowdIndex = -1;
        }
    }
    DestroyDetour();
    if (!m_mesh) return;
    int needed = 0;
    for (auto& agent : m_agents) {
        if (agent->live && UsesCrowd(*agent)) ++needed;
    }
    // Room for all of them at once keeps EnterCrowd below from finding the crowd full and calling
    // Rebuild again from inside the loop: with capacity 64 and 70 agents, 70 slots are made.
    CreateDetour(std::max(capacity, needed));
    if (!m_mesh) return;
    for (auto& agent : m_agents) {
        if (!agent->live) continue;
        PlaceOnMesh(*agent);
        agent->targetRef = 0;  // a polygon of the old mesh; Plan finds the new one
        if (UsesCrowd(*agent)) EnterCrowd(*agent);
        if (agent->hasTarget) Plan(*agent);
    }
}

// Clamps the position onto the current mesh and drops the old path, so an agent with a target must
// be planned for again afterwards. If no polygon is near enough, positionRef stays 0 and
// StepCorridor leaves the agent where it is.
void NavCrowd::PlaceOnMesh(Agent& agent) {
    const Vec3 p = agent.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        // Detour's neighbour grid cannot take such a position; start from the origin instead.
        log::Warning(kChannel, "Navigation agent given a position that is not a number");
        agent.position = {};
    }
    agent.pathValid = false;
    agent.cornersFresh = false;
    agent.cornerCount = 0;
    agent.positionRef = 0;
    if (!m_mesh) return;
    Vec3 onMesh;
    agent.positionRef = m_mesh->NearestPolygon(*m_query, agent.position, onMesh, m_settings.maxClampDistance);
    float pos[3];
    if (agent.positionRef) {
        agent.position = onMesh;
    } else {
        log::Warning(kChannel, "Navigation agent is too far from the mesh to be placed");
    }
    Copy(agent.position, pos);
    agent.corridor.reset(agent.positionRef, pos);
}

// Callers make sure the agent stands on the mesh (PlaceOnMesh, or a position read from the crowd).
void NavCrowd::EnterCrowd(Agent& agent) {
    // Doubling, say from 64 to 128, keeps rebuilds rare as agents are added, since each one
    // re-plans every live agent with a target.
    if (m_crowdCount >= m_crowdCapacity) {
        // Rebuild adds every agent that should be in the crowd, this one included, and re-plans.
        Rebuild(m_crowdCapacity * 2);
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = m_settings.agentRadius;
    params.height = m_settings.agentHeight;
    params.maxAcceleration = m_settings.maxAcceleration;
    params.maxSpeed = agent.canMove ? agent.maxSpeed : 0.0f;
    params.collisionQueryRange = m_settings.agentRadius * 12.0f;
    params.pathOptimizationRange = m_settings.agentRadius * 30.0f;
    params.separationWeight = m_settings.separationWeight;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                         DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    params.obstacleAvoidanceType = QualityIndex(m_settings.avoidanceQuality);
    float pos[3];
    Copy(agent.position, pos);
    const int index = m_crowd->addAgent(pos, &params);
    if (index < 0) {
        log::Error(kChannel, "Navigation agent could not join its crowd");
        return;
    }
    dtCrowdAgent* ag = m_crowd->getEditableAgent(index);
    // addAgent starts from rest, so the velocity is carried over; otherwise switching from
    // corridor to crowd would make a walking agent stop and start.
    if (agent.canMove) Copy(agent.velocity, ag->vel);
    agent.crowdIndex = index;
    ++m_crowdCount;
    // A new slot has no target, so the one already planned for is asked for again. With targetRef
    // at 0, Step sees a failed plan and retries.
    if (agent.hasTarget && agent.targetRef) {
        float dest[3];
        Copy(agent.destination, dest);
        m_crowd->requestMoveTarget(index, agent.targetRef, dest);
    }
}

// The sync comes first because removeAgent gives up the slot. The new corridor starts as the
// single polygon under the agent, and PlanCorridor can search at once because Plan keeps targetRef
// and destination for crowd agents too.
void NavCrowd::LeaveCrowd(Agent& agent) {
    SyncFromCrowd(agent);
    m_crowd->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
    --m_crowdCount;
    float pos[3];
    Copy(agent.position, pos);
    agent.corridor.reset(agent.positionRef, pos);
    agent.pathValid = false;
    agent.cornersFresh = false;
    if (agent.hasTarget) PlanCorridor(agent);
}

NavAgentId NavCrowd::AddAgent(Vec3 position, float maxSpeed) {
    NavAgentId id;
    // The last freed id is reused first: after RemoveAgent(3) the next agent is 3 again, so
    // callers must forget an id they have removed. Only a new entry runs corridor.init, as a
    // reused one still has its buffer.
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = static_cast<NavAgentId>(m_agents.size());
        auto agent = std::make_unique<Agent>();
        agent->corridor.init(kMaxPath);
        m_agents.push_back(std::move(agent));
    }
    Agent& agent = *m_agents[id];
    // live and avoidance must be set before EnterCrowd, because a full crowd calls Rebuild, which
    // gives slots only to live agents that UsesCrowd accepts.
    agent.live = true;
    agent.crowdIndex = -1;
    agent.position = position;
    agent.velocity = {};
    agent.maxSpeed = std::max(0.0f, maxSpeed);
    agent.canMove = true;
    agent.avoidance = true;
    agent.hasTarget = false;
    agent.targetRef = 0;
    agent.retryTimer = 0;
    agent.partial = false;
    ++m_liveCount;
    PlaceOnMesh(agent);
    if (UsesCrowd(agent)) EnterCrowd(agent);
    return id;
}

void NavCrowd::RemoveAgent(NavAgentId id) {
    Agent* agent = Find(id);
    if (!agent) return;
    if (agent->crowdIndex >= 0) {
        m_crowd->removeAgent(agent->crowdIndex);
        --m_crowdCount;
    }
    agent->crowdIndex = -1;
    agent->live = false;
    agent->hasTarget = false;
    --m_liveCount;
    m_free.push_back(id);
}

void NavCrowd::SetTarget(NavAgentId id, Vec3 target) {
    Agent* agent = Find(id);
    if (!agent) return;
    const float repath = m_settings.repathDistance;
    // Measured from the last planned request, not the last call, so slow drift adds up: with
    // repathDistance 0.25 and 0.1 per call, the moves to 0.1 and 0.2 are skipped and 0.3 plans
    // again.
    if (agent->hasTarget && agent->targetRef &&
        (target - agent->requested).SquaredLength() <= repath * repath) {
        return;
    }
    RequestTarget(id, target);
}

void NavCrowd::RequestTarget(NavAgentId id, Vec3 target) {
    Agent* agent = Find(id);
    if (!agent) return;
    agent->hasTarget = true;
    agent->requested = target;
    Plan(*agent);
}

// Crowd agents get their path from Detour over later updates, corridor agents within this call.
// Without a mesh only the request is kept, and Rebuild plans it when a mesh arrives. If the clamp
// fails, destination stays the raw request and Step tries again after kRetrySeconds.
void NavCrowd::Plan(Agent& agent) {
    agent.retryTimer = 0;
    agent.targetRef = 0;
    agent.destination = agent.requested;
    if (!m_mesh) return;
    Vec3 clamped;
    agent.targetRef = m_mesh->NearestPolygon(*m_query, agent.requested, clamped, m_settings.maxClampDistance);
    if (agent.targetRef) agent.destination = clamped;
    if (agent.crowdIndex >= 0) {
        if (agent.targetRef) {
            float dest[3];
            Copy(agent.destination, dest);
            m_crowd->requestMoveTarget(agent.crowdIndex, agent.targetRef, dest);
        } else {
            m_crowd->resetMoveTarget(agent.crowdIndex);
        }
    } else {
        PlanCorridor(agent);
    }
}

void NavCrowd::PlanCorridor(Agent& agent) {
    agent.pathValid = false;
    agent.partial = false;
    agent.cornersFresh = false;
    agent.cornerCount = 0;
    if (!agent.positionRef || !agent.targetRef) return;
    float start[3], end[3];
    Copy(agent.position, start);
    Copy(agent.destination, end);
    int count = 0;
    const dtStatus status = m_query->findPath(agent.positionRef, agent.targetRef, start, end, &Filter(),
                                              m_pathScratch.data(), &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return;
    const dtPolyRef last = m_pathScratch[static_cast<std::size_t>(count - 1)];
    if (last != agent.targetRef) {
        // Unreachable: walk to the reachable point nearest the target.
        agent.partial = true;
        float nearest[3];
        if (dtStatusFailed(m_query->closestPointOnPoly(last, end, nearest, nullptr))) return;
        dtVcopy(end, nearest);
    }
    // setCorridor takes the target and polygons but keeps the corridor's own position, so reset or
    // movePosition must already have put that at agent.position.
    agent.corridor.setCorridor(end, m_pathScratch.data(), count);
    agent.pathValid = true;
}

// One step of corridor movement, the same steering as the crowd's without neighbours: head for the
// next corner, slow down within two radii of the end, change velocity at most maxAcceleration.
void NavCrowd::StepCorridor(Agent& agent, float dt) {
    if (!agent.positionRef) return;
    float desired[3] = {0, 0, 0};
    float pos[3];
    Copy(agent.position, pos);
    if (agent.hasTarget && agent.pathValid) {
        agent.cornerCount = agent.corridor.findCorners(agent.cornerVerts, agent.cornerFlags,
                                                       agent.cornerPolys, kMaxCorners, m_query, &Filter());
        agent.cornersFresh = true;
        if (agent.cornerCount > 0 && agent.canMove) {
            dtVsub(desired, agent.cornerVerts, pos);
            desired[1] = 0;
            dtVnormalize(desired);
            const int last = agent.cornerCount - 1;
            const float slowDown = m_settings.agentRadius * 2.0f;
            float toGoal = slowDown;
            // Only the real end slows the agent; before other corners toGoal cancels out and it
            // goes at full speed. At maxSpeed 5 and radius 0.6, an end 0.3 away gives 5 * 0.3 /
            // 1.2 = 1.25 m/s.
            if (agent.cornerFlags[last] & DT_STRAIGHTPATH_END) {
                toGoal = std::min(dtVdist2D(pos, agent.cornerVerts + last * 3), slowDown);
            }
            dtVscale(desired, desired, agent.maxSpeed * toGoal / slowDown);
        }
    }
    float vel[3];
    Copy(agent.velocity, vel);
    if (!agent.canMove) {
        dtVset(vel, 0, 0, 0);
    } else {
        float dv[3];
        dtVsub(dv, desired, vel);
        const float change = dtVlen(dv);
        // Limits the change as a vector, so turning is held back as well as speeding up: 80 m/s²
        // over 0.05 s allows 4 m/s, and an agent at rest reaches 5 in its second step.
        const float maxChange = m_settings.maxAcceleration * dt;
        if (change > maxChange) dtVscale(dv, dv, maxChange / change);
        dtVadd(vel, vel, dv);
    }
    if (dtVlenSqr(vel) > 1e-8f) {
        float next[3];
        dtVmad(next, pos, vel, dt);
        // movePosition keeps the move on the mesh, sliding along its edges, so position and
        // polygon are read back from the corridor, not taken from next.
        agent.corridor.movePosition(next, m_query, &Filter());
        agent.position = ToVec(agent.corridor.getPos());
        agent.positionRef = agent.corridor.getFirstPoly();
    } else {
        dtVset(vel, 0, 0, 0);
    }
    agent.velocity = ToVec(vel);
    if (!agent.hasTarget) {
        // Keep the corridor to the polygon the agent stands on.
        Copy(agent.position, pos);
        agent.corridor.reset(agent.positionRef, pos);
    }
}

void NavCrowd::ClearTarget(NavAgentId id) {
    Agent* agent = Find(id);
    if (!agent) return;
    agent->hasTarget = false;
    agent->targetRef = 0;
    agent->pathValid = false;
    agent->cornerCount = 0;
    if (agent->crowdIndex >= 0) m_crowd->resetMoveTarget(agent->crowdIndex);
}

// Leaves and re-enters the crowd instead of shifting the slot, which drops its old path. The slot
// freed here is room for EnterCrowd, and targetRef survives PlaceOnMesh, so the target is asked
// for again from the new place.
void NavCrowd::Warp(NavAgentId id, Vec3 position) {
    Agent* agent = Find(id);
    if (!agent) return;
    if (agent->crowdIndex >= 0) {
        m_crowd->removeAgent(agent->crowdIndex);
        agent->crowdIndex = -1;
        --m_crowdCount;
    }
    agent->position = position;
    agent->velocity = {};
    PlaceOnMesh(*agent);
    if (UsesCrowd(*agent)) {
        EnterCrowd(*agent);
    } else if (agent->hasTarget) {
        PlanCorridor(*agent);
    }
}

// Corridor agents need little here because StepCorridor reads maxSpeed and canMove itself at each
// step. For crowd agents the slot's parameters are copied and only two changed, so radius, ranges
// and flags stay.
void NavCrowd::ApplyParameters(Agent& agent) {
    if (agent.crowdIndex < 0) {
        if (!agent.canMove) agent.velocity = {};
        return;
    }
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.crowdIndex);
    dtCrowdAgentParams params = ag->params;
    params.maxSpeed = agent.canMove ? agent.maxSpeed : 0.0f;
    params.obstacleAvoidanceType = QualityIndex(m_settings.avoidanceQuality);
    m_crowd->updateAgentParameters(agent.crowdIndex, &params);
    // A top speed of 0 alone would let the agent coast to a stop; clearing the three velocities
    // halts it at once and leaves its path.
    if (!agent.canMove) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

void NavCrowd::SetMaxSpeed(NavAgentId id, float metresPerSecond) {
    Agent* agent = Find(id);
    if (!agent) return;
    metresPerSecond = std::max(0.0f, metresPerSecond);
    if (agent->maxSpeed == metresPerSecond) return;
    agent->maxSpeed = metresPerSecond;
    ApplyParameters(*agent);
}

void NavCrowd::SetCanMove(NavAgentId id, bool canMove) {
    Agent* agent = Find(id);
    if (!agent || agent->canMove == canMove) return;
    agent->canMove = canMove;
    ApplyParameters(*agent);
}

void NavCrowd::SetAvoidance(NavAgentId id, bool on) {
    Agent* agent = Find(id);
    if (!agent || agent->avoidance == on) return;
    agent->avoidance = on;
    if (UsesCrowd(*agent) && agent->crowdIndex < 0) {
        EnterCrowd(*agent);
    } else if (!UsesCrowd(*agent) && agent->crowdIndex >= 0) {
        LeaveCrowd(*agent);
    }
}

float NavCrowd::MaxSpeed(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->maxSpeed : 0.0f;
}
bool NavCrowd::CanMove(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->canMove;
}
bool NavCrowd::Avoidance(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->avoidance;
}

Vec3 NavCrowd::Position(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent) return {};
    if (agent->crowdIndex >= 0) return ToVec(m_crowd->getAgent(agent->crowdIndex)->npos);
    return agent->position;
}

Vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent) return {};
    if (agent->crowdIndex >= 0) return ToVec(m_crowd->getAgent(agent->crowdIndex)->vel);
    return agent->velocity;
}

Vec3 NavCrowd::Destination(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->destination : Vec3{};
}

bool NavCrowd::HasTarget(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->hasTarget;
}

// Corridor agents are never pending because PlanCorridor finishes within the call. A re-plan the
// crowd starts itself does not count either, as the agent keeps walking its current path.
bool NavCrowd::PathPending(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent || !agent->hasTarget || agent->crowdIndex < 0) return false;
    const dtCrowdAgent* ag = m_crowd->getAgent(agent->crowdIndex);
    const unsigned char state = ag->targetState;
    return !ag->targetReplan &&
           (state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavCrowd::ReachedEndOfPath(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent || !agent->hasTarget || !agent->targetRef) return false;
    const float radius = m_settings.agentRadius;
    if (agent->crowdIndex >= 0) {
        const dtCrowdAgent* ag = m_crowd->getAgent(agent->crowdIndex);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
        // The crowd re-plans a partial path now and then; its corners stay current meanwhile.
        const bool replanning = ag->targetReplan && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                                ag->targetState != DT_CROWDAGENT_TARGET_NONE;
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && !replanning) return false;
        return EndReached(ag->npos, ag->vel, ag->ncorners, ag->cornerFlags, ag->cornerVerts, radius);
    }
    // PlanCorridor sets cornerCount to 0, which EndReached takes as arrived, so without
    // cornersFresh a new plan would report the end before its first step.
    if (!agent->pathValid || !agent->cornersFresh) return false;
    float pos[3], vel[3];
    Copy(agent->position, pos);
    Copy(agent->velocity, vel);
    return EndReached(pos, vel, agent->cornerCount, agent->cornerFlags, agent->cornerVerts, radius);
}

bool NavCrowd::ReachedDestination(NavAgentId id) const {
    if (!ReachedEndOfPath(id)) return false;
    const Agent* agent = Find(id);
    if (agent->crowdIndex >= 0) {
        const dtCrowdAgent* ag = m_crowd->getAgent(agent->crowdIndex);
        return !ag->partial && ag->corridor.getLastPoly() == ag->targetRef;
    }
    return !agent->partial;
}

// The new mesh must be stored first, since Rebuild works from m_mesh. A crowd that has grown keeps
// its size; after a null mesh m_crowdCapacity is 0 and the capacity from the settings applies.
void NavCrowd::SetMesh(const NavMesh* mesh) {
    m_mesh = mesh;
    Rebuild(std::max(m_crowdCapacity, m_settings.capacity));
}

void NavCrowd::SetAvoidanceQuality(NavAvoidanceQuality quality) {
    if (m_settings.avoidanceQuality == quality) return;
    m_settings.avoidanceQuality = quality;
    for (auto& agent : m_agents) {
        if (agent->live && agent->crowdIndex >= 0) ApplyParameters(*agent);
    }
}

void NavCrowd::SetMovement(NavMovement movement) {
    if (m_settings.movement == movement) return;
    m_settings.movement = movement;
    // EnterCrowd may rebuild the whole crowd on the way; agents it has already put in have a
    // crowdIndex by their turn and are skipped. m_agents itself does not change, so the loop stays
    // valid.
    for (auto& agent : m_agents) {
        if (!agent->live) continue;
        if (UsesCrowd(*agent) && agent->crowdIndex < 0) {
            EnterCrowd(*agent);
        } else if (!UsesCrowd(*agent) && agent->crowdIndex >= 0) {
            LeaveCrowd(*agent);
        }
    }
}

void NavCrowd::Update(float seconds) {
    // The negated test also turns away a NaN. Equal steps avoid a tiny last one: 0.12 s with
    // maxStep 0.05 gives 2.4, rounded up to 3 steps of 0.04.
    if (!(seconds > 0) || !m_mesh) return;
    const int steps = static_cast<int>(std::ceil(seconds / m_settings.maxStep));
    const float dt = seconds / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) Step(dt);
}

void NavCrowd::Step(float dt) {
    for (auto& holder : m_agents) {
        Agent& agent = *holder;
        if (!agent.live) continue;
        if (agent.hasTarget) {
            bool failed = !agent.targetRef;
            if (agent.crowdIndex >= 0) {
                const unsigned char state = m_crowd->getAgent(agent.crowdIndex)->targetState;
                failed = failed || state == DT_CROWDAGENT_TARGET_FAILED || state == DT_CROWDAGENT_TARGET_NONE;
            } else {
                failed = failed || !agent.pathValid;
            }
            // The timer runs only while the plan has failed, and Plan sets it back to 0, so with
            // steps of 0.05 a retry comes about every ten steps.
            if (failed && (agent.retryTimer += dt) >= kRetrySeconds) Plan(agent);
        }
        if (agent.crowdIndex < 0) StepCorridor(agent, dt);
    }
    // Runs after the loop so that targets asked for by a retry above are taken up in this same
    // step.
    if (m_crowdCount > 0) m_crowd->update(dt, nullptr);
}

}  // namespace engine
