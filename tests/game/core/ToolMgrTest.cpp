// Delayed callbacks, random helpers, damping and the time texts; Mavo::CSExt's seeding and stamps.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "game/core/CSExt.h"
#include "game/core/CoDelegator.h"
#include "game/core/TimeMgr.h"
#include "game/core/ToolMgr.h"

namespace {

class ToolMgrTest : public CoreFixture {
  protected:
    // A fixed seed makes the random tests below repeat the same draws on every run, so their
    // bounds cannot fail now and then.
    void SetUp() override {
        CoreFixture::SetUp();
        Mavo::CSExt::SetSeed(12345);
    }
    ToolMgr& tools = ToolMgr::Instance();
};

TEST_F(ToolMgrTest, DelayCallBackFiresOnceAfterItsGameTimeAndLeavesTheList) {
    int calls = 0;
    tools.DelayCallBack([&] { ++calls; }, 0.5f);
    ASSERT_EQ(tools.delayList.size(), 1u);
    // 0.45 s is short of the delay and the next 0.1 s brings the total to 0.55 s. The margins on
    // both sides keep the test independent of the exact frame in which the callback runs.
    Advance(0.45);
    EXPECT_EQ(calls, 0);
    Advance(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tools.delayList.empty());
    Advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ToolMgrTest, DelayFollowsTheTimeScale) {
    int calls = 0;
    engine::GameClock().SetTimeScale(2);
    tools.DelayCallBack([&] { ++calls; }, 1.0f);
    Frames(33);  // 0.55 s of real time is 1.1 s of game time
    EXPECT_EQ(calls, 1);
}

TEST_F(ToolMgrTest, StopAllDelayCancelsEveryPendingCallback) {
    int calls = 0;
    tools.DelayCallBack([&] { ++calls; }, 0.2f);
    tools.DelayCallBack([&] { ++calls; }, 0.4f);
    tools.StopAllDelay();
    EXPECT_TRUE(tools.delayList.empty());
    Advance(1.0);
    EXPECT_EQ(calls, 0);
    // An empty list is not enough: the tasks behind the delays must have left the runner as well.
    EXPECT_EQ(engine::Runner().Counts().running, 0);
}

TEST_F(ToolMgrTest, DelaysStoppedWithTheRunnerNodeLeaveTheList) {
    int calls = 0;
    tools.DelayCallBack([&] { ++calls; }, 0.2f);
    // The delays run on the delegator's node, so destroying it ends the first one before it can
    // fire. The next DelayCallBack() has to work with a new delegator.
    CoDelegator::Instance().GetNode().Destroy();
    Frames(1);
    tools.DelayCallBack([&] { ++calls; }, 0.2f);
    // One entry and not two: the delay that died with the node no longer holds a place in the
    // list.
    EXPECT_EQ(tools.delayList.size(), 1u);
    Advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tools.delayList.empty());
}

TEST_F(ToolMgrTest, ACallbackMayStopTheOthersAndStartANewDelay) {
    std::vector<std::string> fired;
    tools.DelayCallBack(
        [&] {
            fired.push_back("first");
            // StopAllDelay() runs here from inside one of the delays it clears, so it has to cope
            // with the entry that is just firing. The chained delay is added afterwards and
            // therefore survives, while the 0.3 s one is cancelled.
            tools.StopAllDelay();
            tools.DelayCallBack([&] { fired.push_back("chained"); }, 0.1f);
        },
        0.1f);
    tools.DelayCallBack([&] { fired.push_back("stopped"); }, 0.3f);
    Advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "chained"}));
    EXPECT_TRUE(tools.delayList.empty());
}

TEST_F(ToolMgrTest, RandomWithWeightHonoursTheWeights) {
    const std::vector<std::string> items{"a", "b", "c"};
    // A weight of 0 must never be drawn, not even at the edges of the range, so all 200 draws give
    // the middle item.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ToolMgr::RandomWithWeight(items, {0, 5, 0}), "b");

    const std::vector<int> pair{1, 2};
    int ones = 0;
    // Each comparison adds 1 or 0, so the sum counts the ones. Equal weights make 2000 of 4000
    // likely; the standard deviation is about 32, so the allowed 200 either way is more than six
    // of them.
    for (int i = 0; i < 4000; ++i) ones += ToolMgr::RandomWithWeight(pair, {1, 1}) == 1;
    EXPECT_GT(ones, 1800);
    EXPECT_LT(ones, 2200);
}

