/*
 * Formats the stall line in a fixed 256-byte buffer, where snprintf cuts a longer text short; the
 * names are printed with explicit lengths because a string_view need not end in a null character.
 */
#include "game/sim/StallWatch.h"

#include <cstdio>

#include "engine/log/Log.h"

void ReportStall(int city, std::string_view kind, int id, std::string_view state, float seconds,
                 std::string_view wayOut) {
    char text[256];
    std::snprintf(text, sizeof text, "stall: city %d %.*s %d in %.*s for %.1f s; %.*s", city,
                  static_cast<int>(kind.size()), kind.data(), id, static_cast<int>(state.size()),
                  state.data(), static_cast<double>(seconds), static_cast<int>(wayOut.size()), wayOut.data());
    engine::log::Error("sim", text);
}
