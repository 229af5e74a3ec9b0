// Long headless runs of the idle loop on the city world: money and experience accounted through
// the loop's own events, the officers beyond the fourth, the layout switch, the city switch.

#include <algorithm>
#include <cmath>

#include "IdleLoopFixture.h"
#include "engine/render/Figure.h"
#include "game/sim/ThiefView.h"

namespace {

class ScenarioTest : public IdleLoopFixture {};

// A fresh save, ten minutes of city 0: the money is exactly what the delivered thieves and the
// finished works paid, less one upgrade bought on the way; the same for experience (nothing spends
// it), and the waiting count is saved.
TEST_F(ScenarioTest, TenMinutesOfAFreshCityAccountForEveryCoin) {
    ListenAll<SendType::CreateThief, SendType::ArrestThief, SendType::RecycleThief, SendType::ThiefReturn,
              SendType::ParticleOver, SendType::AddPrisoner, SendType::PrisonerIncrease,
              SendType::CanLevelUp>();
    Start();
    double spent = 0;
    bool bought = false;
    int longestChain = 0;
    const double end = engine::GameClock().Time() + 600;
    while (engine::GameClock().Time() < end) {
        engine::GetApp().Frame(kFrame);
        for (const auto& list : Thieves().thieflist[0])
            longestChain = std::max<int>(longestChain, list.size());
        // Buy the second arrest level as soon as it is affordable.
        ArrestData* arrest = DataMgr::Instance().GetDatasFromScene(0).arrestData;
        if (!bought && CurrencyMgr::Instance().IsCanMinusGold(arrest->GetCost(), 0)) {
            spent = Value(arrest->GetCost());
            arrest->TryUpgrade();
            bought = arrest->Level() == 2;
            ASSERT_TRUE(bought);
        }
    }
    const int delivered = events.Count(SendType::RecycleThief);
    const int works = events.Count(SendType::ParticleOver);
    EXPECT_GT(events.Count(SendType::CreateThief), 5);
    EXPECT_GT(events.Count(SendType::ArrestThief), 5);
    EXPECT_GT(delivered, 5);
    EXPECT_GT(works, 5);
    EXPECT_TRUE(bought);
    EXPECT_GE(longestChain, 2) << "the second arrest level lets an officer lead two thieves";
    // Level 1 everything: a thief pays 50 and 5 experience, a work 100 and 30.
    EXPECT_DOUBLE_EQ(Gold(0), 50.0 * delivered + 100.0 * works - spent);
    // Experience wraps at the threshold (the level-up waits for the player): add what wrapped.
    const int wrapped =
        events.Count(SendType::CanLevelUp) * GradeMgr::Instance().GetGradeDataById(0)->GetMaxExp();
    EXPECT_EQ(Exp(0) + wrapped, 5 * delivered + 30 * works);
    EXPECT_EQ(events.Count(SendType::PrisonerIncrease), delivered);
    const int waiting = delivered - events.Count(SendType::AddPrisoner);
    EXPECT_EQ(Prisons().GetPrisonDataById(0)->PrisonerNum(), waiting);
    EXPECT_EQ(LocalSave::GetInt("Prisoner_Num0", -1), waiting);
    // Nothing of another city moved.
    EXPECT_EQ(Gold(1), 0);
}

// Arrest level 21: five officers; the fifth (id 4, allowed one thief) walks to "Outside", and 40 s
// later comes back with one thief already in a chain behind it, which is delivered like any other.
TEST_F(ScenarioTest, TheFifthOfficerFetchesAThiefFromOutside) {
    ListenAll<SendType::CreateThiefOutside, SendType::RecycleThief>();
    Start([] { SetLevel(0, DataType::Arrest, 21); });
    Police* fifth = nullptr;
    double leftAt = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Police* p : Officers().policeList[0]) {
                if (p->id == 4) fifth = p;
            }
            return fifth != nullptr;
        },
        20));
    leftAt = engine::GameClock().Time();
    EXPECT_EQ(Officers().policeList[0].size(), 5u);
    EXPECT_EQ(fifth->state, PoliceState::OutMap);
    EXPECT_EQ(fifth->maxArrestNum, 1);
    ASSERT_NE(fifth->move->target, nullptr);
    EXPECT_EQ(fifth->move->target->Name(), "Outside");
    EXPECT_NEAR(leftAt, 8.0 + kFrame, 1e-9) << "officers leave 2 s apart, the first on the first frame";

    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::CreateThiefOutside) > 0; }, 45));
    EXPECT_NEAR(engine::GameClock().Time() - leftAt, 40.0, 2 * kFrame);
    const Payload& sent = events.events.back().objs;
    EXPECT_EQ(sent.Get<int>(0), 0);
    EXPECT_EQ(sent.Get<int>(1), 4);
    EXPECT_EQ(sent.Get<int>(2), 1);
    EXPECT_EQ(sent.Get<engine::Node*>(3), fifth->police);
    EXPECT_EQ(fifth->state, PoliceState::Return);
    const auto& chain = Thieves().thieflist[0][4];
    ASSERT_EQ(chain.size(), 1u);
    Thief* fetched = chain[0];
    EXPECT_EQ(fetched->state, ThiefState::Pray);
    EXPECT_EQ(fetched->animState, ThiefAnimState::PrayWalk);
    EXPECT_EQ(fetched->move->target, fifth->police->FindChild("target"));
    EXPECT_TRUE(fetched->easyRope.has_value());
    EXPECT_FLOAT_EQ(fetched->move->maxSpeed, 7.5f);

    // It walks behind the officer to the station and is delivered there.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& e : events.events) {
                if (e.type == SendType::RecycleThief && e.objs.Get<Thief*>(1) == fetched) return true;
            }
            return false;
        },
        90));
}

