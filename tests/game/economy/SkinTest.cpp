// Officer skins: the box timer (saved, counting down, shortened by advertisements and by time
// away), what a box hands out, copies and levels of a skin, and the skin a new officer draws.

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "engine/app/App.h"
#include "game/core/CSExt.h"
#include "game/economy/SkinMgr.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Records the skin events in send order.
class SkinEvents {
  public:
    // The callbacks hold the address of this object, which lives on a test's stack. The destructor
    // has to unregister the same methods with the same pointer.
    SkinEvents() {
        Send::RegisterMsg(SendType::SkinInfoChange, BroadcastCallBack::Of<&SkinEvents::OnInfo>(this));
        Send::RegisterMsg(SendType::OpenBoxTimeChange, BroadcastCallBack::Of<&SkinEvents::OnTime>(this));
    }
    ~SkinEvents() {
        Send::UnregisterMsg(SendType::SkinInfoChange, BroadcastCallBack::Of<&SkinEvents::OnInfo>(this));
        Send::UnregisterMsg(SendType::OpenBoxTimeChange, BroadcastCallBack::Of<&SkinEvents::OnTime>(this));
    }
    // Skin ids and remaining waits are kept apart, so the order between the two kinds of event
    // isn't recorded.
    std::vector<int> infoIds;
    std::vector<float> times;

  private:
    void OnInfo(const Payload& objs) { infoIds.push_back(objs.Get<int>(0)); }
    void OnTime(const Payload& objs) { times.push_back(objs.Get<float>(0)); }
};

}  // namespace

class SkinTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The app outlives a single test, and stages left in it would run again inside Frames. The
        // fixed seed makes the random draws the same on every run.
        engine::GetApp().ClearStages();
        Mavo::CSExt::SetSeed(2024);
    }
    void TearDown() override {
        // Some tests build a Skin without its manager. InstanceOrNull avoids creating one just to
        // clear it.
        if (SkinMgr* mgr = SkinMgr::InstanceOrNull()) mgr->Clear();
        EconomyTest::TearDown();
    }

    // Start-up: the economy's managers with the skins at their place (before boosts and offline).
    SkinMgr& StartUp() {
        // Spelled out instead of calling InitManagers, because the skins have to start between the
        // items and the boosts.
        CurrencyMgr::Instance().Init();
        GradeMgr::Instance().Init();
        MapMgr::Instance().Init();
        DataMgr::Instance().InitDataInfoList();
        OrnamentMgr::Instance().Init();
        SkinMgr::Instance().Init();
        BonusMgr::Instance().Init();
        OfflineMgr::Instance().Init();
        return SkinMgr::Instance();
    }
    // A new run on the same store: the old manager is gone with its scene.
    SkinMgr& Restart() {
        // The store stays open and untouched, so the new run sees exactly what was saved. The row
        // tests also use this as a first start after opening an empty store.
        ClearManagers();
        SkinMgr::Instance().Clear();
        engine::CurrentScene().Clear();
        return StartUp();
    }
    static void Frames(int count, double seconds = kFrame) {
        // Runs whole application frames, so the manager is driven the way the game drives it.
        // Sixty default frames make one second.
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(seconds);
    }
    // A real wait lies between 0 and 7200, so -1 stands out as a key that was never written.
    static float SavedWait() { return LocalSave::GetFloat("CATCH_TIME", -1); }
    // A set, for checks where the order in which skins were obtained doesn't matter.
    static std::set<int> UnlockedIds(SkinMgr& mgr) {
        std::set<int> ids;
        for (const Skin* s : mgr.UnlockedSkinList()) ids.insert(s->Id());
        return ids;
    }
};

