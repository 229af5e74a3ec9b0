#pragma once
// What the bonus window pays out: the level-up bonus, the offline earnings or the floating gold.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class BonusType : std::int32_t { Level = 0, Offline = 1, Fly = 2 };

template <>
struct EnumNames<BonusType> {
    static constexpr std::pair<BonusType, std::string_view> values[] = {
        {BonusType::Level, "Level"},
        {BonusType::Offline, "Offline"},
        {BonusType::Fly, "Fly"},
    };
};
