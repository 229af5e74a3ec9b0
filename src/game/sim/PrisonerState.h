#pragma once
// Where a prisoner is in its round through the prison (PrisonerState) and what its figure shows
// (PrisonerAnimState).

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class PrisonerState : std::int32_t {
    Walk = 0,         // admitted, walking to the work entrance
    Work = 1,         // walking to its station; works on arrival
    Leave = 2,        // done, walking to the leave point of the layout
    Recycle = 3,      // walking to the end point, then handed back
    Translation = 4,  // in between: a timer or the work moves it on
};

enum class PrisonerAnimState : std::int32_t { Act = 0, Walk = 1, Idle = 2, Leave = 3 };

template <>
struct EnumNames<PrisonerState> {
    static constexpr std::pair<PrisonerState, std::string_view> values[] = {
        {PrisonerState::Walk, "Walk"},
        {PrisonerState::Work, "Work"},
        {PrisonerState::Leave, "Leave"},
        {PrisonerState::Recycle, "Recycle"},
        {PrisonerState::Translation, "Translation"},
    };
};

template <>
struct EnumNames<PrisonerAnimState> {
    static constexpr std::pair<PrisonerAnimState, std::string_view> values[] = {
        {PrisonerAnimState::Act, "Act"},
        {PrisonerAnimState::Walk, "Walk"},
        {PrisonerAnimState::Idle, "Idle"},
        {PrisonerAnimState::Leave, "Leave"},
    };
};
