#pragma once
// What an officer is doing (PoliceState) and what its figure shows (PoliceAnimState).

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class PoliceState : std::int32_t {
    Wait = 0,    // back at the station and handed in
    Patrol = 1,  // walking the route points
    Arrest = 2,  // chasing a thief
    Return = 3,  // walking back to the start point
    OutMap = 4,  // off the map for a while; a timer brings it back
};

enum class PoliceAnimState : std::int32_t { Idle = 0, Walk = 1, Running = 2, LookAround = 3 };

template <>
struct EnumNames<PoliceState> {
    static constexpr std::pair<PoliceState, std::string_view> values[] = {
        {PoliceState::Wait, "Wait"},     {PoliceState::Patrol, "Patrol"}, {PoliceState::Arrest, "Arrest"},
        {PoliceState::Return, "Return"}, {PoliceState::OutMap, "OutMap"},
    };
};

template <>
struct EnumNames<PoliceAnimState> {
    static constexpr std::pair<PoliceAnimState, std::string_view> values[] = {
        {PoliceAnimState::Idle, "Idle"},
        {PoliceAnimState::Walk, "Walk"},
        {PoliceAnimState::Running, "Running"},
        {PoliceAnimState::LookAround, "LookAround"},
    };
};
