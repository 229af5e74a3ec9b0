// The bridge's Java backend in a real JVM under -Xcheck:jni: classes and methods looked up when
// opened, text across the boundary, Java exceptions as failed calls, replies posted from Java
// threads delivered one per frame on the game thread, and no growth of the local reference table.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "JvmTestSupport.h"
#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace {

using engine::jni::JavaClass;

bool LogHas(const engine::LogCapture& log, std::string_view part) {
    for (const engine::LogLine& line : log.Lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

class Inbox : public engine::Component, public engine::BridgeReceiver {
  public:
    Inbox() {
        for (const char* method : {"onInitFinished", "onTriggerFinished"}) {
            BindBridgeMethod(method, [this, method](const std::string& data) {
                received.push_back(std::string(method) + " " + data);
                threads.push_back(std::this_thread::get_id());
                frames.push_back(engine::GameClock().FrameCount());
            });
        }
    }
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
    std::vector<long long> frames;
};

class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        engine::CurrentScene().Clear();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        engine::Bridge().InstallDelivery();
        plugin = jvm_test::OpenDouble();
        ASSERT_TRUE(plugin);
        engine::Bridge().RegisterClass("com.qen.sdk.QENHostPlugin", plugin);
    }
    void TearDown() override {
        engine::Bridge().UninstallDelivery();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        engine::CurrentScene().Clear();
        engine::log::SetStderrEnabled(true);
    }
    engine::NativeClassRef Ref() const { return engine::Bridge().FindClass("com.qen.sdk.QENHostPlugin"); }

    std::shared_ptr<JavaClass> plugin;
    engine::LogCapture log;
};

TEST_F(JavaBridgeTest, AMissingClassOrMethodIsAnErrorWhenOpenedNamingWhatIsMissing) {
    JNIEnv* env = jvm_test::Env();
    std::string error;
    EXPECT_FALSE(JavaClass::Open("com.example.Nowhere", app::RewardPluginMethods(), nullptr, &error));
    EXPECT_NE(error.find("com.example.Nowhere not found"), std::string::npos) << error;
    EXPECT_NE(error.find("ClassNotFoundException"), std::string::npos) << error;
    EXPECT_FALSE(env->ExceptionCheck());

    error.clear();
    EXPECT_FALSE(
        JavaClass::Open("cellblock.test.IncompletePlugin", app::RewardPluginMethods(), nullptr, &error));
    EXPECT_FALSE(env->ExceptionCheck());
    for (const char* missing :
         {"getTaskList()Ljava/lang/String;", "trigger(Ljava/lang/String;Ljava/lang/String;)V",
          "exchange(Ljava/lang/String;Ljava/lang/String;)V", "openTermsPage()V"})
        EXPECT_NE(error.find(std::string("static ") + missing), std::string::npos) << missing << "\n"
                                                                                   << error;
    for (const char* present : {"static init", "static getUserInfo"})
        EXPECT_EQ(error.find(present), std::string::npos) << present << "\n" << error;
}

TEST_F(JavaBridgeTest, TextCrossesBothWaysUnchanged) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "caf\xC3\xA9",
        "\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96",  // Latin and Chinese
        "\xF0\x9F\x98\x80 beyond the basic plane",
        std::string("nul\0inside", 10),
        std::string(5000, 'x'),
    };
    for (const std::string& text : texts) {
        if (text.find('\0') != std::string::npos) {
            // A C string cannot carry it to the script; the trigger argument path carries it instead.
            jvm_test::SetSilent(true);
            ASSERT_TRUE(Ref().CallStatic("trigger", {text, "{}"}));
            const std::string calls = jvm_test::CallDouble("calls", "()Ljava/lang/String;");
            EXPECT_EQ(calls.substr(calls.rfind('\n') + 1), "trigger|" + text + "|{}");
            jvm_test::SetSilent(false);
            continue;
        }
        jvm_test::Script("getUserInfo", text.c_str());
        EXPECT_EQ(Ref().CallStaticString("getUserInfo").value_or("(failed)"), text);
    }
    // Malformed UTF-8 arrives as replacement characters, not as a crash or a JNI error.
    jvm_test::SetSilent(true);
    ASSERT_TRUE(Ref().CallStatic("trigger", {"bad \xC3( \xFF", "{}"}));
    const std::string calls = jvm_test::CallDouble("calls", "()Ljava/lang/String;");
    EXPECT_EQ(calls.substr(calls.rfind('\n') + 1), "trigger|bad \xEF\xBF\xBD( \xEF\xBF\xBD|{}");
}

