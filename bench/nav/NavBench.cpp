// Navigation costs per frame. Four cities of 110 agents each walk between the crossings of a street
// grid with a station yard and a prison floor; on arrival an agent takes the next crossing of its
// seeded route. BM_Crowd440Agents drives them through NavCrowd, BM_DetourBare440 drives the same
// agents straight in dtCrowd with the same settings, and the corridor variants show what the cheap
// movement for cities off screen saves. Counters: trips finished and their mean length in frames
// (the game's economy runs on these, so the cheap movement must keep them).

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Multiplied by kAgentsPerCity this gives the 440 agents in the benchmark names. The city index
// also goes into each agent's route seed.
constexpr int kCities = 4;
// Must stay below the 128 agents each crowd is created for, and below 1000, or the route seeds of
// neighbouring cities would overlap.
constexpr int kAgentsPerCity = 110;
constexpr float kFrame = 1.0f / 60.0f;
// At top speed an agent covers 7.5 / 60 = 0.125 m per frame, so one 30 m block takes at least 240
// frames.
constexpr float kWalk = 7.5f;
// Two seconds of game time run before timing, so that the first path requests and the start from
// standstill stay out of the figure.
constexpr int kWarmUpFrames = 120;
// A fixed number of frames, so that the trip counters of the variants cover the same game time.
constexpr int kTimedFrames = 3600;

// Streets 8 m wide every 30 m in both directions over 150 m, a station yard and a prison floor with
// three rooms joined by doors.
NavGeometry CityGeometry() {
    NavGeometry g;
    // Appends one flat rectangle as four new corners and two triangles. `base` shifts the corner
    // numbers past the vertices already stored. The order 0,2,1 and 0,3,2 makes both triangles
    // face up (+y) as long as x0 < x1 and z0 < z1; swapped arguments would turn them over.
    auto quad = [&g](float x0, float z0, float x1, float z1) {
        const int base = static_cast<int>(g.vertices.size());
        g.vertices.push_back({x0, 0, z0});
        g.vertices.push_back({x1, 0, z0});
        g.vertices.push_back({x1, 0, z1});
        g.vertices.push_back({x0, 0, z1});
        for (int i : {0, 2, 1, 0, 3, 2}) g.walkable.push_back(base + i);
    };
    // Six streets each way, centred on 0, 30, ... 150. The last one covers 146 to 154, which is
    // why every street runs from -4 to 154. The rectangles overlap at the crossings and share no
    // vertices.
    for (int i = 0; i <= 5; ++i) {
        const float c = static_cast<float>(i) * 30.0f;
        quad(c - 4, -4, c + 4, 154);  // along z
        quad(-4, c - 4, 154, c + 4);  // along x
    }
    // The yard and the rooms begin at z = 160, 6 m beyond the street edge at 154, so they can be
    // reached only through the gates. The third room has no gate of its own: its agents pass
    // through the first two rooms and both doors.
    quad(10, 160, 50, 185);  // station yard
    quad(26, 154, 34, 160);  // its gate
    quad(70, 160, 90, 180);  // prison rooms
    quad(95, 160, 115, 180);
    quad(120, 160, 140, 180);
    quad(90, 166, 95, 174);  // doors between them
    quad(115, 166, 120, 174);
    quad(76, 154, 84, 160);  // prison gate
    return g;
}

// Returns 39 destinations: 36 crossings, where index i * 6 + j stands for (30i, 0, 30j), then one
// point in the yard, one in the first prison room and one in the third. Routes pick by index, so
// reordering or adding points changes every trip.
std::vector<Vec3> Crossings() {
    std::vector<Vec3> points;
    for (int i = 0; i <= 5; ++i) {
        for (int j = 0; j <= 5; ++j)
            points.push_back({static_cast<float>(i) * 30, 0, static_cast<float>(j) * 30});
    }
    points.push_back({30, 0, 175});
    points.push_back({80, 0, 170});
    points.push_back({130, 0, 170});
    return points;
}

