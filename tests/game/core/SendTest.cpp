/*
 * Checks the event bus: handlers are registered under a key, and a send calls them at once, in
 * registration order, with the sender's payload. The fixture gives each test its own bus and
 * listeners that write their names to one shared trace, so an expected trace spells out the exact
 * order of calls. The main rule behind the tests is that a send works on the handlers present when
 * it starts; registering or unregistering from inside a handler counts from the next send on.
 * Nested sends, exceptions, handler identity, heap use and the game's single static bus follow,
 * and the last test pins the numbers and names of the event keys.
 */
#include "game/core/Send.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>
#include "HeapCounter.h"

// Counts heap allocations of this test program, so the bus's no-allocation promise is checked.

namespace {

// A bus of its own per test, so tests do not share handlers through the Send singleton.
class TestBus : public BaseSend<SendType, TestBus> {
  public:
    TestBus() = default;
};

// Records its name in the shared trace when called, then runs its optional action.
struct Listener {
    std::string name;
    // Not owned; the trace has to outlive the listener.
    std::vector<std::string>* trace;
    // May be empty, in which case the listener only records its name.
    std::function<void(const Payload&)> action;

    void OnEvent(const Payload& objs) {
        // Recorded before the action runs, so in a trace a sender stands before everything its
        // nested sends cause.
        trace->push_back(name);
        if (action) action(objs);
    }
    // A second method on the same object, needed to show that a handler is identified by its
    // method as well as its receiver.
    void OnOther(const Payload&) { trace->push_back(name + ".other"); }
    // Builds a new callback on every call, bound to this address, so a listener must not move
    // while it is registered.
    BroadcastCallBack Handler() { return BroadcastCallBack::Of<&Listener::OnEvent>(this); }
};

class SendTest : public ::testing::Test {
  protected:
    // Each listener is allocated on its own, so the returned reference and the handlers made from
    // it stay valid when the vector grows.
    Listener& Make(const std::string& name) {
        listeners.push_back(std::make_unique<Listener>(Listener{name, &trace, {}}));
        return *listeners.back();
    }
    // Empties the trace, sends, and returns a copy of what was recorded, so each result covers one
    // send with everything nested in it.
    std::vector<std::string> Dispatch(SendType type, const Payload& objs = {}) {
        trace.clear();
        bus.BaseSendMsg(type, objs);
        return trace;
    }

    TestBus bus;
    std::vector<std::string> trace;
    std::vector<std::unique_ptr<Listener>> listeners;
};

using Trace = std::vector<std::string>;

// Callbacks compare by receiver and method, not by where they were built. Registering an equal one
// again changes nothing, so "a" appears once, and a freshly built callback is enough to
// unregister; callers need not keep the one they registered.
TEST_F(SendTest, HandlerBuiltAfreshEqualsTheRegisteredOne) {
    Listener& a = Make("a");
    EXPECT_EQ(a.Handler(), BroadcastCallBack::Of<&Listener::OnEvent>(&a));
    EXPECT_FALSE(a.Handler() == BroadcastCallBack::Of<&Listener::OnOther>(&a));
    EXPECT_FALSE(a.Handler() == Make("b").Handler());

    bus.BaseRegisterMsg(SendType::GoldChange, a.Handler());
    bus.BaseRegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&Listener::OnEvent>(&a));
    EXPECT_EQ(Dispatch(SendType::GoldChange), Trace{"a"});

    bus.BaseUnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&Listener::OnEvent>(&a));
    EXPECT_EQ(Dispatch(SendType::GoldChange), Trace{});
}

// The order is that of registration alone: b's second method runs after a and is not grouped with
// b's first.
TEST_F(SendTest, ReceiversAndMethodsAreCalledInRegistrationOrder) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    bus.BaseRegisterMsg(SendType::MapChange, b.Handler());
    bus.BaseRegisterMsg(SendType::MapChange, a.Handler());
    bus.BaseRegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&Listener::OnOther>(&b));
    bus.BaseRegisterMsg(SendType::GoldChange, a.Handler());
    EXPECT_EQ(Dispatch(SendType::MapChange), (Trace{"b", "a", "b.other"}));
    EXPECT_EQ(Dispatch(SendType::GoldChange), Trace{"a"});
}

