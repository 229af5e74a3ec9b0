/*
 * Carries calls out to registered classes and messages back in to scene nodes. An outgoing call
 * goes through the handle from FindClass, which turns exceptions and unknown names into log lines
 * and an empty result. An incoming message waits in a locked inbox until TakeInbox gives it a due
 * time, and DeliverNext then hands over one due message per call. DeliverNext and ClearMessages
 * also touch the schedule outside the lock, so they belong on the same thread.
 */
#include "engine/bridge/NativeBridge.h"

#include <algorithm>
#include <exception>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

constexpr std::string_view kChannel = "bridge";

// First node named `name` that is active in the hierarchy, depth first in child order.
Node* FindActiveByName(Node& node, std::string_view name) {
    // An inactive or destroyed node hides its whole subtree from the search.
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return nullptr;
    if (node.Name() == name) return &node;
    for (int i = 0; i < node.ChildCount(); ++i) {
        if (Node* found = FindActiveByName(*node.Child(i), name)) return found;
    }
    return nullptr;
}

// A target with a slash is looked up as a path, and an inactive hit is not followed by a search by
// name. Other targets go to the first active match in root order.
Node* FindTarget(std::string_view target) {
    Scene& scene = CurrentScene();
    if (target.find('/') != std::string_view::npos) {
        Node* node = scene.Find(target);
        return node && node->ActiveInHierarchy() && !node->IsDestroyed() ? node : nullptr;
    }
    for (int i = 0; i < scene.RootCount(); ++i) {
        if (Node* found = FindActiveByName(*scene.Root(i), target)) return found;
    }
    return nullptr;
}

}  // namespace

// --- class handles ---------------------------------------------------------------------------

bool NativeClassRef::CallStatic(std::string_view method, const NativeArgs& args) const {
    // An empty string returned by the method still counts as success; only a missing result gives
    // false.
    return CallStaticString(method, args).has_value();
}

std::optional<std::string> NativeClassRef::CallStaticString(std::string_view method,
                                                            const NativeArgs& args) const {
    if (!m_class) {
        log::Error(kChannel, "no class " + m_name + " is registered; " + std::string(method) + " not called");
        return std::nullopt;
    }
    std::optional<std::string> result;
    try {
        result = m_class->CallStatic(method, args);
    } catch (const std::exception& e) {
        log::Error(kChannel, "class " + m_name + " threw in " + std::string(method) + ": " + e.what());
        return std::nullopt;
    } catch (...) {
        log::Error(kChannel, "class " + m_name + " threw in " + std::string(method));
        return std::nullopt;
    }
    // An empty result without an exception can mean a failed call or an unknown method, so the
    // class is asked which one to log.
    if (!result && m_class->HasStaticMethod(method))
        log::Error(kChannel, "call of " + m_name + "." + std::string(method) + " failed");
    else if (!result)
        log::Error(kChannel, "class " + m_name + " has no static method " + std::string(method));
    return result;
}

// --- receivers -------------------------------------------------------------------------------

bool BridgeReceiver::HasBridgeMethod(std::string_view method) const {
    return m_methods.find(method) != m_methods.end();
}

// The result tells only whether the method is bound. Exceptions from the body pass through to the
// caller, and DeliverNext logs them.
bool BridgeReceiver::InvokeBridgeMethod(std::string_view method, const std::string& data) {
    auto it = m_methods.find(method);
    if (it == m_methods.end()) return false;
    // A copy: the method may rebind or destroy its own receiver.
    const BridgeMethod body = it->second;
    body(data);
    return true;
}

void BridgeReceiver::BindBridgeMethod(std::string method, BridgeMethod body) {
    m_methods[std::move(method)] = std::move(body);
}

// --- the bridge ------------------------------------------------------------------------------

void NativeBridge::RegisterClass(std::string name, std::shared_ptr<NativeClass> cls) {
    m_classes[std::move(name)] = std::move(cls);
}

void NativeBridge::UnregisterClass(std::string_view name) {
    if (auto it = m_classes.find(name); it != m_classes.end()) m_classes.erase(it);
}

// An unknown name still gives a handle, and the error is logged when something is called through
// it.
NativeClassRef NativeBridge::FindClass(std::string_view name) const {
    auto it = m_classes.find(name);
    return NativeClassRef(std::string(name), it == m_classes.end() ? nullptr : it->second);
}

