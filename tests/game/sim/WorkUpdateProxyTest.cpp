// Station looks: None -> Normal -> Update with the pop, the work particles and the city filter.

#include "SimFixture.h"
#include "engine/anim/Particles.h"
#include "game/sim/WorkUpdateProxy.h"

namespace {

class WorkUpdateProxyTest : public SimFixture {
  protected:
    // Each station gets its city before the first frame runs; the particle test relies on it,
    // since a station answers only messages for its own city. A station missing from the scene
    // stops the setup here: 4 cities of 6 + 16 + 32 stations make 216 lookups.
    void SetUp() override {
        SimFixture::SetUp();
        for (int city = 0; city < 4; ++city) {
            for (int layout = 1; layout <= 3; ++layout) {
                const int count = layout == 1 ? 6 : layout == 2 ? 16 : 32;
                for (int n = 1; n <= count; ++n) {
                    WorkUpdateProxy* s = Station(city, layout, n);
                    ASSERT_NE(s, nullptr);
                    s->mapId = city;
                }
            }
        }
        Frames(1);
    }
    // Null stands both for a node that is not in the scene and for a node without the component.
    static WorkUpdateProxy* Station(int city, int layout, int number) {
        engine::Node* node = Find("Works/Map" + std::to_string(city) + "/Prison/Prison_" +
                                  std::to_string(layout) + "/Man/" + std::to_string(number));
        return node ? node->GetComponent<WorkUpdateProxy>() : nullptr;
    }
};

TEST_F(WorkUpdateProxyTest, AStationGoesNoneNormalUpdateWithItsPop) {
    WorkUpdateProxy* s = Station(0, 1, 2);
    ASSERT_NE(s->work1, nullptr);
    ASSERT_NE(s->work2, nullptr);
    EXPECT_FALSE(s->work1->ActiveSelf());
    EXPECT_FALSE(s->work2->ActiveSelf());
    EXPECT_EQ(s->workState, WorkUpdateState::None);

    s->SetWork(WorkUpdateState::Normal);
    EXPECT_TRUE(s->work1->ActiveSelf());
    EXPECT_FALSE(s->work2->ActiveSelf());
    EXPECT_TRUE(s->activeSelf);
    EXPECT_FALSE(s->isUpdate);
    // SetWork itself puts the look at a tenth of its size, before any frame has run; the frames
    // after it only grow it.
    EXPECT_FLOAT_EQ(s->work1->LocalScale().x, 0.1f);
    Frames(3);
    const float midway = s->work1->LocalScale().x;
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 1.0f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(s->work1->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s->work1->LocalScale().z, 1.0f);

    // The second look replaces the first and pops from 0.1 again. activeSelf holds for both looks,
    // so isUpdate is what tells them apart.
    s->SetWork(WorkUpdateState::Update);
    EXPECT_FALSE(s->work1->ActiveSelf());
    EXPECT_TRUE(s->work2->ActiveSelf());
    EXPECT_TRUE(s->activeSelf);
    EXPECT_TRUE(s->isUpdate);
    EXPECT_FLOAT_EQ(s->work2->LocalScale().y, 0.1f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(s->work2->LocalScale().y, 1.0f);

    s->PlayPsUp();
    ASSERT_NE(s->psUp, nullptr);
    EXPECT_TRUE(s->psUp->IsPlaying());
    s->SetWork(WorkUpdateState::None);
    EXPECT_FALSE(s->work1->ActiveSelf());
    EXPECT_FALSE(s->work2->ActiveSelf());
    EXPECT_FALSE(s->activeSelf);
    EXPECT_FALSE(s->isUpdate);
    // Only the emission has to end at once; particles already out may still be fading.
    EXPECT_FALSE(s->psUp->IsEmitting());
}

TEST_F(WorkUpdateProxyTest, ParticleStartReachesTheNumberInEveryLayoutOfItsCityOnly) {
    // The payload is the station number, then the city. Number 3 exists in all three layouts, so
    // city 1 has three stations to start and the other cities none.
    Send::SendMsg(SendType::ParticleStart, Payload{3, 1});
    for (int city = 0; city < 4; ++city) {
        for (int layout = 1; layout <= 3; ++layout) {
            WorkUpdateProxy* s = Station(city, layout, 3);
            ASSERT_NE(s->ps1, nullptr);
            ASSERT_NE(s->ps2, nullptr);
            EXPECT_EQ(s->ps1->IsPlaying(), city == 1) << city << " " << layout;
            EXPECT_EQ(s->ps2->IsPlaying(), city == 1) << city << " " << layout;
        }
    }
    // 13 and 30 are other stations, not "3" as text prefixes or suffixes.
    EXPECT_FALSE(Station(1, 2, 13)->ps1->IsPlaying());
    // Number 13 needs a layout of at least 16 stations and 30 the one of 32, hence the different
    // layouts here.
    EXPECT_FALSE(Station(1, 3, 30)->ps1->IsPlaying());

    Send::SendMsg(SendType::ParticleOver, Payload{3, 1});
    for (int layout = 1; layout <= 3; ++layout) EXPECT_FALSE(Station(1, layout, 3)->ps1->IsEmitting());
}

TEST_F(WorkUpdateProxyTest, TheViewFollowsTheCityOnScreenAndTheExperienceBoost) {
    WorkUpdateProxy* home = Station(0, 1, 1);
    WorkUpdateProxy* away = Station(2, 1, 1);
    Frames(1);
    EXPECT_TRUE(home->view->ActiveSelf());
    EXPECT_FALSE(away->view->ActiveSelf());
    // The views are compared a frame later, once the stations have had an update to see the new
    // city.
    MapMgr::Instance().SetCurrentMapId(2);
    Frames(1);
    EXPECT_FALSE(home->view->ActiveSelf());
    EXPECT_TRUE(away->view->ActiveSelf());

    away->SetWork(WorkUpdateState::Normal);
    // In the same city but still in None: the boost particles need a station with work, not just
    // the boost and the right city.
    WorkUpdateProxy* unused = Station(2, 1, 2);
    BonusMgr::Instance().SetADExpUpState(true);
    Frames(1);
    EXPECT_TRUE(away->psExpUp->IsPlaying());
    EXPECT_FALSE(unused->psExpUp->IsPlaying());
    BonusMgr::Instance().SetADExpUpState(false);
    Frames(1);
    EXPECT_FALSE(away->psExpUp->IsEmitting());
}

}  // namespace