// The registered handler survives three removals that do not match it: under a key nobody used
// yet, with another receiver, and under another key.
TEST_F(SendTest, UnregisterOfUnknownHandlerOrKeyChangesNothing) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    bus.BaseUnregisterMsg(SendType::ExpChange, a.Handler());  // key never registered
    bus.BaseRegisterMsg(SendType::ExpChange, a.Handler());
    bus.BaseUnregisterMsg(SendType::ExpChange, b.Handler());
    bus.BaseUnregisterMsg(SendType::GoldChange, a.Handler());  // registered, but for another key
    EXPECT_EQ(Dispatch(SendType::ExpChange), Trace{"a"});

    // A list emptied by unregistering stays usable.
    bus.BaseUnregisterMsg(SendType::ExpChange, a.Handler());
    EXPECT_EQ(Dispatch(SendType::ExpChange), Trace{});
    bus.BaseRegisterMsg(SendType::ExpChange, b.Handler());
    EXPECT_EQ(Dispatch(SendType::ExpChange), Trace{"b"});
}

TEST_F(SendTest, SendingToNobodyIsSilent) {
    EXPECT_EQ(Dispatch(SendType::TimeUpdate), Trace{});
    // 500 is outside the named keys, which run from 1 to 73; sending it without any handler must
    // be as quiet as for a named one.
    EXPECT_EQ(Dispatch(static_cast<SendType>(500)), Trace{});
}

// The first send runs a and b while a adds late. In the second send a registers late again, which
// is a duplicate and is ignored, so late is called once.
TEST_F(SendTest, HandlerRegisteredDuringDispatchIsFirstCalledByTheNextSend) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& late = Make("late");
    a.action = [&](const Payload&) { bus.BaseRegisterMsg(SendType::PoliceSpeedUp, late.Handler()); };
    bus.BaseRegisterMsg(SendType::PoliceSpeedUp, a.Handler());
    bus.BaseRegisterMsg(SendType::PoliceSpeedUp, b.Handler());
    EXPECT_EQ(Dispatch(SendType::PoliceSpeedUp), (Trace{"a", "b"}));
    EXPECT_EQ(Dispatch(SendType::PoliceSpeedUp), (Trace{"a", "b", "late"}));
}

// b is removed before its turn but is still called in the running send. A receiver must therefore
// stay alive until the current send is over, even after it has been unregistered.
TEST_F(SendTest, HandlerUnregisteredDuringDispatchIsStillCalledThisTime) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    a.action = [&](const Payload&) { bus.BaseUnregisterMsg(SendType::WorkSpeedUp, b.Handler()); };
    bus.BaseRegisterMsg(SendType::WorkSpeedUp, a.Handler());
    bus.BaseRegisterMsg(SendType::WorkSpeedUp, b.Handler());
    EXPECT_EQ(Dispatch(SendType::WorkSpeedUp), (Trace{"a", "b"}));
    EXPECT_EQ(Dispatch(SendType::WorkSpeedUp), Trace{"a"});
}

// Guards against removing from the list being walked: c would then move into the place of self and
// be skipped.
TEST_F(SendTest, HandlerUnregisteringItselfLetsTheRestRun) {
    Listener& a = Make("a");
    Listener& self = Make("self");
    Listener& c = Make("c");
    self.action = [&](const Payload&) { bus.BaseUnregisterMsg(SendType::BuffOver, self.Handler()); };
    for (Listener* listener : {&a, &self, &c}) bus.BaseRegisterMsg(SendType::BuffOver, listener->Handler());
    EXPECT_EQ(Dispatch(SendType::BuffOver), (Trace{"a", "self", "c"}));
    EXPECT_EQ(Dispatch(SendType::BuffOver), (Trace{"a", "c"}));
}

