#pragma once
// The canvas layer a window is drawn on, and the animation it opens and closes with. Both keep
// their numeric values; templates name the members.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class WindowType : std::int32_t {
    Normal = 0,
    Modal = 1,
    Tips = 2,
    System = 3,
};

enum class OpenAnimType : std::int32_t {
    None = 0,
    Position = 1,
    Scale = 2,
    Alpha = 3,
    ScaleAndAlpha = 4,
    Custom = 5,
};

template <>
struct EnumNames<WindowType> {
    static constexpr std::pair<WindowType, std::string_view> values[] = {
        {WindowType::Normal, "Normal"},
        {WindowType::Modal, "Modal"},
        {WindowType::Tips, "Tips"},
        {WindowType::System, "System"},
    };
};

template <>
struct EnumNames<OpenAnimType> {
    static constexpr std::pair<OpenAnimType, std::string_view> values[] = {
        {OpenAnimType::None, "None"},
        {OpenAnimType::Position, "Position"},
        {OpenAnimType::Scale, "Scale"},
        {OpenAnimType::Alpha, "Alpha"},
        {OpenAnimType::ScaleAndAlpha, "ScaleAndAlpha"},
        {OpenAnimType::Custom, "Custom"},
    };
};
