#pragma once
// What a thief is doing (ThiefState) and what its figure shows (ThiefAnimState). The numbers are
// fixed: they appear in logs and tests.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class ThiefState : std::int32_t {
    Run = 0,     // declared, never entered
    Pray = 1,    // arrested and escorted in a chain
    Walk = 2,    // fresh or fleeing; also a delivered thief waiting in the pool
    Return = 3,  // walking to the station point for delivery
};

enum class ThiefAnimState : std::int32_t { Run = 0, Pray = 1, PrayWalk = 2, Walk = 3, Idle = 4 };

template <>
struct EnumNames<ThiefState> {
    static constexpr std::pair<ThiefState, std::string_view> values[] = {
        {ThiefState::Run, "Run"},
        {ThiefState::Pray, "Pray"},
        {ThiefState::Walk, "Walk"},
        {ThiefState::Return, "Return"},
    };
};

template <>
struct EnumNames<ThiefAnimState> {
    static constexpr std::pair<ThiefAnimState, std::string_view> values[] = {
        {ThiefAnimState::Run, "Run"},           {ThiefAnimState::Pray, "Pray"},
        {ThiefAnimState::PrayWalk, "PrayWalk"}, {ThiefAnimState::Walk, "Walk"},
        {ThiefAnimState::Idle, "Idle"},
    };
};