// A MapChange handler sending GoldChange: every GoldChange handler runs before the next MapChange
// handler, and each level sees its own payload.
TEST_F(SendTest, NestedSendCompletesBeforeTheOuterContinues) {
    Listener& map1 = Make("map1");
    Listener& map2 = Make("map2");
    Listener& gold1 = Make("gold1");
    Listener& gold2 = Make("gold2");
    // Reads the payload before and after the nested send, to show that the inner empty payload
    // does not replace the outer one.
    map1.action = [&](const Payload& objs) {
        EXPECT_EQ(objs.Get<int>(0), 2);
        bus.BaseSendMsg(SendType::GoldChange, {});
        EXPECT_EQ(objs.Get<int>(0), 2);
    };
    map2.action = [&](const Payload& objs) {
        trace.push_back("map2 city " + std::to_string(objs.Get<int>(0)));
    };
    gold1.action = [&](const Payload& objs) { EXPECT_EQ(objs.Length(), 0); };
    // A nested send that itself nests once more.
    gold2.action = [&](const Payload&) { bus.BaseSendMsg(SendType::UpdateExchangeView, {}); };
    Listener& view = Make("view");
    bus.BaseRegisterMsg(SendType::UpdateExchangeView, view.Handler());
    bus.BaseRegisterMsg(SendType::MapChange, map1.Handler());
    bus.BaseRegisterMsg(SendType::MapChange, map2.Handler());
    bus.BaseRegisterMsg(SendType::GoldChange, gold1.Handler());
    bus.BaseRegisterMsg(SendType::GoldChange, gold2.Handler());

    // The whole GoldChange send, with the view update nested in gold2, lies between map1 and map2.
    // The last entry comes from map2's own action and shows that city 2 still arrives.
    EXPECT_EQ(Dispatch(SendType::MapChange, Payload{2}),
              (Trace{"map1", "gold1", "gold2", "view", "map2", "map2 city 2"}));
    // Sending the same key from its own handler works as well.
    int depth = 0;
    // The counter reaches 1 and 2 with a further send and stops at 3, giving three levels. Each
    // level calls gold1 first and descends from there, so the three gold2 calls come only as the
    // levels finish.
    gold1.action = [&](const Payload&) {
        if (++depth < 3) bus.BaseSendMsg(SendType::GoldChange, {});
    };
    gold2.action = nullptr;
    EXPECT_EQ(Dispatch(SendType::GoldChange), (Trace{"gold1", "gold1", "gold1", "gold2", "gold2", "gold2"}));
}

TEST_F(SendTest, EveryHandlerGetsTheSenderPayload) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    std::vector<const Payload*> seen;
    // Collects addresses, not values: each handler must receive the very object the sender passed,
    // not a copy of it.
    a.action = b.action = [&](const Payload& objs) { seen.push_back(&objs); };
    bus.BaseRegisterMsg(SendType::CollectOffline, a.Handler());
    bus.BaseRegisterMsg(SendType::CollectOffline, b.Handler());
    const Payload objs{2};
    bus.BaseSendMsg(SendType::CollectOffline, objs);
    EXPECT_EQ(seen, (std::vector<const Payload*>{&objs, &objs}));
}

// A throwing handler ends the dispatch: the exception reaches the sender, later handlers are
// skipped, and the bus is fully usable afterwards, nested levels included.
TEST_F(SendTest, ExceptionLeavesSendAndSkipsTheRest) {
    Listener& a = Make("a");
    Listener& bad = Make("bad");
    Listener& c = Make("c");
    bad.action = [](const Payload& objs) { objs.Get<int>(0); };  // the event carries no payload
    for (Listener* listener : {&a, &bad, &c}) bus.BaseRegisterMsg(SendType::GoldChange, listener->Handler());
    // Dispatch cannot be used here, because its return value is lost when the send throws. The
    // trace is cleared by hand and read afterwards.
    trace.clear();
    EXPECT_THROW(bus.BaseSendMsg(SendType::GoldChange, {}), PayloadError);
    EXPECT_EQ(trace, (Trace{"a", "bad"}));

    Listener& outer = Make("outer");
    Listener& after = Make("after");
    // The exception now has to pass through two levels: it skips c in the inner send and after in
    // the outer one.
    outer.action = [&](const Payload&) { bus.BaseSendMsg(SendType::GoldChange, {}); };
    bus.BaseRegisterMsg(SendType::MapChange, outer.Handler());
    bus.BaseRegisterMsg(SendType::MapChange, after.Handler());
    trace.clear();
    EXPECT_THROW(bus.BaseSendMsg(SendType::MapChange, Payload{1}), PayloadError);
    EXPECT_EQ(trace, (Trace{"outer", "a", "bad"}));

    bus.BaseUnregisterMsg(SendType::GoldChange, bad.Handler());
    // With the throwing handler gone, both levels run to the end, so the aborted sends left
    // nothing behind on the bus.
    EXPECT_EQ(Dispatch(SendType::MapChange), (Trace{"outer", "a", "c", "after"}));
}