void NativeBridge::SendMessage(std::string target, std::string method, std::string data,
                               double delaySeconds) {
    Message message;
    message.target = std::move(target);
    message.method = std::move(method);
    message.data = std::move(data);
    // Negative delays become 0, and so does NaN, since it fails the comparison. The due time is
    // set later in TakeInbox, so the delay counts from there and the sender never reads the clock.
    message.delay = delaySeconds > 0 ? delaySeconds : 0;
    std::lock_guard lock(m_inboxMutex);
    // Numbered under the lock, so the sequence matches the inbox order even with several senders.
    message.sequence = m_nextSequence++;
    m_inbox.push_back(std::move(message));
}

void NativeBridge::TakeInbox() {
    // Moved across under the lock rather than swapped out into a fresh queue: a new deque
    // allocates even when empty, and this runs every frame.
    const double now = GameClock().UnscaledTime();
    std::lock_guard lock(m_inboxMutex);
    for (Message& message : m_inbox) {
        message.due = now + message.delay;
        m_scheduled.push_back(std::move(message));
    }
    m_inbox.clear();
}

// Returns true whenever a message left the queue, even if it was dropped or its receiver threw,
// and false only when none is due.
bool NativeBridge::DeliverNext() {
    TakeInbox();
    const double now = GameClock().UnscaledTime();
    auto next = m_scheduled.end();
    for (auto it = m_scheduled.begin(); it != m_scheduled.end(); ++it) {
        // The small tolerance keeps rounding in the sum of time and delay from holding a message
        // back for another frame.
        if (it->due > now + 1e-9) continue;
        // Earliest due time first, then sending order. Of two messages taken at 10.0, the first
        // with delay 0.5 and the second with 0.2, the second goes first because 10.2 is before
        // 10.5.
        if (next == m_scheduled.end() || it->due < next->due ||
            (it->due == next->due && it->sequence < next->sequence))
            next = it;
    }
    if (next == m_scheduled.end()) return false;
    // Out of the queue before the receiver runs: it may post or deliver again.
    const Message message = std::move(*next);
    m_scheduled.erase(next);

    Node* node = FindTarget(message.target);
    if (!node) {
        log::Warning(kChannel, "message " + message.method + " for " + message.target +
                                   " dropped: no active node of that name");
        return true;
    }
    for (int i = 0; i < node->ComponentCount(); ++i) {
        Component* component = node->ComponentAt(i);
        if (component->IsDestroyed()) continue;
        auto* receiver = dynamic_cast<BridgeReceiver*>(component);
        if (!receiver || !receiver->HasBridgeMethod(message.method)) continue;
        try {
            receiver->InvokeBridgeMethod(message.method, message.data);
        } catch (const std::exception& e) {
            log::Error(kChannel, message.target + "." + message.method + " threw: " + e.what());
        } catch (...) {
            log::Error(kChannel, message.target + "." + message.method + " threw");
        }
        // The first component that has the method takes the message, even when it throws; later
        // ones are not tried.
        return true;
    }
    log::Warning(kChannel, "message " + message.method + " for " + message.target +
                               " dropped: no component has that method");
    return true;
}

int NativeBridge::PendingCount() const {
    std::lock_guard lock(m_inboxMutex);
    return static_cast<int>(m_inbox.size() + m_scheduled.size());
}

void NativeBridge::ClearMessages() {
    {
        std::lock_guard lock(m_inboxMutex);
        m_inbox.clear();
    }
    m_scheduled.clear();
}

void NativeBridge::InstallDelivery() {
    // The stage remembers the number it was installed with. After a second install the older stage
    // no longer matches, so one message per frame is delivered and not two.
    const int generation = ++m_generation;
    GetApp().AddStage(FrameStage::EndOfFrame, [generation] {
        if (Bridge().m_generation == generation) Bridge().DeliverNext();
    });
}

void NativeBridge::UninstallDelivery() {
    // The stage itself is not removed; the changed number makes it do nothing.
    ++m_generation;
}

// Leaves an installed delivery stage working and the sequence numbers running on.
void NativeBridge::Reset() {
    ClearMessages();
    m_classes.clear();
}

NativeBridge& Bridge() {
    // Never destroyed: a stand-in class or a late message may outlive static destruction order.
    static NativeBridge* bridge = new NativeBridge;
    return *bridge;
}

}  // namespace engine
