#pragma once
// A synchronous event bus keyed by T, as the singleton K (Send is the game's one bus). Sending
// calls every handler registered for the key, in registration order, before it returns.
//
// Re-entrancy: dispatch walks a snapshot of the key's list taken when the send starts. A handler
// registered during the dispatch is first called by the next send; a handler unregistered during
// the dispatch is still called by this one if it is later in the snapshot (its receiver must
// therefore stay alive until the frame ends, which deferred destruction of scene objects gives);
// a handler may send further events, and that nested dispatch completes before this one goes on.
// An exception from a handler is not caught here: it leaves the send and the rest of the snapshot
// is skipped.
//
// Performance: snapshots go into buffers kept per nesting depth, so once a depth has held its
// largest list, sending allocates nothing. Single game thread; no lock.

#include <algorithm>
#include <cstddef>
#include <deque>

#include "game/core/BroadcastCallBack.h"
#include "game/core/BroadcastTable.h"
#include "game/core/Payload.h"
#include "game/core/Singleton.h"

template <class T, class K>
class BaseSend : public Singleton<K> {
  public:
    // Appends the handler to the key's list unless an equal one is already there.
    void BaseRegisterMsg(T type, BroadcastCallBack callback) {
        BroadcastList& list = broadcastTable.FindOrCreate(type);
        if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
    }

    // Removes the first handler equal to `callback` from the key's list; nothing when absent.
    void BaseUnregisterMsg(T type, BroadcastCallBack callback) {
        BroadcastList* list = broadcastTable.Find(type);
        if (list == nullptr) return;
        const auto found = std::find(list->begin(), list->end(), callback);
        if (found != list->end()) list->erase(found);
    }

    // Calls the key's handlers from a snapshot, each with `objs`. A key nobody listens to is silent.
    void BaseSendMsg(T type, const Payload& objs) {
        const BroadcastList* list = broadcastTable.Find(type);
        if (list == nullptr || list->empty()) return;
        if (m_depth == m_snapshots.size()) m_snapshots.emplace_back();
        BroadcastList& snapshot = m_snapshots[m_depth];
        snapshot.assign(list->begin(), list->end());
        const DepthScope scope(*this);
        for (const BroadcastCallBack& callback : snapshot) callback(objs);
    }

  protected:
    BaseSend() = default;

  private:
    // Marks one dispatch level busy, also when a handler throws.
    struct DepthScope {
        explicit DepthScope(BaseSend& bus) : bus(bus) { ++bus.m_depth; }
        ~DepthScope() {
            --bus.m_depth;
            bus.m_snapshots[bus.m_depth].clear();
        }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
        BaseSend& bus;
    };

    BroadcastTable<T> broadcastTable;
    // Snapshot buffer per nesting depth; a deque so a nested send adding a depth leaves the
    // buffers of the sends below it where they are.
    std::deque<BroadcastList> m_snapshots;
    // Number of dispatches in progress (the outer one plus its nested sends).
    std::size_t m_depth = 0;
};
