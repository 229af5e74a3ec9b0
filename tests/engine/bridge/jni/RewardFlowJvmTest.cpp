// The game's reward service through the Java double of the plug-in in a real JVM: init, user info,
// task list, an event answered by an advertisement and one by a reward offer, a redemption with a
// verification code and its history, every reply arriving from a Java thread; and a malformed
// reply and thrown exceptions, which the game survives.

#include <chrono>
#include <functional>
#include <thread>

#include "JvmTestSupport.h"
#include "SdkFixture.h"

namespace {

class RewardFlowJvmTest : public SdkFixture {
  protected:
    void SetUp() override {
        SdkFixture::SetUp();
        java = jvm_test::OpenDouble();
        ASSERT_TRUE(java);
        engine::Bridge().RegisterClass(std::string(plugin::kRewardPluginClass), java);
    }

    // Frames (with real time passing) until `done`; false after two seconds.
    static bool Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine::GetApp().Frame(kFrame);
        }
        return true;
    }
    // Frames for `ms` milliseconds of real time.
    static void Wait(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        Until([&] { return std::chrono::steady_clock::now() > until; });
    }
    static std::string JavaCalls() { return jvm_test::CallDouble("calls", "()Ljava/lang/String;"); }

    std::shared_ptr<engine::jni::JavaClass> java;
};

TEST_F(RewardFlowJvmTest, TheWholeFlowRunsThroughJava) {
    engine::Node* node = engine::CurrentScene().CreateNode("KivaSDK");
    sdk = node->AddComponent<Kiva::KivaSDK>();
    ASSERT_TRUE(Until([&] { return sdk->showPPEntrance(); }));

    GameSDK::UpdateUserInfo();
    ASSERT_TRUE(GameSDK::user.has_value());
    EXPECT_EQ(GameSDK::user->rewardAmount, 420);
    EXPECT_EQ(GameSDK::user->onlineDayNum, 3);
    GameSDK::UpdateTasks();
    ASSERT_TRUE(GameSDK::tasks.has_value());
    ASSERT_EQ(GameSDK::tasks->size(), 1u);
    EXPECT_EQ(GameSDK::tasks->front().taskId, "gift500");

    // A reward event: an advertisement, then the multiplied bonus.
    events.Clear();
    GameSDK::KivaSDKTrigger("countryLevelUp_plus");
    ASSERT_TRUE(Until([&] { return !events.All().empty(); }));
    EXPECT_EQ(events.All().front(), (RewardEvents::Event{SendType::GetLevelUpBonus, {3, 0}}));
    // A callback event: the caller hears the watched advertisement.
    std::optional<Kiva::ShowAdReturn> watched;
    bool answered = false;
    GameSDK::KivaSDKTrigger("randomBuff", [&](const std::optional<Kiva::ShowAdReturn>& ret) {
        watched = ret;
        answered = true;
    });
    ASSERT_TRUE(Until([&] { return answered; }));
    ASSERT_TRUE(watched.has_value());
    EXPECT_EQ(watched->code, 0);

    // A reward-point event: an offer window, whose advertisement credits the price.
    GameSDK::KivaSDKTrigger("randomPP");
    ASSERT_TRUE(Until([&] { return !offers.empty(); }));
    const std::string offer = offers.front();
    EXPECT_EQ(offer.substr(offer.find(':')), ":50");
    answered = false;
    sdk->showAds(offer.substr(0, offer.find(':')), [&](const std::optional<Kiva::ShowAdReturn>& ret) {
        watched = ret;
        answered = true;
    });
    ASSERT_TRUE(Until([&] { return answered; }));
    ASSERT_TRUE(watched.has_value());
    EXPECT_EQ(watched->code, 0);
    GameSDK::UpdateUserInfo();
    EXPECT_EQ(GameSDK::user->rewardAmount, 470);

    // A redemption with a verification code: a wrong code is refused, the right one accepted.
    JNIEnv* env = jvm_test::Env();
    jclass cls = env->FindClass(jvm_test::kDouble);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "setBalance", "(I)V"), 600);
    env->DeleteLocalRef(cls);
    const std::string mail = "dana@example.com";
    std::vector<int> codes;
    for (const char* code : {"000000", "246810"}) {
        bool sent = false;
        sdk->sendCaptcha(mail,
                         [&](const std::optional<Kiva::CaptchaReturn>& ret) { sent = ret.has_value(); });
        ASSERT_TRUE(Until([&] { return sent; }));
        sdk->exchange(mail, "gift500", code, [&](int c) { codes.push_back(c); });
        ASSERT_TRUE(Until([&] { return codes.size() == (code[0] == '0' ? 1u : 2u); }));
    }
    EXPECT_EQ(codes, (std::vector<int>{404, 0}));
    std::optional<std::vector<Kiva::ExchangeItem>> history;
    answered = false;
    sdk->exchangeList("gift500", [&](const auto& items) {
        history = items;
        answered = true;
    });
    ASSERT_TRUE(Until([&] { return answered; }));
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().exchangeAmount, 500);
    EXPECT_EQ(history->front().exchangeStatus, 1);
    sdk->openTermsPage();

    // Every answer came from a thread of the double, never from the game's.
    const std::string threads = jvm_test::CallDouble("replyThreads", "()Ljava/lang/String;");
    EXPECT_GE(std::count(threads.begin(), threads.end(), '\n'), 10);
    std::size_t start = 0;
    for (std::size_t end; start < threads.size(); start = end + 1) {
        end = threads.find('\n', start);
        if (end == std::string::npos) end = threads.size();
        EXPECT_EQ(threads.compare(start, 10, "qen-reply-"), 0) << threads.substr(start, end - start);
    }
    const std::string calls = JavaCalls();
    for (const char* call : {"init", "getUserInfo", "getTaskList", "trigger|countryLevelUp_plus|",
                             "trigger|countryLevelUp_finish|", "showAds|AD_", "trigger|rebatePopup|",
                             "sendCaptcha|dana@example.com", "exchange|dana@example.com|gift500|246810",
                             "exchangeList|gift500", "openTermsPage"})
        EXPECT_NE(calls.find(call), std::string::npos) << call << "\n" << calls;
    // The Java side's own log reached the game's log, with the address masked.
    engine::jni::FlushJavaLog();
    EXPECT_TRUE(log.Contains("QENHostPlugin.exchange called"));
    EXPECT_TRUE(log.Contains("terms page shown"));
    EXPECT_FALSE(log.Contains("dana@example.com"));
}

