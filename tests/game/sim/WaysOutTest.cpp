// Every actor state has a way out: the chain fetched from outside does not pin its officer, ropes
// let go of nodes that are handed over, a pause does not slow a chase, an officer on its way home
// does not turn back for a thief, and a bad arrest level still sends a wave.

#include <algorithm>

#include "IdleLoopFixture.h"
#include "game/sim/EasyRopeView.h"

namespace {

class WaysOutTest : public IdleLoopFixture {
  protected:
    void ExpectNoErrors() const {
        for (const engine::LogLine& line : m_log.Lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.channel << ": " << line.text;
        }
    }
};

// Arrest level 64: officers 4 .. 12 go off the map and come back with five thieves each, created
// in one spot between them and home. The chains follow the points behind their officers, so every
// officer walks home and is handed in like the others.
TEST_F(WaysOutTest, OfficersBackFromOutsideWithAChainAreHandedIn) {
    ListenAll<SendType::CreateThiefOutside, SendType::RecyclePolice>();
    Start([] { SetLevel(0, DataType::Arrest, 64); });
    auto handedIn = [&] {
        int n = 0;
        for (const EventRecorder::Event& e : events.events)
            n += e.type == SendType::RecyclePolice && e.objs.Get<Police*>(1)->id >= 4;
        return n;
    };
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::CreateThiefOutside) == 9; }, 80));
    // Home from "Outside" is a walk of about ten seconds; the watchdog would step in after minutes.
    EXPECT_TRUE(RunUntil([&] { return handedIn() == 9; }, 60)) << handedIn() << " of 9 handed in";
    ExpectNoErrors();
}

// A rope ties a thief to the one ahead until that one is handed over: no rope of a thief still out
// points at its officer once the officer is handed in, or at a thief once it is delivered (its node
// is reused elsewhere soon after).
TEST_F(WaysOutTest, RopesLetGoOfWhatIsHandedOver) {
    ListenAll<SendType::RecyclePolice, SendType::RecycleThief>();
    Start([] { SetLevel(0, DataType::Arrest, 3); });
    std::size_t seen = 0;
    int deliveries = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (; seen < events.events.size(); ++seen) {
                const EventRecorder::Event& e = events.events[seen];
                const engine::Node* gone = e.type == SendType::RecycleThief ? e.objs.Get<Thief*>(1)->thief
                                                                            : e.objs.Get<Police*>(1)->police;
                deliveries += e.type == SendType::RecycleThief;
                for (Thief* t : Thieves().allThieflist[0]) {
                    if (t->easyRope) {
                        EXPECT_NE(t->easyRope->view->target, gone) << EnumName(e.type);
                    }
                }
            }
            return deliveries >= 6;
        },
        240));
}

// The look-around pause ends in a walk 0.9 s later, unless a chase has set the officer running in
// the meantime: the chase goes on at running speed.
TEST_F(WaysOutTest, ThePauseOfALookAroundDoesNotSlowAChase) {
    Start();
    Frames(1);
    Police* officer = Officers().policeList[0].at(0);
    officer->SetLookAround();
    officer->StartChase(Find("Paths/Map0/Paths/Path1/Walk/point3"));
    Advance(1.0);
    EXPECT_EQ(officer->state, PoliceState::Arrest);
    EXPECT_EQ(officer->animState, PoliceAnimState::Running);
    EXPECT_FLOAT_EQ(officer->move->maxSpeed, 18.0f);
}

// A thief that shows up for an officer already walking home (or away off the map) is left to the
// return: the officer does not turn back for it.
TEST_F(WaysOutTest, AnOfficerOnItsWayHomeDoesNotTurnBack) {
    Start();
    Frames(1);
    Police* officer = Officers().policeList[0].at(0);
    engine::Node* somewhere = Find("Paths/Map0/Paths/Path1/Walk/point3");
    for (PoliceState state : {PoliceState::Return, PoliceState::OutMap}) {
        officer->state = state;
        Send::SendMsg(SendType::ThiefAppear, Payload{officer->id, somewhere, 0});
        EXPECT_EQ(officer->state, state) << EnumName(state);
    }
}

// An arrest level below 1 (a damaged save) counts as level 1: a wave of one officer goes out.
TEST_F(WaysOutTest, AnArrestLevelBelowOneStillSendsAWave) {
    ListenAll<SendType::CreateThief>();
    Start([] { SetLevel(0, DataType::Arrest, 0); });
    ASSERT_TRUE(RunUntil([&] { return events.Count(SendType::CreateThief) == 1; }, 30));
    EXPECT_EQ(Officers().policeList[0].size(), 1u);
    EXPECT_EQ(Officers().policeList[0][0]->maxArrestNum, 1);
}

}  // namespace
