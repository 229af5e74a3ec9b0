// The desktop stand-in behind the bridge: redemption with the e-mail address, verification code,
// task status and balance checked; history; active days; the account kept in a JSON file.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>

#include "SdkFixture.h"
#include "TestSupport.h"

namespace {

// Tests the desktop reward plugin from two sides. Some tests go through the game's SDK object,
// where a call returns at once and its reply reaches a callback in a later frame. The others build
// the plugin directly over a file in a temporary directory and build it again to see what was
// saved. The bridge that carries the replies is shared by the whole process, so direct calls leave
// messages there that have to be cleared.
class DesktopPluginTest : public SdkFixture {
  protected:
    // The exchange code the game hears for one request, after its reply has arrived.
    int Redeem(const std::string& account, const std::string& taskId, const std::string* captcha = nullptr) {
        // Handed back unchanged when no reply came. It differs from every code the tests expect.
        int code = 999;
        // Without a code the two-argument form of the exchange is used.
        if (captcha) {
            sdk->exchange(account, taskId, *captcha, [&](int c) { code = c; });
        } else {
            sdk->exchangeOldVersion(account, taskId, [&](int c) { code = c; });
        }
        // The callback writes to a local variable of this function, so the frame that delivers the
        // reply has to run before the return.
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
    // Can be set after the call, because the reply waits in the bridge until the next frame.
    sdk->exchangeCb = [&](int c) { bypass = c; };
    Frames(1);
    EXPECT_EQ(bypass, 403);
    EXPECT_EQ(Redeem("dana@example.com", "gift1000"), 401);  // 1000 needed
    // An unknown task gets the same code as a balance that is too small.
    EXPECT_EQ(Redeem("dana@example.com", "unknown"), 401);
    EXPECT_EQ(Redeem("dana@example.com", "gift500"), 0);
    // 600 - 500, so the refused attempts before it cost nothing.
    EXPECT_EQ(stand_in->Balance(), 100);
    // The remaining 100 would not pay for it either, but the answer is 402 and not 401: the task's
    // status is looked at before the balance.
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
    // The variable still held the one entry of gift500, so an empty list proves that this reply
    // arrived and replaced it.
    EXPECT_TRUE(history->empty());
}

TEST_F(DesktopPluginTest, TheThreeArgumentFormNeedsTheCodeSentToThatAddress) {
    StartSdk();
    // Plenty for the task, so a refusal below can only come from the code.
    stand_in->SetBalance(5000);
    std::optional<Kiva::CaptchaReturn> sent;
    sdk->sendCaptcha("erin@example.com", [&](const auto& ret) { sent = ret; });
    Frames(1);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->code, 0);
    const std::string code = stand_in->PendingCaptcha("erin@example.com");
    ASSERT_EQ(code.size(), 6u);
    // Differs from the real code whatever that is, should it happen to be 123456.
    const std::string wrong = code == "123456" ? "654321" : "123456";
    EXPECT_EQ(Redeem("erin@example.com", "gift500", &wrong), 404);
    EXPECT_EQ(Redeem("frank@example.com", "gift500", &code), 404);  // sent to someone else
    // Two refused attempts before this one did not use the code up; the successful one does.
    EXPECT_EQ(Redeem("erin@example.com", "gift500", &code), 0);
    EXPECT_EQ(stand_in->PendingCaptcha("erin@example.com"), "");  // used up
    // Neither the code nor the start of the address may show up in any log line.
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
        // The first active day is counted here. The block then ends, so the next plugin can know
        // the account only from the file.
        first.CallStatic("init", {});
    }
    plugin::DesktopRewardPlugin second(settings);
    EXPECT_EQ(second.Balance(), 777);
    // One more start on the same day is not one more active day; the next day is.
    second.CallStatic("init", {});
    EXPECT_NE(second.CallStatic("getUserInfo", {})->find(R"("onlineDayNum":1)"), std::string::npos);
    // One day of 86,400,000 ms on top of the time the account was last started.
    engine::GameClock().SetWallMilliseconds(1709294400000.0 + 86'400'000.0);
    second.CallStatic("init", {});
    EXPECT_NE(second.CallStatic("getUserInfo", {})->find(R"("onlineDayNum":2)"), std::string::npos);

    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        // JSON that breaks off in the middle, as an interrupted write would leave it.
        out << R"({"user": 5, "tasks": )";
    }
    plugin::DesktopRewardPlugin third(settings);
    // The account starts anew with the configured balance, while the damaged text lives on under
    // the .bad name.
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
    // Whatever holds the next name, a link to nowhere included, is passed over, not replaced.
    std::filesystem::create_symlink(dir.File("nowhere"), settings.stateFile + ".bad-3");
    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        out << "more garbage";
    }
    plugin::DesktopRewardPlugin fifth(settings);
    // std::filesystem::exists follows links and reports false for one that leads nowhere, so a
    // check by that alone would take the name as free. The link must still be here, with the file
    // put under the next number.
    EXPECT_TRUE(std::filesystem::is_symlink(settings.stateFile + ".bad-3"));
    std::ifstream fourthAside(settings.stateFile + ".bad-4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fourthAside), {}), "more garbage");
    // The replies to the direct init calls were never delivered to a node. Left in the bridge,
    // they could reach a later test.
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, ANewAccountInPlaceOfADamagedOneKeepsTheRedemptionHistory) {
    testing_support::TempDir dir;
    plugin::RewardPluginSettings settings;
    settings.stateFile = dir.File("reward.json");
    settings.replyDelay = 0;
    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        // Valid JSON, but the user is a string where an object belongs, so the account is lost.
        // The history beside it has one proper list and one entry that is not a list.
        out << R"({"user": "lost", "tasks": [], "history": {"gift500": [{"exchangeAmount": 500,
                   "exchangeStatus": 2, "exchangeTime": 1700000000000}], "gift1000": "not a list"}})";
    }
    {
        plugin::DesktopRewardPlugin stand_in(settings);
        EXPECT_EQ(stand_in.Balance(), settings.startBalance);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "with the redemption history it held"));
    }
    // Kept in the new account's file, so it lasts beyond this start.
    engine::Bridge().ClearMessages();
    plugin::DesktopRewardPlugin again(settings);
    again.CallStatic("exchangeList", {"gift500"});
    again.CallStatic("exchangeList", {"gift1000"});
    std::vector<std::string> replies;
    engine::Node* node = engine::CurrentScene().CreateNode("KivaSDK");
    // The receiver is created after the calls, which works because the replies wait until a frame
    // delivers them.
    sdk = node->AddComponent<Kiva::KivaSDK>();
    sdk->exchangeListCb = [&](const auto& items) { replies.push_back(std::to_string(items->size())); };
    Frames(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], "1");
    // Set again for the second reply, which arrives in the second frame.
    sdk->exchangeListCb = [&](const auto& items) { replies.push_back(std::to_string(items->size())); };
    Frames(1);
    // gift500 kept its one entry. The malformed gift1000 reads as empty and did not cost the sound
    // list its place.
    EXPECT_EQ(replies, (std::vector<std::string>{"1", "0"}));
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, AWriteThatFailsOnAFullDiskLeavesTheOldAccountAndNoTemporaryFile) {
    testing_support::TempDir dir;
    // A small file system of its own when one can be mounted (root); otherwise the same failure
    // from a file size limit on this process.
    const std::string disk = dir.File("disk");
    std::filesystem::create_directory(disk);
    const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
    plugin::RewardPluginSettings settings;
    settings.stateFile = disk + "/reward.json";
    settings.replyDelay = 0;
    plugin::DesktopRewardPlugin stand_in(settings);
    // Written while there is still room. This is the account that must survive.
    stand_in.SetBalance(4321);
    const auto fill = [&] {
        if (!mounted) {
            // Going over the size limit raises SIGXFSZ, which ends the process by default.
            // Ignored, it lets the write fail with an error like a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit drops, to 64 bytes. The hard limit stays open so that the soft
            // one can be raised again afterwards.
            const rlimit limit{64, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Up to 64 blocks of 4 KiB, 256 KiB in all, against a 64 KiB disk. The loop ends when a
        // flushed block no longer fits.
        for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
    };
    const auto empty = [&] {
        if (!mounted) {
            const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
            return;
        }
        std::filesystem::remove(disk + "/filler");
    };
    fill();
    stand_in.SetBalance(99);
    // Room is made before any check. The size limit holds for the whole process, so other files
    // written meanwhile would be cut short too.
    empty();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be written"));
    EXPECT_FALSE(std::filesystem::exists(settings.stateFile + ".tmp"));
    // A new plugin reads the file afresh: the failed write of 99 left the earlier content whole.
    EXPECT_EQ(plugin::DesktopRewardPlugin(settings).Balance(), 4321);
    // With room again the next change is written.
    stand_in.SetBalance(55);
    EXPECT_EQ(plugin::DesktopRewardPlugin(settings).Balance(), 55);
    // Has to happen before dir is destroyed, because a directory with something mounted on it
    // cannot be removed.
    if (mounted) ::umount(disk.c_str());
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
    // Only the account file itself is read at start; the temporary one beside it has no say and
    // causes no error.
    EXPECT_EQ(second.Balance(), 4321);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "unreadable"));
    second.SetBalance(99);
    // The next write goes over the leftover and ends with the temporary name gone.
    EXPECT_FALSE(std::filesystem::exists(settings.stateFile + ".tmp"));
    plugin::DesktopRewardPlugin third(settings);
    EXPECT_EQ(third.Balance(), 99);
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, AFileTooDeepOrTooLargeIsKeptAsideUnparsedAndANewAccountStarts) {
    testing_support::TempDir dir;
    plugin::RewardPluginSettings settings;
    settings.stateFile = dir.File("reward.json");
    settings.replyDelay = 0;
    // Left open after "extra", so each row adds a value of its own and the closing brace.
    // Everything before it is a proper account with 900.
    const std::string sound = R"({"user": {"rewardAmount": 900}, "tasks": [], "history": {}, "extra": )";
    // The outer object counts as one level, so kMaxReplyDepth arrays inside it are one too many.
    // The last row is shallow but carries a string of 2,097,152 characters, so its size alone must
    // get it refused.
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"a member nested 100,000 deep", sound + std::string(100'000, '[') + std::string(100'000, ']') + "}"},
        {"nested 1,000,000 deep", std::string(1'000'000, '[') + std::string(1'000'000, ']')},
        {"nested one level too deep",
         sound + std::string(engine::kMaxReplyDepth, '[') + std::string(engine::kMaxReplyDepth, ']') + "}"},
        {"a sound account of 2 MB", sound + '"' + std::string(2 << 20, 'x') + "\"}"},
    };
    for (const auto& row : rows) {
        // With the previous row's file still there, this one would be put under .bad-2 and the
        // check below would read the wrong text.
        std::filesystem::remove(settings.stateFile + ".bad");
        {
            std::ofstream out(settings.stateFile, std::ios::trunc | std::ios::binary);
            out << row.text;
        }
        log.Clear();
        plugin::DesktopRewardPlugin stand_in(settings);
        EXPECT_EQ(stand_in.Balance(), settings.startBalance) << row.what;
        // One line per damaged file, not one from the reader and another from the start of the new
        // account.
        EXPECT_EQ(log.Count("reward account"), 1) << row.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable")) << row.what;
        std::ifstream aside(settings.stateFile + ".bad", std::ios::binary);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts, up to megabytes,
        // on a failure.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(aside), {}) == row.text) << row.what;
        // The new account is written and read back.
        stand_in.SetBalance(600);
        EXPECT_EQ(plugin::DesktopRewardPlugin(settings).Balance(), 600) << row.what;
    }
    // Within the limits the same account is read.
    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        // One array fewer than the refused row: together with the outer object exactly
        // kMaxReplyDepth levels, which is still allowed.
        out << sound + std::string(engine::kMaxReplyDepth - 1, '[') +
                   std::string(engine::kMaxReplyDepth - 1, ']') + "}";
    }
    EXPECT_EQ(plugin::DesktopRewardPlugin(settings).Balance(), 900);
    engine::Bridge().ClearMessages();
}

