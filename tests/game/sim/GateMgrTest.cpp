// The prison gates: opened once per opening, closed every time they are told.

#include "SimFixture.h"
#include "engine/anim/Animator.h"
#include "game/sim/GateMgr.h"
#include "game/sim/SceneMgr.h"

namespace {

// Drives the gate manager through broadcast messages and reads the outcome in two places: the
// per-city open flags and the triggers and states of the wing animators. The scene is built before
// the gates, and the wings are then looked up per city from the manager's lists. A trigger is
// checked straight after its message, because the next frame consumes it and moves a shown wing to
// its new state. Tests that let frames pass therefore show all the cities first.
class GateMgrTest : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        SceneMgr::Instance().Init();
        GateMgr& gates = GateMgr::Instance();
        // The manager is a shared instance, so flags set by an earlier test would still be there;
        // they are cleared before Init.
        gates.isEnterOpen = {};
        gates.isExportOpen = {};
        gates.Init();
        Frames(1);
    }
    static std::vector<engine::Animator*> EntranceWings(int city) {
        return {GateMgr::Instance().leftEnterList[city], GateMgr::Instance().rightEnterList[city]};
    }
    static std::vector<engine::Animator*> ExitWings(int city) {
        // A copy, so appending the right wings leaves the manager's own list as it was. With three
        // layouts the result holds six wings.
        std::vector<engine::Animator*> out = GateMgr::Instance().leftExportList[city];
        for (engine::Animator* a : GateMgr::Instance().rightExportList[city]) out.push_back(a);
        return out;
    }
    // Animators run only while shown: show every city and layout so that each wing takes its
    // triggers on the next frame.
    static void ShowAllCities() {
        for (int id = 0; id < 4; ++id) {
            engine::Node* map = SceneMgr::Instance().GetMapObj(id);
            map->SetActive(true);
            // Layouts count from 1, while city ids count from 0.
            for (int n = 1; n <= 3; ++n) map->Find("Prison/Prison_" + std::to_string(n))->SetActive(true);
        }
    }
};

TEST_F(GateMgrTest, EveryCityHasItsEntranceAndThreeExitGates) {
    GateMgr& gates = GateMgr::Instance();
    // Asserted rather than expected, since the loop below indexes the lists by city.
    ASSERT_EQ(gates.leftEnterList.size(), 4u);
    for (int city = 0; city < 4; ++city) {
        for (engine::Animator* wing : EntranceWings(city)) EXPECT_NE(wing, nullptr) << city;
        ASSERT_EQ(gates.leftExportList[city].size(), 3u);
        for (engine::Animator* wing : ExitWings(city)) EXPECT_NE(wing, nullptr) << city;
    }
    EXPECT_FALSE(m_log.Contains(engine::LogLevel::Error, "GateMgr"));
}

TEST_F(GateMgrTest, TwoAdmissionsOpenTheEntranceOnceAndClosingRepeats) {
    ShowAllCities();
    Send::SendMsg(SendType::AddPrisoner, Payload{1});
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_TRUE(wing->IsTriggerSet("Open"));
    for (engine::Animator* wing : EntranceWings(0)) EXPECT_FALSE(wing->IsTriggerSet("Open"));
    // This frame uses up the first "Open"; a trigger seen after the next admission could then come
    // only from that admission.
    Frames(1);
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_EQ(wing->CurrentStateName(), "Open");
    EXPECT_TRUE(GateMgr::Instance().isEnterOpen[1]);

    // The flag of city 1 is already true, so this admission sets no trigger.
    Send::SendMsg(SendType::AddPrisoner, Payload{1});
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_FALSE(wing->IsTriggerSet("Open"));

    Send::SendMsg(SendType::CloseEnterGate, Payload{1});
    EXPECT_FALSE(GateMgr::Instance().isEnterOpen[1]);
    Frames(1);
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_EQ(wing->CurrentStateName(), "Close");
    // Closed already: "Close" is triggered again all the same.
    Send::SendMsg(SendType::CloseEnterGate, Payload{1});
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_TRUE(wing->IsTriggerSet("Close"));
    // And the next admission opens it again.
    Frames(1);
    Send::SendMsg(SendType::AddPrisoner, Payload{1});
    for (engine::Animator* wing : EntranceWings(1)) EXPECT_TRUE(wing->IsTriggerSet("Open"));
}

TEST_F(GateMgrTest, TheExitOpensInAllThreeLayoutsOfOneCityOnly) {
    ShowAllCities();
    Send::SendMsg(SendType::OpenExportGate, Payload{2});
    for (engine::Animator* wing : ExitWings(2)) EXPECT_TRUE(wing->IsTriggerSet("Open"));
    for (int other : {0, 1, 3}) {
        for (engine::Animator* wing : ExitWings(other)) EXPECT_FALSE(wing->IsTriggerSet("Open")) << other;
    }
    for (engine::Animator* wing : EntranceWings(2)) EXPECT_FALSE(wing->IsTriggerSet("Open"));
    // Clears the pending "Open", so the check after the second message sees only what that message
    // did.
    Frames(1);
    Send::SendMsg(SendType::OpenExportGate, Payload{2});
    for (engine::Animator* wing : ExitWings(2)) EXPECT_FALSE(wing->IsTriggerSet("Open"));
    Send::SendMsg(SendType::CloseExportGate, Payload{2});
    for (engine::Animator* wing : ExitWings(2)) EXPECT_TRUE(wing->IsTriggerSet("Close"));
    EXPECT_FALSE(GateMgr::Instance().isExportOpen[2]);
}

// Gates left open by the scene before: the wings of the new scene stand closed and open on the
// first admission and the first finished work.
TEST_F(GateMgrTest, ANewSceneOpensItsGatesWhateverTheOldOneLeft) {
    GateMgr& gates = GateMgr::Instance();
    // Were these flags to survive InitGate, both messages below would count as repeats and set no
    // trigger. No frame runs before the checks, so the wings need not be shown.
    gates.isEnterOpen[0] = true;
    gates.isExportOpen[0] = true;
    gates.InitGate();
    Send::SendMsg(SendType::AddPrisoner, Payload{0});
    Send::SendMsg(SendType::OpenExportGate, Payload{0});
    for (engine::Animator* wing : EntranceWings(0)) EXPECT_TRUE(wing->IsTriggerSet("Open"));
    for (engine::Animator* wing : ExitWings(0)) EXPECT_TRUE(wing->IsTriggerSet("Open"));
}

TEST_F(GateMgrTest, ACityOutOfRangeIsIgnored) {
    // Both sides of the valid range 0 to 3 are tried: 7 on an opening message, -1 on a closing
    // one.
    Send::SendMsg(SendType::AddPrisoner, Payload{7});
    Send::SendMsg(SendType::CloseExportGate, Payload{-1});
    for (int city = 0; city < 4; ++city) EXPECT_FALSE(GateMgr::Instance().isEnterOpen[city]);
}

}  // namespace
