#pragma once
// A list of listeners of one UI event (a button's click, a toggle's change). Listeners run in the
// order they were added. Adding or removing listeners from inside a listener is safe: the call
// that is running finishes the listeners it started with, minus those removed meanwhile.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = uint32_t;

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // `owner` groups listeners so that RemoveListeners(owner) drops all of them (a window unbinding
    // what it bound on open); it is only compared, never used.
    ListenerId AddListener(Listener listener, const void* owner = nullptr) {
        const ListenerId id = ++m_nextId;
        m_entries.push_back(std::make_shared<Entry>(Entry{id, owner, std::move(listener), true}));
        return id;
    }
    void RemoveListener(ListenerId id) {
        Erase([id](const Entry& e) { return e.id == id; });
    }
    void RemoveListeners(const void* owner) {
        Erase([owner](const Entry& e) { return e.owner == owner; });
    }
    void RemoveAllListeners() {
        Erase([](const Entry&) { return true; });
    }
    int ListenerCount() const { return static_cast<int>(m_entries.size()); }

    void Invoke(Args... args) {
        const auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (entry->live && entry->listener) entry->listener(args...);
        }
    }

  private:
    struct Entry {
        ListenerId id;
        const void* owner;
        Listener listener;
        bool live;  // false once removed (a running Invoke may still hold it)
    };
    template <class Pred>
    void Erase(Pred pred) {
        std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
            if (!pred(*e)) return false;
            e->live = false;
            return true;
        });
    }
    std::vector<std::shared_ptr<Entry>> m_entries;
    ListenerId m_nextId = 0;
};

}  // namespace engine
