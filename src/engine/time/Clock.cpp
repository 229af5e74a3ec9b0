/*
 * Advances scaled and real time by one frame, and reads wall time from the pinned value if there
 * is one, otherwise from the system clock plus the accumulated shift.
 */
#include "engine/time/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

void Clock::Advance(double unscaledSeconds) {
    m_unscaledDeltaTime = unscaledSeconds;
    m_deltaTime = unscaledSeconds * m_timeScale;
    m_unscaledTime += m_unscaledDeltaTime;
    m_time += m_deltaTime;
    ++m_frameCount;
    // A 0.016 s frame moves the pin by 16 ms, whatever the time scale.
    if (m_pinnedWallMs && m_pinnedAdvances) *m_pinnedWallMs += unscaledSeconds * 1000.0;
}

double Clock::WallMilliseconds() const {
    if (m_pinnedWallMs) return *m_pinnedWallMs;
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count() + m_wallShiftMs;
}

void Clock::ShiftWallClock(double ms) {
    if (m_pinnedWallMs) {
        *m_pinnedWallMs += ms;
    } else {
        m_wallShiftMs += ms;
    }
}

int Clock::LocalOffsetMinutes() const {
    if (m_localOffsetMinutes) return *m_localOffsetMinutes;
    // Uses this clock's wall time, so a pinned or shifted date gets the offset in force on that
    // date.
    const std::time_t now = static_cast<std::time_t>(WallMilliseconds() / 1000.0);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

Clock& GameClock() {
    static Clock clock;
    return clock;
}

}  // namespace engine