const NavMesh& CityMesh() {
    // Built once, on the first call, and shared by all cities and benchmarks. The crowds keep
    // pointers to it, which stay valid because the static outlives them.
    static const std::unique_ptr<NavMesh> mesh = NavMesh::Build(CityGeometry());
    return *mesh;
}

// A seeded route per agent: the same sequence of crossings in every benchmark.
struct Route {
    std::uint32_t state;
    // Steps a linear congruential generator, whose unsigned overflow wraps modulo 2^32, and maps
    // it to 0 .. count - 1; count must be positive. The lowest 8 bits are dropped because they
    // repeat with short periods. Seed 1 gives state 1015568748, shifted 3967065, and modulo 39
    // that is 24: the crossing at (120, 0, 0). The same point may come up twice in a row.
    int Next(int count) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(count));
    }
};

// Sums over completed trips; `frames` is their total length, so a trip still under way when the
// run ends adds nothing to either.
struct Trips {
    std::int64_t finished = 0;
    std::int64_t frames = 0;
    void Report(benchmark::State& state) const {
        state.counters["trips"] = static_cast<double>(finished);
        // A run too short for any arrival reports 0 instead of dividing by zero.
        state.counters["frames_per_trip"] =
            finished ? static_cast<double>(frames) / static_cast<double>(finished) : 0;
    }
};

struct Walker {
    Route route;
    int point = 0;
    int startedFrame = 0;
};

// Our layer: one NavCrowd per city; each frame every agent is handed its target (as NavAgent does),
// the crowd steps, and positions and arrivals are read back.
class LayerCities {
  public:
    explicit LayerCities(NavMovement movement) : m_points(Crossings()) {
        for (int c = 0; c < kCities; ++c) {
            NavCrowdSettings settings;
            settings.movement = movement;
            settings.capacity = 128;
            m_crowds.push_back(std::make_unique<NavCrowd>(&CityMesh(), settings));
            for (int a = 0; a < kAgentsPerCity; ++a) {
                // The inner braces set only the route's state. City 2, agent 5 gets seed 2006. The
                // first draw is the start and the second the first target; every variant must draw
                // in this order to walk the same trips.
                Walker w{{static_cast<std::uint32_t>(c * 1000 + a + 1)}};
                const Vec3 start = m_points[static_cast<std::size_t>(w.route.Next(Count()))];
                w.point = w.route.Next(Count());
                m_ids[c][a] = m_crowds[c]->AddAgent(start, kWalk);
                m_walkers[c][a] = w;
            }
        }
    }
    int Count() const { return static_cast<int>(m_points.size()); }
    NavCrowd& City(int c) { return *m_crowds[c]; }

    // Arrivals and positions read here come from the previous frame's step, since the crowd is
    // updated last. An agent that has arrived draws its next point before SetTarget, so the new
    // target already counts in this frame's step.
    void Frame(Trips& trips) {
        ++m_frame;
        for (int c = 0; c < kCities; ++c) {
            NavCrowd& crowd = *m_crowds[c];
            for (int a = 0; a < kAgentsPerCity; ++a) {
                Walker& w = m_walkers[c][a];
                const NavAgentId id = m_ids[c][a];
                if (crowd.ReachedDestination(id)) {
                    ++trips.finished;
                    trips.frames += m_frame - w.startedFrame;
                    w.startedFrame = m_frame;
                    w.point = w.route.Next(Count());
                }
                crowd.SetTarget(id, m_points[static_cast<std::size_t>(w.point)]);
                benchmark::DoNotOptimize(crowd.Position(id));
            }
            crowd.Update(kFrame);
        }
    }

  private:
    std::vector<Vec3> m_points;
    std::vector<std::unique_ptr<NavCrowd>> m_crowds;
    std::array<std::array<NavAgentId, kAgentsPerCity>, kCities> m_ids{};
    std::array<std::array<Walker, kAgentsPerCity>, kCities> m_walkers{};
    int m_frame = 0;
};

