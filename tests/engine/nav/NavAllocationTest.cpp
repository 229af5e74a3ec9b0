// Counts heap allocations while agents walk: the per-frame path of the crowd and of NavAgent must
// not allocate. Replaces the global operator new of this test executable (it forwards to malloc).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "HeapCounter.h"
#include "NavTestLayouts.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace nav_test;

TEST(NavAllocation, CounterSeesAllocations) {
    const long before = testing_support::HeapAllocations();
    // The volatile pointer keeps the compiler from removing the new and delete pair, which it may
    // otherwise do, leaving the counter unchanged.
    int* volatile p = new int(1);
    delete p;
    EXPECT_GT(testing_support::HeapAllocations(), before);
}

TEST(NavAllocation, WalkingRetargetingAndReportingAllocateNothing) {
    auto mesh = NavMesh::Build(Layout(kDoor));
    ASSERT_NE(mesh, nullptr);
    const Vec3 ends[] = {{37, 0, 36}, {18, 0, 24}, {3, 0, 3}, {-25, 0, 25}};
    for (NavMovement movement : {NavMovement::Crowd, NavMovement::Corridor}) {
        NavCrowdSettings settings;
        settings.movement = movement;
        NavCrowd crowd(mesh.get(), settings);
        std::vector<NavAgentId> agents;
        // Sixteen agents in a row from x 2 to x 32, close enough together to be neighbours.
        for (int i = 0; i < 16; ++i)
            agents.push_back(crowd.AddAgent({2.0f + 2.0f * static_cast<float>(i), 0, 3}, 9));
        crowd.SetAvoidance(agents[3], false);
        // One step before counting, so that work done only on a first update is not charged to the
        // walking frames.
        crowd.Update(1.0f / 60);
        const long before = testing_support::HeapAllocations();
        for (int frame = 0; frame < 600; ++frame) {
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const NavAgentId id = agents[i];
                // Destinations change every two seconds; in between they drift, as a followed node does.
                const Vec3 end = ends[(i + static_cast<std::size_t>(frame / 120)) % 4];
                // The drift grows to 1.19 m by the last frame of each period, then falls back to 0
                // with the next destination.
                crowd.SetTarget(id, end + Vec3{0.01f * static_cast<float>(frame % 120), 0, 0});
                crowd.ReachedDestination(id);
                crowd.ReachedEndOfPath(id);
                crowd.Position(id);
            }
            // From halfway on, the count also covers a held agent among moving ones.
            if (frame == 300) crowd.SetCanMove(agents[5], false);
            crowd.Update(1.0f / 60);
        }
        EXPECT_EQ(testing_support::HeapAllocations() - before, 0) << static_cast<int>(movement);
    }
}

TEST(NavAllocation, NavAgentUpdateAllocatesNothing) {
    auto mesh = NavMesh::Build(Layout(kDoor));
    ASSERT_NE(mesh, nullptr);
    NavCrowd crowd(mesh.get());
    Scene scene;
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b");
    a->SetPosition({37, 0, 36});
    b->SetPosition({18, 0, 24});
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        Node* node = scene.CreateNode("MovePosition");
        node->SetPosition({2.0f + 3.0f * static_cast<float>(i), 0, 3});
        agents.push_back(node->AddComponent<NavAgent>());
        agents.back()->SetCrowd(&crowd);
    }
    // Starting the components and their first update happen before the count is read; only the
    // repeated frames must be free of allocations.
    scene.StartPending();
    scene.UpdateAll();
    const long before = testing_support::HeapAllocations();
    for (int frame = 0; frame < 600; ++frame) {
        for (NavAgent* agent : agents) {
            // Frames 0, 150, 300 and 450 switch the target. Whatever is not `a` becomes `a`, so
            // the first switch sets `a` and the next one `b`.
            if (frame % 150 == 0) agent->target = agent->target == a ? b : a;
            agent->ReachedDestination();
        }
        scene.UpdateAll();
        crowd.Update(1.0f / 60);
    }
    EXPECT_EQ(testing_support::HeapAllocations() - before, 0);
    scene.Clear();
}
