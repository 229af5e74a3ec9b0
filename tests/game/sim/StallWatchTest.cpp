// The stall watchdog: an actor held in one state past the longest legitimate stay of that state is
// reported once (an error line of channel "sim" naming the city, the actor and the state) and moved
// on; a prison that lost a station, or a gate left open with nobody to pass, is put right.

#include <algorithm>

#include "IdleLoopFixture.h"

namespace {

class StallWatchTest : public IdleLoopFixture {
  protected:
    // The error lines of channel "sim" that contain `text`.
    int Stalls(std::string_view text) const {
        return static_cast<int>(std::count_if(m_log.Lines().begin(), m_log.Lines().end(), [&](const auto& l) {
            return l.level == engine::LogLevel::Error && l.channel == "sim" &&
                   l.text.find(text) != std::string::npos;
        }));
    }
};

// An officer that cannot move (another agent on its route point would do the same) stays in Patrol
// until its limit; then it is reported once and goes on to its next route point.
TEST_F(StallWatchTest, AnOfficerHeldOnItsPatrolIsReportedAndMovesOn) {
    Start();
    Frames(1);
    Police* officer = Officers().policeList[0].at(0);
    officer->move->canMove = false;
    const float limit = Officers().StallLimit(PoliceState::Patrol);
    Advance(limit - 1);
    EXPECT_EQ(Stalls("stall"), 0);
    EXPECT_EQ(officer->currentPoint, 1);
    Advance(2);
    EXPECT_EQ(Stalls("stall: city 0 police 0 in Patrol for"), 1);
    EXPECT_EQ(officer->currentPoint, 2) << "taken as arrived at point 1";
}

// A thief asked for by an officer id that is not out: nobody chases it, so it stands in Walk. At
// its limit it is reported once and sent to the station, where it is delivered.
TEST_F(StallWatchTest, AThiefWithoutItsOfficerIsSentToTheStation) {
    ListenAll<SendType::RecycleThief>();
    Start();
    Send::SendMsg(SendType::CreateThief, Payload{std::string_view("point2"), 3, 1, 0, 1.0f});
    ASSERT_EQ(Thieves().thieflist[0].at(3).size(), 1u);
    Thief* stray = Thieves().thieflist[0][3][0];
    ASSERT_TRUE(RunUntil([&] { return Stalls("stall: city 0 thief 3 in Walk for") == 1; },
                         Thieves().StallLimit(ThiefState::Walk) + 1));
    EXPECT_EQ(stray->state, ThiefState::Return);
    EXPECT_TRUE(Thieves().thieflist[0][3].empty());
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::any_of(events.events.begin(), events.events.end(),
                               [&](const auto& e) { return e.objs.template Get<Thief*>(1) == stray; });
        },
        60));
    EXPECT_EQ(Stalls("stall"), 1);
}

// A prisoner held on its way in is reported once at its limit and taken as arrived: it goes on to
// its station.
TEST_F(StallWatchTest, APrisonerHeldOnItsWayInIsReportedAndGoesOn) {
    Start([] { LocalSave::SetInt("Prisoner_Num0", 1); });
    Frames(1);
    ASSERT_EQ(Prisons().allQueue[0].size(), 1u);
    Prisoner* prisoner = Prisons().allQueue[0][0];
    prisoner->move->canMove = false;
    ASSERT_TRUE(RunUntil([&] { return Stalls("stall") > 0; }, Prisons().StallLimit(PrisonerState::Walk) + 1));
    EXPECT_EQ(Stalls("stall: city 0 prisoner 1 in Walk for"), 1);
    EXPECT_EQ(prisoner->state, PrisonerState::Translation);
    EXPECT_EQ(Prisons().workQueue[0].size(), 1u);
}

// A station lost from the free list is freed again on the next frame; a gate open with nobody to
// pass is closed.
TEST_F(StallWatchTest, ALostStationAndAGateLeftOpenArePutRight) {
    Start([] { SetLevel(0, DataType::Work, 3); });
    Frames(1);
    Prisons().workTagList[0].erase(Prisons().workTagList[0].begin());
    GateMgr::Instance().isEnterOpen[0] = true;
    Frames(1);
    std::vector<int> free = Prisons().workTagList[0];
    std::sort(free.begin(), free.end());
    EXPECT_EQ(free, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Stalls("stall: city 0 prison holds 2 of its 3 stations"), 1);
    ASSERT_TRUE(RunUntil([&] { return !GateMgr::Instance().isEnterOpen[0]; }, 10));
    EXPECT_EQ(Stalls("stall: city 0 entrance gate"), 1);
}

}  // namespace