TEST_F(SkinTest, NewInstallHasEverythingLockedAndAFullWait) {
    // Created before start-up, because the first wait is announced while the manager starts.
    SkinEvents ev;
    SkinMgr& mgr = StartUp();
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 7200);
    ASSERT_FALSE(ev.times.empty());
    EXPECT_FLOAT_EQ(ev.times.front(), 7200);
    EXPECT_EQ(mgr.GetRoleInfoCount(), 8);
    ASSERT_EQ(mgr.SkinList().size(), 8u);
    for (int id = 0; id < 8; ++id) {
        ASSERT_NE(mgr.GetRoleInfo(id), nullptr);
        EXPECT_EQ(mgr.GetRoleInfo(id)->Id(), id);
        EXPECT_EQ(mgr.GetRoleInfo(id)->CurSkinState(), SkinState::Lock);
    }
    EXPECT_EQ(mgr.GetRoleInfo(8), nullptr);
    EXPECT_EQ(mgr.GetRoleInfo(-1), nullptr);
    EXPECT_TRUE(mgr.UnlockedSkinList().empty());
    EXPECT_FLOAT_EQ(mgr.GetNewRolePercent(), 0);
    EXPECT_EQ(mgr.SkinAccuCount(), 0);
    // Every officer keeps the plain uniform.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mgr.GetRandomRoleInfo(), nullptr);

    LogWatch log;
    // Opened too early, the box gives null and leaves the wait, the counter and the skins alone.
    EXPECT_EQ(mgr.OpenBox(), nullptr);
    EXPECT_TRUE(log.Has("not arrive open time"));
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 7200);
    EXPECT_EQ(mgr.OpenTimes(), 0);
    EXPECT_TRUE(ev.infoIds.empty());
}

TEST_F(SkinTest, TheWaitCountsDownInScaledGameTimeAndIsSavedInWholeSecondsRoundedUp) {
    SkinMgr& mgr = StartUp();
    // Created after start-up here, so the list holds one wait for each frame and nothing else: 180
    // frames, 180 entries.
    SkinEvents ev;
    // 3 s of frames change the saved wait three times, once for every second that starts.
    int savedChanges = 0;
    for (int frame = 0; frame < 180; ++frame) {
        const float before = SavedWait();
        Frames(1);
        savedChanges += SavedWait() != before ? 1 : 0;
        // A wait of 7198.4 s is stored as 7199. Rounding up means that writes are needed about
        // once a second and that a restart never shortens the wait.
        ASSERT_EQ(SavedWait(), std::ceil(mgr.OpenBoxTime())) << frame;
    }
    EXPECT_EQ(savedChanges, 3);
    // Single-precision steps of 1/60 s near 7200 round a little on every frame.
    EXPECT_NEAR(mgr.OpenBoxTime(), 7197, 0.02);
    ASSERT_EQ(ev.times.size(), 180u);
    for (std::size_t i = 1; i < ev.times.size(); ++i) EXPECT_LT(ev.times[i], ev.times[i - 1]);

    // The speed boost doubles game time, and the box with it.
    engine::GameClock().SetTimeScale(2);
    Frames(60);
    EXPECT_NEAR(mgr.OpenBoxTime(), 7195, 0.03);

    // A run that ends without warning (the save as the last frame left it) gives back less than a
    // second of the wait.
    Frames(7);
    const float wait = mgr.OpenBoxTime();
    SkinMgr& again = Restart();
    EXPECT_GE(again.OpenBoxTime(), wait);
    EXPECT_LT(again.OpenBoxTime(), wait + 1);

    // At the end the wait stays 0 and is still announced every frame.
    again.SetOpenBoxTime(0.01f);
    ev.times.clear();
    Frames(3);
    EXPECT_EQ(ev.times, (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(SavedWait(), 0);
}

TEST_F(SkinTest, TheSavedWaitIsLoadedAndDamagedValuesAreRepaired) {
    // A negative wait is corrected silently, while values that can't be a wait also log an error.
    // Anything above the full 7200 s counts as damaged, or the box would stay shut for years.
    const struct {
        const char* name;
        float stored;
        float loaded;
        bool error;
    } rows[] = {
        {"a wait in progress", 1234.5f, 1234.5f, false},
        {"negative reads as 0", -50, 0, false},
        {"not a number: a full wait", std::numeric_limits<float>::quiet_NaN(), 7200, true},
        {"infinite: a full wait", std::numeric_limits<float>::infinity(), 7200, true},
        {"longer than any wait", 1e9f, 7200, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Store().OpenInMemory();
        LocalSave::SetFloat("CATCH_TIME", row.stored);
        LogWatch log;
        SkinMgr& mgr = Restart();
        EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), row.loaded);
        EXPECT_EQ(log.HasError("CATCH_TIME"), row.error);
        // One frame is enough to replace the damaged number in the store. A NaN left there would
        // fail both checks.
        Frames(1);
        EXPECT_TRUE(std::isfinite(SavedWait()));
        EXPECT_GE(SavedWait(), 0);
    }
}

TEST_F(SkinTest, AdvertisementsShortenTheWaitDownToZero) {
    SkinMgr& mgr = StartUp();
    // One advertisement takes off 3600 s, so two of them use up a full wait exactly.
    Send::SendMsg(SendType::ReduceWaitTime);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 3600);
    EXPECT_EQ(mgr.OpenBox(), nullptr);
    Send::SendMsg(SendType::ReduceWaitTime);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 0);
    EXPECT_FLOAT_EQ(SavedWait(), 0);

    Skin* skin = mgr.OpenBox();
    ASSERT_NE(skin, nullptr);
    // Opening starts the next full wait and saves it at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 7200);
    EXPECT_FLOAT_EQ(SavedWait(), 7200);

    // 1000 s left: one advertisement ends the wait, never below 0.
    mgr.SetOpenBoxTime(1000);
    Send::SendMsg(SendType::ReduceWaitTime);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 0);

    // After Clear the manager no longer listens.
    mgr.SetOpenBoxTime(5000);
    mgr.Clear();
    Send::SendMsg(SendType::ReduceWaitTime);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 5000);
}

