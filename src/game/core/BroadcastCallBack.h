#pragma once
// A bus handler: one receiver object and one of its methods, void Method(const Payload& objs).
// Two handlers are equal when they have the same receiver and the same method, so a handler built
// afresh for the same pair equals the one registered earlier; that is how a receiver unregisters.
//
//   Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&MainWindow::OnGoldChange>(this));
//   Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&MainWindow::OnGoldChange>(this));
//
// A handler is two words (the receiver and a call stub generated once per method, whose address
// is the method's identity), copies freely and never allocates. Free and static functions
// taking const Payload& are handlers too: BroadcastCallBack::Of<&OnTick>().

#include <cassert>
#include <type_traits>

#include "game/core/Payload.h"

namespace broadcast_detail {

// The receiver class of a handler method; only methods taking const Payload& qualify.
template <class Method>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)(const Payload&)> {
    using Receiver = C;
};
template <class C>
struct MethodTraits<void (C::*)(const Payload&) noexcept> {
    using Receiver = C;
};
template <class C>
struct MethodTraits<void (C::*)(const Payload&) const> {
    using Receiver = const C;
};
template <class C>
struct MethodTraits<void (C::*)(const Payload&) const noexcept> {
    using Receiver = const C;
};

template <auto Method>
concept HandlerMethod = std::is_member_function_pointer_v<decltype(Method)> && requires {
    typename MethodTraits<decltype(Method)>::Receiver;
};

template <auto Function>
concept HandlerFunction = std::is_convertible_v<decltype(Function), void (*)(const Payload&)>;

}  // namespace broadcast_detail

class BroadcastCallBack {
  public:
    // Handler calling receiver->*Method. The receiver is held as the method's own class, so a
    // handler built from a derived-class pointer equals one built from `this` inside the class.
    template <auto Method>
    requires broadcast_detail::HandlerMethod<Method>
    static BroadcastCallBack Of(
        typename broadcast_detail::MethodTraits<decltype(Method)>::Receiver* receiver) {
        using Receiver = typename broadcast_detail::MethodTraits<decltype(Method)>::Receiver;
        assert(receiver != nullptr && "a bus handler needs a receiver");
        return BroadcastCallBack(const_cast<std::remove_const_t<Receiver>*>(receiver),
                                 &CallMethod<Method, Receiver>);
    }

    // Handler calling a free or static function.
    template <auto Function>
    requires broadcast_detail::HandlerFunction<Function>
    static BroadcastCallBack Of() { return BroadcastCallBack(nullptr, &CallFunction<Function>); }

    void operator()(const Payload& objs) const { m_call(m_receiver, objs); }

    // The receiver object, null for a free function.
    const void* Receiver() const { return m_receiver; }
    bool operator==(const BroadcastCallBack& other) const = default;

  private:
    using Call = void (*)(void* receiver, const Payload& objs);

    BroadcastCallBack(void* receiver, Call call) : m_receiver(receiver), m_call(call) {}

    template <auto Method, class Receiver>
    static void CallMethod(void* receiver, const Payload& objs) {
        (static_cast<Receiver*>(receiver)->*Method)(objs);
    }
    template <auto Function>
    static void CallFunction(void*, const Payload& objs) {
        Function(objs);
    }

    void* m_receiver;
    // One stub per method or function; equal stubs mean the same method.
    Call m_call;
};
