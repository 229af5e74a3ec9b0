// The native bridge: static calls by class and method name, messages routed to a named node's
// component method, handed on one per frame at the end of the frame, after real-time delays.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace {

// What happened, in order, as "frame:who:text".
std::vector<std::string>& Trace() {
    // One list serves the whole test process, so SetUp has to clear it. Only the thread that
    // delivers messages writes to it; the posting thread in the threaded test never touches it,
    // which is why it has no lock.
    static std::vector<std::string> trace;
    return trace;
}

// Read at the moment a handler runs, so the prefix dates the delivery and not the posting. SetUp
// resets the clock, so a message delivered by hand before any frame is tagged "0".
std::string Frame() {
    return std::to_string(engine::GameClock().FrameCount());
}

// Records what it is sent. The handlers are bound in the constructor and hold `this`, so they must
// not run after the component is gone. `m_who` tells several receivers on one node apart in the
// trace.
class Receiver : public engine::Component, public engine::BridgeReceiver {
  public:
    explicit Receiver(std::string who = "r") : m_who(std::move(who)) {
        BindBridgeMethod("onA", [this](const std::string& data) {
            Trace().push_back(Frame() + ":" + m_who + ":A " + data);
        });
        // Leaves no trace line, so a test can see this handler only through the log and through
        // the frame it uses up.
        BindBridgeMethod("onThrow", [](const std::string&) { throw std::runtime_error("bad reply"); });
        BindBridgeMethod("onPost", [this](const std::string& data) {
            Trace().push_back(Frame() + ":" + m_who + ":post " + data);
            // Posts while a delivery is still in progress. The target is looked up by name, so a
            // test using onPost needs a node called "Receiver".
            engine::Bridge().SendMessage("Receiver", "onA", "posted by " + data);
        });
    }

  protected:
    void Update() override { Trace().push_back(Frame() + ":update"); }

  private:
    std::string m_who;
};

// Answers only "onB".
class OtherReceiver : public engine::Component, public engine::BridgeReceiver {
  public:
    OtherReceiver() {
        BindBridgeMethod("onB",
                         [](const std::string& data) { Trace().push_back(Frame() + ":other:B " + data); });
    }
};

// Stands in for a platform class with three outcomes: a string for a call that ran, nullopt for an
// unknown method, and an exception for a call that failed. `calls` records only calls that ran,
// because both failing paths leave before the push_back.
class FakeClass : public engine::NativeClass {
  public:
    std::optional<std::string> CallStatic(std::string_view method, const engine::NativeArgs& args) override {
        if (method == "boom") throw std::runtime_error("java exception");
        if (method != "echo" && method != "fire") return std::nullopt;
        calls.push_back(std::string(method) + "(" + Join(args) + ")");
        // "fire" has nothing to return but still answers an empty string, since nullopt would mean
        // that the method does not exist.
        return method == "echo" ? Join(args) : std::string();
    }
    static std::string Join(const engine::NativeArgs& args) {
        std::string out;
        // The comma goes before every argument but the first: {"a","b","c"} gives "a,b,c", and no
        // arguments give "", so a bare call is recorded as "fire()".
        for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
        return out;
    }
    std::vector<std::string> calls;
};

class NativeBridgeTest : public ::testing::Test {
  protected:
    // Scene, clock, bridge and app are process-wide, so each test starts by emptying what an
    // earlier one may have left in them.
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        engine::CurrentScene().Clear();
        engine::GameClock().Reset();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        Trace().clear();
    }
    void TearDown() override {
        // Delivery is removed before the scene is emptied, and the stages are cleared too, so a
        // later test's frames do not hand on messages it never asked for.
        engine::Bridge().UninstallDelivery();
        engine::Bridge().Reset();
        engine::GetApp().ClearStages();
        engine::CurrentScene().Clear();
        engine::log::SetStderrEnabled(true);
    }
    static void Frames(int count, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) engine::GetApp().Frame(seconds);
    }
    // Trace lines that are not Update calls.
    static std::vector<std::string> Deliveries() {
        // Filters by substring, so a payload containing ":update" would be dropped as well; test
        // messages must avoid that text.
        std::vector<std::string> out;
        for (const std::string& line : Trace()) {
            if (line.find(":update") == std::string::npos) out.push_back(line);
        }
        return out;
    }

    // A member, so each test gets a new capture and cannot match lines logged during an earlier
    // one.
    engine::LogCapture log;
};