// The same cities straight in Detour: the parameters and avoidance presets NavCrowd uses.
class BareCities {
  public:
    BareCities() : m_points(Crossings()) {
        const NavMesh& mesh = CityMesh();
        // One query serves all four cities because they share the mesh; it is used only to snap
        // targets onto it.
        m_query = dtAllocNavMeshQuery();
        m_query->init(mesh.Detour(), 2048);
        for (int c = 0; c < kCities; ++c) {
            dtCrowd* crowd = dtAllocCrowd();
            crowd->init(128, 0.6f, mesh.Detour());
            // Copied from preset 0 so that the parameters not set below keep Detour's defaults.
            dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
            // Each row holds adaptiveDivs, adaptiveRings and adaptiveDepth, stored under its row
            // number.
            const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
            for (int i = 0; i < 4; ++i) {
                params.velBias = 0.5f;
                params.adaptiveDivs = presets[i][0];
                params.adaptiveRings = presets[i][1];
                params.adaptiveDepth = presets[i][2];
                crowd->setObstacleAvoidanceParams(i, &params);
            }
            m_crowds[c] = crowd;
            for (int a = 0; a < kAgentsPerCity; ++a) {
                Walker w{{static_cast<std::uint32_t>(c * 1000 + a + 1)}};
                const Vec3 start = m_points[static_cast<std::size_t>(w.route.Next(Count()))];
                w.point = w.route.Next(Count());
                // Zeroed first, which leaves the query filter type at 0, the same filter Request
                // uses for its lookup.
                dtCrowdAgentParams ap{};
                ap.radius = 0.6f;
                ap.height = 2.0f;
                ap.maxAcceleration = 80.0f;
                ap.maxSpeed = kWalk;
                // Both ranges are multiples of the 0.6 m radius: neighbours are considered within
                // 7.2 m, and the path is optimised over 18 m.
                ap.collisionQueryRange = 0.6f * 12;
                ap.pathOptimizationRange = 0.6f * 30;
                ap.separationWeight = 2.0f;
                ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                 DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
                // Selects row 1 of the presets above, {5, 2, 2}.
                ap.obstacleAvoidanceType = 1;
                const float pos[3] = {start.x, start.y, start.z};
                m_ids[c][a] = crowd->addAgent(pos, &ap);
                m_walkers[c][a] = w;
                // Comes last because Request reads the crowd, the agent id and the walker's point
                // from the members filled just above.
                Request(c, a);
            }
        }
    }
    ~BareCities() {
        for (dtCrowd* crowd : m_crowds) dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(m_query);
    }
    int Count() const { return static_cast<int>(m_points.size()); }

    // Unlike LayerCities, this asks for a path only when an agent arrives; Detour keeps the target
    // between frames.
    void Frame(Trips& trips) {
        ++m_frame;
        for (int c = 0; c < kCities; ++c) {
            dtCrowd* crowd = m_crowds[c];
            for (int a = 0; a < kAgentsPerCity; ++a) {
                Walker& w = m_walkers[c][a];
                const dtCrowdAgent* ag = crowd->getAgent(m_ids[c][a]);
                if (Arrived(ag)) {
                    ++trips.finished;
                    trips.frames += m_frame - w.startedFrame;
                    w.startedFrame = m_frame;
                    w.point = w.route.Next(Count());
                    Request(c, a);
                }
                benchmark::DoNotOptimize(ag->npos[0]);
            }
            crowd->update(kFrame, nullptr);
        }
    }