TEST_F(RewardFlowJvmTest, AMalformedReplyOrAThrownCallIsSurvived) {
    StartSdk(false);
    ASSERT_TRUE(Until([&] { return JavaCalls().find("init") != std::string::npos; }));

    // A reply that is not JSON is refused unread; the event's callback waits for a proper reply.
    jvm_test::Script("trigger", "{\"code\":0,\"data\":{\"eventName\":");
    int calledBack = 0;
    GameSDK::KivaSDKTrigger("doubleGold", [&](const auto&) { ++calledBack; });
    ASSERT_TRUE(Until([&] { return log.Contains("onTriggerFinished 回调"); }));
    Wait(50);
    EXPECT_EQ(calledBack, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not valid JSON"));
    GameSDK::KivaSDKTrigger("doubleGold", [&](const auto&) { ++calledBack; });
    ASSERT_TRUE(Until([&] { return calledBack == 1; }));

    // A malformed user record leaves no user.
    jvm_test::Script("getUserInfo", "{\"rewardAmount\":");
    GameSDK::UpdateUserInfo();
    EXPECT_FALSE(GameSDK::user.has_value());

    // A call that throws: the caller hears a failure at once, and the exception is logged.
    jvm_test::ScriptThrow("trigger", "no network");
    std::optional<Kiva::ShowAdReturn> ret = Kiva::ShowAdReturn{};
    GameSDK::KivaSDKTrigger("randomBuff", [&](const std::optional<Kiva::ShowAdReturn>& r) { ret = r; });
    EXPECT_FALSE(ret.has_value());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "trigger threw java.lang.IllegalStateException: no network"));
    jvm_test::ScriptThrow("exchange", "server down");
    int code = 999;
    sdk->exchange("dana@example.com", "gift500", "1", [&](int c) { code = c; });
    EXPECT_EQ(code, -1);
    events.Clear();
    GameSDK::KivaSDKTrigger("goldFloat");  // still works afterwards
    ASSERT_TRUE(Until([&] { return !events.All().empty(); }));
    EXPECT_EQ(events.All().back(), (RewardEvents::Event{SendType::GetFlyBonus, {1, 0}}));
}

}  // namespace
