// Upgrade items: unlock grades, prices, the first-purchase show in a test scene of one city.

#include "EconomyFixture.h"
#include "engine/anim/Particles.h"
#include "engine/haptics/Haptics.h"
#include "engine/scene/Node.h"

namespace {

// Creates every node of a slash path that is missing, below `from` (null: the scene roots).
engine::Node* MakePath(engine::Node* from, std::string_view path) {
    // Walks the path one segment at a time and reuses nodes that exist, so the prisons share their
    // common parents. The views point into the caller's text, which has to live until the call
    // returns; each new node gets a string of its own.
    engine::Scene& scene = engine::CurrentScene();
    engine::Node* node = from;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // Without a slash the position is npos, and substr then takes the whole rest as the last
        // name.
        const std::string_view name = path.substr(0, slash);
        // The first segment is looked up among the scene's nodes, each later one only among the
        // children of the node just reached.
        engine::Node* next = node != nullptr ? node->FindChild(name) : scene.Find(name);
        if (next == nullptr) next = scene.CreateNode(std::string(name), node);
        node = next;
        // After the last segment the rest is empty and the loop ends. "Scene/Map0" takes two
        // rounds: "Scene", then "Map0" below it.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

// Indexed with the numeric value of OrnamentType, so the order here has to follow the enum.
const char* const kItemNames[] = {"PoliceStation", "Light", "Police", "PoliceCar"};

}  // namespace

class OrnamentTest : public EconomyTest {
  protected:
    // City 0 carries all three prisons; its third prison lacks the police car.
    void BuildCityScene() {
        // Has to run before InitManagers: the nodes are looked up during start-up, and those
        // missing then are logged as errors.
        engine::Node* map = MakePath(nullptr, "Scene/Map0");
        for (int n = 1; n <= 3; ++n) {
            for (int t = 0; t < 4; ++t) {
                const auto type = static_cast<OrnamentType>(t);
                // The gap is left on purpose, so the tests also cover a prison that lacks an
                // item's node.
                if (n == 3 && type == OrnamentType::PoliceCar) continue;
                engine::Node* item =
                    MakePath(map, "Prison/Prison_" + std::to_string(n) + "/UPGRADE/" + kItemNames[t]);
                for (std::string_view path : OrnamentMgr::ParticlePaths(type)) {
                    // Each particle path gets a real component, because the purchase test fetches
                    // it and asks whether it is playing.
                    MakePath(item, path)->AddComponent<engine::Particles>();
                }
            }
        }
    }

    static int SuccessVibrations() {
        int n = 0;
        // The comparison yields 0 or 1, so other vibration patterns don't count.
        for (engine::HapticPattern p : engine::GetHaptics().Played())
            n += p == engine::HapticPattern::Success;
        return n;
    }
};

TEST_F(OrnamentTest, PricesAreBaseTimesLevelPlusOneUpToLevelTwenty) {
    InitManagers();
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(3);
    // The price of the next level is the base times level + 1: the police station costs 5000 at
    // level 0 and 100000 at level 19. All twenty levels add up to 1 + 2 + … + 20 = 210 times the
    // base, 1050000 for the station.
    const struct {
        OrnamentData* item;
        double base;
    } rows[] = {{items.policeStationData, 5000},
                {items.lightData, 10000},
                {items.policeData, 20000},
                {items.policCarData, 40000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item->name());
        double total = 0;
        for (int level = 0; level < 20; ++level) {
            row.item->SetLevel(level);
            EXPECT_DOUBLE_EQ(Cents(row.item->GetCost()), row.base * (level + 1)) << level;
            total += Value(row.item->GetCost());
        }
        EXPECT_DOUBLE_EQ(total, row.base * 210);
        // Level 20 is the top: there is no next price, and the price text becomes "Max".
        row.item->SetLevel(20);
        EXPECT_TRUE(row.item->IsMax());
        EXPECT_EQ(row.item->GetCostDes(), "Max");
    }
    items.policeData->SetLevel(5);
    // The police give 1% for each level, the car a flat 10, so level 3 shows 30.
    EXPECT_EQ(items.policeData->GetAttributeDes(), "Income increase: 5%");
    items.policCarData->SetLevel(3);
    EXPECT_EQ(items.policCarData->GetAttributeDes(), "Exp Income: 30");
}

TEST_F(OrnamentTest, ItemsBecomeBuyableAtTheirGrades) {
    BuildCityScene();
    InitManagers();
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(0);
    // Listed in the order of the unlock grades and of the enum, since the loops below use one
    // index for all three.
    OrnamentData* ordered[] = {items.policeStationData, items.lightData, items.policeData,
                               items.policCarData};
    for (OrnamentData* item : ordered) {
        EXPECT_EQ(item->State(), OrnamentState::Lock);
        EXPECT_EQ(item->Level(), 0);
    }
    for (int t = 0; t < 4; ++t) {
        for (engine::Node* node : OrnamentMgr::Instance().GetNodes(0, static_cast<OrnamentType>(t))) {
            // The list keeps a null entry for the police car missing from the third prison, so
            // whoever walks it has to check.
            if (node != nullptr) {
                EXPECT_FALSE(node->ActiveSelf());
            }
        }
    }
    const int unlockGrades[] = {5, 10, 15, 20};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(ordered[t]->name());
        // Tries the grade just below the limit and then the limit itself. The grades only rise
        // through the loop, so each item is still locked when its turn comes.
        GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(unlockGrades[t] - 1);
        EXPECT_EQ(ordered[t]->State(), OrnamentState::Lock);
        GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(unlockGrades[t]);
        EXPECT_EQ(ordered[t]->State(), OrnamentState::CanUnlock);
        // The new state is saved as soon as the grade is reached, not only when the item is
        // bought.
        EXPECT_EQ(LocalSave::GetInt("UnlockOrnament" + ordered[t]->name() + "0", -1),
                  static_cast<int>(OrnamentState::CanUnlock));
    }
    // Another city's grade does not count.
    EXPECT_EQ(OrnamentMgr::Instance().GetDatasFromScene(1).policeStationData->State(), OrnamentState::Lock);
}