  private:
    static bool Arrived(const dtCrowdAgent* ag) {
        // A fresh request leaves the VALID state until its path is found, so one arrival is not
        // counted twice and corners of the old path are not mistaken for the new one. A partial
        // path stops short of the target and never counts.
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial) return false;
        // Detour drops corners the agent is practically standing on, so a valid path without
        // corners means it is at the target.
        if (ag->ncorners == 0) return true;
        const int last = ag->ncorners - 1;
        // Detour keeps only the next few corners. Without the END flag the last one is merely a
        // turn on the way.
        if (!(ag->cornerFlags[last] & DT_STRAIGHTPATH_END)) return false;
        // Compares squared distances on the ground plane: 0.36 is 0.6 squared, one agent radius.
        // At 0.5 m (0.25) the agent has arrived, at 0.7 m (0.49) it has not. Corners are packed as
        // x, y, z, hence the factor 3.
        return dtVdist2DSqr(ag->npos, &ag->cornerVerts[last * 3]) <= 0.36f;
    }
    void Request(int c, int a) {
        const Vec3 p = m_points[static_cast<std::size_t>(m_walkers[c][a].point)];
        const float center[3] = {p.x, p.y, p.z};
        // Half sizes of the search box: 2 m to each side and 4 m up and down around the point.
        const float extents[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        float nearest[3];
        m_query->findNearestPoly(center, extents, m_crowds[c]->getFilter(0), &ref, nearest);
        m_crowds[c]->requestMoveTarget(m_ids[c][a], ref, nearest);
    }

    std::vector<Vec3> m_points;
    dtNavMeshQuery* m_query = nullptr;
    std::array<dtCrowd*, kCities> m_crowds{};
    std::array<std::array<int, kAgentsPerCity>, kCities> m_ids{};
    std::array<std::array<Walker, kAgentsPerCity>, kCities> m_walkers{};
    int m_frame = 0;
};

// Works with any type that has Frame(Trips&). Warm-up arrivals go to a separate Trips and are
// dropped, but the walkers keep their start frames, so a trip begun in the warm-up and finished in
// the timed part counts with its full length.
template <class Cities>
void RunFrames(benchmark::State& state, Cities& cities) {
    Trips warmUp;
    for (int i = 0; i < kWarmUpFrames; ++i) cities.Frame(warmUp);
    Trips trips;
    for (auto _ : state) cities.Frame(trips);
    trips.Report(state);
}

void BM_Crowd440Agents(benchmark::State& state) {
    LayerCities cities(NavMovement::Crowd);
    RunFrames(state, cities);
}

void BM_DetourBare440(benchmark::State& state) {
    BareCities cities;
    RunFrames(state, cities);
}

// The four avoidance presets (NavAvoidanceQuality Low .. High); the default is Medium.
void BM_Crowd440Quality(benchmark::State& state) {
    LayerCities cities(NavMovement::Crowd);
    for (int c = 0; c < kCities; ++c) {
        cities.City(c).SetAvoidanceQuality(static_cast<NavAvoidanceQuality>(state.range(0)));
    }
    RunFrames(state, cities);
}

// Every city in corridor movement: the floor of what a frame can cost.
void BM_Corridor440Agents(benchmark::State& state) {
    LayerCities cities(NavMovement::Corridor);
    RunFrames(state, cities);
}

// The game's usual frame: the city on screen with avoidance, the other three in corridor movement.
void BM_OneCrowdThreeCorridor440(benchmark::State& state) {
    LayerCities cities(NavMovement::Crowd);
    // City 0 keeps avoidance. The switch happens before the warm-up, so its cost is not timed.
    for (int c = 1; c < kCities; ++c) cities.City(c).SetMovement(NavMovement::Corridor);
    RunFrames(state, cities);
}

