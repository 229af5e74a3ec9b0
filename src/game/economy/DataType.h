#pragma once
// Which of a city's three data records: arrest, income (effect) or prison (work).

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class DataType : std::int32_t { Arrest = 0, Effect = 1, Work = 2 };

template <>
struct EnumNames<DataType> {
    static constexpr std::pair<DataType, std::string_view> values[] = {
        {DataType::Arrest, "Arrest"},
        {DataType::Effect, "Effect"},
        {DataType::Work, "Work"},
    };
};
