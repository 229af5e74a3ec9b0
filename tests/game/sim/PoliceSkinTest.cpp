// Officers and their skins: an officer wears a skin drawn from the collected ones, shows the
// figure of that skin and passes the skin's bonus to every thief it sends for.

#include <map>
#include <set>

#include "IdleLoopFixture.h"
#include "game/economy/SkinMgr.h"

class PoliceSkinTest : public IdleLoopFixture {
  protected:
    // Start-up with the skin manager at its place after the upgrade items; `levels` are saved first.
    // Arrest level 20 sends four officers per wave.
    void StartWithSkins(const std::map<int, int>& levels) {
        Start([&] {
            SetLevel(0, DataType::Arrest, 20);
            for (const auto& [id, level] : levels)
                LocalSave::SetInt("Doll_Level" + std::to_string(id), level);
        });
        SkinMgr::Instance().Init();
        ListenAll<SendType::CreateThief>();
    }

    // Runs city 0 until its officers have sent for `count` thieves.
    void RunArrests(std::size_t count) {
        ASSERT_TRUE(RunUntil([&] { return events.events.size() >= count; }, 120));
    }

    std::vector<Police*> Patrol() const { return Officers().policeList[0]; }
};

TEST_F(PoliceSkinTest, EveryOfficerWearsASkinWhenAllAreCollected) {
    std::map<int, int> levels;
    for (int id = 0; id < 8; ++id) levels[id] = 3;
    StartWithSkins(levels);
    RunArrests(4);
    ASSERT_FALSE(Patrol().empty());
    for (const Police* officer : Patrol()) {
        EXPECT_GE(officer->GetSkinId(), 1);
        EXPECT_LE(officer->GetSkinId(), 8);
        EXPECT_FLOAT_EQ(officer->GetSkinEffect(), 1.15f);
    }
    for (const auto& e : events.events) EXPECT_FLOAT_EQ(e.objs.Get<float>(4), 1.15f);
    ASSERT_FALSE(Thieves().allThieflist[0].empty());
    for (const Thief* thief : Thieves().allThieflist[0]) EXPECT_FLOAT_EQ(thief->effect, 1.15f);
}

TEST_F(PoliceSkinTest, NothingCollectedMeansThePlainUniform) {
    StartWithSkins({});
    RunArrests(4);
    for (const Police* officer : Patrol()) {
        EXPECT_EQ(officer->GetSkinId(), 0);
        EXPECT_FLOAT_EQ(officer->GetSkinEffect(), 1.0f);
    }
    for (const auto& e : events.events) EXPECT_FLOAT_EQ(e.objs.Get<float>(4), 1.0f);
}

TEST_F(PoliceSkinTest, TheBonusFollowsTheSkinWorn) {
    // Six of eight collected, each at its own level: three officers in four wear one of them.
    StartWithSkins({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
    // Figure kind (skin id + 1) -> the factor its thieves carry.
    const std::map<int, float> effectOfFigure = {{0, 1.0f}, {1, 1.05f}, {2, 1.1f}, {3, 1.15f},
                                                 {4, 1.2f}, {5, 1.25f}, {6, 1.3f}};
    std::set<int> worn;
    // Reused officers draw again, so a few waves show plain and skinned officers side by side.
    for (int round = 0; round < 40 && worn.size() < 4; ++round) {
        Advance(15);
        for (const Police* officer : Patrol()) {
            const auto it = effectOfFigure.find(officer->GetSkinId());
            ASSERT_NE(it, effectOfFigure.end()) << officer->GetSkinId();
            EXPECT_FLOAT_EQ(officer->GetSkinEffect(), it->second);
            worn.insert(officer->GetSkinId());
        }
    }
    EXPECT_GE(worn.size(), 4u);
    EXPECT_TRUE(worn.count(0));
    // Every thief carries the factor its officer sent it with.
    std::set<float> factors;
    for (const auto& e : events.events) factors.insert(e.objs.Get<float>(4));
    EXPECT_GE(factors.size(), 2u);
    for (float f : factors) EXPECT_TRUE(f == 1.0f || (f > 1.04f && f < 1.31f)) << f;
}

TEST_F(PoliceSkinTest, ASkinLevelledUpWhileWornPaysItsNewBonus) {
    // Every skin at level 1: each officer wears one, worth 5%.
    std::map<int, int> levels;
    for (int id = 0; id < 8; ++id) levels[id] = 1;
    StartWithSkins(levels);
    RunArrests(4);
    const std::vector<Police*> patrol = Patrol();
    ASSERT_FALSE(patrol.empty());
    for (const Police* officer : patrol) EXPECT_FLOAT_EQ(officer->GetSkinEffect(), 1.05f);
    // Every skin goes up two levels (five copies buy each) while worn: the officers' bonus follows
    // at once, and so does the factor of every thief sent for from then on.
    for (int id = 0; id < 8; ++id) {
        Skin* skin = SkinMgr::Instance().GetRoleInfo(id);
        ASSERT_NE(skin, nullptr);
        for (int level = 0; level < 2; ++level) {
            for (int copy = 0; copy < Skin::MAX_EXP; ++copy) skin->AddExp();
            skin->TryUpgrade();
        }
        ASSERT_EQ(skin->Level(), 3);
    }
    for (const Police* officer : patrol) EXPECT_FLOAT_EQ(officer->GetSkinEffect(), 1.15f);
    events.events.clear();
    RunArrests(4);
    for (const auto& e : events.events) EXPECT_FLOAT_EQ(e.objs.Get<float>(4), 1.15f);
}
