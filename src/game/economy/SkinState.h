#pragma once
// Collection state of a skin, derived from its level and waiting copies (Skin::RefreshState).

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class SkinState : std::int32_t {
    Lock = 0,        // never obtained
    Unlock = 1,      // obtained, fewer than five copies waiting
    CanUpgrade = 2,  // five or more copies waiting for a level-up
};

template <>
struct EnumNames<SkinState> {
    static constexpr std::pair<SkinState, std::string_view> values[] = {
        {SkinState::Lock, "Lock"},
        {SkinState::Unlock, "Unlock"},
        {SkinState::CanUpgrade, "CanUpgrade"},
    };
};
