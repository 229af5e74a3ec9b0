// The idle loop of the city on screen keeps going: every chase ends in an arrest and every wave is
// handed in, whatever the seed; money keeps coming in; a speed-up that ends after a city switch
// ends in the city that had it; a jump of the work record frees every station it adds.

#include <algorithm>
#include <map>

#include "IdleLoopFixture.h"

namespace {

// Every error line logged so far, as a failure each.
void ExpectNoErrors(const engine::LogCapture& log) {
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.channel << ": " << line.text;
    }
}

struct ChaseCase {
    unsigned seed;
    int arrestLevel;
};
void PrintTo(const ChaseCase& c, std::ostream* out) {
    *out << "seed " << c.seed << ", arrest level " << c.arrestLevel;
}

class ChaseTest : public IdleLoopFixture, public ::testing::WithParamInterface<ChaseCase> {};

// A few game minutes of city 0 with the crowd steering (the city on screen): each wave asks for
// its thieves, catches every one of them and is handed in, and the next wave follows.
TEST_P(ChaseTest, EveryChaseEndsAndEveryWaveIsHandedIn) {
    const ChaseCase c = GetParam();
    ListenAll<SendType::CreateThief, SendType::ArrestThief, SendType::RecyclePolice>();
    Start([&] { SetLevel(0, DataType::Arrest, c.arrestLevel); });
    Mavo::CSExt::SetSeed(c.seed);
    const int waves = 5;
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::RecyclePolice) >= waves; }, 600))
        << "waves handed in: " << events.Count(SendType::RecyclePolice) << ", thieves asked for "
        << events.Count(SendType::CreateThief) << ", arrested " << events.Count(SendType::ArrestThief);
    // One wave arrests as many thieves as the arrest level.
    EXPECT_GE(events.Count(SendType::ArrestThief), waves * c.arrestLevel);
    ExpectNoErrors(m_log);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChaseTest,
                         ::testing::Values(ChaseCase{1, 1}, ChaseCase{2, 1}, ChaseCase{3, 1}, ChaseCase{4, 1},
                                           ChaseCase{5, 1}, ChaseCase{6, 1}, ChaseCase{7, 5}, ChaseCase{8, 5},
                                           ChaseCase{9, 5}, ChaseCase{10, 5}, ChaseCase{11, 5},
                                           ChaseCase{12, 5}),
                         [](const ::testing::TestParamInfo<ChaseCase>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_level" +
                                    std::to_string(info.param.arrestLevel);
                         });

class LoopProgressTest : public IdleLoopFixture {};

// Ten game minutes of a fresh city 0: every two minutes bring more money, and nothing in the loop
// reports a stall.
TEST_F(LoopProgressTest, MoneyKeepsRisingInAFreshCity) {
    Start();
    Mavo::CSExt::SetSeed(1);
    double before = Gold(0);
    for (int window = 1; window <= 5; ++window) {
        Advance(120);
        EXPECT_GT(Gold(0), before) << "minutes " << 2 * (window - 1) << " to " << 2 * window;
        before = Gold(0);
    }
    ExpectNoErrors(m_log);
}

// A tap, then a switch to city 1 before the tap's 0.7 s are over: the speed-up moves to the city on
// screen, and each city that had it on hears the closing [false]; city 0's escorted thieves and
// prisoners (at work or pooled) go back to their normal speed.
TEST_F(LoopProgressTest, ASpeedUpEndsInTheCityThatHadItAfterACitySwitch) {
    Start([] {
        MapMgr::Instance().GetMapDataByMapId(1)->SetState(MapState::Unlock);
        SetLevel(0, DataType::Arrest, 5);
        LocalSave::SetInt("Prisoner_Num0", 3);
    });
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Thief* t : Thieves().allThieflist[0]) {
                if (t->state == ThiefState::Pray) return !Prisons().allQueue[0].empty();
            }
            return false;
        },
        120));
    ListenAll<SendType::ThiefSpeedUp, SendType::PrisonSpeedUp>();
    Send::SendMsg(SendType::PoliceSpeedUp);
    Send::SendMsg(SendType::WorkSpeedUp);
    Frames(5);
    for (Prisoner* p : Prisons().allQueue[0]) ASSERT_EQ(p->speedMul, 2);

    MapMgr::Instance().SetCurrentMap(1);
    Advance(2);

    for (SendType type : {SendType::ThiefSpeedUp, SendType::PrisonSpeedUp}) {
        std::map<int, bool> last;  // per city, the last flag it heard
        for (const EventRecorder::Event& e : events.events) {
            if (e.type == type) last[e.objs.Get<int>(0)] = e.objs.Get<bool>(1);
        }
        ASSERT_EQ(last.count(0), 1u) << EnumName(type);
        for (const auto& [city, on] : last) EXPECT_FALSE(on) << EnumName(type) << " city " << city;
    }
    for (Prisoner* p : Prisons().allQueue[0]) EXPECT_EQ(p->speedMul, 1);
    for (Prisoner* p : Prisons().prisonerPool) EXPECT_EQ(p->speedMul, 1);
    for (Thief* t : Thieves().allThieflist[0]) {
        if (t->state == ThiefState::Pray || t->state == ThiefState::Return) {
            EXPECT_FLOAT_EQ(t->move->maxSpeed, 7.5f);
        }
    }
}

// A prisoner handed back while sped up starts its next round at the walking speed.
TEST_F(LoopProgressTest, AReusedPrisonerWalksAtTheNormalSpeed) {
    Start();
    Prisoner* first = Prisons().GetPrisoner(1, 0, 1);
    first->SetSpeedMul(true);
    first->Recycle();
    Prisoner* again = Prisons().GetPrisoner(1, 0, 1);
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->speedMul, 1);
    EXPECT_FLOAT_EQ(again->move->maxSpeed, 7.5f);
}

struct WorkJump {
    int from, to;
};
void PrintTo(const WorkJump& c, std::ostream* out) {
    *out << "work level " << c.from << " -> " << c.to;
}

class WorkJumpTest : public IdleLoopFixture, public ::testing::WithParamInterface<WorkJump> {};

// A change of the work record by several levels at once (the test panel's all-levels button) frees
// every station of the levels it passes, up to the 32 stations of the last layout.
TEST_P(WorkJumpTest, FreesEveryStationBetween) {
    const WorkJump c = GetParam();
    Start([&] { SetLevel(0, DataType::Work, c.from); });
    ChangeLevel(0, DataType::Work, c.to);
    std::vector<int> free = Prisons().workTagList[0];
    std::sort(free.begin(), free.end());
    std::vector<int> expected(std::min(c.to, 32));
    for (int n = 1; n <= static_cast<int>(expected.size()); ++n) expected[n - 1] = n;
    EXPECT_EQ(free, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorkJumpTest,
                         ::testing::Values(WorkJump{1, 64}, WorkJump{3, 10}, WorkJump{6, 7}, WorkJump{20, 40},
                                           WorkJump{33, 64}));

}  // namespace
