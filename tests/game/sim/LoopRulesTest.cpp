// Rules of the idle loop checked on the city world: the values of thieves and works, the officer
// waves and their limits, the arrest chain, the speed-up taps, the waiting count.

#include <algorithm>

#include "IdleLoopFixture.h"
#include "game/economy/OrnamentItems.h"

namespace {

class LoopRulesTest : public IdleLoopFixture {};

TEST_F(LoopRulesTest, ThiefAndWorkValuesFollowTheEffectLevelAndTheCity) {
    Start();
    struct Case {
        int effect;
        float base;
    };
    for (const Case& c :
         {Case{1, 50}, Case{2, 105}, Case{3, 166}, Case{4, 234}, Case{5, 310}, Case{6, 395}, Case{10, 845}}) {
        EXPECT_FLOAT_EQ(Thief::BaseValue(c.effect), c.base) << c.effect;
    }
    Thief* thief = Thieves().GetThief({0, 0, -40}, nullptr, 0, 0, {}, 0, 1.0f);
    EXPECT_DOUBLE_EQ(Value(thief->GetMoney()), 50);
    EXPECT_EQ(thief->GetExp() / 10, 5);
    thief->effect = 1.2f;  // a skin adding 0.2
    EXPECT_NEAR(Value(thief->GetMoney()), 60, 1e-4);

    Prisoner* work0 = Prisons().GetPrisoner(1, 0, 1);
    EXPECT_DOUBLE_EQ(Value(work0->GetMoney()), 100);
    EXPECT_EQ(work0->GetExp(), 30);
    MapMgr::Instance().GetMapDataByMapId(2)->SetState(MapState::Unlock);
    SetLevel(2, DataType::Effect, 3);
    Prisoner* work2 = Prisons().GetPrisoner(1, 2, 1);
    EXPECT_EQ(work2->GetExp(), 90);
    EXPECT_DOUBLE_EQ(Value(work2->GetMoney()), 2 * 166);
}

TEST_F(LoopRulesTest, OfficerCountsAndLimitsFollowTheArrestLevel) {
    Start();
    struct Case {
        int level;
        int lists;
    };
    for (const Case& c : {Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{12, 3}, Case{64, 13}}) {
        SetLevel(0, DataType::Arrest, c.level);
        EXPECT_EQ(Thieves().GetListNumber(0), c.lists) << c.level;
        EXPECT_EQ(Officers().GetPoliceNumber(0), c.lists) << c.level;
    }
}

// Level 12: three officers 2 s apart, allowed 5, 5 and 2; the one allowed 2 starts the slide
// tutorial 2 s after asking for its second thief.
TEST_F(LoopRulesTest, AWaveLeavesTwoSecondsApartWithItsLimits) {
    ListenAll<SendType::CreateThief, SendType::TutorialStart>();
    Start([] { SetLevel(0, DataType::Arrest, 12); });
    Frames(1);
    ASSERT_EQ(Officers().policeList[0].size(), 1u);
    Advance(2.0);
    EXPECT_EQ(Officers().policeList[0].size(), 2u);
    Advance(2.0);
    ASSERT_EQ(Officers().policeList[0].size(), 3u);
    const auto& wave = Officers().policeList[0];
    EXPECT_EQ(wave[0]->maxArrestNum, 5);
    EXPECT_EQ(wave[1]->maxArrestNum, 5);
    EXPECT_EQ(wave[2]->maxArrestNum, 2);
    EXPECT_EQ(Thieves().thieflist[0].size(), 3u);
    double secondAskAt = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            int asks = 0;
            for (const auto& e : events.events) {
                if (e.type == SendType::CreateThief && e.objs.Get<int>(1) == 2) ++asks;
            }
            if (asks == 2 && secondAskAt < 0) secondAskAt = engine::GameClock().Time();
            return events.Count(SendType::TutorialStart) > 0;
        },
        90));
    EXPECT_NEAR(engine::GameClock().Time() - secondAskAt, 2.0, 2 * kFrame);
    EXPECT_EQ(events.events.back().objs.Get<TutorialType>(0), TutorialType::Slide);
}