TEST_F(SkinTest, TimeAwayCountsOnceTowardsTheBox) {
    // Only whole seconds are taken off: 3600999 ms count as 3600 s, leaving 7200 - 3600. A day is
    // longer than the wait and ends it at 0, and a negative time away changes nothing.
    const struct {
        const char* name;
        std::int64_t awayMs;
        float wait;
    } rows[] = {
        {"one hour", 3600 * 1000, 3600},
        {"whole seconds only", 3600 * 1000 + 999, 3600},
        {"a day: the box is ready", 24LL * 3600 * 1000, 0},
        {"clock set backwards", -3600 * 1000, 7200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Store().OpenInMemory();
        LocalSave::SetString("Last_Save_Time0", std::to_string(kStartMs - row.awayMs));
        SkinMgr& mgr = Restart();
        // Loading alone takes nothing off; the time away is applied only when the check arrives.
        ASSERT_FLOAT_EQ(mgr.OpenBoxTime(), 7200);
        Send::SendMsg(SendType::CheckOffline);
        EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), row.wait);
        if (row.wait < 7200) {
            EXPECT_FLOAT_EQ(SavedWait(), row.wait);
        }
    }

    // Later checks in the same run (a city switch) measure time the box already ticked through.
    engine::Store().OpenInMemory();
    LocalSave::SetString("Last_Save_Time0", std::to_string(kStartMs - 600 * 1000));
    // City 1 was left five hours ago. If the second check counted that time, the wait would drop
    // to 0 instead of staying at 6600.
    LocalSave::SetString("Last_Save_Time1", std::to_string(kStartMs - 5 * 3600 * 1000));
    SkinMgr& mgr = Restart();
    Send::SendMsg(SendType::CheckOffline);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 6600);
    SetNowMs(kStartMs + 1800 * 1000);
    // Sent directly, without MapMgr, so the followers change to city 1 although it was never
    // unlocked.
    Send::SendMsg(SendType::MapChange, Payload{1});
    Send::SendMsg(SendType::CheckOffline);
    EXPECT_FLOAT_EQ(mgr.OpenBoxTime(), 6600);
}

