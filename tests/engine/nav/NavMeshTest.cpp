/*
 * Checks navigation meshes built from small floor plans: path finding, nearest-point queries,
 * triangle winding, blocking geometry and the saved byte format. The fixture builds a mesh from
 * the first door layout for each test, and several tests compare it with a mesh that was rebuilt
 * or loaded, or damage its bytes. Expected values follow from the layout's rectangles and an agent
 * radius of 0.6 m, so changing either moves the numbers here.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "NavTestLayouts.h"
#include "TestSupport.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"

using namespace engine;
using namespace nav_test;

namespace {

struct NavMeshFixture : ::testing::Test {
    // Built while the fixture is constructed; a null result fails fatally in SetUp, which keeps
    // the test body from dereferencing it.
    std::unique_ptr<NavMesh> mesh = NavMesh::Build(Layout(kDoor));
    void SetUp() override { ASSERT_NE(mesh, nullptr); }
};

float PathLength(const NavPath& path) {
    float length = 0;
    // Starting at 1 makes an empty or single-point path measure 0 without unsigned underflow.
    for (std::size_t i = 1; i < path.points.size(); ++i)
        length += Distance(path.points[i - 1], path.points[i]);
    return length;
}

}  // namespace

TEST_F(NavMeshFixture, PathFromStreetEndIntoRoomTurnsTheCornerAndUsesTheDoor) {
    NavPath path;
    ASSERT_EQ(mesh->FindPath({37, 0, 38}, {18, 0, 22}, path), NavPathStatus::Complete);
    ASSERT_GE(path.points.size(), 3u);
    EXPECT_NEAR(path.points.front().x, 37, 0.01f);
    EXPECT_NEAR(path.points.back().z, 22, 0.01f);
    // The straight line crosses the wall between the street's leg and the room: the path must not.
    bool throughDoor = false;
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        // Steps of 2% are fine enough for the door check: even a single 70 m segment would advance
        // 1.4 m at a time, well inside the 4 m band between z = 8 and 12.
        for (float t = 0; t <= 1.0f; t += 0.02f) {
            const Vec3 p = Lerp(path.points[i - 1], path.points[i], t);
            EXPECT_TRUE(OnLayout(p, kDoor)) << p.x << "," << p.z;
            throughDoor = throughDoor || (kDoor.Contains(p) && p.z > 8 && p.z < 12);
        }
    }
    EXPECT_TRUE(throughDoor);
    // Down the z leg (about 35 m), west along street A to the door (about 18 m), north to the goal.
    EXPECT_GT(PathLength(path), 50.0f);
    // Start and goal are only about 24.8 m apart in a straight line (19 m in x, 16 m in z), so the
    // lower bound rules out a shortcut and this one a long detour.
    EXPECT_LT(PathLength(path), 70.0f);
}

TEST_F(NavMeshFixture, UnreachablePlatformGivesPartialPathEndingOnTheReachablePart) {
    NavPath path;
    EXPECT_EQ(mesh->FindPath({5, 0, 3}, {-25, 0, 25}, path), NavPathStatus::Partial);
    ASSERT_FALSE(path.points.empty());
    // OnLayout also accepts the island, so this check, widened by 1 m, is what proves the path
    // stopped short of it.
    EXPECT_FALSE(kIsland.Contains(path.points.back(), 1.0f));
    EXPECT_TRUE(OnLayout(path.points.back(), kDoor));
}

// The z leg ends at 40 - 0.6 = 39.4. From x = 31 its near edge at 34 + 0.6 = 34.6 is 3.6 m away,
// while the room's edge at 26 - 0.6 = 25.4 is 5.6 m away.
TEST_F(NavMeshFixture, NearestPointClampsOffMeshPointsToTheClosestEdge) {
    struct Case {
        Vec3 point;
        Vec3 expected;
        float tolerance;
    };
    // The mesh edge lies one agent radius (0.6 m) inside the authored floor.
    const Case cases[] = {
        {{37, 0, 3}, {37, 0, 3}, 0.01f},       // on the mesh: unchanged
        {{37, 0, 60}, {37, 0, 39.4f}, 0.35f},  // beyond the end of the z leg
        {{31, 0, 20}, {34.6f, 0, 20}, 0.35f},  // in the wall block, nearer the z leg than the room
        {{18, 0, 10}, {18, 0, 10}, 0.01f},     // in the door
        {{18, 5, 3}, {18, 0, 3}, 0.3f},        // above the street
    };
    for (const Case& c : cases) {
        Vec3 nearest;
        ASSERT_TRUE(mesh->NearestPoint(c.point, nearest)) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(nearest.x, c.expected.x, c.tolerance) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(nearest.y, c.expected.y, 0.3f) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(nearest.z, c.expected.z, c.tolerance) << c.point.x << "," << c.point.z;
    }
    Vec3 nearest;
    // The closest floor corner, (40, 40), is about 650 m off, far outside the 50 m limit, so the
    // query must fail rather than clamp.
    EXPECT_FALSE(mesh->NearestPoint({500, 0, 500}, nearest, 50.0f));
}

TEST_F(NavMeshFixture, WindingOfWalkableTrianglesDoesNotMatter) {
    auto reversed = NavMesh::Build(Layout(kDoor, true));
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->PolygonCount(), mesh->PolygonCount());
    NavPath a, b;
    EXPECT_EQ(reversed->FindPath({37, 0, 38}, {18, 0, 22}, b), NavPathStatus::Complete);
    mesh->FindPath({37, 0, 38}, {18, 0, 22}, a);
    EXPECT_NEAR(PathLength(a), PathLength(b), 0.5f);
}

TEST_F(NavMeshFixture, BlockingTrianglesCutTheFloorBeneathThem) {
    // A block 1.5 m high filling the door: too low to pass under, too high to climb.
    NavGeometry geometry = Layout(kDoor);
    // New indices must skip the vertices already there: five quads of four give a base of 20, so
    // the top ring is 24 to 27.
    const int base = static_cast<int>(geometry.vertices.size());
    for (float y : {0.0f, 1.5f}) {
        geometry.vertices.push_back({15, y, 7});
        geometry.vertices.push_back({21, y, 7});
        geometry.vertices.push_back({21, y, 13});
        geometry.vertices.push_back({15, y, 13});
    }
    // Offsets 4 to 7 are the ring at y = 1.5, in the same order as AddQuad's upward faces. No
    // triangle uses the lower ring.
    for (int i : {4, 6, 5, 4, 7, 6}) geometry.blocking.push_back(base + i);  // the block's top
    auto blocked = NavMesh::Build(geometry);
    ASSERT_NE(blocked, nullptr);
    NavPath path;
    // The block spans x 15 to 21 against the door's 16 to 20, so no gap is left beside it.
    EXPECT_EQ(blocked->FindPath({5, 0, 3}, {18, 0, 22}, path), NavPathStatus::Partial);
}

TEST_F(NavMeshFixture, SaveAndLoadGiveTheSameMesh) {
    testing_support::TempDir dir;
    const std::string file = dir.File("graph1.bin");
    ASSERT_TRUE(mesh->Save(file));
    auto loaded = NavMesh::Load(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->PolygonCount(), mesh->PolygonCount());
    EXPECT_FLOAT_EQ(loaded->AgentRadius(), mesh->AgentRadius());
    EXPECT_FLOAT_EQ(loaded->AgentHeight(), mesh->AgentHeight());
    NavPath a, b;
    mesh->FindPath({37, 0, 38}, {18, 0, 22}, a);
    ASSERT_EQ(loaded->FindPath({37, 0, 38}, {18, 0, 22}, b), NavPathStatus::Complete);
    // Sizes must match before the loop indexes both lists; the points are then compared exactly,
    // without a tolerance.
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) EXPECT_EQ(a.points[i], b.points[i]);
    // The file image is stable: saving the loaded mesh writes the same bytes.
    EXPECT_EQ(loaded->ToBytes(), mesh->ToBytes());
}

TEST_F(NavMeshFixture, DamagedOrForeignFilesAreRefusedWithAnError) {
    const std::vector<std::uint8_t> good = mesh->ToBytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", {good.begin(), good.begin() + 28}});
    cases.push_back({"truncated", {good.begin(), good.end() - 10}});
    auto flipped = good;
    // XOR changes the byte whatever value it held.
    flipped[flipped.size() / 2] ^= 0x40;
    cases.push_back({"flipped byte", flipped});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"other magic", magic});
    auto version = good;
    version[4] = 9;
    cases.push_back({"other version", version});
    for (const Case& c : cases) {
        // A fresh capture for each case, so the single error line expected below belongs to that
        // case alone.
        LogCapture capture;
        EXPECT_EQ(NavMesh::FromBytes(c.bytes), nullptr) << c.name;
        ASSERT_EQ(capture.Lines().size(), 1u) << c.name;
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error) << c.name;
    }
    LogCapture capture;
    EXPECT_EQ(NavMesh::Load("no/such/graph.bin"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no/such/graph.bin"));
}

TEST(NavMeshBuild, UnusableInputIsRefusedWithAnError) {
    NavGeometry badIndex = Layout(kDoor);
    // The layout has 20 vertices, so valid indices run from 0 to 19.
    badIndex.walkable.back() = 999;
    NavGeometry tooNarrow;
    AddQuad(tooNarrow, {0, 0, 1, 20});  // 1 m wide: nothing left after keeping 0.6 m from the edges
    NavBuildSettings badSlope;
    badSlope.agentMaxSlope = 95;
    struct Case {
        const char* name;
        NavGeometry geometry;
        NavBuildSettings settings;
    };
    const Case cases[] = {
        {"no triangles", {}, {}},
        {"index out of range", badIndex, {}},
        {"nothing walkable for the agent", tooNarrow, {}},
        {"slope out of range", Layout(kDoor), badSlope},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(NavMesh::Build(c.geometry, c.settings), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Navigation")) << c.name;
    }
}