TEST_F(NativeBridgeTest, StaticCallsReachTheRegisteredClassWithTheirArgumentsInOrder) {
    auto fake = std::make_shared<FakeClass>();
    engine::Bridge().RegisterClass("com.example.Fake", fake);
    const engine::NativeClassRef cls = engine::Bridge().FindClass("com.example.Fake");
    ASSERT_TRUE(cls.Found());
    EXPECT_EQ(cls.CallStaticString("echo", {"a", "b", "c"}), "a,b,c");
    EXPECT_TRUE(cls.CallStatic("fire"));
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"echo(a,b,c)", "fire()"}));

    // Failed calls: nothing ran, the bridge says why.
    EXPECT_EQ(cls.CallStaticString("missing"), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "class com.example.Fake has no static method missing"));
    EXPECT_FALSE(cls.CallStatic("boom"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "threw in boom: java exception"));
    // Looking up an unregistered name still yields a usable reference; the error is logged when a
    // call is made through it.
    const engine::NativeClassRef absent = engine::Bridge().FindClass("com.example.Absent");
    EXPECT_FALSE(absent.Found());
    EXPECT_FALSE(absent.CallStatic("fire"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no class com.example.Absent is registered"));
    // Still the two calls from above: "missing", "boom" and the absent class added nothing.
    EXPECT_EQ(fake->calls.size(), 2u);
}

TEST_F(NativeBridgeTest, MessagesFindTheNamedNodeAndTheFirstComponentWithTheMethod) {
    engine::Node* parent = engine::CurrentScene().CreateNode("Parent");
    engine::Node* node = engine::CurrentScene().CreateNode("Receiver", parent);
    // The order of adding matters. OtherReceiver comes first but lacks onA, so the search must
    // pass over it and stop at "first"; "second" must hear nothing.
    node->AddComponent<OtherReceiver>();
    node->AddComponent<Receiver>("first");
    node->AddComponent<Receiver>("second");
    engine::Node* hidden = engine::CurrentScene().CreateNode("Hidden");
    hidden->AddComponent<Receiver>("hidden");
    hidden->SetActive(false);

    engine::NativeBridge& bridge = engine::Bridge();
    bridge.SendMessage("Receiver", "onA", "1");         // by name, below a root
    bridge.SendMessage("Parent/Receiver", "onB", "2");  // by path; only OtherReceiver has onB
    bridge.SendMessage("Nobody", "onA", "3");           // no such node
    bridge.SendMessage("Receiver", "onMissing", "4");   // no such method
    bridge.SendMessage("Hidden", "onA", "5");           // inactive node
    // The loop relies on DeliverNext returning true for a dropped message too; otherwise it would
    // stop at message 3 and leave 4 and 5 pending.
    while (bridge.DeliverNext()) {
    }
    EXPECT_EQ(Deliveries(), (std::vector<std::string>{"0:first:A 1", "0:other:B 2"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "message onA for Nobody dropped: no active node"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "message onMissing for Receiver dropped: no component"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "message onA for Hidden dropped"));
    EXPECT_EQ(bridge.PendingCount(), 0);
    // The payload itself is never logged.
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find(" 3"), std::string::npos) << line.text;
}

TEST_F(NativeBridgeTest, OneMessagePerFrameAfterTheFramesUpdates) {
    engine::CurrentScene().CreateNode("Receiver")->AddComponent<Receiver>();
    engine::Bridge().InstallDelivery();
    // A second delivery would show up in the trace as two messages in frame 1.
    engine::Bridge().InstallDelivery();  // replaces, does not add a second delivery
    engine::Bridge().SendMessage("Receiver", "onA", "x");
    // Its follow-up joins the queue behind "z", so it arrives in frame 4, not in frame 2 or 3.
    engine::Bridge().SendMessage("Receiver", "onPost", "y");  // posts one more while handled
    engine::Bridge().SendMessage("Receiver", "onA", "z");
    Frames(5);
    // The frame counter has advanced when a frame's Update runs; the message follows that frame's
    // Update, and the message posted by a receiver waits for a later frame.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"1:update", "1:r:A x", "2:update", "2:r:post y", "3:update",
                                                 "3:r:A z", "4:update", "4:r:A posted by y", "5:update"}));
}

