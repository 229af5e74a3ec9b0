#pragma once
// The handler lists of a bus, one ordered list per key. Keys that are enumerations with named
// members (EnumNames<E>) and small values index a flat array, so finding a list is one bounds
// check and one load; a value outside the named range, and any other key type, goes to a map.
// A list, once created, is never removed (it may become empty), and references to lists stay
// valid while lists are added.

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <type_traits>
#include <vector>

#include "game/core/BroadcastCallBack.h"
#include "game/core/EnumName.h"

using BroadcastList = std::vector<BroadcastCallBack>;

namespace broadcast_detail {

// Arrays above this many slots are not worth it; such keys use the map.
inline constexpr long kMaxFlatSlots = 1024;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
    EnumNames<T>::values;
};

template <class T>
constexpr long FlatSlots() {
    if constexpr (NamedEnum<T>) {
        long highest = -1;
        for (const auto& [member, name] : EnumNames<T>::values) {
            const long value = static_cast<long>(member);
            if (value < 0) return 0;
            highest = std::max(highest, value);
        }
        return highest + 1 <= kMaxFlatSlots ? highest + 1 : 0;
    } else {
        return 0;
    }
}

}  // namespace broadcast_detail

template <class T, long FlatSlots = broadcast_detail::FlatSlots<T>()>
class BroadcastTable {
  public:
    // The key's list, or null when nobody ever registered for it.
    const BroadcastList* Find(T key) const { return const_cast<BroadcastTable*>(this)->Find(key); }
    BroadcastList* Find(T key) {
        const auto found = m_lists.find(key);
        return found == m_lists.end() ? nullptr : &found->second;
    }
    // The key's list, created empty on first use.
    BroadcastList& FindOrCreate(T key) { return m_lists[key]; }

  private:
    std::map<T, BroadcastList> m_lists;
};

template <class T, long FlatSlots>
requires(FlatSlots > 0) class BroadcastTable<T, FlatSlots> {
  public:
    const BroadcastList* Find(T key) const { return const_cast<BroadcastTable*>(this)->Find(key); }
    BroadcastList* Find(T key) {
        const auto slot = static_cast<unsigned long>(key);
        if (slot < static_cast<unsigned long>(FlatSlots))
            return m_flat[slot].created ? &m_flat[slot].list : nullptr;
        return m_outside.Find(key);
    }
    BroadcastList& FindOrCreate(T key) {
        const auto slot = static_cast<unsigned long>(key);
        if (slot < static_cast<unsigned long>(FlatSlots)) {
            m_flat[slot].created = true;
            return m_flat[slot].list;
        }
        return m_outside.FindOrCreate(key);
    }

  private:
    struct Slot {
        BroadcastList list;
        bool created = false;  // somebody registered for this key at least once
    };
    std::array<Slot, FlatSlots> m_flat;
    // Values beyond the named members.
    BroadcastTable<T, 0> m_outside;
};