TEST_F(ToolMgrTest, RandomWithWeightEdgeCases) {
    // With nothing to choose from, the result is the type's empty value, 0 for int, and an error
    // is logged.
    EXPECT_EQ(ToolMgr::RandomWithWeight(std::vector<int>{}, {}), 0);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "getrandom list is null"));
    // A single element is returned even without weights.
    EXPECT_EQ(ToolMgr::RandomWithWeight(std::vector<int>{7}, {}), 7);
    m_log.Clear();
    // Two items with one weight do not match: the error is logged and the caller still gets an
    // element, here the first.
    EXPECT_EQ(ToolMgr::RandomWithWeight(std::vector<int>{4, 5}, {1}), 4);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "list and weight count is unique"));
    // Weights summing to zero leave nothing to draw.
    EXPECT_EQ(ToolMgr::RandomWithWeight(std::vector<int>{4, 5}, {0, 0}), 0);
}

TEST_F(ToolMgrTest, RandomAndRemoveTakesEachElementOnce) {
    std::vector<int> bag{1, 2, 3, 4, 5};
    std::set<int> drawn;
    while (!bag.empty()) drawn.insert(ToolMgr::RandomAndRemove(bag));
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5}));
    // The loop can only end because every draw shortens the list; once it is empty, a further draw
    // logs the error and gives 0.
    EXPECT_EQ(ToolMgr::RandomAndRemove(bag), 0);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "getrandom list is null"));
}

TEST_F(ToolMgrTest, RangesIncludeAndExcludeTheirEnds) {
    // A list of one number stands for that number alone, and an empty list gives 0.
    EXPECT_EQ(ToolMgr::RandomRange({3}), 3);
    EXPECT_EQ(ToolMgr::RandomRange({}), 0);
    std::map<int, int> rangeSeen, withMaxSeen, rangeOnlySeen;
    // Three helpers with different ends: RandomRange({2, 4}) gives 2, 3 or 4, RangeWithMax(-1, 1)
    // gives -1, 0 or 1, and Range(-1, 1) only -1 or 0. With 600 draws each, a reachable value is
    // practically certain to turn up, so the map sizes count the possible results.
    for (int i = 0; i < 600; ++i) {
        ++rangeSeen[ToolMgr::RandomRange({2, 4})];
        ++withMaxSeen[ToolMgr::RangeWithMax(-1, 1)];
        ++rangeOnlySeen[ToolMgr::Range(-1, 1)];
    }
    EXPECT_EQ(rangeSeen.size(), 3u);
    EXPECT_EQ(rangeSeen.begin()->first, 2);
    EXPECT_EQ(rangeSeen.rbegin()->first, 4);
    EXPECT_EQ(withMaxSeen.size(), 3u);
    EXPECT_EQ(withMaxSeen.rbegin()->first, 1);
    EXPECT_EQ(rangeOnlySeen.size(), 2u);
    EXPECT_EQ(rangeOnlySeen.rbegin()->first, 0);
    EXPECT_EQ(ToolMgr::SumList({1, 2, 3, -4}), 2);
}