TEST_F(SkinTest, CopiesLevelsAndTheirTexts) {
    SkinMgr& mgr = StartUp();
    Skin& skin = *mgr.GetRoleInfo(3);
    SkinEvents ev;
    // The first copy does two things: it lifts the skin from level 0 to 1 and counts as one of the
    // five copies for the next level. Later copies only add to the count, and the level never
    // rises by itself.
    const struct {
        int copies;  // copies added so far
        int level;
        int exp;
        SkinState state;
        const char* progress;
    } rows[] = {
        {1, 1, 1, SkinState::Unlock, "1/5"},     {2, 1, 2, SkinState::Unlock, "2/5"},
        {4, 1, 4, SkinState::Unlock, "4/5"},     {5, 1, 5, SkinState::CanUpgrade, "5/5"},
        {6, 1, 6, SkinState::CanUpgrade, "6/5"},
    };
    int added = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.copies);
        // The counter carries over between rows, so each row adds just the difference: the third
        // one goes from 2 copies to 4.
        for (; added < row.copies; ++added) skin.AddExp();
        EXPECT_EQ(skin.Level(), row.level);
        EXPECT_EQ(skin.CurExp(), row.exp);
        EXPECT_EQ(skin.CurSkinState(), row.state);
        EXPECT_EQ(skin.GetProgress(), row.progress);
        // The fill isn't held at 1; six copies give 1.2.
        EXPECT_FLOAT_EQ(skin.GetFill(), row.exp / 5.0f);
        EXPECT_EQ(skin.CanUpgrade(), row.exp > 4);
    }
    // One event for each of the six copies, all naming skin 3.
    EXPECT_EQ(ev.infoIds, std::vector<int>(6, 3));

    // Five copies buy a level; one is left over.
    skin.TryUpgrade();
    EXPECT_EQ(skin.Level(), 2);
    EXPECT_EQ(skin.CurExp(), 1);
    EXPECT_EQ(skin.CurSkinState(), SkinState::Unlock);
    EXPECT_EQ(ev.infoIds.size(), 7u);
    // Below five copies nothing happens and nothing is announced.
    skin.TryUpgrade();
    EXPECT_EQ(skin.Level(), 2);
    EXPECT_EQ(ev.infoIds.size(), 7u);
    // Four more: the level-up is on offer again.
    for (int i = 0; i < 4; ++i) skin.AddExp();
    EXPECT_TRUE(skin.CanUpgrade());
    EXPECT_EQ(skin.CurSkinState(), SkinState::CanUpgrade);

    // Saved at once and loaded back by a new run.
    EXPECT_EQ(LocalSave::GetInt("Doll_Level3", -1), 2);
    EXPECT_EQ(LocalSave::GetInt("Doll_Cur_Exp3", -1), 5);
    // The store is read again here, so the level and the copies below come from their saved keys
    // and the state is worked out from them.
    SkinMgr& again = Restart();
    const Skin& loaded = *again.GetRoleInfo(3);
    EXPECT_EQ(loaded.Level(), 2);
    EXPECT_EQ(loaded.CurExp(), 5);
    EXPECT_EQ(loaded.CurSkinState(), SkinState::CanUpgrade);
    EXPECT_EQ(UnlockedIds(again), std::set<int>{3});
}

TEST_F(SkinTest, AttributeAndBonusPerLevel) {
    // 5% for each level, with no cap at 100%: level 21 gives 105%.
    const struct {
        int level;
        const char* attribute;
        float addition;
    } rows[] = {
        {0, "+ 0%", 0}, {1, "+ 5%", 0.05f}, {3, "+ 15%", 0.15f}, {21, "+ 105%", 1.05f}, {100, "+ 500%", 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        // Built without a manager; level, text and bonus need nothing else.
        Skin skin(0);
        skin.SetLevel(row.level);
        EXPECT_EQ(skin.GetAttribute(), row.attribute);
        EXPECT_FLOAT_EQ(skin.GetAdditionValue(), row.addition);
    }
}

TEST_F(SkinTest, StateRuleFromSavedValues) {
    // Five copies put a level-up on offer, and four don't. A skin with copies but no level still
    // counts as obtained, while two negative numbers read as 0 and 0 and leave it locked.
    const struct {
        int level;
        int exp;
        SkinState state;
    } rows[] = {
        {0, 0, SkinState::Lock},       {1, 0, SkinState::Unlock}, {4, 4, SkinState::Unlock},
        {2, 5, SkinState::CanUpgrade}, {0, 3, SkinState::Unlock}, {-3, -2, SkinState::Lock},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + " " + std::to_string(row.exp));
        LocalSave::SetInt("Doll_Level5", row.level);
        LocalSave::SetInt("Doll_Cur_Exp5", row.exp);
        // The constructor reads both keys, so they have to be stored before this line.
        const Skin skin(5);
        EXPECT_EQ(skin.CurSkinState(), row.state);
        // A damaged negative count reads as 0.
        EXPECT_GE(skin.Level(), 0);
        EXPECT_GE(skin.CurExp(), 0);
    }
}

