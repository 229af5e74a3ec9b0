#pragma once
// The four timed boosts. Member names build the expiry keys ("BuffTime" + "ADGold").

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class BuffType : std::int32_t { ADGold = 0, ADSpeed = 1, Gold = 2, ADExp = 3 };

template <>
struct EnumNames<BuffType> {
    static constexpr std::pair<BuffType, std::string_view> values[] = {
        {BuffType::ADGold, "ADGold"},
        {BuffType::ADSpeed, "ADSpeed"},
        {BuffType::Gold, "Gold"},
        {BuffType::ADExp, "ADExp"},
    };
};
