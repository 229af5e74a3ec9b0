// Taps on the scene, the city nodes and the boost's continuous speed-up.

#include "SimFixture.h"
#include "engine/camera/Camera.h"
#include "engine/pick/BoxCollider.h"
#include "game/sim/SceneMgr.h"
#include "game/sim/TutorialType.h"

namespace {

class SceneMgrTest : public SimFixture {
  protected:
    // The base SetUp comes first because it instantiates the city world that SceneMgr works on.
    // One frame then runs before the test body starts.
    void SetUp() override {
        SimFixture::SetUp();
        SceneMgr::Instance().Init();
        Frames(1);
    }
    // The screen pixel under a world point, as the main camera draws it.
    static engine::Vec2 ScreenOf(engine::Vec3 world) {
        // Depth is dropped; a tap needs only the pixel's x and y.
        const engine::Vec3 s = SceneMgr::Instance().camera->WorldToScreen(world);
        return {s.x, s.y};
    }
    // World position of a box collider's centre. The box stores it relative to its node, so the
    // node's transform is applied. A wrong path or absent collider fails the test but returns the
    // origin, so nothing null is dereferenced.
    static engine::Vec3 ColliderCentre(std::string_view path) {
        engine::Node* node = engine::CurrentScene().Find(path);
        EXPECT_NE(node, nullptr) << path;
        auto* box = node ? node->GetComponent<engine::BoxCollider>() : nullptr;
        EXPECT_NE(box, nullptr) << path;
        return box ? node->TransformPoint(box->Center()) : engine::Vec3{};
    }
};

TEST_F(SceneMgrTest, OnlyTheCurrentCityIsShownAndMapChangeSwitches) {
    SceneMgr& mgr = SceneMgr::Instance();
    ASSERT_EQ(mgr.mapList.size(), 4u);
    for (int id = 0; id < 4; ++id) {
        ASSERT_NE(mgr.GetMapObj(id), nullptr);
        EXPECT_EQ(mgr.GetMapObj(id)->Name(), "Map" + std::to_string(id));
        EXPECT_EQ(mgr.GetMapObj(id)->ActiveSelf(), id == 0);
    }
    // Ids just outside 0 to 3, on either side, must give null and not a neighbouring city.
    EXPECT_EQ(mgr.GetMapObj(4), nullptr);
    EXPECT_EQ(mgr.GetMapObj(-1), nullptr);

    // The current id is stored before the message goes out, and both name city 2. No frame runs
    // before the check, so the roots must have switched by the time SendMsg returns.
    MapMgr::Instance().SetCurrentMapId(2);
    Send::SendMsg(SendType::MapChange, Payload{2});
    for (int id = 0; id < 4; ++id) EXPECT_EQ(mgr.GetMapObj(id)->ActiveSelf(), id == 2) << id;
}

TEST_F(SceneMgrTest, TapsOnTaggedCollidersSendTheirEvents) {
    // One tap: the world point aimed at, the events it must cause in that order, and the tutorial
    // step that TutorialEnd must carry.
    struct Case {
        const char* what;
        engine::Vec3 world;
        std::vector<SendType> expected;
        TutorialType tutorial;
    };
    // The prison tap lands 40 units along z from the collider's centre and must still count. The
    // street tap expects no events, so its tutorial value is never compared.
    const Case cases[] = {
        {"police station",
         ColliderCentre("Scene/Map0/POLICESTATION/SpeedUpArea"),
         {SendType::PoliceSpeedUp, SendType::TutorialEnd},
         TutorialType::Touch},
        {"prison",
         ColliderCentre("Scene/Map0/Prison/SpeedUpArea") + engine::Vec3{0, 0, 40},
         {SendType::WorkSpeedUp, SendType::TutorialEnd},
         TutorialType::TouchPrison},
        {"street", {0, 0, 30}, {}, TutorialType::Slide},
    };
    // Each case gets its own recorder, which unregisters at the end of the pass, so events of one
    // tap can't show up in the next.
    for (const Case& c : cases) {
        EventRecorder recorder;
        recorder.Listen<SendType::PoliceSpeedUp>();
        recorder.Listen<SendType::WorkSpeedUp>();
        recorder.Listen<SendType::TutorialEnd>();
        Send::SendMsg(SendType::PointerDown, Payload{ScreenOf(c.world)});
        EXPECT_EQ(recorder.Types(), c.expected) << c.what;
        // Only the two station cases send a pair; the second event is TutorialEnd, with the
        // tutorial step as its first payload entry.
        if (recorder.events.size() == 2) {
            EXPECT_EQ(recorder.events[1].objs.Get<TutorialType>(0), c.tutorial) << c.what;
            ASSERT_NE(SceneMgr::Instance().obj, nullptr);
        }
    }
}

TEST_F(SceneMgrTest, TheHiddenCityIsNotHitAndTheShownOneIs) {
    // City 1's station stands where city 0's does; only the city on screen takes taps.
    const engine::Vec2 station = ScreenOf(ColliderCentre("Scene/Map0/POLICESTATION/SpeedUpArea"));
    // The pixel was worked out above while city 0 was still shown, so the same screen point is
    // tapped after the switch.
    MapMgr::Instance().SetCurrentMapId(1);
    Send::SendMsg(SendType::MapChange, Payload{1});
    EventRecorder recorder;
    recorder.Listen<SendType::PoliceSpeedUp>();
    Send::SendMsg(SendType::PointerDown, Payload{station});
    EXPECT_EQ(recorder.Count(SendType::PoliceSpeedUp), 1);
    ASSERT_NE(SceneMgr::Instance().obj, nullptr);
    // The event alone doesn't tell which city was hit, so the node kept from the tap must lie
    // under city 1's root.
    EXPECT_TRUE(SceneMgr::Instance().obj->IsChildOf(SceneMgr::Instance().GetMapObj(1)));
}

TEST_F(SceneMgrTest, TheSpeedBoostSendsBothSpeedUpsEveryFrameAndATapStillEndsTheTutorial) {
    EventRecorder recorder;
    recorder.Listen<SendType::PoliceSpeedUp>();
    recorder.Listen<SendType::WorkSpeedUp>();
    recorder.Listen<SendType::TutorialEnd>();
    // Without the boost, frames alone must send neither speed-up. With it, three frames give
    // exactly three pairs, police before work.
    Frames(3);
    EXPECT_TRUE(recorder.events.empty());

    BonusMgr::Instance().SetADSpeedUpState(true);
    Frames(3);
    EXPECT_EQ(recorder.Types(),
              (std::vector<SendType>{SendType::PoliceSpeedUp, SendType::WorkSpeedUp, SendType::PoliceSpeedUp,
                                     SendType::WorkSpeedUp, SendType::PoliceSpeedUp, SendType::WorkSpeedUp}));
    // The frame-driven events are cleared and no further frame runs, so the TutorialEnd counted
    // below comes from the tap.
    recorder.events.clear();
    Send::SendMsg(SendType::PointerDown,
                  Payload{ScreenOf(ColliderCentre("Scene/Map0/POLICESTATION/SpeedUpArea"))});
    EXPECT_EQ(recorder.Count(SendType::TutorialEnd), 1);
    BonusMgr::Instance().SetADSpeedUpState(false);
}

}  // namespace
