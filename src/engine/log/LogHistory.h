#pragma once
// The last lines of the log, kept for an in-game console: a ring of a fixed number of lines that
// every written line enters (the oldest one leaves). The slots are reused, so once the ring is
// full a line costs no allocation unless it is longer than the one it replaces. Single game thread.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

class LogHistory {
  public:
    static constexpr int kDefaultCapacity = 400;

    explicit LogHistory(int capacity = kDefaultCapacity);

    void Add(LogLevel level, std::string_view channel, std::string_view text);
    void Clear();

    int Capacity() const { return static_cast<int>(m_lines.size()); }
    // Lines held now, at most Capacity().
    int Size() const { return m_size; }
    // Line `index` of the held ones, 0 the oldest; index must be below Size().
    const LogLine& At(int index) const;
    // Lines ever added: grows by one per line, so a reader sees whether anything arrived.
    std::uint64_t Total() const { return m_total; }

  private:
    std::vector<LogLine> m_lines;
    int m_first = 0;  // slot of the oldest held line
    int m_size = 0;
    std::uint64_t m_total = 0;
};

namespace log {
// The history every line written by log::Write enters.
LogHistory& Recent();
}  // namespace log

}  // namespace engine
