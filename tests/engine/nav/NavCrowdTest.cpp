/*
 * Walks agents through NavCrowd without scene nodes and checks their positions, arrival reports
 * and handles. A test adds agents, gives them targets and steps the crowd, mostly through
 * RunUntil, while lambdas collect what happened on the way. Several tests repeat the walk for both
 * movement modes, which must give the same outcome. Crowds are handed plain mesh pointers, so a
 * mesh is declared before the crowd that uses it and outlives it. SetTarget and the other setters
 * act on the crowd directly, and some results are checked before the next Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "NavTestLayouts.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

using namespace engine;
using namespace nav_test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWalk = 7.5f;

struct NavCrowdFixture : ::testing::Test {
    std::unique_ptr<NavMesh> mesh = NavMesh::Build(Layout(kDoor));
    void SetUp() override { ASSERT_NE(mesh, nullptr); }

    // Steps `crowd` frame by frame until `done` holds or `seconds` pass; returns the frames run.
    static int RunUntil(NavCrowd& crowd, float seconds, const std::function<bool()>& done,
                        const std::function<void()>& eachFrame = {}) {
        const int limit = static_cast<int>(seconds / kFrame);
        for (int frame = 1; frame <= limit; ++frame) {
            crowd.Update(kFrame);
            // Runs before the condition, so the observer also sees the frame on which the walk
            // ends.
            if (eachFrame) eachFrame();
            if (done()) return frame;
        }
        // One past the limit marks a timeout, so it differs from an arrival on the last frame.
        return limit + 1;
    }
};

float Distance2D(Vec3 a, Vec3 b) {
    return Vec2{a.x - b.x, a.z - b.z}.Length();
}

}  // namespace

TEST_F(NavCrowdFixture, AgentWalksTheLStreetIntoTheRoomAndReportsArrival) {
    for (NavMovement movement : {NavMovement::Crowd, NavMovement::Corridor}) {
        NavCrowdSettings settings;
        settings.movement = movement;
        NavCrowd crowd(mesh.get(), settings);
        const NavAgentId agent = crowd.AddAgent({37, 0, 38}, kWalk);
        crowd.SetTarget(agent, {18, 0, 22});
        // Both reports must be false before the first Update, when no path has been walked yet.
        EXPECT_FALSE(crowd.ReachedDestination(agent));
        EXPECT_FALSE(crowd.ReachedEndOfPath(agent));

        bool throughDoor = false;
        bool alwaysOnFloor = true;
        bool reportedEarly = false;
        const int frames = RunUntil(
            crowd, 30, [&] { return crowd.ReachedDestination(agent); },
            [&] {
                // The observer keeps running flags, because a brief step off the floor or a
                // premature report would be gone by the end of the walk.
                const Vec3 p = crowd.Position(agent);
                alwaysOnFloor = alwaysOnFloor && OnLayout(p, kDoor);
                // The z range from 8 to 12 accepts only a position well inside the door strip, not
                // one that just touches it.
                throughDoor = throughDoor || (kDoor.Contains(p) && p.z > 8 && p.z < 12);
                reportedEarly =
                    reportedEarly || (crowd.ReachedEndOfPath(agent) && Distance2D(p, {18, 0, 22}) > 1.0f);
            });
        const float seconds = static_cast<float>(frames) * kFrame;
        // About 55 m of path at 7.5 m/s.
        EXPECT_GT(seconds, 6.5f) << static_cast<int>(movement);
        // 55 m at 7.5 m/s is about 7.3 s. Arriving before 6.5 s would mean less than 49 m walked,
        // so a shortcut or too high a speed; the upper limit allows for slowing at corners and at
        // the end.
        EXPECT_LT(seconds, 10.0f) << static_cast<int>(movement);
        EXPECT_TRUE(alwaysOnFloor);
        EXPECT_TRUE(throughDoor);
        EXPECT_FALSE(reportedEarly);
        EXPECT_TRUE(crowd.ReachedEndOfPath(agent));
        EXPECT_LT(Distance2D(crowd.Position(agent), {18, 0, 22}), settings.agentRadius);
        // It stays arrived and at rest.
        RunUntil(crowd, 1, [] { return false; });
        EXPECT_TRUE(crowd.ReachedDestination(agent));
        EXPECT_LT(crowd.Velocity(agent).Length(), 0.5f);
    }
}

TEST_F(NavCrowdFixture, CorridorMovementTakesTheSameTimeAsTheCrowd) {
    int frames[2];
    for (NavMovement movement : {NavMovement::Crowd, NavMovement::Corridor}) {
        NavCrowdSettings settings;
        settings.movement = movement;
        NavCrowd crowd(mesh.get(), settings);
        const NavAgentId agent = crowd.AddAgent({2, 0, 3}, 12.0f);
        crowd.SetTarget(agent, {37, 0, 36});
        // The enum value is the array index, so this relies on the two modes having the values 0
        // and 1, with Crowd first.
        frames[static_cast<int>(movement)] =
            RunUntil(crowd, 30, [&] { return crowd.ReachedDestination(agent); });
    }
    // A walk that timed out returns a count that is not below 1800, so this rules out comparing
    // two failed walks.
    EXPECT_LT(frames[0], 30 * 60);
    // The tolerance is 5 percent of the crowd's time: a walk of 600 frames may differ by 30.
    EXPECT_NEAR(frames[1], frames[0], frames[0] * 0.05) << "crowd " << frames[0] << " corridor " << frames[1];
}

TEST_F(NavCrowdFixture, NewTargetClearsTheArrivalReportsAtOnce) {
    NavCrowd crowd(mesh.get());
    const NavAgentId agent = crowd.AddAgent({5, 0, 3}, kWalk);
    crowd.SetTarget(agent, {8, 0, 3});
    RunUntil(crowd, 5, [&] { return crowd.ReachedDestination(agent); });
    ASSERT_TRUE(crowd.ReachedDestination(agent));
    crowd.SetTarget(agent, {30, 0, 3});
    // Checked with no Update in between, so a caller that sets a target and asks in the same frame
    // does not get the old arrival.
    EXPECT_FALSE(crowd.ReachedDestination(agent));
    EXPECT_FALSE(crowd.ReachedEndOfPath(agent));
    // One step later the new path may still be in the making, and the end of the old one must not
    // be reported for it.
    crowd.Update(kFrame);
    EXPECT_FALSE(crowd.ReachedEndOfPath(agent));
    // A target that barely moved keeps the path and the report.
    RunUntil(crowd, 8, [&] { return crowd.ReachedDestination(agent); });
    ASSERT_TRUE(crowd.ReachedDestination(agent));
    // A shift of 0.1 m must not count as a new destination. Otherwise an agent following a slowly
    // moving node would keep losing its arrival.
    crowd.SetTarget(agent, {30.1f, 0, 3});
    EXPECT_TRUE(crowd.ReachedDestination(agent));
}

TEST_F(NavCrowdFixture, UnreachableTargetEndsAtTheNearestReachablePointWithoutArrival) {
    for (NavMovement movement : {NavMovement::Crowd, NavMovement::Corridor}) {
        NavCrowdSettings settings;
        settings.movement = movement;
        NavCrowd crowd(mesh.get(), settings);
        const NavAgentId agent = crowd.AddAgent({5, 0, 3}, kWalk);
        crowd.SetTarget(agent, {-25, 0, 25});
        bool everArrived = false;
        // Runs the full 20 s on purpose, so that an arrival reported late or only for a moment is
        // caught as well.
        RunUntil(
            crowd, 20, [] { return false; },
            [&] { everArrived = everArrived || crowd.ReachedDestination(agent); });
        EXPECT_FALSE(everArrived);
        // The two reports part here: the path that could be found has been walked to its end, but
        // that end is not the destination.
        EXPECT_TRUE(crowd.ReachedEndOfPath(agent)) << static_cast<int>(movement);
        EXPECT_FALSE(kIsland.Contains(crowd.Position(agent), 1.0f));
        EXPECT_LT(crowd.Velocity(agent).Length(), 0.5f);
        // The destination itself is on the platform: the target was on the mesh, just cut off.
        EXPECT_TRUE(kIsland.Contains(crowd.Destination(agent)));
    }
}

TEST_F(NavCrowdFixture, OffMeshTargetsAndStartsAreClampedOntoTheMesh) {
    NavCrowd crowd(mesh.get());
    // Starts inside the wall block between the room and the z leg, nearer the leg.
    const NavAgentId agent = crowd.AddAgent({31, 0, 20}, kWalk);
    EXPECT_NEAR(crowd.Position(agent).x, 34.6f, 0.35f);
    crowd.SetTarget(agent, {37, 0, 80});  // 40 m beyond the end of the z leg
    // The destination is clamped within SetTarget, before an Update. The leg ends at z 40, so 39.4
    // is 0.6 m inside its end.
    EXPECT_NEAR(crowd.Destination(agent).z, 39.4f, 0.35f);
    const int frames = RunUntil(crowd, 10, [&] { return crowd.ReachedDestination(agent); });
    EXPECT_LE(frames, 10 * 60);
    EXPECT_NEAR(crowd.Position(agent).z, 39.4f, 1.2f);  // avoidance keeps it off the end wall
}

TEST_F(NavCrowdFixture, CrowdsOnOneMeshDoNotSeeEachOther) {
    // A walker heads straight through a standing agent. In one crowd it steers around it; with the
    // stander in another crowd (another city) it walks through, and the stander never moves.
    for (bool sameCrowd : {true, false}) {
        NavCrowd cityA(mesh.get());
        NavCrowd cityB(mesh.get());
        // The walker is in cityA in both passes; only the stander changes crowds, so the rest of
        // the setup is the same.
        NavCrowd& standerCrowd = sameCrowd ? cityA : cityB;
        const NavAgentId walker = cityA.AddAgent({4, 0, 3}, kWalk);
        const NavAgentId stander = standerCrowd.AddAgent({20, 0, 3}, kWalk);
        const Vec3 standerStart = standerCrowd.Position(stander);
        cityA.SetTarget(walker, {33, 0, 3});
        // Larger than the 16 m the two start apart, so the first sample replaces it.
        float closest = 100;
        RunUntil(
            cityA, 10, [&] { return cityA.ReachedDestination(walker); },
            [&] {
                // RunUntil steps cityA only. Without this the stander's crowd would not run at all
                // and its standing still would prove nothing.
                if (!sameCrowd) cityB.Update(kFrame);
                closest =
                    std::min(closest, Distance2D(cityA.Position(walker), standerCrowd.Position(stander)));
            });
        EXPECT_TRUE(cityA.ReachedDestination(walker)) << sameCrowd;
        if (sameCrowd) {
            EXPECT_GT(closest, 0.9f);
        } else {
            EXPECT_LT(closest, 0.2f);
            // Exact equality is meant: a crowd with no targets that ignores the walker has no
            // reason to move its agent by even a rounding step.
            EXPECT_EQ(standerCrowd.Position(stander), standerStart);
        }
    }
}

TEST_F(NavCrowdFixture, AgentsWithAvoidanceOffAreNeitherSteeredNorSeen) {
    NavCrowd crowd(mesh.get());
    const NavAgentId walker = crowd.AddAgent({4, 0, 3}, kWalk);
    // Stands on the straight line between the two walkers' ends, so a walker that ignores it
    // passes right through.
    const NavAgentId ghost = crowd.AddAgent({20, 0, 3}, kWalk);
    crowd.SetAvoidance(ghost, false);
    // Comes the other way along the same line. The walker keeps its own avoidance on, so meeting
    // head-on shows that an agent with avoidance off is not seen by one that has it on.
    const NavAgentId ghostWalker = crowd.AddAgent({33, 0, 3}, kWalk);
    crowd.SetAvoidance(ghostWalker, false);
    crowd.SetTarget(walker, {33, 0, 3});
    crowd.SetTarget(ghostWalker, {4, 0, 3});
    float closestToGhost = 100, closestWalkers = 100;
    RunUntil(
        crowd, 10, [&] { return crowd.ReachedDestination(walker) && crowd.ReachedDestination(ghostWalker); },
        [&] {
            closestToGhost =
                std::min(closestToGhost, Distance2D(crowd.Position(walker), crowd.Position(ghost)));
            closestWalkers =
                std::min(closestWalkers, Distance2D(crowd.Position(walker), crowd.Position(ghostWalker)));
        });
    EXPECT_TRUE(crowd.ReachedDestination(walker));
    EXPECT_TRUE(crowd.ReachedDestination(ghostWalker));
    EXPECT_LT(closestToGhost, 0.2f);
    // Both move, closing 0.25 m per frame, so the nearest sample can miss the meeting point by up
    // to 0.125 m; the limit is wider than for the standing agent.
    EXPECT_LT(closestWalkers, 0.3f);
    // Back on: the walker now steers around the former ghost on its way back.
    crowd.SetAvoidance(ghost, true);
    crowd.SetTarget(walker, {4, 0, 3});
    // Has to be reset, or the small distance from the first pass would remain the minimum.
    closestToGhost = 100;
    RunUntil(
        crowd, 10, [&] { return crowd.ReachedDestination(walker); },
        [&] {
            closestToGhost =
                std::min(closestToGhost, Distance2D(crowd.Position(walker), crowd.Position(ghost)));
        });
    EXPECT_TRUE(crowd.ReachedDestination(walker));
    EXPECT_GT(closestToGhost, 0.9f);
}

TEST_F(NavCrowdFixture, CanMoveOffHoldsTheAgentAtOnceAndOnResumes) {
    for (NavMovement movement : {NavMovement::Crowd, NavMovement::Corridor}) {
        NavCrowdSettings settings;
        settings.movement = movement;
        NavCrowd crowd(mesh.get(), settings);
        const NavAgentId agent = crowd.AddAgent({2, 0, 3}, 18.0f);
        crowd.SetTarget(agent, {33, 0, 3});
        // At 18 m/s half a second covers at most 9 m of the 31 m, so the agent is stopped in the
        // middle of its path.
        RunUntil(crowd, 0.5f, [] { return false; });
        crowd.SetCanMove(agent, false);
        // A single step is allowed before the position is read; from then on it must not change at
        // all, hence the exact comparison below.
        crowd.Update(kFrame);
        const Vec3 held = crowd.Position(agent);
        RunUntil(crowd, 1, [] { return false; });
        EXPECT_EQ(crowd.Position(agent), held);
        // Standing still on command is not the end of the path, even though the agent is at rest.
        EXPECT_FALSE(crowd.ReachedEndOfPath(agent));
        crowd.SetCanMove(agent, true);
        // No new SetTarget is given: the target survives the hold.
        RunUntil(crowd, 5, [&] { return crowd.ReachedDestination(agent); });
        EXPECT_TRUE(crowd.ReachedDestination(agent)) << static_cast<int>(movement);
    }
}

TEST_F(NavCrowdFixture, SwitchingTheLayoutMeshKeepsEveryAgentValidAndMoving) {
    // Declared before the crowd, which keeps using it after the switch, so it is destroyed after
    // it.
    auto layout2 = NavMesh::Build(Layout(kDoor2));
    ASSERT_NE(layout2, nullptr);
    NavCrowdSettings settings;
    settings.capacity = 2;  // also grows while agents join
    NavCrowd crowd(mesh.get(), settings);
    const NavAgentId inDoor = crowd.AddAgent({18, 0, 8}, kWalk);  // the old door becomes wall
    const NavAgentId inStreet = crowd.AddAgent({30, 0, 3}, kWalk);
    const NavAgentId ghost = crowd.AddAgent({5, 0, 3}, kWalk);
    crowd.SetAvoidance(ghost, false);
    // Has no target, to show that the switch keeps idle agents too and does not set them walking.
    const NavAgentId idle = crowd.AddAgent({37, 0, 20}, kWalk);
    crowd.SetTarget(inDoor, {15, 0, 24});
    crowd.SetTarget(inStreet, {21, 0, 24});
    crowd.SetTarget(ghost, {18, 0, 27});
    // At most 1.5 m of walking, so the three agents with targets are on paths of the old mesh when
    // it is replaced.
    RunUntil(crowd, 0.2f, [] { return false; });

    crowd.SetMesh(layout2.get());
    EXPECT_EQ(crowd.AgentCount(), 4);
    // The same handles must work after the switch, and the positions are already valid on the new
    // layout before an Update runs.
    for (NavAgentId id : {inDoor, inStreet, ghost, idle}) {
        ASSERT_TRUE(crowd.IsValid(id));
        EXPECT_TRUE(OnLayout(crowd.Position(id), kDoor2)) << id;
    }
    // The agent in the removed door was put back on the nearest floor: the street, south of it.
    EXPECT_LT(crowd.Position(inDoor).z, 6.0f);
    bool usedNewDoor = false;
    // The targets are not set again: the agents have to find new paths to them by themselves. The
    // idle agent is left out of the condition, since it would never arrive.
    RunUntil(
        crowd, 20,
        [&] {
            return crowd.ReachedDestination(inDoor) && crowd.ReachedDestination(inStreet) &&
                   crowd.ReachedDestination(ghost);
        },
        [&] { usedNewDoor = usedNewDoor || kDoor2.Contains(crowd.Position(inStreet)); });
    for (NavAgentId id : {inDoor, inStreet, ghost}) EXPECT_TRUE(crowd.ReachedDestination(id)) << id;
    EXPECT_TRUE(usedNewDoor);
    EXPECT_FALSE(crowd.HasTarget(idle));

    // No mesh at all: agents keep their places and report nothing.
    const Vec3 before = crowd.Position(inStreet);
    crowd.SetMesh(nullptr);
    // Given while there is no mesh to place it on. Nothing may move or be reported now, but the
    // target must be remembered.
    crowd.SetTarget(inStreet, {5, 0, 3});
    RunUntil(crowd, 1, [] { return false; });
    EXPECT_EQ(crowd.Position(inStreet), before);
    EXPECT_FALSE(crowd.ReachedEndOfPath(inStreet));
    crowd.SetMesh(mesh.get());
    // With a mesh back the agent sets off without another SetTarget.
    RunUntil(crowd, 10, [&] { return crowd.ReachedDestination(inStreet); });
    EXPECT_TRUE(crowd.ReachedDestination(inStreet));
}

TEST_F(NavCrowdFixture, CrowdGrowsPastItsCapacityAndHandlesStayStable) {
    NavCrowdSettings settings;
    settings.capacity = 3;
    NavCrowd crowd(mesh.get(), settings);
    std::vector<NavAgentId> agents;
    // Twelve agents in a crowd made for three, so it has to grow while earlier agents already have
    // targets; their handles are used unchanged to the end.
    for (int i = 0; i < 12; ++i) {
        agents.push_back(crowd.AddAgent({2.0f + 2.5f * static_cast<float>(i), 0, 2}, kWalk));
        crowd.SetTarget(agents.back(), {36.0f, 0, 10.0f + 2.0f * static_cast<float>(i)});
    }
    crowd.RemoveAgent(agents[5]);
    EXPECT_FALSE(crowd.IsValid(agents[5]));
    const NavAgentId reused = crowd.AddAgent({3, 0, 4}, kWalk);
    crowd.SetTarget(reused, {18, 0, 24});
    // The removed handle can no longer arrive, so the new one takes its place in the list that the
    // wait below goes through.
    agents[5] = reused;
    EXPECT_EQ(crowd.AgentCount(), 12);
    RunUntil(crowd, 30, [&] {
        return std::all_of(agents.begin(), agents.end(),
                           [&](NavAgentId id) { return crowd.ReachedDestination(id); });
    });
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_TRUE(crowd.ReachedDestination(agents[i])) << i;
    }
    // The removed agent was heading for z 20 at x 36. Ending at its own target shows that the new
    // agent took over nothing from it.
    EXPECT_LT(Distance2D(crowd.Position(reused), {18, 0, 24}), 0.6f);
}

TEST_F(NavCrowdFixture, LongFramesAreSplitAndNeverCrossWalls) {
    NavCrowd crowd(mesh.get());
    const NavAgentId agent = crowd.AddAgent({37, 0, 38}, 18.0f);
    crowd.SetTarget(agent, {18, 0, 22});
    for (int i = 0; i < 8 && !crowd.ReachedDestination(agent); ++i) {
        // Taken as one step, a second at 18 m/s would be 18 m, enough to jump a wall. The way of
        // about 55 m needs little more than 3 s, so eight such frames are plenty.
        crowd.Update(1.0f);
        EXPECT_TRUE(OnLayout(crowd.Position(agent), kDoor));
    }
    EXPECT_TRUE(crowd.ReachedDestination(agent));
}

TEST_F(NavCrowdFixture, PositionsAndTargetsThatAreNotNumbersAreSurvived) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavCrowd crowd(mesh.get());
    const NavAgentId bad = crowd.AddAgent({nan, 0, 3}, kWalk);
    const NavAgentId good = crowd.AddAgent({5, 0, 3}, kWalk);
    // A start that is not a number must still give a real place, since later steps calculate from
    // it.
    EXPECT_TRUE(std::isfinite(crowd.Position(bad).x));
    crowd.SetTarget(good, {nan, nan, nan});
    // Lets the bad target go through a second of steps, where it could spread into the agent's own
    // position.
    RunUntil(crowd, 1, [] { return false; });
    EXPECT_FALSE(crowd.ReachedEndOfPath(good));
    // Warping to such a place must leave the agent usable; the arrivals below show that nothing of
    // it stayed in the crowd's state.
    crowd.Warp(bad, {nan, nan, nan});
    crowd.SetTarget(good, {8, 0, 3});
    crowd.SetTarget(bad, {30, 0, 3});
    RunUntil(crowd, 10, [&] { return crowd.ReachedDestination(good) && crowd.ReachedDestination(bad); });
    EXPECT_TRUE(crowd.ReachedDestination(good));
    EXPECT_TRUE(crowd.ReachedDestination(bad));
}

TEST_F(NavCrowdFixture, SwitchingMovementAndQualityMidWalkKeepsEveryAgentOnItsWay) {
    NavCrowd crowd(mesh.get());
    std::vector<NavAgentId> agents;
    for (int i = 0; i < 6; ++i) {
        agents.push_back(crowd.AddAgent({2.0f + 3.0f * static_cast<float>(i), 0, 3}, kWalk));
        crowd.SetTarget(agents.back(), {37, 0, 14.0f + 3.0f * static_cast<float>(i)});
    }
    // Serves both as the stop condition and as the final check; it refers to the list and the
    // crowd, so it sees their current state.
    const auto allArrived = [&] {
        return std::all_of(agents.begin(), agents.end(),
                           [&](NavAgentId id) { return crowd.ReachedDestination(id); });
    };
    // Each second covers at most 7.5 m, and even the nearest target is more than 20 m away, so
    // both switches of movement fall in the middle of the walk.
    RunUntil(crowd, 1, allArrived);
    crowd.SetMovement(NavMovement::Corridor);  // the city leaves the screen
    EXPECT_EQ(crowd.Movement(), NavMovement::Corridor);
    RunUntil(crowd, 1, allArrived);
    crowd.SetMovement(NavMovement::Crowd);  // and comes back
    crowd.SetAvoidanceQuality(NavAvoidanceQuality::High);
    bool alwaysOnFloor = true;
    // Targets were set only once, so arriving shows that they and the progress made outlast the
    // changes of mode and quality.
    RunUntil(crowd, 15, allArrived, [&] {
        for (NavAgentId id : agents) alwaysOnFloor = alwaysOnFloor && OnLayout(crowd.Position(id), kDoor);
    });
    EXPECT_TRUE(allArrived());
    EXPECT_TRUE(alwaysOnFloor);
}
