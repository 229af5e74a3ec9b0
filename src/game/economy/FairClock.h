#pragma once
// The wall clock for everything that pays for time: offline earnings, boosts, the skin box and the
// rating prompt. It never goes back. The latest time it has given is kept in the save ("Wall_Mark",
// decimal milliseconds since 1970 UTC); a reading is the later of the system's wall clock and that
// mark moved on by the real (unscaled) time played since it was taken. So a clock set back pays
// nothing and stretches nothing: the game keeps counting from its mark while running, and a closed
// game counts nothing until the clock has caught up with the mark again. A clock set forward is
// believed once (one device has no trusted time); set back and forward again it pays nothing more.

#include <cstdint>
#include <string_view>

class FairClock {
  public:
    static constexpr std::string_view WALL_MARK = "Wall_Mark";

    // Milliseconds since 1970-01-01 UTC; never less than an earlier reading on the same save.
    static std::int64_t NowMs();
    // NowMs in seconds, rounded to the nearest, half-way to even.
    static std::int64_t NowSeconds();
};