TEST_F(ToolMgrTest, TimeTexts) {
    struct Case {
        std::string got;
        std::string want;
    };
    // The helpers round differently: FormatTimeThree and FormatTimeTwo go up to the next second
    // (59.2 becomes a full minute, 0.1 becomes 1), while GetTimeDesc cuts off (65.9 is 01:05).
    // GetTimeDesc also never turns minutes into hours, so 6005 = 100 × 60 + 5 reads 100:05. Its
    // flag chooses how zero is shown.
    const Case cases[] = {
        {ToolMgr::FormatTimeThree(59.2f), "00:01:00"}, {ToolMgr::FormatTimeThree(0), "00:00:00"},
        {ToolMgr::FormatTimeThree(-5), "00:00:00"},    {ToolMgr::FormatTimeThree(3661), "01:01:01"},
        {ToolMgr::FormatTimeThree(90000), "01:00:00"},  // a day and an hour: the hours within the day
        {ToolMgr::FormatTimeTwo(61), "01:01"},         {ToolMgr::FormatTimeTwo(0.1f), "00:01"},
        {ToolMgr::FormatTimeTwo(3600), "01:00:00"},    {ToolMgr::GetTimeDesc(0, false), "--:--"},
        {ToolMgr::GetTimeDesc(0, true), "00:00"},      {ToolMgr::GetTimeDesc(605, true), "10:05"},
        {ToolMgr::GetTimeDesc(65.9f, false), "01:05"}, {ToolMgr::GetTimeDesc(6005, false), "100:05"},
        {TimeMgr::ToTimeFormat(3600), "1h:0m:0s"},     {TimeMgr::ToTimeFormat(59), "0m:59s"},
        {TimeMgr::ToTimeFormat(3599), "59m:59s"},      {TimeMgr::ToTimeFormat(3725), "1h:2m:5s"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(ToolMgrTest, DampenApproachesWithoutOvershooting) {
    EXPECT_FLOAT_EQ(ToolMgr::DampenFactor(0, 1), 0);
    // One unit of rate over one unit of time closes 1 - 1/e of the gap, about 0.632.
    EXPECT_NEAR(ToolMgr::DampenFactor(1, 1), 1 - 1 / 2.7182817f, 1e-6f);
    // Half the gap closes with the factor, the minimum step adds 0.5.
    const float factor = ToolMgr::DampenFactor(2, 0.5f);
    EXPECT_FLOAT_EQ(ToolMgr::Dampen(0, 10, 2, 0.5f, 1), 0.5f + 10 * factor);
    EXPECT_FLOAT_EQ(ToolMgr::Dampen(10, 0, 2, 0.5f, 1), 10 - 0.5f - 10 * factor);
    // With rate 0 only the minimum step is left, 5 × 1 = 5. It would carry 9.9 to 14.9, so the
    // result must stop at the target; the next line checks the same from above.
    EXPECT_FLOAT_EQ(ToolMgr::Dampen(9.9f, 10, 0, 1, 5), 10);
    EXPECT_FLOAT_EQ(ToolMgr::Dampen(0.1f, 0, 0, 1, 5), 0);
    EXPECT_DOUBLE_EQ(ToolMgr::Pow(2, 10), 1024);
    EXPECT_DOUBLE_EQ(ToolMgr::Pow(3, 0), 1);
    // A negative exponent gives 1, just as zero does, and not 1/9.
    EXPECT_DOUBLE_EQ(ToolMgr::Pow(3, -2), 1);
}

TEST_F(ToolMgrTest, FlashGoBlinksFlashNumPlusOneTimesAndStopsWithItsNode) {
    engine::Node* node = engine::CurrentScene().CreateNode("Blink");
    int hides = 0;
    bool wasActive = true;
    CoDelegator::StartTask(ToolMgr::FlashGo(node, 2));
    for (int i = 0; i < 60; ++i) {
        // Counts only the change from shown to hidden, because a blink lasts several frames and
        // would otherwise be counted more than once.
        if (wasActive && !node->ActiveSelf()) ++hides;
        wasActive = node->ActiveSelf();
        Frames(1);
    }
    // A flashNum of 2 gives three blinks, and the node is left visible at the end.
    EXPECT_EQ(hides, 3);
    EXPECT_TRUE(node->ActiveSelf());

    engine::Node* doomed = engine::CurrentScene().CreateNode("Doomed");
    CoDelegator::StartTask(ToolMgr::FlashGo(doomed, 10));
    // The node goes while nearly all blinks are still to come, so the task has to notice the loss
    // and end by itself.
    doomed->Destroy();
    Frames(30);  // the task must not touch the freed node
    EXPECT_EQ(engine::Runner().Counts().running, 0);
}

TEST(CSExtTest, OneSeedGivesOneSequence) {
    Mavo::CSExt::SetSeed(99);
    std::vector<double> first;
    // Every entry mixes a float draw with an int draw, so both overloads must follow the seed.
    for (int i = 0; i < 5; ++i) first.push_back(Mavo::CSExt::Rand(0.0f, 10.0f) + Mavo::CSExt::Rand(0, 1000));
    Mavo::CSExt::SetSeed(99);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(first[i], Mavo::CSExt::Rand(0.0f, 10.0f) + Mavo::CSExt::Rand(0, 1000));
    // Seed() reports the value that was set; drawing numbers does not change it.
    EXPECT_EQ(Mavo::CSExt::Seed(), 99u);
}

TEST(CSExtTest, RandRangesAndNarrowing) {
    Mavo::CSExt::SetSeed(7);
    // An empty or reversed range gives its lower argument.
    EXPECT_EQ(Mavo::CSExt::Rand(5, 5), 5);
    EXPECT_EQ(Mavo::CSExt::Rand(5, 2), 5);
    for (int i = 0; i < 200; ++i) {
        // 2^32 + 5 keeps only its low 32 bits as an int, which are 5, so the results stay within 0
        // to 4.
        const int wide = Mavo::CSExt::Rand(0LL, (1LL << 32) + 5);  // b narrows to 5
        EXPECT_GE(wide, 0);
        EXPECT_LT(wide, 5);
        const float f = Mavo::CSExt::Rand(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
        // The span here is 4294967295, more than an int can hold, so the width has to be computed
        // in a wider type.
        const int extremes = Mavo::CSExt::Rand(INT32_MIN, INT32_MAX);
        EXPECT_LT(extremes, INT32_MAX);
    }
}

// Draws whose rounding lands on the excluded or the widest end.
TEST(CSExtTest, RangeEndsSurviveRounding) {
    Mavo::CSExt::SetSeed(11);
    // Floats 8 apart: a + 8 × u rounds to b for about half of all u.
    const float a = 1.0e8f;
    // At this size b is the very next float after a, so the two checks on f leave a as the only
    // allowed result.
    const float b = a + 8.0f;
    std::set<int> withMaxTop;
    for (int i = 0; i < 200; ++i) {
        const float f = Mavo::CSExt::Rand(a, b);
        EXPECT_GE(f, a);
        EXPECT_LT(f, b);
        // Including the top must not be done by adding 1 to it as an int, since INT_MAX + 1
        // overflows. Both values have to turn up in the 200 draws.
        withMaxTop.insert(ToolMgr::RangeWithMax(INT_MAX - 1, INT_MAX));
        const int wide = ToolMgr::RangeWithMax(0, INT_MAX);
        EXPECT_GE(wide, 0);
        if (i == 0) {
            // If the top end wrapped round to a negative number, the range would count as reversed
            // and give 0 each time. The seed is fixed, so checking one draw is enough.
            EXPECT_GT(wide, 0);  // the whole non-negative range, not its bottom
        }
    }
    EXPECT_EQ(withMaxTop, (std::set<int>{INT_MAX - 1, INT_MAX}));
}

TEST(CSExtTest, StampsRoundHalfToEvenAndDatesUseTheLocalOffset) {
    engine::Clock& clock = engine::GameClock();
    // This test has no fixture and the clock is shared, so it is reset here and again at the end.
    clock.Reset();
    clock.SetWallClockAdvances(false);
    clock.SetWallMilliseconds(1500.5);
    EXPECT_EQ(Mavo::CSExt::GetLocalTimestamp(), 1500);
    EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(false), 1500);
    clock.SetWallMilliseconds(2500);
    // 2.5 s and 3.5 s are both exact halves and go to the even neighbour, 2 and 4. Ordinary
    // rounding up would give 3 for the first.
    EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(true), 2);
    clock.SetWallMilliseconds(3500);
    EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(true), 4);
    clock.SetWallMilliseconds(1234.0);
    Mavo::CSExt::SetSeed(1);
    const std::string uuid = Mavo::CSExt::RandUUID();
    // The id opens with the wall time in milliseconds, which is why the clock was set to 1234 just
    // before.
    EXPECT_EQ(uuid.rfind("1234-", 0), 0u) << uuid;

    clock.SetLocalOffsetMinutes(60);
    EXPECT_EQ(Mavo::CSExt::ToDateTime(0, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 01:00:00");
    clock.SetLocalOffsetMinutes(0);
    // This second is midnight on a leap day, and the single M and d print without leading zeros.
    EXPECT_EQ(Mavo::CSExt::ToDateTime(951782400, "yyyy/M/d"), "2000/2/29");
    // Times before 1970 must borrow from the previous day and not come out negative.
    EXPECT_EQ(Mavo::CSExt::ToDateTime(-1, "yyyy-MM-dd HH:mm:ss"), "1969-12-31 23:59:59");
    // Quoted text is copied as it stands, so the letters of "at" are not read as format codes.
    EXPECT_EQ(Mavo::CSExt::ToDateTimeMs(1234, "'at' s.fff"), "at 1.234");
    EXPECT_EQ(Mavo::CSExt::ToDateTime(13 * 3600, "h:mm tt"), "1:00 PM");
    // The added 3723000 ms are 1 h, 2 min and 3 s.
    clock.SetWallMilliseconds(951782400000.0 + 3723000);
    EXPECT_EQ(TimeMgr::Instance().GetTimeDesc(), "02/29/2000 01:02:03");
    clock.Reset();
}

}  // namespace
