#pragma once
// The game's answers to the scripted player's questions that the engine cannot answer: whether a
// window is open (the window manager) and a city's money (its saved amount, as the game reads it).

#include "app/script/ScriptPlayer.h"

namespace app {

script::GameQueries MakeGameQueries();

}  // namespace app
