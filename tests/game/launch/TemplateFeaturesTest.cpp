// The template features set up at start-up: tasks counting saved counters, the best score, shop
// items unlocked by money, tasks or a sign-in reward, and the daily sign-in week, each across a
// restart (Init again over the same store).

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "../core/CoreFixture.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/core/Send.h"
#include "game/data/D2TableMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/launch/ScoreMgr.h"
#include "game/launch/ShopMgr.h"
#include "game/launch/SignMgr.h"
#include "game/launch/TaskMgr.h"

namespace {

// Runs the score, shop, task and sign-in managers over three small tables and a clock the tests
// move themselves. A restart is played by calling the managers' Init again in start-up order: what
// was saved must come back, what was not must start afresh. The features feed one another, since a
// score or a sign-in raises a counter, the counter completes a task, and the task or a sign-in day
// unlocks a shop item. Completed tasks are heard through a broadcast and collected in one list,
// which a restart does not empty.
constexpr double kDayMs = 86'400'000.0;
// 2026-03-10 12:00 UTC.
constexpr double kNoon = 1'773'144'000'000.0;

std::vector<int> g_completed;
// Receives the task id as the first payload entry. The order of the list is the order of
// completion.
void OnTaskComplete(const Payload& objs) {
    g_completed.push_back(objs.Get<int>(0));
}

template <class T>
void Install(RefCache<int, T>& cache, std::string_view name, std::string_view text) {
    // Emptied first, so that the cache holds just the rows of the given text.
    cache.clear();
    D2TableMgr::LoadByTable<int, T>(cache, D2TableMgr::LoadTableByText(name, text, 2, 3));
}

class TemplateFeaturesTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The shipped tables are parked in the members while the test tables stand in the shared
        // caches. TearDown swaps them back.
        m_shop.swap(RefShop::cacheMap);
        m_task.swap(RefTask::cacheMap);
        m_sign.swap(RefSign::cacheMap);
        // Item 1 needs nothing, item 2 costs 500, item 3 waits for task 2, and item 4 costs
        // 900000, which no test here can pay.
        Install(
            RefShop::cacheMap, "shop",
            "d\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\tBadge\n2\tGold\t500\tCuffs\n3\tTask\t2\tCar\n"
            "4\tGold\t900000\tHat\n");
        // Task 1 wants two signed days, task 2 a best score of 100, task 3 a count of 3.
        Install(RefTask::cacheMap, "task",
                "d\nTaskId\tTaskType\tCondition\n1\tSignInDay\t2\n2\tBestScore\t100\n3\tGameTimes\t3\n");
        Install(RefSign::cacheMap, "sign",
                "d\nDay\tRewardType\tRewardNum\n1\tCoin\t100\n2\tCoin\t200\n3\tItem\t4\n");
        // With no local offset the calendar date equals the UTC date, whatever time zone the
        // machine is in.
        engine::GameClock().SetLocalOffsetMinutes(0);
        engine::GameClock().SetWallMilliseconds(kNoon);
        g_completed.clear();
        Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&OnTaskComplete>());
        // Comes last, because the managers read the tables and the clock as they are set above.
        Restart();
    }
    void TearDown() override {
        Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack::Of<&OnTaskComplete>());
        // Cleared before the swap, so that neither manager keeps anything built from the test
        // rows.
        ShopMgr::Instance().Clear();
        TaskMgr::Instance().Clear();
        RefShop::cacheMap.swap(m_shop);
        RefTask::cacheMap.swap(m_task);
        RefSign::cacheMap.swap(m_sign);
        CoreFixture::TearDown();
    }
    // The start-up steps of these managers, in their order, over the store as it stands.
    static void Restart() {
        CurrencyMgr::Instance().Init();
        ScoreMgr::Instance().Init();
        ShopMgr::Instance().Init();
        TaskMgr::Instance().Init();
        SignMgr::Instance().Init();
    }
    // A negative number moves the clock back.
    static void NextDays(int days) { engine::GameClock().ShiftWallClock(days * kDayMs); }
    static std::string Gold() { return CurrencyMgr::Instance().GetGold(0).ToString(); }
    // The id must be one of the table's, 1 to 4, because the result is dereferenced unchecked.
    static ShopItemInfo& Item(int id) { return *ShopMgr::Instance().GetItem(id); }

  private:
    RefCache<int, RefShop> m_shop;
    RefCache<int, RefTask> m_task;
    RefCache<int, RefSign> m_sign;
};