TEST_F(SkinTest, OpeningTheBoxHandsOutOneCopyAndCounts) {
    SkinMgr& mgr = StartUp();
    mgr.SetOpenBoxTime(0);
    events.Reset();
    SkinEvents ev;
    Skin* skin = mgr.OpenBox();
    ASSERT_NE(skin, nullptr);
    // Until ten boxes have been handed out, only skins 0 to 4 can come.
    EXPECT_LT(skin->Id(), 5);
    EXPECT_EQ(skin->Level(), 1);
    EXPECT_EQ(skin->CurExp(), 1);
    EXPECT_EQ(mgr.OpenTimes(), 1);
    EXPECT_EQ(mgr.SkinAccuCount(), 1);
    EXPECT_EQ(LocalSave::GetInt("OPEN_TIMES", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("SKIN_ACCU_COUNT", 0), 1);
    EXPECT_EQ(events.Count(SendType::UpdateExchangeView), 1);
    EXPECT_EQ(ev.infoIds, std::vector<int>{skin->Id()});
    EXPECT_EQ(mgr.UnlockedSkinList(), std::vector<Skin*>{skin});
    // One of eight skins: 1 / 8 = 0.125.
    EXPECT_FLOAT_EQ(mgr.GetNewRolePercent(), 0.125f);

    // Counters survive a restart; the accumulated count loads on first use.
    SkinMgr& again = Restart();
    EXPECT_EQ(again.OpenTimes(), 1);
    EXPECT_EQ(again.SkinAccuCount(), 1);
    // A negative count is ignored, and the old value stays.
    again.SetSkinAccuCount(-4);
    EXPECT_EQ(again.SkinAccuCount(), 1);
}

TEST_F(SkinTest, TheSkinsABoxCanGiveWidenWithTheBoxesHandedOut) {
    SkinMgr& mgr = StartUp();
    // The range widens at 10, 50 and 80 boxes, so each limit is tried just below and exactly at
    // it.
    const struct {
        int openTimes;  // boxes handed out before the draw
        int kinds;      // skins 0 .. kinds - 1 can come out
    } rows[] = {{0, 5}, {9, 5}, {10, 6}, {49, 6}, {50, 7}, {79, 7}, {80, 8}, {500, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.openTimes);
        std::set<int> seen;
        // With at most eight skins, 400 draws make it practically certain that each possible one
        // turns up.
        for (int i = 0; i < 400; ++i) {
            // Set again before every draw, because GetRole adds one. Otherwise the row for 9 would
            // reach the next range after a single draw.
            mgr.SetOpenTimes(row.openTimes);
            const Skin* skin = mgr.GetRole();
            ASSERT_NE(skin, nullptr);
            seen.insert(skin->Id());
            EXPECT_EQ(mgr.OpenTimes(), row.openTimes + 1);
        }
        std::set<int> expected;
        for (int id = 0; id < row.kinds; ++id) expected.insert(id);
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(SkinTest, ASeedReplaysTheBoxes) {
    auto run = [this](std::uint32_t seed) {
        // An empty store puts the box counter back to 0. Without that a second run would start in
        // a wider range and differ even with the same seed.
        engine::Store().OpenInMemory();
        Mavo::CSExt::SetSeed(seed);
        SkinMgr& mgr = Restart();
        std::vector<int> ids;
        for (int i = 0; i < 100; ++i) {
            // Each opening starts a new wait, and the next OpenBox would return null if it weren't
            // ended here.
            mgr.SetOpenBoxTime(0);
            ids.push_back(mgr.OpenBox()->Id());
        }
        return ids;
    };
    const std::vector<int> first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    // The 81st box is the first that may give skin 7; the first ten give only 0 .. 4.
    for (int i = 0; i < 10; ++i) EXPECT_LT(first[i], 5);
    for (int i = 0; i < 80; ++i) EXPECT_LT(first[i], 7);
}

TEST_F(SkinTest, AnIndexOutOfRangeGivesSkinZero) {
    SkinMgr& mgr = StartUp();
    for (int index : {8, -1, 1000}) {
        SCOPED_TRACE(index);
        LogWatch log;
        const Skin* skin = mgr.GetRole(index);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->Id(), 0);
        EXPECT_TRUE(log.HasError("role index out role length: " + std::to_string(index)));
    }
    // The fallback is a full draw: each of the three bad indexes gave skin 0 a copy and counted as
    // a box.
    EXPECT_EQ(mgr.GetRoleInfo(0)->CurExp(), 3);
    EXPECT_EQ(mgr.OpenTimes(), 3);
}

TEST_F(SkinTest, UnlockedSkinsInTheOrderObtained) {
    SkinMgr& mgr = StartUp();
    mgr.GetRole(4);
    mgr.GetRole(1);
    // A second copy of skin 4 must not list it twice or move it.
    mgr.GetRole(4);
    mgr.GetRole(6);
    std::vector<int> order;
    for (const Skin* s : mgr.UnlockedSkinList()) order.push_back(s->Id());
    EXPECT_EQ(order, (std::vector<int>{4, 1, 6}));
    // Adding a skin that is already listed, or null, leaves the list as it is.
    mgr.AddUnlockRole(mgr.GetRoleInfo(1));
    mgr.AddUnlockRole(nullptr);
    EXPECT_EQ(mgr.UnlockedSkinList().size(), 3u);
    // A new run lists them in id order.
    order.clear();
    // Only levels and copies are saved, not the order, so the list is built anew by going through
    // the ids.
    for (const Skin* s : Restart().UnlockedSkinList()) order.push_back(s->Id());
    EXPECT_EQ(order, (std::vector<int>{1, 4, 6}));
}

TEST_F(SkinTest, NewOfficersWearAnObtainedSkinInProportionToTheCollection) {
    // The chance is the number of obtained skins divided by eight: 3 of 8 give 0.375, and with all
    // eight nobody wears the plain uniform.
    const struct {
        int obtained;
        double chance;
    } rows[] = {{1, 0.125}, {3, 0.375}, {6, 0.75}, {8, 1.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.obtained);
        engine::Store().OpenInMemory();
        // A stored level of 1 without any copies is enough to count as obtained.
        for (int id = 0; id < row.obtained; ++id) LocalSave::SetInt("Doll_Level" + std::to_string(id), 1);
        SkinMgr& mgr = Restart();
        EXPECT_FLOAT_EQ(mgr.GetNewRolePercent(), static_cast<float>(row.chance));
        // At this many draws the share strays by about 0.0024 at most as a standard deviation, so
        // the tolerance of 0.01 leaves room for chance.
        constexpr int kDraws = 40000;
        int worn = 0;
        std::vector<int> perSkin(8, 0);
        for (int i = 0; i < kDraws; ++i) {
            if (const Skin* skin = mgr.GetRandomRoleInfo()) {
                ++worn;
                ++perSkin[skin->Id()];
            }
        }
        EXPECT_NEAR(static_cast<double>(worn) / kDraws, row.chance, 0.01);
        // Uniform among the obtained; never one that is locked.
        for (int id = 0; id < 8; ++id) {
            if (id < row.obtained) {
                // Measured against the officers wearing a skin, not against all draws, so the
                // plain uniforms don't lower the share.
                EXPECT_NEAR(static_cast<double>(perSkin[id]) / worn, 1.0 / row.obtained, 0.02);
            } else {
                EXPECT_EQ(perSkin[id], 0);
            }
        }
    }
}