// Level 1: one officer allowed one thief, asked for at point 1 only; the thief walks 1.1 s, then
// flees, is caught, kneels 1.5 s and walks handcuffed behind the officer.
TEST_F(LoopRulesTest, OneThiefFromAskToChain) {
    ListenAll<SendType::CreateThief, SendType::ThiefAppear, SendType::ArrestThief, SendType::ThiefReturn,
              SendType::RecycleThief, SendType::PrisonerIncrease>();
    Start();
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::CreateThief) == 1; }, 30));
    EXPECT_EQ(events.events.back().objs.Get<std::string>(0), "point1");
    const double askedAt = engine::GameClock().Time();
    Thief* thief = Thieves().thieflist[0][0].at(0);
    EXPECT_FLOAT_EQ(thief->move->maxSpeed, 7.5f);
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::ThiefAppear) == 1; }, 3));
    EXPECT_NEAR(engine::GameClock().Time() - askedAt, 1.1, 1.5 * kFrame);
    EXPECT_EQ(thief->animState, ThiefAnimState::Run);
    EXPECT_FLOAT_EQ(thief->move->maxSpeed, 12.0f);
    Police* officer = Officers().policeList[0].at(0);
    EXPECT_EQ(officer->state, PoliceState::Arrest);
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::ArrestThief) == 1; }, 30));
    const double caughtAt = engine::GameClock().Time();
    EXPECT_EQ(thief->animState, ThiefAnimState::Pray);
    EXPECT_FALSE(thief->move->canMove);
    EXPECT_EQ(thief->move->target, officer->police->FindChild("target"));
    ASSERT_TRUE(thief->easyRope.has_value());
    ASSERT_TRUE(RunUntil([&] { return thief->state == ThiefState::Pray; }, 3));
    EXPECT_NEAR(engine::GameClock().Time() - caughtAt, 1.5, 1.5 * kFrame);
    EXPECT_TRUE(thief->move->canMove);
    EXPECT_EQ(thief->animState, ThiefAnimState::PrayWalk);
    EXPECT_TRUE(thief->view->figure != nullptr);
    // No more asks at points 2 .. 5; the officer brings it home and it is delivered.
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::PrisonerIncrease) == 1; }, 120));
    EXPECT_EQ(events.Count(SendType::CreateThief), 1);
    const auto order = events.Types();
    EXPECT_EQ(order, (std::vector<SendType>{SendType::CreateThief, SendType::ThiefAppear,
                                            SendType::ArrestThief, SendType::ThiefReturn,
                                            SendType::PrisonerIncrease, SendType::RecycleThief}));
    EXPECT_EQ(Thieves().thiefPool.size(), 1u);
    EXPECT_TRUE(Thieves().allThieflist[0].empty());
    // The next wave starts at once and reuses the officer and, later, the thief.
    EXPECT_EQ(Officers().policeList[0].size(), 1u);
    EXPECT_EQ(Officers().PoliceObjectCount(), 1);
}

// One tap: ThiefSpeedUp / PoliceSpeed [true] on every frame for 0.7 s, then [false] once. Fleeing
// thieves keep their speed; escorted ones walk at 15; officers at double speed.
TEST_F(LoopRulesTest, OneTapSpeedsUpForSevenTenthsOfASecond) {
    Start([] { SetLevel(0, DataType::Arrest, 5); });
    ASSERT_TRUE(RunUntil(
        [&] {
            int escorted = 0, fleeing = 0;
            for (Thief* t : Thieves().allThieflist[0]) {
                escorted += t->state == ThiefState::Pray;
                fleeing += t->animState == ThiefAnimState::Run;
            }
            return escorted >= 1 && fleeing >= 1;
        },
        120));
    ListenAll<SendType::ThiefSpeedUp, SendType::PoliceSpeed, SendType::PrisonSpeedUp>();
    Send::SendMsg(SendType::PoliceSpeedUp);
    Send::SendMsg(SendType::WorkSpeedUp);
    std::vector<std::vector<EventRecorder::Event>> perFrame;
    bool checkedSpeeds = false;
    for (int f = 0; f < 120; ++f) {
        events.events.clear();
        Frames(1);
        perFrame.push_back(events.events);
        if (!checkedSpeeds && f == 10) {
            checkedSpeeds = true;
            for (Thief* t : Thieves().allThieflist[0]) {
                if (t->state == ThiefState::Pray) {
                    EXPECT_FLOAT_EQ(t->move->maxSpeed, 15.0f);
                }
                if (t->animState == ThiefAnimState::Run) {
                    EXPECT_FLOAT_EQ(t->move->maxSpeed, 12.0f);
                }
            }
            for (Police* p : Officers().policeList[0]) EXPECT_EQ(p->speedMul, 2);
        }
    }
    for (SendType type : {SendType::ThiefSpeedUp, SendType::PoliceSpeed, SendType::PrisonSpeedUp}) {
        std::vector<int> flags;  // per frame: 1 true, 0 false, -1 none
        for (const auto& frame : perFrame) {
            int flag = -1;
            for (const auto& e : frame) {
                if (e.type != type) continue;
                EXPECT_EQ(flag, -1) << "one event per frame";
                flag = type == SendType::PoliceSpeed ? e.objs.Get<bool>(0) : e.objs.Get<bool>(1);
                if (type != SendType::PoliceSpeed) {
                    EXPECT_EQ(e.objs.Get<int>(0), 0);
                }
            }
            flags.push_back(flag);
        }
        const int trues = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
        EXPECT_GE(trues, 41) << EnumName(type);
        EXPECT_LE(trues, 42) << EnumName(type);
        for (int f = 0; f < trues; ++f) EXPECT_EQ(flags[f], 1);
        EXPECT_EQ(flags[trues], 0);
        for (std::size_t f = trues + 1; f < flags.size(); ++f) EXPECT_EQ(flags[f], -1);
    }
    for (Police* p : Officers().policeList[0]) EXPECT_EQ(p->speedMul, 1);
}

