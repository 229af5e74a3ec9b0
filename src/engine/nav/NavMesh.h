#pragma once
// A navigation mesh for one prison layout: built by Recast from the layout's walkable triangles, or
// loaded from a file written by Save. It owns the Detour mesh and a query object for path and
// nearest-point look-ups. Crowds share a mesh read-only; the mesh must outlive every crowd on it.
// Single game thread: the look-ups below reuse one query object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// Triangle soup in world units (metres, y up). `walkable` triangles are floor: streets, yards,
// prison floors, gate openings; their winding does not matter (each is turned to face up). Triangles
// in `blocking` are obstacles rasterised as solid: they cut the floor beneath them but are never
// walked on.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> walkable;  // three vertex indices per triangle
    std::vector<int> blocking;  // three vertex indices per triangle
};

// Recast voxelisation settings. Lengths in metres, angles in degrees. The agent values decide how
// far the mesh keeps from walls (agentRadius) and which steps and slopes count as walkable.
struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8.0f;     // square cells; smaller islands are dropped
    float regionMergeSize = 20.0f;  // square cells
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;  // cells
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;  // cells
    float detailSampleMaxError = 1.0f;  // cells
};

// The outcome of a path search.
enum class NavPathStatus {
    None,      // start or end not near the mesh, or the search failed
    Complete,  // the path ends at the requested point (clamped onto the mesh)
    Partial,   // the end is unreachable; the path ends at the nearest reachable point
};

struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<Vec3> points;  // corner points from start to end, both included
};

class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds a mesh. Returns null (and logs on channel "nav") when the settings or the geometry are
    // unusable or nothing walkable remains.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    // Reads a file written by Save; null (logged) when it is missing, truncated or of another format.
    static std::unique_ptr<NavMesh> Load(const std::string& path);
    static std::unique_ptr<NavMesh> FromBytes(const std::vector<std::uint8_t>& bytes);

    // Writes the mesh to `path`; false (logged) when the file cannot be written.
    bool Save(const std::string& path) const;
    // The file image Save writes: a small header and Detour's own tile data.
    std::vector<std::uint8_t> ToBytes() const;

    // The point of the mesh nearest to `point`, searching ever wider around it up to `maxDistance`
    // metres. False when no polygon lies within that range.
    bool NearestPoint(Vec3 point, Vec3& nearest, float maxDistance = 1000.0f) const;
    // Shortest corner path between two points, both clamped onto the mesh first. `path` is
    // overwritten; its storage is reused.
    NavPathStatus FindPath(Vec3 from, Vec3 to, NavPath& path) const;

    // Agent values the mesh was built for.
    float AgentRadius() const { return m_agentRadius; }
    float AgentHeight() const { return m_agentHeight; }
    float AgentMaxClimb() const { return m_agentMaxClimb; }
    int PolygonCount() const;
    Vec3 BoundsMin() const { return m_boundsMin; }
    Vec3 BoundsMax() const { return m_boundsMax; }

    // For the crowd; the game never touches Detour.
    dtNavMesh* Detour() const { return m_mesh; }
    // Nearest polygon and point on it, as NearestPoint; 0 when none. For NavCrowd.
    std::uint32_t NearestPolygon(dtNavMeshQuery& query, Vec3 point, Vec3& nearest, float maxDistance) const;

  private:
    NavMesh() = default;
    static std::unique_ptr<NavMesh> FromTileData(std::vector<std::uint8_t> tileData, float agentRadius,
                                                 float agentHeight, float agentMaxClimb);

    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    // An untouched copy of the tile data: Detour writes its links into the copy it holds.
    std::vector<std::uint8_t> m_tileData;
    float m_agentRadius = 0;
    float m_agentHeight = 0;
    float m_agentMaxClimb = 0;
    Vec3 m_boundsMin;
    Vec3 m_boundsMax;
};

}  // namespace engine