// A receiver that only counts and never touches the heap, which the allocation test further down
// relies on.
struct Counter {
    int calls = 0;
    void Count(const Payload&) { ++calls; }
    // Same body as Count: must still be a different handler.
    void CountToo(const Payload&) { ++calls; }
    void Peek(const Payload&) const { ++peeks; }
    // Mutable, so that the const method can count its calls.
    mutable int peeks = 0;
};
struct Padding {
    // The virtual destructor and the field give this base a size of its own, which pushes the
    // second base away from the start of a derived object.
    virtual ~Padding() = default;
    long word = 0;
};
// Counter is not at the start of the object, so a Derived* and its Counter* differ.
struct Derived : Padding, Counter {};

int g_freeCalls = 0;
void FreeHandler(const Payload&) {
    ++g_freeCalls;
}
// Has the same body as FreeHandler, so the two can be told apart only by which function they are.
void OtherFreeHandler(const Payload&) {
    ++g_freeCalls;
}

TEST_F(SendTest, MethodIdentityHoldsForBasesConstMethodsAndFreeFunctions) {
    Derived derived;
    Counter* base = &derived;
    // Compared as void pointers on purpose: compared directly, the derived pointer would first be
    // converted to Counter* and the two would be equal. The checks below mean something only if
    // the raw addresses differ.
    ASSERT_NE(static_cast<void*>(&derived), static_cast<void*>(base));
    // Both callbacks must hold the same converted address, or a handler registered through the
    // derived object could not be removed through its base.
    EXPECT_EQ(BroadcastCallBack::Of<&Counter::Count>(&derived), BroadcastCallBack::Of<&Counter::Count>(base));
    EXPECT_FALSE(BroadcastCallBack::Of<&Counter::Count>(base) ==
                 BroadcastCallBack::Of<&Counter::CountToo>(base));
    EXPECT_EQ(BroadcastCallBack::Of<&FreeHandler>(), BroadcastCallBack::Of<&FreeHandler>());
    EXPECT_FALSE(BroadcastCallBack::Of<&FreeHandler>() == BroadcastCallBack::Of<&OtherFreeHandler>());

    // Count is registered twice, through the derived object and through its base, and kept once.
    // Together with CountToo that makes calls 2 after the first send, not 3.
    bus.BaseRegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&Counter::Count>(&derived));
    bus.BaseRegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&Counter::Count>(base));
    bus.BaseRegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&Counter::CountToo>(base));
    const Counter& constView = derived;
    // Registered through a const object, which works because Peek is a const method.
    bus.BaseRegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&Counter::Peek>(&constView));
    bus.BaseRegisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&FreeHandler>());
    // The counter is global and keeps its value between tests, so it is reset before it is
    // compared.
    g_freeCalls = 0;
    bus.BaseSendMsg(SendType::LevelUp, Payload{1});
    EXPECT_EQ(derived.calls, 2);
    EXPECT_EQ(derived.peeks, 1);
    EXPECT_EQ(g_freeCalls, 1);

    // Removes the entry that was made through the derived object. CountToo stays, so the next send
    // raises calls from 2 to 3, while the free function is gone and its count stays at 1.
    bus.BaseUnregisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&Counter::Count>(base));
    bus.BaseUnregisterMsg(SendType::LevelUp, BroadcastCallBack::Of<&FreeHandler>());
    bus.BaseSendMsg(SendType::LevelUp, Payload{1});
    EXPECT_EQ(derived.calls, 3);
    EXPECT_EQ(g_freeCalls, 1);
}

// Keys outside the named values, and keys that are not enumerations, use the map-backed table.
TEST_F(SendTest, KeysBeyondTheFlatTableBehaveTheSame) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    const auto unnamed = static_cast<SendType>(500);
    // Repeats the duplicate, order and removal checks for a key the flat table does not cover.
    bus.BaseRegisterMsg(unnamed, a.Handler());
    bus.BaseRegisterMsg(unnamed, a.Handler());
    bus.BaseRegisterMsg(unnamed, b.Handler());
    EXPECT_EQ(Dispatch(unnamed), (Trace{"a", "b"}));
    bus.BaseUnregisterMsg(unnamed, a.Handler());
    EXPECT_EQ(Dispatch(unnamed), Trace{"b"});

    struct TextBus : BaseSend<std::string, TextBus> {};
    TextBus textBus;
    // Sends from inside a handler on a bus with text keys, so nesting is covered for the
    // map-backed table too.
    b.action = [&](const Payload&) { textBus.BaseSendMsg("inner", {}); };
    textBus.BaseRegisterMsg("outer", b.Handler());
    textBus.BaseRegisterMsg("inner", a.Handler());
    trace.clear();
    textBus.BaseSendMsg("outer", {});
    textBus.BaseSendMsg("nobody", {});
    EXPECT_EQ(trace, (Trace{"b", "a"}));
}