// Ten thieves delivered with no free station: the count goes to 10 and is saved, and drops by one
// per admission once a station is free; a restart brings back only the count.
TEST_F(LoopRulesTest, TheWaitingCountIsSavedAndAdmittedOneASecond) {
    ListenAll<SendType::AddPrisoner>();
    Start();
    for (int i = 0; i < 10; ++i) Send::SendMsg(SendType::PrisonerIncrease, Payload{0});
    EXPECT_EQ(LocalSave::GetInt("Prisoner_Num0", -1), 10);
    EXPECT_EQ(Prisons().txtPrisonerNum[0]->Text(), "10");
    Frames(1);  // the admission timer starts full: one admitted on the first frame
    EXPECT_EQ(events.Count(SendType::AddPrisoner), 1);
    EXPECT_EQ(LocalSave::GetInt("Prisoner_Num0", -1), 9);
    EXPECT_TRUE(Prisons().workTagList[0].empty());
    Advance(5);  // the only station is taken
    EXPECT_EQ(events.Count(SendType::AddPrisoner), 1);
    // Work level 1: 14.875 s of work, then the station is free again.
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::AddPrisoner) == 2; }, 40));
    EXPECT_EQ(LocalSave::GetInt("Prisoner_Num0", -1), 8);
}

// An arrest upgrade from 5 to 6 while the single officer is out adds a second officer (id 1,
// allowed 1) to the running wave; a jump of many levels leaves a thief list for every officer id.
TEST_F(LoopRulesTest, ArrestUpgradesMidWaveKeepIdsUniqueAndListsCovered) {
    Start([] { SetLevel(0, DataType::Arrest, 5); });
    Advance(3);  // the send-out of the wave is over
    ASSERT_EQ(Officers().policeList[0].size(), 1u);
    ChangeLevel(0, DataType::Arrest, 6);
    ASSERT_EQ(Officers().policeList[0].size(), 2u);
    EXPECT_EQ(Officers().policeList[0][1]->id, 1);
    EXPECT_EQ(Officers().policeList[0][1]->maxArrestNum, 1);
    EXPECT_EQ(Thieves().thieflist[0].size(), 2u);
    ChangeLevel(0, DataType::Arrest, 40);
    EXPECT_EQ(Thieves().thieflist[0].size(), 8u);
    Advance(20);
    std::vector<int> ids;
    for (Police* p : Officers().policeList[0]) ids.push_back(p->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids unique within the wave";
    EXPECT_EQ(ids.size(), 8u);
    // An arrest naming a thief the list does not hold is ignored.
    Send::SendMsg(SendType::ArrestThief, Payload{4, Officers().policeList[0][0]->police, 7, 0});
    Send::SendMsg(SendType::ArrestThief, Payload{1, Officers().policeList[0][0]->police, 99, 0});
}

}  // namespace
