/*
 * Turns triangle soup into a single-tile Detour navigation mesh and answers nearest-point and path
 * queries on it. Building validates the input, takes it through Recast's voxel, region, contour
 * and polygon stages and packs the result as Detour tile bytes; loading takes such bytes from a
 * file image after checking header and checksum. Both routes end in FromTileData, which creates
 * the mesh and its query object and keeps an unmodified copy of the bytes for saving. Path
 * searches first clamp both ends onto the mesh, then find a polygon corridor and reduce it to
 * corner points.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/log/Log.h"

namespace engine {

// Detour can be configured for 64-bit references. NearestPolygon returns a dtPolyRef as
// std::uint32_t, so a wider type would lose its upper bits.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "NavMesh hands out 32-bit polygon references");

namespace {

constexpr char kChannel[] = "nav";

// Every walkable polygon gets this flag: Detour's default filter skips polygons with no flag set.
constexpr unsigned short kWalkFlag = 1;
// Size of the query's search node pool. A search that runs out of nodes still yields its best
// corridor, which FindPath reports as Partial unless it reached the goal's polygon.
constexpr int kQueryNodes = 4096;
// Bounds both the polygon corridor and the corner list in FindPath. A longer corridor is filled
// from the start and cut off, so its last polygon is not the goal's and the result counts as
// Partial.
constexpr int kMaxPathPolys = 1024;

// File layout, little-endian: magic, format version, three agent floats, tile size, tile checksum,
// then Detour's tile data as dtCreateNavMeshData produced it.
constexpr std::array<char, 4> kFileMagic = {'C', 'B', 'N', 'M'};
constexpr std::uint32_t kFileVersion = 1;
// Magic is at byte 0, version at 4, the floats at 8, 12 and 16, tile size at 20 and checksum at
// 24, so tile data starts at 28. ToBytes and FromBytes spell these offsets out and must change
// with this sum.
constexpr std::size_t kHeaderSize = 4 + 4 + 3 * 4 + 4 + 4;

class RecastLog : public rcContext {
  public:
    RecastLog() : rcContext(true) {}

  protected:
    // Forwards errors only; Recast's progress messages and warnings are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) {
            log::Error(kChannel, "Recast: " + std::string(msg, static_cast<std::size_t>(len)));
        }
    }
};

// Owners for Recast's intermediate results.
struct RecastData {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Runs on every return from Build, also after a failed stage. An allocation may have come back
    // null, which Recast's free functions accept. A copy of this struct would free the same
    // pointers twice, so keep it a single local.
    ~RecastData() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

std::uint32_t Checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

// Writes the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. GetU32
// is the inverse.
void PutU32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Stores the bit pattern, so GetF32 restores the exact float; a numeric cast would turn 0.6 into
// 0.
void PutF32(std::uint8_t* out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
std::uint32_t GetU32(const std::uint8_t* p) {
    // Each byte is widened before shifting: a bare byte promotes to signed int, and 128 or more
    // shifted by 24 would reach the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
float GetF32(const std::uint8_t* p) {
    const std::uint32_t v = GetU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// NaN in a tested float fails too, since comparisons with NaN are false. Cell sizes must exceed
// zero because Build divides by them, and Detour polygons have room for DT_VERTS_PER_POLYGON
// vertices at most.
bool SettingsValid(const NavBuildSettings& s) {
    return s.cellSize > 0 && s.cellHeight > 0 && s.agentHeight > 0 && s.agentRadius >= 0 &&
           s.agentMaxClimb >= 0 && s.agentMaxSlope >= 0 && s.agentMaxSlope < 90 && s.vertsPerPoly >= 3 &&
           s.vertsPerPoly <= DT_VERTS_PER_POLYGON && s.edgeMaxError >= 0 && s.edgeMaxLength >= 0;
}

// An empty list passes, so Build tests for missing floor separately and blocking may stay empty.
// Build indexes the vertices without further checks once this holds.
bool IndicesValid(const std::vector<int>& indices, std::size_t vertexCount) {
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertexCount; });
}

}  // namespace

// The query refers to the mesh, so it is freed first. Either pointer may be null when FromTileData
// gave up early.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    if (!SettingsValid(settings)) {
        log::Error(kChannel, "Navigation build settings are out of range");
        return nullptr;
    }
    const std::size_t vertexCount = geometry.vertices.size();
    if (!IndicesValid(geometry.walkable, vertexCount) || !IndicesValid(geometry.blocking, vertexCount)) {
        log::Error(kChannel, "Navigation geometry has a bad triangle index");
        return nullptr;
    }
    if (geometry.walkable.empty()) {
        log::Error(kChannel, "Navigation geometry has no walkable triangles");
        return nullptr;
    }

    // Walkable triangles first, each wound to face up (Recast treats a downward face as a ceiling),
    // then the blocking ones.
    std::vector<float> verts;
    verts.reserve(vertexCount * 3);
    for (const Vec3& v : geometry.vertices) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    std::vector<int> tris;
    tris.reserve(geometry.walkable.size() + geometry.blocking.size());
    for (std::size_t t = 0; t < geometry.walkable.size(); t += 3) {
        const int a = geometry.walkable[t], b = geometry.walkable[t + 1], c = geometry.walkable[t + 2];
        const Vec3 n =
            Cross(geometry.vertices[b] - geometry.vertices[a], geometry.vertices[c] - geometry.vertices[a]);
        // For a=(0,0,0), b=(1,0,0), c=(0,0,1) the cross product is (0,-1,0), so b and c are
        // swapped and the face points up.
        if (n.y >= 0) {
            tris.insert(tris.end(), {a, b, c});
        } else {
            tris.insert(tris.end(), {a, c, b});
        }
    }
    const int walkableCount = static_cast<int>(geometry.walkable.size() / 3);
    tris.insert(tris.end(), geometry.blocking.begin(), geometry.blocking.end());
    const int triCount = static_cast<int>(tris.size() / 3);
    const int nv = static_cast<int>(vertexCount);

    // Everything starts as unwalkable, and only the first walkableCount triangles are offered for
    // marking. Blocking triangles therefore keep RC_NULL_AREA whatever their slope or winding, as
    // do floor triangles that are too steep.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    RecastLog ctx;
    rcMarkWalkableTriangles(&ctx, settings.agentMaxSlope, verts.data(), nv, tris.data(), walkableCount,
                            areas.data());

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Roundings favour clearance: height and radius round up, climb rounds down. With the
    // defaults, 2.0 / 0.2 gives 10 cells of height, 0.9 / 0.2 = 4.5 gives 4 of climb and 0.6 / 0.3
    // gives 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    // The settings are side lengths in cells while Recast wants areas: 8 becomes 64 cells and 20
    // becomes 400.
    cfg.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    cfg.maxVertsPerPoly = settings.vertsPerPoly;
    // Zero turns off interior height sampling. Otherwise the distance goes from cells to world
    // units: 6 cells of 0.3 give 1.8.
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0 : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the agent's height.
    cfg.bmax[1] += settings.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastData rc;
    if (!rc.solid || !rc.compact || !rc.contours || !rc.polys || !rc.detail ||
        !rcCreateHeightfield(&ctx, *rc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), triCount, *rc.solid,
                              cfg.walkableClimb)) {
        log::Error(kChannel, "Navigation mesh build failed while rasterising");
        return nullptr;
    }
    // No ledge filter: the floor is authored on its own, so every edge of it would count as a ledge
    // and lose a cell more than the agent radius. Erosion keeps agents off every edge, drops included.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rc.solid);
    // Runs after the low-obstacle filter, which can make spans walkable; those without enough
    // headroom are removed again here.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rc.solid);

    // Each stage reads what earlier ones wrote, so the order is fixed: erosion must precede the
    // distance field, and the regions are grown from that field. The first failure skips the rest.
    // The border size is 0 because there are no neighbouring tiles.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rc.solid, *rc.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rc.compact) ||
        !rcBuildDistanceField(&ctx, *rc.compact) ||
        !rcBuildRegions(&ctx, *rc.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *rc.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *rc.contours) ||
        !rcBuildPolyMesh(&ctx, *rc.contours, cfg.maxVertsPerPoly, *rc.polys) ||
        !rcBuildPolyMeshDetail(&ctx, *rc.polys, *rc.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *rc.detail)) {
        log::Error(kChannel, "Navigation mesh build failed");
        return nullptr;
    }
    rcPolyMesh& pm = *rc.polys;
    // Recast can succeed with an empty mesh, for instance when erosion by the agent radius
    // consumes a narrow floor.
    if (pm.npolys == 0) {
        log::Error(kChannel, "Navigation geometry leaves no walkable area for the agent");
        return nullptr;
    }
    // Detour indexes a tile's vertices with 16 bits, and dtCreateNavMeshData refuses 0xffff or
    // more; testing here gives a specific message.
    if (pm.nverts >= 0xffff) {
        log::Error(kChannel, "Navigation mesh has too many vertices for one tile");
        return nullptr;
    }
    // Recast leaves the flags at zero for the caller to fill. This has to happen before
    // dtCreateNavMeshData copies them into the tile.
    for (int i = 0; i < pm.npolys; ++i) {
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    // The pointers below borrow from rc, which must stay alive until dtCreateNavMeshData returns.
    // Fields not set stay zero, so there are no off-mesh connections and the tile sits at grid
    // position 0, 0.
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = rc.detail->meshes;
    params.detailVerts = rc.detail->verts;
    params.detailVertsCount = rc.detail->nverts;
    params.detailTris = rc.detail->tris;
    params.detailTriCount = rc.detail->ntris;
    // These three are world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        log::Error(kChannel, "Navigation mesh build failed while creating Detour data");
        return nullptr;
    }
    std::vector<std::uint8_t> tileData(data, data + dataSize);
    // Detour allocated this buffer, so it has to go back through dtFree.
    dtFree(data);
    return FromTileData(std::move(tileData), settings.agentRadius, settings.agentHeight,
                        settings.agentMaxClimb);
}

std::unique_ptr<NavMesh> NavMesh::FromTileData(std::vector<std::uint8_t> tileData, float agentRadius,
                                               float agentHeight, float agentMaxClimb) {
    // The constructor is private, so std::make_unique cannot be used. On the early returns below,
    // the destructor releases whatever was allocated so far.
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_mesh = dtAllocNavMesh();
    mesh->m_query = dtAllocNavMeshQuery();
    // Detour keeps and edits its own copy, freed with the mesh.
    auto* detourCopy = static_cast<unsigned char*>(dtAlloc(tileData.size(), DT_ALLOC_PERM));
    if (!mesh->m_mesh || !mesh->m_query || !detourCopy) {
        dtFree(detourCopy);
        log::Error(kChannel, "Out of memory for a navigation mesh");
        return nullptr;
    }
    std::memcpy(detourCopy, tileData.data(), tileData.size());
    // DT_TILE_FREE_DATA passes ownership of the buffer to the mesh on success; after a failure it
    // still belongs to this function.
    if (dtStatusFailed(
            mesh->m_mesh->init(detourCopy, static_cast<int>(tileData.size()), DT_TILE_FREE_DATA))) {
        dtFree(detourCopy);
        log::Error(kChannel, "Navigation mesh data is not a Detour tile of this version");
        return nullptr;
    }
    // The mesh owns detourCopy by now, so a failure here must not free it again.
    if (dtStatusFailed(mesh->m_query->init(mesh->m_mesh, kQueryNodes))) {
        log::Error(kChannel, "Navigation query could not be created");
        return nullptr;
    }
    // The cast picks the public const overload of getTile; the non-const one is private. A mesh
    // initialised from one tile holds it at index 0.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh->m_mesh)->getTile(0);
    mesh->m_boundsMin = {tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]};
    mesh->m_boundsMax = {tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]};
    // Moved only now, because the copy and the size above still read from it.
    mesh->m_tileData = std::move(tileData);
    mesh->m_agentRadius = agentRadius;
    mesh->m_agentHeight = agentHeight;
    mesh->m_agentMaxClimb = agentMaxClimb;
    return mesh;
}

std::vector<std::uint8_t> NavMesh::ToBytes() const {
    std::vector<std::uint8_t> out(kHeaderSize + m_tileData.size());
    std::uint8_t* p = out.data();
    std::memcpy(p, kFileMagic.data(), kFileMagic.size());
    PutU32(p + 4, kFileVersion);
    PutF32(p + 8, m_agentRadius);
    PutF32(p + 12, m_agentHeight);
    PutF32(p + 16, m_agentMaxClimb);
    PutU32(p + 20, static_cast<std::uint32_t>(m_tileData.size()));
    PutU32(p + 24, Checksum(m_tileData.data(), m_tileData.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!m_tileData.empty()) std::memcpy(p + kHeaderSize, m_tileData.data(), m_tileData.size());
    return out;
}

std::unique_ptr<NavMesh> NavMesh::FromBytes(const std::vector<std::uint8_t>& bytes) {
    // The size test comes first, so the magic comparison and the fixed offsets below stay inside
    // the buffer.
    if (bytes.size() < kHeaderSize || !std::equal(kFileMagic.begin(), kFileMagic.end(), bytes.begin())) {
        log::Error(kChannel, "Navigation mesh file has an unknown format");
        return nullptr;
    }
    const std::uint8_t* p = bytes.data();
    if (GetU32(p + 4) != kFileVersion) {
        log::Error(kChannel, "Navigation mesh file has an unsupported version");
        return nullptr;
    }
    const float radius = GetF32(p + 8), height = GetF32(p + 12), climb = GetF32(p + 16);
    const std::uint32_t size = GetU32(p + 20);
    const std::uint32_t checksum = GetU32(p + 24);
    // The sizes must match exactly, so a 1000-byte file has to state 972. Only then is the
    // checksum computed, which keeps its reads within the buffer.
    if (bytes.size() - kHeaderSize != size || Checksum(p + kHeaderSize, size) != checksum) {
        log::Error(kChannel, "Navigation mesh file is truncated or damaged");
        return nullptr;
    }
    return FromTileData(std::vector<std::uint8_t>(bytes.begin() + kHeaderSize, bytes.end()), radius, height,
                        climb);
}

std::unique_ptr<NavMesh> NavMesh::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::Error(kChannel, "Navigation mesh file not found: " + path);
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto mesh = FromBytes(bytes);
    // FromBytes has already logged the reason; this adds which file it was.
    if (!mesh) log::Error(kChannel, "Navigation mesh not loaded: " + path);
    return mesh;
}

bool NavMesh::Save(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = ToBytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so a late write error shows in the stream state. The single
    // test below also covers a failed open, after which the write does nothing.
    out.close();
    if (!out) {
        log::Error(kChannel, "Navigation mesh file could not be written: " + path);
        return false;
    }
    return true;
}

int NavMesh::PolygonCount() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_mesh)->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

std::uint32_t NavMesh::NearestPolygon(dtNavMeshQuery& query, Vec3 point, Vec3& nearest,
                                      float maxDistance) const {
    // On a return of 0, here or below, nearest is left untouched.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return 0;
    const dtQueryFilter filter;
    const float center[3] = {point.x, point.y, point.z};
    // Start with a box about the agent's size and widen it; a hit whose distance exceeds the box
    // could still lose to a polygon just outside, so the box grows to that distance once more.
    float extent = std::max(2.0f * m_agentRadius, 1.0f);
    // The vertical reach starts larger, so floor well above or below the point is found in an
    // early round.
    const float vertical = std::max(2.0f * m_agentHeight, 4.0f);
    for (;;) {
        const float halfExtents[3] = {extent, std::max(vertical, extent), extent};
        dtPolyRef ref = 0;
        float found[3];
        query.findNearestPoly(center, halfExtents, &filter, &ref, found);
        if (ref) {
            const Vec3 hit{found[0], found[1], found[2]};
            const float distance = Distance(hit, point);
            // With a radius of 0.6 the first extent is 1.2. Flat floor 3 m below is found through
            // the vertical reach, but 3 > 1.2, so the search repeats with extent 3, finds it again
            // and accepts it.
            if (distance > extent && extent < maxDistance) {
                extent = std::min(distance, maxDistance);
                continue;
            }
            // The box reaches past maxDistance at its corners, and vertically when maxDistance is
            // small, so a hit can still be too far.
            if (distance > maxDistance) return 0;
            nearest = hit;
            return ref;
        }
        if (extent >= maxDistance) return 0;
        // From 1.2 up to a limit of 1000 the extents are 1.2, 4.8, 19.2, 76.8, 307.2 and 1000: six
        // empty rounds before giving up.
        extent = std::min(extent * 4.0f, maxDistance);
    }
}

bool NavMesh::NearestPoint(Vec3 point, Vec3& nearest, float maxDistance) const {
    return NearestPolygon(*m_query, point, nearest, maxDistance) != 0;
}

NavPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, NavPath& path) const {
    path.points.clear();
    // Set up front so that each early return reports None with no points; the real status is
    // stored only after the points are filled in.
    path.status = NavPathStatus::None;
    Vec3 start, end;
    const dtPolyRef startRef = NearestPolygon(*m_query, from, start, 1000.0f);
    const dtPolyRef endRef = NearestPolygon(*m_query, to, end, 1000.0f);
    if (!startRef || !endRef) return path.status;

    const dtQueryFilter filter;
    std::array<dtPolyRef, kMaxPathPolys> polys;
    int polyCount = 0;
    const float s[3] = {start.x, start.y, start.z};
    float e[3] = {end.x, end.y, end.z};
    const dtStatus status =
        m_query->findPath(startRef, endRef, s, e, &filter, polys.data(), &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return path.status;
    // Detour reports success even when the goal was not reached, so the last polygon of the
    // corridor decides.
    const bool partial = polys[static_cast<std::size_t>(polyCount - 1)] != endRef;
    if (partial) {
        // The search stopped at the reachable polygon nearest the goal: end on its closest point.
        float closest[3];
        if (dtStatusFailed(m_query->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], e,
                                                       closest, nullptr))) {
            return path.status;
        }
        std::memcpy(e, closest, sizeof e);
    }
    std::array<float, kMaxPathPolys * 3> corners;
    int cornerCount = 0;
    if (dtStatusFailed(m_query->findStraightPath(s, e, polys.data(), polyCount, corners.data(), nullptr,
                                                 nullptr, &cornerCount, kMaxPathPolys))) {
        return path.status;
    }
    path.points.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        path.points.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path.status;
}

}  // namespace engine
