#pragma once
// The look of a work station: not in use, built, or built and upgraded.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class WorkUpdateState : std::int32_t { None = 0, Normal = 1, Update = 2 };

template <>
struct EnumNames<WorkUpdateState> {
    static constexpr std::pair<WorkUpdateState, std::string_view> values[] = {
        {WorkUpdateState::None, "None"},
        {WorkUpdateState::Normal, "Normal"},
        {WorkUpdateState::Update, "Update"},
    };
};