// Once every nesting depth has held its list, sending allocates nothing, with no payload or with
// the usual few values.
TEST_F(SendTest, SteadyStateDispatchAllocatesNothing) {
    Counter counters[8];
    for (Counter& counter : counters) {
        bus.BaseRegisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&Counter::Count>(&counter));
    }
    Listener& nester = Make("nester");
    nester.action = [&](const Payload&) { bus.BaseSendMsg(SendType::PoliceSpeedUp, {}); };
    bus.BaseRegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&Listener::OnEvent>(&nester));
    // The nester records its name, and that must not count as an allocation of the bus. There is
    // room for 64 entries, clear keeps that room, and a name as short as this one is copied
    // without heap memory in the common string implementations.
    trace.reserve(64);
    // Warms depth 0 (eight handlers) and depth 1.
    bus.BaseSendMsg(SendType::PoliceSpeedUp, {});
    bus.BaseSendMsg(SendType::MapChange, {});

    // Taken after the two warm-up sends, because the first use of a nesting depth may allocate its
    // list.
    const long before = testing_support::HeapAllocations();
    for (int i = 0; i < 10; ++i) {
        bus.BaseSendMsg(SendType::PoliceSpeedUp, {});
        // Carries exactly six values, the most a payload keeps inline; a seventh would move it to
        // the heap and fail the check below.
        bus.BaseSendMsg(SendType::PoliceSpeedUp,
                        Payload{3, 1.5f, true, engine::Vec3{}, SendType::MapChange, &counters[0]});
        trace.clear();
        bus.BaseSendMsg(SendType::MapChange, {});
    }
    EXPECT_EQ(testing_support::HeapAllocations() - before, 0);
    // The warm-up reached each counter twice, once directly and once through the nester. Each of
    // the ten rounds adds three calls, two direct and one nested, so 2 + 30 = 32.
    EXPECT_EQ(counters[7].calls, 2 + 30);
}

// The game's bus through its static entry points.
TEST(SendSingletonTest, StaticEntryPointsForwardToTheOneBus) {
    EXPECT_EQ(&Send::Instance(), &Send::Instance());
    std::vector<std::string> trace;
    // The action also checks that a send without a payload argument delivers an empty one.
    Listener a{"a", &trace, [&](const Payload& objs) { EXPECT_EQ(objs.Length(), 0); }};
    Send::RegisterMsg(SendType::UpdateTasks, a.Handler());
    Send::RegisterMsg(SendType::UpdateTasks, a.Handler());
    Send::SendMsg(SendType::UpdateTasks);
    // Needed beyond the check itself: the single bus outlives this listener, which is a local
    // variable, and would keep a pointer to it.
    Send::UnregisterMsg(SendType::UpdateTasks, a.Handler());
    Send::SendMsg(SendType::UpdateTasks);
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
}

// The table must list the keys in order without gaps: entry 0 has the value 1, entry 72 the value
// 73. A key added, removed or moved changes the count or shifts the numbers and fails here.
TEST(SendTypeTest, ValuesAreNumberedOneToSeventyThreeAndNamed) {
    ASSERT_EQ(EnumCount<SendType>(), 73);
    for (int i = 0; i < 73; ++i) {
        EXPECT_EQ(static_cast<int>(EnumNames<SendType>::values[i].first), i + 1);
        const std::string name = EnumName(static_cast<SendType>(i + 1));
        // Turns each name back into its value, which also fails if two keys share a name.
        EXPECT_EQ(EnumFromName<SendType>(name), static_cast<SendType>(i + 1)) << name;
    }
    // Fixed samples across the range. The loop above compares values with table positions only, so
    // a key and its name that traded places with another pair would pass there but not here.
    EXPECT_EQ(static_cast<int>(SendType::GoldChange), 6);
    EXPECT_EQ(static_cast<int>(SendType::MapChange), 27);
    EXPECT_EQ(static_cast<int>(SendType::PoliceSpeedUp), 32);
    EXPECT_EQ(static_cast<int>(SendType::CreateThiefOutside), 60);
    EXPECT_EQ(EnumName(SendType::SignChane), "SignChane");
    EXPECT_EQ(EnumName(SendType::UpdateExchangeView), "UpdateExchangeView");
    EXPECT_EQ(sizeof(SendType), 4u);
}

}  // namespace
