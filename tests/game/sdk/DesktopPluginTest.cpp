// The desktop stand-in behind the bridge: redemption with the e-mail address, verification code,
// task status and balance checked; history; active days; the account kept in a JSON file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SdkFixture.h"
#include "TestSupport.h"

namespace {

class DesktopPluginTest : public SdkFixture {
  protected:
    // The exchange code the game hears for one request, after its reply has arrived.
    int Redeem(const std::string& account, const std::string& taskId, const std::string* captcha = nullptr) {
        int code = 999;
        if (captcha) {
            sdk->exchange(account, taskId, *captcha, [&](int c) { code = c; });
        } else {
            sdk->exchangeOldVersion(account, taskId, [&](int c) { code = c; });
        }
        Frames(1);
        return code;
    }
};

TEST_F(DesktopPluginTest, ARedemptionChecksTheTaskAndTheBalanceAndIsRecorded) {
    StartSdk();
    stand_in->SetBalance(600);
    // Calls straight to the class, past the game's own address check.
    engine::Bridge()
        .FindClass(plugin::kRewardPluginClass)
        .CallStatic("exchange", {"not-an-address", "gift500"});
    int bypass = 999;
    sdk->exchangeCb = [&](int c) { bypass = c; };
    Frames(1);
    EXPECT_EQ(bypass, 403);
    EXPECT_EQ(Redeem("dana@example.com", "gift1000"), 401);  // 1000 needed
    EXPECT_EQ(Redeem("dana@example.com", "unknown"), 401);
    EXPECT_EQ(Redeem("dana@example.com", "gift500"), 0);
    EXPECT_EQ(stand_in->Balance(), 100);
    EXPECT_EQ(Redeem("dana@example.com", "gift500"), 402);  // already redeeming

    GameSDK::UpdateTasks();
    ASSERT_TRUE(GameSDK::tasks.has_value());
    EXPECT_EQ(GameSDK::tasks->front().exchangeStatus, 1);
    std::optional<std::vector<Kiva::ExchangeItem>> history;
    sdk->exchangeList("gift500", [&](const auto& items) { history = items; });
    Frames(1);
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().exchangeAmount, 500);
    EXPECT_EQ(history->front().exchangeStatus, 1);
    EXPECT_EQ(history->front().exchangeTime, 1709294400000);
    sdk->exchangeList("gift1000", [&](const auto& items) { history = items; });
    Frames(1);
    ASSERT_TRUE(history.has_value());
    EXPECT_TRUE(history->empty());
}

TEST_F(DesktopPluginTest, TheThreeArgumentFormNeedsTheCodeSentToThatAddress) {
    StartSdk();
    stand_in->SetBalance(5000);
    std::optional<Kiva::CaptchaReturn> sent;
    sdk->sendCaptcha("erin@example.com", [&](const auto& ret) { sent = ret; });
    Frames(1);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->code, 0);
    const std::string code = stand_in->PendingCaptcha("erin@example.com");
    ASSERT_EQ(code.size(), 6u);
    const std::string wrong = code == "123456" ? "654321" : "123456";
    EXPECT_EQ(Redeem("erin@example.com", "gift500", &wrong), 404);
    EXPECT_EQ(Redeem("frank@example.com", "gift500", &code), 404);  // sent to someone else
    EXPECT_EQ(Redeem("erin@example.com", "gift500", &code), 0);
    EXPECT_EQ(stand_in->PendingCaptcha("erin@example.com"), "");  // used up
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("erin@"), std::string::npos) << line.text;
    }
}

TEST_F(DesktopPluginTest, TheAccountLivesInItsFileAndADamagedFileIsKeptAside) {
    testing_support::TempDir dir;
    plugin::RewardPluginSettings settings;
    settings.stateFile = dir.File("reward.json");
    settings.replyDelay = 0;
    {
        plugin::DesktopRewardPlugin first(settings);
        first.SetBalance(777);
        first.CallStatic("init", {});
    }
    plugin::DesktopRewardPlugin second(settings);
    EXPECT_EQ(second.Balance(), 777);
    // One more start on the same day is not one more active day; the next day is.
    second.CallStatic("init", {});
    EXPECT_NE(second.CallStatic("getUserInfo", {})->find(R"("onlineDayNum":1)"), std::string::npos);
    engine::GameClock().SetWallMilliseconds(1709294400000.0 + 86'400'000.0);
    second.CallStatic("init", {});
    EXPECT_NE(second.CallStatic("getUserInfo", {})->find(R"("onlineDayNum":2)"), std::string::npos);

    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        out << R"({"user": 5, "tasks": )";
    }
    plugin::DesktopRewardPlugin third(settings);
    EXPECT_EQ(third.Balance(), settings.startBalance);
    EXPECT_TRUE(std::filesystem::exists(settings.stateFile + ".bad"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable; kept as"));
    // A second damaged file is kept beside the first, which stays as it was.
    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        out << "garbage";
    }
    plugin::DesktopRewardPlugin fourth(settings);
    EXPECT_TRUE(std::filesystem::exists(settings.stateFile + ".bad-2"));
    std::ifstream firstAside(settings.stateFile + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(firstAside), {}), R"({"user": 5, "tasks": )");
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, TheAccountIsReplacedWholeAndAHalfWrittenTemporaryFileIsIgnored) {
    testing_support::TempDir dir;
    plugin::RewardPluginSettings settings;
    settings.stateFile = dir.File("reward.json");
    settings.replyDelay = 0;
    {
        plugin::DesktopRewardPlugin first(settings);
        first.SetBalance(4321);
    }
    // A kill in the middle of the next write leaves a part of a temporary file behind.
    {
        std::ofstream out(settings.stateFile + ".tmp", std::ios::trunc);
        out << R"({"user": {"rewardAm)";
    }
    plugin::DesktopRewardPlugin second(settings);
    EXPECT_EQ(second.Balance(), 4321);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "unreadable"));
    second.SetBalance(99);
    EXPECT_FALSE(std::filesystem::exists(settings.stateFile + ".tmp"));
    plugin::DesktopRewardPlugin third(settings);
    EXPECT_EQ(third.Balance(), 99);
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, UnknownMethodsAndAdvertisementsAreRefused) {
    StartSdk();
    EXPECT_EQ(stand_in->CallStatic("launchRocket", {}), std::nullopt);
    std::optional<Kiva::ShowAdReturn> ad;
    sdk->showAds("never-offered", [&](const auto& ret) { ad = ret; });
    Frames(1);
    ASSERT_TRUE(ad.has_value());
    EXPECT_EQ(ad->code, 301);
}

}  // namespace