TEST_F(NativeBridgeTest, DelaysAreRealTimeAndOrderFollowsDueTimeThenPosting) {
    engine::CurrentScene().CreateNode("Receiver")->AddComponent<Receiver>();
    engine::Bridge().InstallDelivery();
    engine::GameClock().SetTimeScale(0);  // game time stands still; the delay still runs out
    // Posted in the reverse of their due order, so plain first-in, first-out delivery would fail
    // here.
    engine::Bridge().SendMessage("Receiver", "onA", "late", 0.5);
    engine::Bridge().SendMessage("Receiver", "onA", "soon", 0.1);
    engine::Bridge().SendMessage("Receiver", "onA", "now");
    Frames(1, 0.05);
    EXPECT_EQ(Deliveries(), (std::vector<std::string>{"1:r:A now"}));
    // Frames end at 0.05, 0.10 and 0.15 s; the tag "3" expects the 0.1 s message in the first
    // frame that ends past its delay.
    Frames(2, 0.05);  // 0.15 s
    EXPECT_EQ(Deliveries().back(), "3:r:A soon");
    Frames(6, 0.05);  // 0.45 s
    EXPECT_EQ(Deliveries().size(), 2u);
    // Frames 10 and 11 end at 0.50 and 0.55 s, so the 0.5 s message is tagged "11".
    Frames(2, 0.05);  // 0.55 s
    EXPECT_EQ(Deliveries().back(), "11:r:A late");
    EXPECT_EQ(engine::GameClock().Time(), 0.0);
}

TEST_F(NativeBridgeTest, AThrowingReceiverIsLoggedAndTheNextMessageStillArrives) {
    engine::CurrentScene().CreateNode("Receiver")->AddComponent<Receiver>();
    engine::Bridge().InstallDelivery();
    engine::Bridge().SendMessage("Receiver", "onThrow", "");
    engine::Bridge().SendMessage("Receiver", "onA", "after");
    // The throwing message uses up frame 1, so "after" is expected in frame 2.
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Receiver.onThrow threw: bad reply"));
    EXPECT_EQ(Deliveries(), (std::vector<std::string>{"2:r:A after"}));
}

TEST_F(NativeBridgeTest, MessagesPostedFromAnotherThreadArriveInPostingOrder) {
    engine::CurrentScene().CreateNode("Receiver")->AddComponent<Receiver>();
    std::thread platform([] {
        for (int i = 0; i < 50; ++i) engine::Bridge().SendMessage("Receiver", "onA", std::to_string(i));
    });
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) expected.push_back("0:r:A " + std::to_string(i));
    // Deliver while the other thread is still posting.
    while (Deliveries().size() < expected.size()) engine::Bridge().DeliverNext();
    // The loop above ends only after 50 deliveries, so every message has been posted by now. The
    // thread must be joined before it is destroyed, or the program terminates.
    platform.join();
    EXPECT_EQ(Deliveries(), expected);
}

TEST_F(NativeBridgeTest, UninstalledDeliveryAndClearedQueueHandNothingOn) {
    engine::CurrentScene().CreateNode("Receiver")->AddComponent<Receiver>();
    engine::Bridge().InstallDelivery();
    engine::Bridge().UninstallDelivery();
    engine::Bridge().SendMessage("Receiver", "onA", "kept");
    Frames(2);
    EXPECT_TRUE(Deliveries().empty());
    // Shows that the message was queued although nothing delivers it, so the empty queue below is
    // the work of ClearMessages.
    EXPECT_EQ(engine::Bridge().PendingCount(), 1);
    engine::Bridge().ClearMessages();
    EXPECT_FALSE(engine::Bridge().DeliverNext());
    EXPECT_TRUE(Deliveries().empty());
}

}  // namespace
