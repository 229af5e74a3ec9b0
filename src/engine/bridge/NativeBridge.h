#pragma once
// The native bridge: the program's one door to platform code that lives outside it. Game code calls
// a static method of a class named by text, with text arguments and optionally a text result; the
// platform answers later with text messages addressed to a method of a named scene node's
// component. On the desktop the classes are in-process stand-ins registered by their class name, or
// Java classes in an embedded VM (engine/bridge/jni).
//
// Messages may be posted from any thread; they are queued and handed on only by DeliverNext, on
// the game thread, one per call. InstallDelivery puts one DeliverNext at the end of every frame
// (after the frame's tasks and render, before the store commits), so a receiver never runs inside
// a request, inside a component's Update or concurrently with one.
//
// Payloads are never logged here: they are the platform's data and may carry secrets.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using NativeArgs = std::vector<std::string>;

// A platform class as the bridge sees it: static methods by name.
class NativeClass {
  public:
    virtual ~NativeClass() = default;
    // Runs the static method. Its text result (empty for a method without one), or nullopt when
    // the class has no method of that name (nothing ran).
    virtual std::optional<std::string> CallStatic(std::string_view method, const NativeArgs& args) = 0;
    // Whether the class has a method of that name. A class that answers true has logged why a call
    // of it gave nullopt (it ran and failed); otherwise nullopt means there is no such method.
    virtual bool HasStaticMethod(std::string_view /*method*/) const { return false; }
};

// A handle of a class, obtained from the bridge for one request. A handle of a class that is not
// registered is valid to use: its calls fail and are logged.
class NativeClassRef {
  public:
    NativeClassRef() = default;
    NativeClassRef(std::string name, std::shared_ptr<NativeClass> cls)
        : m_name(std::move(name)), m_class(std::move(cls)) {}

    const std::string& Name() const { return m_name; }
    bool Found() const { return m_class != nullptr; }
    // Calls a method without a result; false (error logged) when the call could not be made.
    bool CallStatic(std::string_view method, const NativeArgs& args = {}) const;
    // Calls a method with a text result; nullopt (error logged) when the call could not be made.
    std::optional<std::string> CallStaticString(std::string_view method, const NativeArgs& args = {}) const;

  private:
    std::string m_name;
    std::shared_ptr<NativeClass> m_class;
};

// Mixed into a component that accepts platform messages: it names its methods once (usually in
// its constructor); the bridge finds them by the name a message carries.
class BridgeReceiver {
  public:
    using BridgeMethod = std::function<void(const std::string& data)>;

    virtual ~BridgeReceiver() = default;
    bool HasBridgeMethod(std::string_view method) const;
    // Runs the named method with `data`; false when there is no such method.
    bool InvokeBridgeMethod(std::string_view method, const std::string& data);

  protected:
    void BindBridgeMethod(std::string method, BridgeMethod body);

  private:
    std::map<std::string, BridgeMethod, std::less<>> m_methods;
};

class NativeBridge {
  public:
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;

    // A class registered again replaces the earlier one; handles already obtained keep the old.
    void RegisterClass(std::string name, std::shared_ptr<NativeClass> cls);
    void UnregisterClass(std::string_view name);
    NativeClassRef FindClass(std::string_view name) const;

    // Queues `data` for method `method` of the scene node named `target` (a node name anywhere
    // in the scene, or a slash path from the roots). It becomes deliverable `delaySeconds` of real
    // (unscaled) time after the game thread first sees it. Any thread.
    void SendMessage(std::string target, std::string method, std::string data, double delaySeconds = 0);

    // Hands on the oldest deliverable message, if any: to the first component of the target node
    // that has the method. A message without a receiver is dropped with a warning. Returns whether
    // a message was taken from the queue. Game thread only.
    bool DeliverNext();
    // Messages not yet handed on (deliverable or not).
    int PendingCount() const;
    // Drops every queued message.
    void ClearMessages();

    // One DeliverNext per frame, in the frame loop's end-of-frame stage. Call once per start of
    // the services (again after App::ClearStages); a second call replaces the first.
    void InstallDelivery();
    void UninstallDelivery();

    // Unregisters every class and drops every message (tests).
    void Reset();

  private:
    friend NativeBridge& Bridge();
    NativeBridge() = default;

    struct Message {
        std::string target;
        std::string method;
        std::string data;
        double delay = 0;
        double due = 0;  // unscaled seconds; set when the game thread takes the message in
        std::uint64_t sequence = 0;
    };
    void TakeInbox();

    mutable std::mutex m_inboxMutex;
    std::deque<Message> m_inbox;       // posted, not yet seen by the game thread (guarded)
    std::uint64_t m_nextSequence = 0;  // guarded with the inbox
    std::vector<Message> m_scheduled;  // game thread only
    std::map<std::string, std::shared_ptr<NativeClass>, std::less<>> m_classes;
    int m_generation = 0;
};

// The process's bridge.
NativeBridge& Bridge();

}  // namespace engine