// Work level 6 -> 7 with prisoners walking in and working: layout 2 appears with stations 1 .. 7,
// the workers are paid at once and leave, the walkers are re-aimed at their stations in layout 2,
// station 7 becomes free, the city's crowd moves to layout 2, and nobody is paid twice.
TEST_F(ScenarioTest, WorkLevelSevenSwitchesToTheSecondLayout) {
    ListenAll<SendType::ParticleOver, SendType::ChangeQueueToLeave, SendType::WorkOver,
              SendType::RecycleThief>();
    Start([] {
        SetLevel(0, DataType::Work, 6);
        LocalSave::SetInt("Prisoner_Num0", 12);
    });
    PrisonMgr& prisons = Prisons();
    // Until some work and some still walk in.
    ASSERT_TRUE(RunUntil(
        [&] {
            int working = 0;
            for (Prisoner* p : prisons.workQueue[0]) working += p->workTimer >= 0;
            return working >= 2 && !prisons.startQueue[0].empty();
        },
        30));
    const std::vector<Prisoner*> workers = prisons.workQueue[0];
    const std::vector<Prisoner*> walkers = prisons.startQueue[0];
    const double goldBefore = Gold(0);
    events.events.clear();

    ChangeLevel(0, DataType::Work, 7);

    EXPECT_FALSE(prisons.prisonList[0][0]->ActiveSelf());
    EXPECT_TRUE(prisons.prisonList[0][1]->ActiveSelf());
    EXPECT_FALSE(prisons.prisonList[0][2]->ActiveSelf());
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(prisons.Station(0, 2, n)->workState,
                  n <= 7 ? WorkUpdateState::Normal : WorkUpdateState::None)
            << n;
    }
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(prisons.Station(0, 1, n)->workState, WorkUpdateState::None);
    EXPECT_TRUE(prisons.workQueue[0].empty());
    EXPECT_EQ(events.Count(SendType::ChangeQueueToLeave), static_cast<int>(workers.size()));
    EXPECT_EQ(events.Count(SendType::WorkOver), 1);
    EXPECT_DOUBLE_EQ(Gold(0) - goldBefore, 100.0 * workers.size());
    EXPECT_EQ(events.Count(SendType::ParticleOver), static_cast<int>(workers.size()));
    for (Prisoner* p : walkers) {
        EXPECT_EQ(p->prisonLevel, 2);
        EXPECT_EQ(p->move->target,
                  Find("Works/Map0/Prison/Prison_2/Man/" + std::to_string(p->id) + "/target"));
    }
    const auto& free = prisons.workTagList[0];
    EXPECT_EQ(std::count(free.begin(), free.end(), 7), 1);
    EXPECT_EQ(CityNav::Instance().Layout(0), 2);
    EXPECT_EQ(prisons.GetPrisonDataById(0)->prisonLevel, 2);

    // From here every coin comes from a finished work or a delivered thief: the early-paid workers
    // are not paid again.
    events.events.clear();
    const double goldAfter = Gold(0);
    Advance(40);
    EXPECT_GT(events.Count(SendType::ParticleOver), 0);
    EXPECT_DOUBLE_EQ(Gold(0) - goldAfter, 100.0 * events.Count(SendType::ParticleOver) +
                                              50.0 * events.Count(SendType::RecycleThief));
    for (Prisoner* p : workers) EXPECT_NE(p->state, PrisonerState::Work);
}

