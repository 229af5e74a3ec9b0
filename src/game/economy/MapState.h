#pragma once
// Unlock state of a city. The number is what "UnLockMapId" + city id stores, so the values never change.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class MapState : std::int32_t {
    Lock = 0,       // not yet available
    Unlock = 1,     // unlocked, not on screen
    CanUnlock = 2,  // may be bought now
    InUse = 3,      // unlocked and on screen
};

template <>
struct EnumNames<MapState> {
    static constexpr std::pair<MapState, std::string_view> values[] = {
        {MapState::Lock, "Lock"},
        {MapState::Unlock, "Unlock"},
        {MapState::CanUnlock, "CanUnlock"},
        {MapState::InUse, "InUse"},
    };
};
