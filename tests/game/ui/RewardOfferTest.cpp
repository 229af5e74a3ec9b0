// Reward offers on screen: the service layer's answers through the desktop stand-in and the bridge
// open the real RewardCollect window, once per player action even when the service answers each
// announcement of an offer with a new one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelsFixture.h"
#include "engine/bridge/NativeBridge.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"
#include "game/sdk/SdkComponents.h"
#include "game/ui/RewardCollect.h"
#include "plugin/DesktopRewardPlugin.h"

namespace {

class RewardOfferTest : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // The service layer's own answers, not the panels' scripted backend.
        RewardEvents::SetBackend({});
        RegisterSdkComponents();
        engine::Bridge().Reset();
        engine::Bridge().InstallDelivery();
        plugin::RewardPluginSettings settings;
        settings.replyDelay = 0;
        stand_in = plugin::InstallDesktopRewardPlugin(settings);
        GameSDK::Reset();
        GameSDK::SetView({});
        EnsureKivaSDK();
        Frames(3);  // the bridge starts and its init reply arrives
        ASSERT_NE(Kiva::KivaSDK::Instance(), nullptr);
        m_log.Clear();
    }
    void TearDown() override {
        GameSDK::Reset();
        engine::Bridge().Reset();
        PanelsFixture::TearDown();
    }

    static std::string Offer(const std::string& eventName, int n) {
        return R"({"code":0,"data":{"id":"offer)" + std::to_string(n) +
               R"(","type":"excitation","kind":"rewardVideo","price":40,"eventName":")" + eventName +
               R"("}})";
    }

    std::shared_ptr<plugin::DesktopRewardPlugin> stand_in;
};

TEST_F(RewardOfferTest, AnOfferAnsweredByOfferAfterOfferOpensOneWindow) {
    stand_in->QueueReply("trigger", Offer("randomPP", 0));
    for (int i = 1; i <= 60; ++i) stand_in->QueueReply("trigger", Offer("rebatePopup", i));
    GameSDK::KivaSDKTrigger("randomPP");
    Frames(60);
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("RewardCollect"));
    EXPECT_EQ(m_log.Count("OpenWindow RewardCollect"), 1);
    EXPECT_EQ(m_log.Count("dropped: its player action had its offer already"), 1);
}

}  // namespace
