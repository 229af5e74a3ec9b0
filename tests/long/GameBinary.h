#pragma once
// The game the long runs play: the optimised one when scripts/test names it
// ($CELLBLOCK_FAST_BINARY), else this build's own (CELLBLOCK_BINARY, set by the CMake file).

#include <cstdlib>
#include <string>

inline std::string GameBinary() {
    const char* fast = std::getenv("CELLBLOCK_FAST_BINARY");
    return fast && *fast ? fast : CELLBLOCK_BINARY;
}