TEST_F(JavaBridgeTest, AThrownExceptionIsLoggedMaskedAndAnsweredAsAFailure) {
    jvm_test::ScriptThrow("getUserInfo", "no session for alice@example.com");
    EXPECT_EQ(Ref().CallStaticString("getUserInfo"), std::nullopt);
    EXPECT_TRUE(LogHas(log,
                       "com.qen.sdk.QENHostPlugin.getUserInfo threw java.lang.IllegalStateException: "
                       "no session for a***@***.com"));
    EXPECT_TRUE(LogHas(log, "call of com.qen.sdk.QENHostPlugin.getUserInfo failed"));
    EXPECT_FALSE(LogHas(log, "alice@example.com"));
    EXPECT_FALSE(LogHas(log, "has no static method"));
    // Nothing is left pending: the next call goes through.
    EXPECT_FALSE(jvm_test::Env()->ExceptionCheck());
    EXPECT_NE(Ref().CallStaticString("getUserInfo").value_or("").find("\"rewardAmount\":420"),
              std::string::npos);

    jvm_test::ScriptThrow("trigger", "server down");
    EXPECT_FALSE(Ref().CallStatic("trigger", {"randomBuff", "{}"}));
    // A method the table does not have, or a known name with the wrong count, runs nothing.
    EXPECT_FALSE(Ref().CallStatic("uninstall"));
    EXPECT_TRUE(LogHas(log, "has no static method uninstall"));
    EXPECT_FALSE(Ref().CallStatic("showAds", {"a", "b"}));
    EXPECT_TRUE(LogHas(log, "showAds takes no 2 arguments"));
}

TEST_F(JavaBridgeTest, RepliesPostedOnJavaThreadsArriveOnTheGameThreadOnePerFrame) {
    engine::Node* node = engine::CurrentScene().CreateNode("KivaSDK");
    Inbox* inbox = node->AddComponent<Inbox>();
    ASSERT_TRUE(Ref().CallStatic("init"));
    ASSERT_TRUE(Ref().CallStatic("trigger", {"map_new", "{}"}));
    ASSERT_TRUE(Ref().CallStatic("trigger", {"map_toggle", "{}"}));
    // Wait (real time) for the three reply threads to post.
    for (int i = 0; i < 2000 && engine::Bridge().PendingCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine::Bridge().PendingCount(), 3);
    EXPECT_TRUE(inbox->received.empty());  // nothing runs before the game thread's frame
    for (int i = 0; i < 3; ++i) engine::GetApp().Frame(1.0 / 60);
    ASSERT_EQ(inbox->received.size(), 3u);
    EXPECT_EQ(inbox->frames,
              (std::vector<long long>{inbox->frames[0], inbox->frames[0] + 1, inbox->frames[0] + 2}));
    for (std::thread::id id : inbox->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_NE(std::find(inbox->received.begin(), inbox->received.end(), "onInitFinished {\"code\":0}"),
              inbox->received.end());
    const std::string threads = jvm_test::CallDouble("replyThreads", "()Ljava/lang/String;");
    EXPECT_EQ(std::count(threads.begin(), threads.end(), '\n'), 2);
    EXPECT_EQ(threads.rfind("qen-reply-", 0), 0u) << threads;
    // What the Java side logged from its own threads reaches the game's log on the game thread.
    engine::jni::FlushJavaLog();
    EXPECT_TRUE(LogHas(log, "reply onInitFinished {\"code\":0}"));
    EXPECT_TRUE(LogHas(log, "QENHostPlugin.trigger called"));
}

// -Xcheck:jni warns ("JNI local refs: N, exceeds capacity") as soon as a thread holds more local
// references than it planned for; the VM's output is read back from the game's log.
bool LocalRefWarning(const engine::LogCapture& log) {
    engine::jni::FlushJavaLog();
    return LogHas(log, "JNI local refs");
}

TEST_F(JavaBridgeTest, TenThousandCallsLeaveNoLocalReferenceBehind) {
    jvm_test::SetSilent(true);
    const std::string json(200, 'j');
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(Ref().CallStatic("trigger", {"randomBuff", json}));
        ASSERT_TRUE(Ref().CallStaticString("getTaskList").has_value());
    }
    jvm_test::CallDouble("reset", "()V");
    EXPECT_FALSE(LocalRefWarning(log));
    for (const engine::LogLine& line : log.Lines())
        EXPECT_TRUE(line.channel != "java" || line.text.find("WARNING") == std::string::npos) << line.text;

    // The check can fail: a thread that keeps 100 strings is reported.
    std::thread leaking([] {
        JNIEnv* env = engine::jni::ThreadEnv();
        for (int i = 0; i < 100; ++i) env->NewStringUTF("kept");
    });
    leaking.join();
    EXPECT_TRUE(LocalRefWarning(log));
}

}  // namespace