// City switch with thieves kneeling: the figures leave city 0 for city 1's actors, which replay
// their last animation; city 0 keeps earning without figures.
TEST_F(ScenarioTest, ACitySwitchMovesTheFiguresAndTheOldCityKeepsEarning) {
    ListenAll<SendType::RecycleThief>();
    Start([] {
        MapMgr::Instance().GetMapDataByMapId(1)->SetState(MapState::Unlock);
        SetLevel(0, DataType::Arrest, 10);
        SetLevel(1, DataType::Arrest, 10);
    });
    ASSERT_EQ(MapMgr::Instance().GetUnlockMapCount(), 2);
    // Until a thief of city 0 kneels.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Thief* t : Thieves().allThieflist[0]) {
                if (t->animState == ThiefAnimState::Pray) return true;
            }
            return false;
        },
        60));
    for (Thief* t : Thieves().allThieflist[0]) EXPECT_NE(t->view, nullptr);
    for (Thief* t : Thieves().allThieflist[1]) EXPECT_EQ(t->view, nullptr);
    ASSERT_FALSE(Thieves().allThieflist[1].empty());

    MapMgr::Instance().SetCurrentMap(1);

    for (Thief* t : Thieves().allThieflist[0]) EXPECT_EQ(t->view, nullptr);
    for (Police* p : Officers().policeList[0]) EXPECT_EQ(p->view, nullptr);
    for (Thief* t : Thieves().allThieflist[1]) {
        ASSERT_NE(t->view, nullptr);
        EXPECT_EQ(t->view->GetNode().Parent(), t->thief);
        // The figure replays the thief's last animation.
        const std::string& shown = t->view->figure->State();
        switch (t->animState) {
            case ThiefAnimState::Run:
                EXPECT_EQ(shown, "Running");
                break;
            case ThiefAnimState::Pray:
                EXPECT_EQ(shown, "Praying");
                break;
            case ThiefAnimState::PrayWalk:
                EXPECT_TRUE(t->view->figure->Handcuffed());
                break;
            case ThiefAnimState::Walk:
                EXPECT_EQ(shown, "Walk");
                break;
            case ThiefAnimState::Idle:
                EXPECT_EQ(shown, "Idle");
                break;
        }
    }
    for (Police* p : Officers().policeList[1]) {
        ASSERT_NE(p->view, nullptr);
        EXPECT_EQ(p->view->GetNode().Parent(), p->police);
    }
    // The kneeling thieves of city 0 get up and are delivered without figures.
    const double before = Gold(0);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& e : events.events) {
                if (e.type == SendType::RecycleThief && e.objs.Get<int>(2) == 0) return Gold(0) > before;
            }
            return false;
        },
        120));
    EXPECT_EQ(m_log.Lines().end(),
              std::find_if(m_log.Lines().begin(), m_log.Lines().end(), [](const engine::LogLine& l) {
                  return l.text.find("has view mapid") != std::string::npos;
              }));
}

}  // namespace
