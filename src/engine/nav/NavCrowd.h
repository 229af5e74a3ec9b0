#pragma once
// The moving agents of one city on that city's current navigation mesh. Agents with local avoidance
// are moved by Detour's crowd (they steer around each other); agents with avoidance off, and every
// agent while the crowd runs in corridor mode, follow their path corridor alone, unseen by the rest.
// Targets off the mesh are clamped to the nearest point on it; positions too. Handles stay valid
// across a change of mesh and across growth of the crowd. Update once per frame, game thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vec.h"

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

class NavMesh;

using NavAgentId = int;
constexpr NavAgentId kNoNavAgent = -1;

// Presets of the velocity sampling used by avoidance; higher costs more per agent.
enum class NavAvoidanceQuality { Low, Medium, Good, High };

enum class NavMovement {
    Crowd,     // agents with avoidance on steer around each other
    Corridor,  // every agent follows its own corridor; cheaper, for a city nobody is looking at
};

// Values shared by every agent of a crowd. Lengths in metres, speeds in metres per second.
struct NavCrowdSettings {
    int capacity = 64;  // initial room in the Detour crowd; it grows when full
    float agentRadius = 0.6f;
    float agentHeight = 2.0f;
    float maxAcceleration = 80.0f;  // m/s²: reaches the run speed of 18 within a quarter second
    float separationWeight = 2.0f;
    // A target that moved less than this since it was last planned for keeps the current path.
    float repathDistance = 0.25f;
    // Targets and positions farther than this from the mesh are not clamped; the request fails.
    float maxClampDistance = 1000.0f;
    // Longer frames are split into steps of at most this many seconds.
    float maxStep = 0.05f;
    NavAvoidanceQuality avoidanceQuality = NavAvoidanceQuality::Medium;
    NavMovement movement = NavMovement::Crowd;
};

class NavCrowd {
  public:
    // `mesh` may be null: agents then keep their place until SetMesh gives them one.
    explicit NavCrowd(const NavMesh* mesh, const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Adds an agent at `position` (clamped onto the mesh), avoidance on, can move, no target.
    NavAgentId AddAgent(Vec3 position, float maxSpeed);
    void RemoveAgent(NavAgentId id);
    bool IsValid(NavAgentId id) const;
    int AgentCount() const { return m_liveCount; }

    // Walk towards `target`. A target within repathDistance of the last planned one keeps the
    // current path, so calling this every frame with a node's position is cheap.
    void SetTarget(NavAgentId id, Vec3 target);
    // As SetTarget, but always plans anew: a new destination, whatever its distance.
    void RequestTarget(NavAgentId id, Vec3 target);
    // Stop walking (the agent slows to a halt).
    void ClearTarget(NavAgentId id);
    // Puts the agent at `position` (clamped onto the mesh) at rest, keeping its target.
    void Warp(NavAgentId id, Vec3 position);

    void SetMaxSpeed(NavAgentId id, float metresPerSecond);
    // While off the agent stands still at once, keeps its path and its arrival reports.
    void SetCanMove(NavAgentId id, bool canMove);
    // While off the agent neither steers around others nor is seen by them.
    void SetAvoidance(NavAgentId id, bool on);
    float MaxSpeed(NavAgentId id) const;
    bool CanMove(NavAgentId id) const;
    bool Avoidance(NavAgentId id) const;

    Vec3 Position(NavAgentId id) const;
    Vec3 Velocity(NavAgentId id) const;
    // The planned destination: the last target, clamped onto the mesh.
    Vec3 Destination(NavAgentId id) const;
    bool HasTarget(NavAgentId id) const;
    // A path is being searched for; both reports below are false meanwhile.
    bool PathPending(NavAgentId id) const;
    // The agent stands at the end of its current path, whether or not that is the destination.
    bool ReachedEndOfPath(NavAgentId id) const;
    // The agent stands at its destination: the end of a path that reaches the target.
    bool ReachedDestination(NavAgentId id) const;

    // Moves every agent to `mesh` (null: none), each at the point nearest its old position, and
    // plans its target again there.
    void SetMesh(const NavMesh* mesh);
    const NavMesh* Mesh() const { return m_mesh; }
    void SetAvoidanceQuality(NavAvoidanceQuality quality);
    void SetMovement(NavMovement movement);
    NavMovement Movement() const { return m_settings.movement; }
    const NavCrowdSettings& Settings() const { return m_settings; }

    // Advances every agent by `seconds` of game time.
    void Update(float seconds);

  private:
    struct Agent;

    Agent* Find(NavAgentId id);
    const Agent* Find(NavAgentId id) const;
    bool UsesCrowd(const Agent& agent) const;
    void CreateDetour(int capacity);
    void DestroyDetour();
    // Takes every agent out of the Detour crowd and puts them back on the current mesh.
    void Rebuild(int capacity);
    void SyncFromCrowd(Agent& agent);
    void EnterCrowd(Agent& agent);
    void LeaveCrowd(Agent& agent);
    void PlaceOnMesh(Agent& agent);
    void Plan(Agent& agent);
    void PlanCorridor(Agent& agent);
    void StepCorridor(Agent& agent, float dt);
    void ApplyParameters(Agent& agent);
    void Step(float dt);

    NavCrowdSettings m_settings;
    const NavMesh* m_mesh = nullptr;
    dtCrowd* m_crowd = nullptr;
    dtNavMeshQuery* m_query = nullptr;  // for corridor agents and clamping
    int m_crowdCapacity = 0;
    int m_crowdCount = 0;
    int m_liveCount = 0;
    std::vector<std::unique_ptr<Agent>> m_agents;  // indexed by NavAgentId
    std::vector<NavAgentId> m_free;
    std::vector<std::uint32_t> m_pathScratch;  // polygon path of a corridor search
};

}  // namespace engine
