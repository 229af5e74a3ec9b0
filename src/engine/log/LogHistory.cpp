/*
 * Keeps recent log lines in a ring, where m_first and m_size turn an index counted from the oldest
 * line into a slot.
 */
#include "engine/log/LogHistory.h"

#include <cassert>

namespace engine {

// At least one slot, so the modulo by the capacity never divides by zero.
LogHistory::LogHistory(int capacity) : m_lines(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}

void LogHistory::Add(LogLevel level, std::string_view channel, std::string_view text) {
    const int capacity = Capacity();
    int slot;
    if (m_size < capacity) {
        slot = (m_first + m_size) % capacity;
        ++m_size;
    } else {
        // Full: with capacity 3 and m_first 2, slot 2 is overwritten and m_first wraps to 0.
        slot = m_first;
        m_first = (m_first + 1) % capacity;
    }
    LogLine& line = m_lines[static_cast<size_t>(slot)];
    line.level = level;
    line.channel.assign(channel.data(), channel.size());
    line.text.assign(text.data(), text.size());
    ++m_total;
}

// Keeps m_total and the slots' strings, whose memory later lines reuse.
void LogHistory::Clear() {
    m_first = 0;
    m_size = 0;
}

const LogLine& LogHistory::At(int index) const {
    assert(index >= 0 && index < m_size);
    return m_lines[static_cast<size_t>((m_first + index) % Capacity())];
}

namespace log {

LogHistory& Recent() {
    static LogHistory history;
    return history;
}

}  // namespace log

}  // namespace engine