TEST_F(DesktopPluginTest, StoredCountersAndBalancesAtTheEndOfTheirRangeSaturate) {
    testing_support::TempDir dir;
    plugin::RewardPluginSettings settings;
    settings.stateFile = dir.File("reward.json");
    settings.replyDelay = 0;
    {
        std::ofstream out(settings.stateFile, std::ios::trunc);
        out << R"({"user": {"rewardAmount": 2147483600, "onlineDayNum": 2147483647, "adVideoNum": 1e12,
                             "rewardAdVideoNum": 99999999999999, "randomBuffTimes": 2147483647},
                   "tasks": [{"taskId": "free", "targetAmount": -2147483648, "rewardAmount": 5, "exchangeStatus": 0}],
                   "history": {}, "lastOnlineDay": 0, "nextId": 2147483647})";
    }
    plugin::DesktopRewardPlugin stand_in(settings);
    // lastOnlineDay is 0 in the file, so today counts as new and the day counter, already at the
    // top of int, is asked to go up.
    stand_in.CallStatic("init", {});  // a new day of play
    stand_in.CallStatic("trigger", {"randomPP", "{}"});
    stand_in.CallStatic("trigger", {"randomBuff", "{}"});
    // 2147483600 + 50 would be 2147483650, three above the largest int, so the balance stops at
    // 2147483647. The offer's name carries the id that the first trigger took.
    stand_in.CallStatic("showAds", {"offer_2147483647"});  // +50 over a balance 47 short of the top
    const auto user = nlohmann::json::parse(*stand_in.CallStatic("getUserInfo", {}));
    EXPECT_EQ(user["onlineDayNum"], 2147483647);
    EXPECT_EQ(user["randomBuffTimes"], 2147483647);
    EXPECT_EQ(user["rewardAmount"], 2147483647);
    // The 1 is this test's single advertisement.
    EXPECT_EQ(user["adVideoNum"], 1);  // a float is no count: read as 0
    // The stored whole number is far above the int range. It is cut to the maximum, and the
    // advertisement just shown cannot push it over.
    EXPECT_EQ(user["rewardAdVideoNum"], 2147483647);
    // The target is the lowest int, and taking that from a full balance would overflow. The saved
    // balance and the empty history below show that nothing was redeemed.
    stand_in.CallStatic("exchange", {"dana@example.com", "free"});  // a task that costs nothing
    engine::Bridge().ClearMessages();
    // Read from the file and not from the plugin, so that the limits are proven for what is stored
    // as well.
    std::ifstream in(settings.stateFile);
    const auto saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved["nextId"], 2);  // 2147483647 went to randomPP, 1 to randomBuff
    EXPECT_EQ(saved["user"]["rewardAmount"], 2147483647);
    EXPECT_TRUE(saved["history"].empty());
}

TEST_F(DesktopPluginTest, UnknownMethodsAndAdvertisementsAreRefused) {
    StartSdk();
    // An unknown method gives no value at all, whereas a known one such as getUserInfo returns a
    // string.
    EXPECT_EQ(stand_in->CallStatic("launchRocket", {}), std::nullopt);
    std::optional<Kiva::ShowAdReturn> ad;
    sdk->showAds("never-offered", [&](const auto& ret) { ad = ret; });
    Frames(1);
    ASSERT_TRUE(ad.has_value());
    // An advertisement that was never offered still gets a reply, so the game's callback runs and
    // is not left waiting.
    EXPECT_EQ(ad->code, 301);
}

}  // namespace