TEST_F(TemplateFeaturesTest, ACounterCompletesItsTaskOnceAndTheTaskItemUnlocksAcrossRestarts) {
    TaskMgr& tasks = TaskMgr::Instance();
    ASSERT_EQ(tasks.Tasks().size(), 3u);
    EXPECT_FALSE(Item(3).IsUnlocked());
    ScoreMgr::Instance().SetScore(60);
    ScoreMgr::Instance().SetScore(40);  // below the best: the best stays
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 60);
    EXPECT_TRUE(g_completed.empty());
    // Added to the current score of 40, not to the best of 60. That gives 100, exactly the
    // condition of task 2, so reaching the number is enough.
    ScoreMgr::Instance().AddScore(60);
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 100);
    EXPECT_EQ(g_completed, std::vector<int>{2});
    EXPECT_TRUE(tasks.GetTask(2)->IsComplete());
    EXPECT_TRUE(Item(3).IsUnlocked());  // task 2 gives item 3
    ScoreMgr::Instance().SetScore(500);
    EXPECT_EQ(g_completed, std::vector<int>{2});  // completes once

    // Three steps of 1 reach the condition of 3 and must give one completion, not three.
    for (int i = 0; i < 3; ++i) tasks.AddValue(TaskType::GameTimes, 1);
    EXPECT_EQ(g_completed, (std::vector<int>{2, 3}));
    EXPECT_EQ(TaskMgr::GetValue(TaskType::GameTimes), 3);

    Restart();
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 500);
    // Only the best score is saved; the running score starts at 0 again.
    EXPECT_EQ(ScoreMgr::Instance().Score(), 0);
    EXPECT_TRUE(tasks.GetTask(2)->IsComplete());
    EXPECT_TRUE(tasks.GetTask(3)->IsComplete());
    EXPECT_FALSE(tasks.GetTask(1)->IsComplete());
    EXPECT_TRUE(Item(3).IsUnlocked());
    EXPECT_EQ(g_completed.size(), 2u);  // nothing completes again
}

TEST_F(TemplateFeaturesTest, GoldItemsAreBoughtWithTheCurrentCitysMoneyAndOnlyUnlockedItemsGoInUse) {
    ShopMgr& shop = ShopMgr::Instance();
    ASSERT_EQ(shop.Items().size(), 4u);
    EXPECT_EQ(Item(1).State(), ShopItemState::InUse);  // unlocked by nothing, the first in use
    EXPECT_EQ(Item(2).State(), ShopItemState::Locked);
    // Starting money would spoil the sums below.
    CurrencyMgr::Instance().ClearGold(0);
    CurrencyMgr::Instance().AddGold(BigNumber(400.0), 0);
    Item(2).TryUnlock();
    EXPECT_FALSE(Item(2).IsUnlocked());
    EXPECT_FALSE(shop.UseItem(2));
    CurrencyMgr::Instance().AddGold(BigNumber(150.0), 0);
    Item(2).TryUnlock();
    EXPECT_TRUE(Item(2).IsUnlocked());
    // 400 + 150 - 500 = 50, which also shows that the refused attempt at 400 took nothing.
    EXPECT_EQ(Gold(), BigNumber(50.0).ToString());
    EXPECT_TRUE(Item(2).IsNew());
    Item(2).MarkSeen();
    Item(3).TryUnlock();  // its task is not complete
    EXPECT_FALSE(Item(3).IsUnlocked());
    EXPECT_TRUE(shop.UseItem(2));
    EXPECT_FALSE(shop.UseItem(77));

    Restart();
    EXPECT_EQ(Item(2).State(), ShopItemState::InUse);
    // One item is in use at a time: choosing item 2 put item 1 back to merely unlocked, and the
    // save kept both facts.
    EXPECT_EQ(Item(1).State(), ShopItemState::Unlocked);
    EXPECT_FALSE(Item(2).IsNew());
    // Item 1 was never marked as seen, so it is still new after the restart, while item 2 is not.
    EXPECT_TRUE(Item(1).IsNew());
    EXPECT_EQ(Gold(), BigNumber(50.0).ToString());
}