TEST_F(OrnamentTest, FirstPurchaseShowsTheNodesWithParticlesAndVibratesOnce) {
    BuildCityScene();
    // Has to exist before start-up, as the missing nodes are reported then.
    LogWatch log;
    InitManagers();
    EXPECT_TRUE(log.HasError("city 0 has no node \"Prison/Prison_3/UPGRADE/PoliceCar\""));
    EXPECT_TRUE(log.HasError("no city node \"Scene/Map1\""));
    // Grade 20 makes all four items buyable at once, so the ones that stay hidden below do so
    // because nobody bought them.
    GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(20);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(0);
    Give(0, 100000);
    engine::GetHaptics().ClearPlayed();

    events.Reset();
    items.lightData->TryUpgrade();
    EXPECT_EQ(items.lightData->Level(), 1);
    EXPECT_EQ(items.lightData->State(), OrnamentState::Unlock);
    EXPECT_EQ(GoldOf(0), 90000.0);
    // The unlock is announced before the money changes, and the item's own change comes last, when
    // level, state and gold are all settled.
    EXPECT_EQ(
        events.Sequence({SendType::UnlockNewOrnament, SendType::GoldChange, SendType::OrnamentDataChange}),
        (std::vector<SendType>{SendType::UnlockNewOrnament, SendType::GoldChange,
                               SendType::OrnamentDataChange}));
    const Payload unlock = events.Of(SendType::UnlockNewOrnament).at(0);
    EXPECT_EQ(unlock.Get<int>(0), 0);
    EXPECT_EQ(unlock.Get<OrnamentType>(1), OrnamentType::Light);
    EXPECT_EQ(events.Of(SendType::OrnamentDataChange).at(0).Get<OrnamentData*>(0), items.lightData);
    EXPECT_EQ(SuccessVibrations(), 1);
    const std::vector<engine::Node*>& nodes = OrnamentMgr::Instance().GetNodes(0, OrnamentType::Light);
    // One entry for each prison, in prison order.
    ASSERT_EQ(nodes.size(), 3u);
    for (engine::Node* node : nodes) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->ActiveSelf());
        for (std::string_view path : OrnamentMgr::ParticlePaths(OrnamentType::Light)) {
            EXPECT_TRUE(node->Find(path)->GetComponent<engine::Particles>()->IsPlaying()) << path;
        }
    }
    // The other items stay hidden.
    for (engine::Node* node : OrnamentMgr::Instance().GetNodes(0, OrnamentType::Police)) {
        EXPECT_FALSE(node->ActiveSelf());
    }

    // Later purchases only announce the change.
    events.Reset();
    // The second level costs 2 × 10000, which takes the gold from 90000 to 70000. The vibration
    // count stays at 1 because the recorded patterns weren't cleared in between.
    items.lightData->TryUpgrade();
    EXPECT_EQ(items.lightData->Level(), 2);
    EXPECT_EQ(events.Count(SendType::UnlockNewOrnament), 0);
    EXPECT_EQ(events.Count(SendType::OrnamentDataChange), 1);
    EXPECT_EQ(SuccessVibrations(), 1);
    EXPECT_EQ(GoldOf(0), 70000.0);

    // The police car lacks its node in the third prison: the two others show, nothing breaks.
    Give(0, 1e6);
    items.policCarData->TryUpgrade();
    const std::vector<engine::Node*>& cars = OrnamentMgr::Instance().GetNodes(0, OrnamentType::PoliceCar);
    EXPECT_TRUE(cars[0]->ActiveSelf());
    EXPECT_TRUE(cars[1]->ActiveSelf());
    // The slot of the missing node stays in place as null, so the index still tells the prison.
    EXPECT_EQ(cars[2], nullptr);
}

