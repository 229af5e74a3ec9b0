// Agents on the cities' real navigation meshes: a patrol route walked end to end with both arrival
// reports, and a prisoner's way through a prison layout.

#include "SimFixture.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Template.h"

namespace {

class NavRouteTest : public SimFixture {
  protected:
    // A moving node from the "MovePosition" template in the city's crowd, at `start`.
    engine::NavAgent* Spawn(int city, engine::Vec3 start) {
        // EXPECT_ with explicit null checks stands here because googletest's ASSERT_ macros need a
        // function returning void. Callers assert the returned pointer, which is null without the
        // template or its agent.
        auto tmpl = engine::LoadTemplate("templates/MovePosition");
        EXPECT_NE(tmpl, nullptr);
        if (!tmpl) return nullptr;
        engine::Node* node = engine::Instantiate(*tmpl, Find("PoliceMgr"));
        node->SetPosition(start);
        auto* agent = node->GetComponent<engine::NavAgent>();
        EXPECT_NE(agent, nullptr);
        if (agent) agent->SetCrowd(CityNav::Instance().Crowd(city));
        return agent;
    }
    // Frames until the agent reports its destination reached (at most `limit` seconds).
    static bool WalkTo(engine::NavAgent* agent, engine::Node* target, double limit) {
        agent->target = target;
        const double until = engine::GameClock().Time() + limit;
        // Two frames pass before the first check, so that an arrival reported for the previous
        // target isn't taken for arrival at the new one.
        Frames(2);
        while (engine::GameClock().Time() < until) {
            Frames(1);
            // SimFixture adds only the tween stage to the frame, so the crowds are stepped by
            // hand, with the same 1/60 s the frame was given.
            CityNav::Instance().Step(static_cast<float>(kFrame));
            if (agent->ReachedDestination()) return true;
        }
        return false;
    }
};

TEST_F(NavRouteTest, AnOfficerWalksEachRouteOfEveryCityEndToEnd) {
    for (int city = 0; city < 4; ++city) {
        for (int route = 1; route <= 2; ++route) {
            const std::string walk =
                "Paths/Map" + std::to_string(city) + "/Paths/Path" + std::to_string(route) + "/Walk/point";
            engine::Node* home = Find(walk + "0");
            ASSERT_NE(home, nullptr);
            engine::NavAgent* agent = Spawn(city, home->Position());
            ASSERT_NE(agent, nullptr);
            agent->maxSpeed = 15;
            // Points run from 0 to 6. The seventh leg takes 7 % 7 = 0 and leads back to the start,
            // which closes the loop.
            for (int point = 1; point <= 7; ++point) {
                engine::Node* target = Find(walk + std::to_string(point % 7));
                ASSERT_NE(target, nullptr);
                ASSERT_TRUE(WalkTo(agent, target, 30))
                    << "city " << city << " route " << route << " point " << point;
                EXPECT_TRUE(agent->ReachedEndOfPath());
                // Only the ground distance counts; a height difference between agent and target is
                // ignored.
                const engine::Vec3 d = agent->GetNode().Position() - target->Position();
                EXPECT_LT(std::hypot(d.x, d.z), 1.0f) << "city " << city << " point " << point;
            }
            agent->GetNode().Destroy();
            Frames(1);
        }
    }
}

TEST_F(NavRouteTest, APrisonerWalksInWorksAndLeavesInEveryLayout) {
    for (int layout = 1; layout <= 3; ++layout) {
        // The layout is set before Spawn, because Spawn gives the agent whichever crowd CityNav
        // returns for the city at that moment.
        CityNav::Instance().SetLayout(1, layout);
        const std::string prison = "Paths/Map1/Paths/Prison/";
        engine::NavAgent* agent = Spawn(1, Find(prison + "start")->Position());
        ASSERT_NE(agent, nullptr);
        agent->maxSpeed = 15;
        // The highest-numbered station used in each layout: layout 2 gives
        // "Prison_2/Man/16/target".
        const int last = layout == 1 ? 6 : layout == 2 ? 16 : 32;
        const std::string station =
            "Works/Map1/Prison/Prison_" + std::to_string(layout) + "/Man/" + std::to_string(last) + "/target";
        // The order is a prisoner's own: in to work, to the station, out by the layout's own leave
        // point, then the common end. A failed leg is recorded and the next starts from where the
        // agent stands.
        for (const std::string& path :
             {prison + "work", station, prison + "leave" + std::to_string(layout), prison + "end"}) {
            engine::Node* target = Find(path);
            ASSERT_NE(target, nullptr) << path;
            EXPECT_TRUE(WalkTo(agent, target, 40)) << "layout " << layout << " " << path;
        }
        agent->GetNode().Destroy();
        Frames(1);
    }
}

}  // namespace
