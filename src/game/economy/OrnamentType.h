#pragma once
// The four upgrade items of a city and their saved unlock state. OrnamentState's numbers are what
// "UnlockOrnament" + name + city id stores.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class OrnamentType : std::int32_t { PoliceStation = 0, Light = 1, Police = 2, PoliceCar = 3 };

enum class OrnamentState : std::int32_t {
    Lock = 0,
    Unlock = 1,     // bought at least once
    CanUnlock = 2,  // grade reached, not bought yet
};

template <>
struct EnumNames<OrnamentType> {
    static constexpr std::pair<OrnamentType, std::string_view> values[] = {
        {OrnamentType::PoliceStation, "PoliceStation"},
        {OrnamentType::Light, "Light"},
        {OrnamentType::Police, "Police"},
        {OrnamentType::PoliceCar, "PoliceCar"},
    };
};

template <>
struct EnumNames<OrnamentState> {
    static constexpr std::pair<OrnamentState, std::string_view> values[] = {
        {OrnamentState::Lock, "Lock"},
        {OrnamentState::Unlock, "Unlock"},
        {OrnamentState::CanUnlock, "CanUnlock"},
    };
};
