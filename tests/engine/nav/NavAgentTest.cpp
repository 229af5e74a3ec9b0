/*
 * Drives NavAgent components through a scene and a crowd together, and checks that nodes,
 * component fields and crowd state agree. A test sets fields or moves nodes, and Frame carries
 * this across: the components update first, then the crowd steps. A change to a field therefore
 * reaches the crowd at the next frame, and the result of a crowd step reaches the node one frame
 * after it. Joining or leaving a crowd takes effect without a frame.
 */
#include <gtest/gtest.h>

#include "NavTestLayouts.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"

using namespace engine;
using namespace nav_test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Measures on the floor plane only, so a height difference between mesh and node does not count.
float Distance2D(Vec3 a, Vec3 b) {
    return Vec2{a.x - b.x, a.z - b.z}.Length();
}

struct NavAgentFixture : ::testing::Test {
    std::unique_ptr<NavMesh> mesh = NavMesh::Build(Layout(kDoor));
    // Built from the mesh pointer, so mesh has to stay declared above it: members are initialised
    // in declaration order and destroyed in reverse.
    NavCrowd crowd{mesh.get()};
    Scene scene;
    // Moving nodes live under a manager node that is itself moved, so world and local differ.
    Node* manager = scene.CreateNode("ThiefMgr");
    Node* points = scene.CreateNode("Paths");

    void SetUp() override {
        // A fatal failure here keeps the test body from running with a crowd that has no mesh.
        ASSERT_NE(mesh, nullptr);
        manager->SetPosition({-3, 0, 2});
    }
    void TearDown() override { scene.Clear(); }

    NavAgent* MakeAgent(Vec3 at, float speed = 7.5f) {
        Node* node = scene.CreateNode("MovePosition", manager);
        node->SetPosition(at);
        auto* agent = node->AddComponent<NavAgent>();
        agent->maxSpeed = speed;
        // The agent joins the crowd in this call and starts where its node stands, so the position
        // has to be set first.
        agent->SetCrowd(&crowd);
        return agent;
    }
    Node* Point(Vec3 at) {
        Node* node = scene.CreateNode("point", points);
        node->SetPosition(at);
        return node;
    }
    // The frame loop's order: components update, then the game steps the city's crowd.
    void Frame() {
        GameClock().Advance(kFrame);
        scene.StartPending();
        scene.UpdateAll();
        crowd.Update(kFrame);
        scene.FlushDestroyed();
    }
    // Runs at least one frame and tests the condition after each. On a timeout it returns one more
    // than the limit, so a caller that compares the count sees a long time and not a success.
    template <class Done>
    int FramesUntil(float seconds, Done done) {
        const int limit = static_cast<int>(seconds / kFrame);
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (done()) return frame;
        }
        return limit + 1;
    }
};

}  // namespace

TEST_F(NavAgentFixture, WalksAPatrolRouteOfTargetNodesAndReportsEachArrival) {
    NavAgent* agent = MakeAgent({37, 0, 38});
    Node* route[] = {Point({37, 0, 4}), Point({18, 0, 22}), Point({5, 0, 3})};
    for (Node* point : route) {
        agent->target = point;
        // Not yet planned for: the previous arrival must not count for the new target.
        EXPECT_FALSE(agent->ReachedDestination());
        EXPECT_FALSE(agent->ReachedEndOfPath());
        bool alwaysOnFloor = true;
        // The condition also samples the floor check, so a single frame off the layout is
        // remembered even if the agent gets back on.
        FramesUntil(20, [&] {
            alwaysOnFloor = alwaysOnFloor && OnLayout(agent->GetNode().Position(), kDoor);
            return agent->ReachedDestination();
        });
        EXPECT_TRUE(agent->ReachedDestination());
        EXPECT_TRUE(agent->ReachedEndOfPath());
        EXPECT_TRUE(alwaysOnFloor);
        // The node carries the agent: world position matches the crowd's, under a moved parent.
        EXPECT_LT(Distance2D(agent->GetNode().Position(), point->Position()), 1.2f);
        EXPECT_LT(Distance2D(agent->GetNode().Position(), crowd.Position(agent->Id())), 0.3f);
        // The first leg runs from z 38 to z 4 at a constant x of 37, so the forward vector should
        // be close to -1 in z.
        if (point == route[0]) {
            EXPECT_LT(agent->GetNode().Forward().z, -0.9f);  // faced its way down the z leg
        }
    }
    agent->target = nullptr;
    // The cleared field is only passed on when the component updates, so a frame is needed before
    // the crowd drops its target.
    Frame();
    EXPECT_FALSE(agent->ReachedDestination());
    EXPECT_FALSE(crowd.HasTarget(agent->Id()));
}

TEST_F(NavAgentFixture, FollowsAMovingTargetNode) {
    NavAgent* leader = MakeAgent({5, 0, 3});
    NavAgent* follower = MakeAgent({2, 0, 3});
    Node* end = Point({37, 0, 30});
    leader->target = end;
    // The follow point is a child of the leader, behind it.
    Node* behind = scene.CreateNode("target", &leader->GetNode());
    // Local to the leader, so the point swings round with it and the follower's destination
    // changes as the leader walks.
    behind->SetLocalPosition({0, 0, -1.5f});
    follower->target = behind;
    float farthest = 0;
    FramesUntil(20, [&] {
        // Tracks the largest gap of the whole walk, since the distance at the end would not show a
        // follower that fell behind and caught up. The two start 3 m apart.
        farthest =
            std::max(farthest, Distance2D(leader->GetNode().Position(), follower->GetNode().Position()));
        return leader->ReachedDestination() && follower->ReachedDestination();
    });
    EXPECT_TRUE(leader->ReachedDestination());
    EXPECT_TRUE(follower->ReachedDestination());
    EXPECT_LT(Distance2D(follower->GetNode().Position(), behind->Position()), 1.2f);
    EXPECT_LT(farthest, 7.0f);  // kept up all the way, a few metres behind
}

