#pragma once
// The game clock and the wall clock. The frame loop advances the game clock once per frame;
// everything that waits "seconds" waits game time (scaled). The wall clock is UTC milliseconds and
// can be pinned by tests; nothing in the program reads the system time except through here.

#include <cstdint>
#include <optional>

namespace engine {

class Clock {
  public:
    // Advance by one frame of `unscaledSeconds` real seconds; game time advances by that × TimeScale.
    void Advance(double unscaledSeconds);

    double DeltaTime() const { return m_deltaTime; }                  // game seconds of this frame
    double UnscaledDeltaTime() const { return m_unscaledDeltaTime; }  // real seconds of this frame
    double Time() const { return m_time; }                            // game seconds since start
    double UnscaledTime() const { return m_unscaledTime; }            // real seconds since start
    int64_t FrameCount() const { return m_frameCount; }

    double TimeScale() const { return m_timeScale; }
    void SetTimeScale(double scale) { m_timeScale = scale < 0 ? 0 : scale; }

    // Milliseconds since 1970-01-01 UTC, with fraction. The system clock unless pinned; a pinned
    // clock advances with unscaled frame time when `SetWallClockAdvances(true)`.
    double WallMilliseconds() const;
    void SetWallMilliseconds(double ms) { m_pinnedWallMs = ms; }
    void UnpinWallClock() { m_pinnedWallMs.reset(); }
    bool WallClockPinned() const { return m_pinnedWallMs.has_value(); }
    void SetWallClockAdvances(bool advances) { m_pinnedAdvances = advances; }
    // Moves the wall clock by `ms` (negative: back), pinned or not; the system clock itself is
    // untouched, later readings keep the shift. Reset drops it.
    void ShiftWallClock(double ms);
    // The sum of the shifts of an unpinned clock (a pinned clock takes them into its pin).
    double WallClockShift() const { return m_wallShiftMs; }

    // Local time zone as minutes east of UTC; the system's unless set.
    int LocalOffsetMinutes() const;
    void SetLocalOffsetMinutes(int minutes) { m_localOffsetMinutes = minutes; }

    // Back to a fresh clock (tests).
    void Reset() { *this = Clock{}; }

  private:
    double m_deltaTime = 0;
    double m_unscaledDeltaTime = 0;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_timeScale = 1;
    int64_t m_frameCount = 0;
    std::optional<double> m_pinnedWallMs;
    bool m_pinnedAdvances = true;
    double m_wallShiftMs = 0;
    std::optional<int> m_localOffsetMinutes;
};

// The process's one clock.
Clock& GameClock();

}  // namespace engine