TEST_F(OrnamentTest, UnlockedItemsShowAtLoad) {
    BuildCityScene();
    // State and level are saved under separate keys. The stored state alone decides at start-up
    // that the nodes show, without a purchase or its events.
    LocalSave::SetInt("UnlockOrnamentPolice0", static_cast<int>(OrnamentState::Unlock));
    LocalSave::SetInt("Police_Level0", 3);
    InitManagers();
    for (engine::Node* node : OrnamentMgr::Instance().GetNodes(0, OrnamentType::Police)) {
        EXPECT_TRUE(node->ActiveSelf());
    }
    for (engine::Node* node : OrnamentMgr::Instance().GetNodes(0, OrnamentType::Light)) {
        EXPECT_FALSE(node->ActiveSelf());
    }
    EXPECT_EQ(OrnamentMgr::Instance().GetDatasFromScene(0).policeData->Level(), 3);
}

TEST_F(OrnamentTest, UpgradeHintNeedsAnAffordableUnlockedItemBelowTheTop) {
    InitManagers();
    OrnamentMgr& mgr = OrnamentMgr::Instance();
    // More money than any price, so that only the state of the items can decide the first answers.
    Give(0, 1e9);
    EXPECT_FALSE(mgr.IsCanUpGradeOnCurrentScene());  // all locked
    GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(5);
    EXPECT_TRUE(mgr.IsCanUpGradeOnCurrentScene());
    mgr.GetCurrentDatas().policeStationData->SetLevel(20);
    EXPECT_FALSE(mgr.IsCanUpGradeOnCurrentScene());  // at its maximum
    mgr.GetCurrentDatas().policeStationData->SetLevel(0);
    // Give adds to what is there, so the gold is cleared first. 4999 is one short of the first
    // station level.
    CurrencyMgr::Instance().ClearGold(0);
    Give(0, 4999);
    EXPECT_FALSE(mgr.IsCanUpGradeOnCurrentScene());  // too expensive
    // Another city's items never count, nor can they be bought from here.
    GradeMgr::Instance().GetGradeDataById(1)->SetCurGrade(5);
    Give(1, 1e9);
    EXPECT_FALSE(mgr.IsCanUpGradeOnCurrentScene());
    mgr.GetDatasFromScene(1).policeStationData->TryUpgrade();
    EXPECT_EQ(mgr.GetDatasFromScene(1).policeStationData->Level(), 0);
}

TEST_F(OrnamentTest, DamagedStateLoadsLockedAndRefreshesWithTheGrade) {
    LocalSave::SetInt("UnlockOrnamentPoliceStation0", 5);
    // Grade 6 is past the station's 5, yet start-up alone leaves the damaged state at Lock. Only
    // the refresh applies the grade to it.
    LocalSave::SetInt("Grade0", 6);
    InitManagers();
    OrnamentData* station = OrnamentMgr::Instance().GetDatasFromScene(0).policeStationData;
    EXPECT_EQ(station->State(), OrnamentState::Lock);
    OrnamentMgr::Instance().RefreshList();
    EXPECT_EQ(station->State(), OrnamentState::CanUnlock);
}