TEST_F(TemplateFeaturesTest, SignInCountsConsecutiveDaysPaysTheirRewardsAndAMissedDayStartsTheWeekAgain) {
    SignMgr& sign = SignMgr::Instance();
    CurrencyMgr::Instance().ClearGold(0);
    ASSERT_EQ(sign.Days().size(), 3u);
    EXPECT_EQ(sign.DaysSinceSign(), 1);  // never signed: as if yesterday
    ASSERT_TRUE(sign.Sign());
    EXPECT_EQ(sign.SignInDay(), 1);
    EXPECT_EQ(Gold(), BigNumber(100.0).ToString());
    EXPECT_FALSE(sign.Sign());  // once a day
    EXPECT_EQ(LocalSave::GetString(SaveKey::LastSignedTime, ""), "2026-03-10");

    NextDays(1);
    // 35.5 hours after the sign-in, yet one day later by date. The distance is counted in calendar
    // days, not in elapsed hours.
    engine::GameClock().ShiftWallClock(11.5 * 3'600'000.0);  // 23:30 the next day
    Restart();
    EXPECT_EQ(sign.DaysSinceSign(), 1);
    ASSERT_TRUE(sign.Sign());
    EXPECT_EQ(sign.SignInDay(), 2);
    // 100 for day 1 and 200 for day 2.
    EXPECT_EQ(Gold(), BigNumber(300.0).ToString());
    EXPECT_EQ(g_completed, std::vector<int>{1});  // two days signed
    EXPECT_TRUE(sign.Days()[1].signedIn);
    EXPECT_FALSE(sign.Days()[2].signedIn);

    NextDays(1);
    Restart();
    EXPECT_FALSE(Item(4).IsUnlocked());
    ASSERT_TRUE(sign.Sign());  // day 3 gives item 4, too dear to buy
    EXPECT_TRUE(Item(4).IsUnlocked());
    NextDays(1);
    Restart();
    ASSERT_TRUE(sign.Sign());
    EXPECT_EQ(sign.SignInDay(), 1);  // after the last day the week starts again

    NextDays(3);
    Restart();
    EXPECT_EQ(sign.DaysSinceSign(), 3);
    // Init has already dropped the old run, before any new sign-in: three days since the last one
    // is more than the single day a run allows.
    EXPECT_EQ(sign.SignInDay(), 0);
    EXPECT_FALSE(sign.Days()[0].signedIn);
    ASSERT_TRUE(sign.Sign());
    EXPECT_EQ(sign.SignInDay(), 1);

    NextDays(-2);  // the clock went back: no sign-in until the saved day is over
    Restart();
    EXPECT_EQ(sign.DaysSinceSign(), -2);
    EXPECT_FALSE(sign.Sign());
}

TEST_F(TemplateFeaturesTest, DatesReadBackAndABrokenSavedDateCountsAsYesterday) {
    for (const char* text : {"1970-01-01", "2026-03-10", "2024-02-29", "2099-12-31"}) {
        // Starts at -1 because 0 is a valid answer, the day number of 1970-01-01.
        int day = -1;
        ASSERT_TRUE(SignMgr::ParseDate(text, day)) << text;
        EXPECT_EQ(SignMgr::FormatDate(day), text);
    }
    int day = 0;
    // The comma expression parses first and then yields day. Reading back and forth would also
    // pass with a shifted origin; this pins day 0 to 1970-01-01.
    EXPECT_EQ((SignMgr::ParseDate("1970-01-02", day), day), 1);
    // In turn: empty, a month without its zero, a day February lacks, wrong separators, a letter
    // among the digits, and a trailing space.
    for (const char* text : {"", "2026-3-10", "2026-02-30", "2026/03/10", "20x6-03-10", "2026-03-10 "})
        EXPECT_FALSE(SignMgr::ParseDate(text, day)) << text;
    LocalSave::SetString(SaveKey::LastSignedTime, "yesterday");
    Restart();
    EXPECT_TRUE(
        m_log.Contains(engine::LogLevel::Warning, "SignMgr: LastSignedTime \"yesterday\" is no date"));
    EXPECT_TRUE(SignMgr::Instance().CanSign());
}

}  // namespace