TEST_F(NavAgentFixture, FieldsReachTheCrowdEachFrame) {
    NavAgent* agent = MakeAgent({2, 0, 3});
    agent->target = Point({33, 0, 3});
    // A condition that is never true simply lets the time pass, here about half a second, so the
    // agent is under way when its fields change.
    FramesUntil(0.5f, [] { return false; });
    agent->canMove = false;
    agent->maxSpeed = 0;
    agent->avoidance = false;
    Frame();
    EXPECT_FALSE(crowd.CanMove(agent->Id()));
    EXPECT_FLOAT_EQ(crowd.MaxSpeed(agent->Id()), 0);
    EXPECT_FALSE(crowd.Avoidance(agent->Id()));
    // Components update before the crowd steps, so the node needs this second frame to take over
    // the position from the step that ended the last one.
    Frame();
    const Vec3 held = agent->GetNode().Position();
    FramesUntil(1, [] { return false; });
    EXPECT_EQ(agent->GetNode().Position(), held);
    agent->canMove = true;
    agent->maxSpeed = 15;
    agent->avoidance = true;
    // A timeout would return about 5 s worth of frames, which fails the 2.6 s limit below.
    const int frames = FramesUntil(5, [&] { return agent->ReachedDestination(); });
    EXPECT_TRUE(crowd.Avoidance(agent->Id()));
    // About 25 m left: at 15 m/s well under the 3.3 s it would take at 7.5.
    EXPECT_LT(frames * kFrame, 2.6f);
}

TEST_F(NavAgentFixture, MovingTheNodeElsewherePutsTheAgentThere) {
    NavAgent* agent = MakeAgent({2, 0, 3});
    agent->target = Point({37, 0, 36});
    FramesUntil(1, [] { return false; });
    // Reuse from a pool: the game moves the node to a new start.
    agent->GetNode().SetPosition({18, 0, 24});
    Frame();
    // The node's new place wins over the crowd's old one. One frame at 7.5 m/s covers at most
    // 0.125 m, so 0.3 m leaves room for the first step.
    EXPECT_LT(Distance2D(crowd.Position(agent->Id()), {18, 0, 24}), 0.3f);
    EXPECT_TRUE(kRoom.Contains(agent->GetNode().Position()));
    FramesUntil(20, [&] { return agent->ReachedDestination(); });
    EXPECT_TRUE(agent->ReachedDestination());
}

TEST_F(NavAgentFixture, InactiveNodesLeaveTheCrowdAndRejoinWhereTheyAre) {
    NavAgent* a = MakeAgent({2, 0, 3});
    NavAgent* b = MakeAgent({8, 0, 3});
    EXPECT_EQ(crowd.AgentCount(), 2);
    // The count drops in this call, with no frame in between.
    b->GetNode().SetActive(false);
    EXPECT_EQ(crowd.AgentCount(), 1);
    // Moved while out of the crowd, so rejoining has to read the node's position and not the place
    // the agent left.
    b->GetNode().SetPosition({30, 0, 3});
    b->GetNode().SetActive(true);
    EXPECT_EQ(crowd.AgentCount(), 2);
    EXPECT_LT(Distance2D(crowd.Position(b->Id()), {30, 0, 3}), 0.3f);
    // Leaving for another city's crowd.
    NavCrowd other(mesh.get());
    a->SetCrowd(&other);
    EXPECT_EQ(crowd.AgentCount(), 1);
    EXPECT_EQ(other.AgentCount(), 1);
    a->GetNode().Destroy();
    // Destroy is only carried out here, and `other` is still alive to let the agent leave.
    scene.FlushDestroyed();
    EXPECT_EQ(other.AgentCount(), 0);
}

TEST_F(NavAgentFixture, TemplateFieldsConfigureTheAgent) {
    // Makes the type name "NavAgent" known before the template that uses it is turned into a node.
    RegisterNavComponents();
    auto tpl = ParseTemplate(R"({"name": "MovePosition", "components": [{"type": "NavAgent",
        "fields": {"maxSpeed": 12, "canMove": false, "avoidance": false}}],
        "children": [{"name": "target", "position": [0, 0, -1.5]}]})",
                             "MovePosition");
    ASSERT_NE(tpl, nullptr);
    Node* node = Instantiate(*tpl, manager);
    auto* agent = node->GetComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    // The fields are already set on the component before it has a crowd; the frame below passes
    // them on.
    EXPECT_FLOAT_EQ(agent->maxSpeed, 12);
    EXPECT_FALSE(agent->canMove);
    EXPECT_FALSE(agent->avoidance);
    node->SetPosition({5, 0, 3});
    agent->SetCrowd(&crowd);
    Frame();
    EXPECT_FLOAT_EQ(crowd.MaxSpeed(agent->Id()), 12);
    EXPECT_FALSE(crowd.Avoidance(agent->Id()));
}