// Through the scene: 440 nodes with NavAgent components following target nodes.
void BM_NavAgent440(benchmark::State& state) {
    const std::vector<Vec3> crossings = Crossings();
    Scene scene;
    std::vector<std::unique_ptr<NavCrowd>> crowds;
    std::vector<Node*> points;
    Node* paths = scene.CreateNode("Paths");
    for (const Vec3& p : crossings) {
        points.push_back(scene.CreateNode("point", paths));
        points.back()->SetPosition(p);
    }
    struct Mover {
        NavAgent* agent;
        Walker walker;
    };
    std::vector<Mover> movers;
    const int count = static_cast<int>(crossings.size());
    for (int c = 0; c < kCities; ++c) {
        NavCrowdSettings settings;
        settings.capacity = 128;
        crowds.push_back(std::make_unique<NavCrowd>(&CityMesh(), settings));
        Node* manager = scene.CreateNode("ThiefMgr");
        for (int a = 0; a < kAgentsPerCity; ++a) {
            Walker w{{static_cast<std::uint32_t>(c * 1000 + a + 1)}};
            Node* node = scene.CreateNode("MovePosition", manager);
            node->SetPosition(crossings[static_cast<std::size_t>(w.route.Next(count))]);
            auto* agent = node->AddComponent<NavAgent>();
            agent->maxSpeed = kWalk;
            // The agent gets a plain pointer while `crowds` keeps ownership. The pointer survives
            // growth of the vector, because only the unique_ptr moves.
            agent->SetCrowd(crowds.back().get());
            w.point = w.route.Next(count);
            agent->target = points[static_cast<std::size_t>(w.point)];
            // The walker is copied after both draws, so the stored route continues with the third.
            movers.push_back({agent, w});
        }
    }
    int frame = 0;
    Trips trips;
    // One frame in order: components start and update, the crowds step, destroyed nodes are
    // flushed, then arrivals are read. Reading after the step, unlike the city classes, lets an
    // arrival be noticed in the same frame; the new target node is then picked up from the next
    // frame on.
    auto step = [&](Trips& t) {
        ++frame;
        scene.StartPending();
        scene.UpdateAll();
        for (auto& crowd : crowds) crowd->Update(kFrame);
        scene.FlushDestroyed();
        for (Mover& m : movers) {
            if (m.agent->ReachedDestination()) {
                ++t.finished;
                t.frames += frame - m.walker.startedFrame;
                m.walker.startedFrame = frame;
                m.walker.point = m.walker.route.Next(count);
                m.agent->target = points[static_cast<std::size_t>(m.walker.point)];
            }
        }
    };
    Trips warmUp;
    for (int i = 0; i < kWarmUpFrames; ++i) step(warmUp);
    for (auto _ : state) step(trips);
    trips.Report(state);
    // Removes the agents while their crowds still exist. Locals are destroyed in reverse order, so
    // otherwise the crowds would go before the scene whose agents point at them.
    scene.Clear();
}

// Build at load versus reading a saved mesh.
void BM_BuildCityMesh(benchmark::State& state) {
    const NavGeometry geometry = CityGeometry();
    // The result is dropped in each iteration, so freeing a mesh is part of the figure, as it is
    // for loading below.
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build(geometry));
    state.counters["polygons"] = CityMesh().PolygonCount();
}

void BM_LoadCityMesh(benchmark::State& state) {
    // Serialised before the loop, along with the shared mesh's first build if this benchmark runs
    // alone.
    const std::vector<std::uint8_t> bytes = CityMesh().ToBytes();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::FromBytes(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

// A fixed iteration count replaces the library's time-based choice, so each timed iteration is one
// of exactly 3600 frames, one game minute.
BENCHMARK(BM_Crowd440Agents)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK(BM_DetourBare440)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK(BM_Crowd440Quality)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK(BM_Corridor440Agents)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK(BM_OneCrowdThreeCorridor440)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
BENCHMARK(BM_NavAgent440)->Unit(benchmark::kMillisecond)->Iterations(kTimedFrames);
// No trips are counted here, so the library may choose the number of iterations itself.
BENCHMARK(BM_BuildCityMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCityMesh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before any benchmark runs, so that writing log lines does not enter the timings.
    log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
