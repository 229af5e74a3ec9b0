#pragma once
// The game states; each opens its full-screen window on entry. The running game goes None ->
// Loading -> Main and stays there; Battle and GameOver belong to template windows never entered.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class GameState : std::int32_t {
    None = 0,
    Loading = 1,
    Main = 2,
    Battle = 3,
    GameOver = 4,
};

template <>
struct EnumNames<GameState> {
    static constexpr std::pair<GameState, std::string_view> values[] = {
        {GameState::None, "None"},     {GameState::Loading, "Loading"},   {GameState::Main, "Main"},
        {GameState::Battle, "Battle"}, {GameState::GameOver, "GameOver"},
    };
};
