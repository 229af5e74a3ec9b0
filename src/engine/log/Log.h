#pragma once
// The runtime's log: three levels, a channel per service ("task", "bus", "save", "nav", "render",
// "sdk", "game"), written to stderr and to an optional log file. Tests attach a LogCapture to read
// what was logged. Single game thread; writing never throws.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string channel;
    std::string text;
};

namespace log {

void Write(LogLevel level, std::string_view channel, std::string_view text);

inline void Info(std::string_view text) {
    Write(LogLevel::Info, "game", text);
}
inline void Warning(std::string_view text) {
    Write(LogLevel::Warning, "game", text);
}
inline void Error(std::string_view text) {
    Write(LogLevel::Error, "game", text);
}
inline void Info(std::string_view channel, std::string_view text) {
    Write(LogLevel::Info, channel, text);
}
inline void Warning(std::string_view channel, std::string_view text) {
    Write(LogLevel::Warning, channel, text);
}
inline void Error(std::string_view channel, std::string_view text) {
    Write(LogLevel::Error, channel, text);
}

// Also append every line to this file (empty path: stop). Opened in append mode.
void SetFile(const std::string& path);
// Lines below this level are not written to stderr (the file and captures still get them).
void SetStderrLevel(LogLevel level);
// Turn stderr output off entirely (benchmarks, noisy tests).
void SetStderrEnabled(bool enabled);
// Called before each line goes to stderr, so that something drawn there (a progress bar) can
// clear itself first; empty: nothing.
void SetBeforeStderrLine(std::function<void()> hook);

}  // namespace log

// While alive, records every line written. Captures nest; each sees all lines of its lifetime.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    // Whether any line contains `text` (at `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    // Index of the first line containing text, or -1: for checking the order of lines.
    int IndexOf(std::string_view text) const;
    void Clear() { m_lines.clear(); }

  private:
    friend void log::Write(LogLevel, std::string_view, std::string_view);
    std::vector<LogLine> m_lines;
};

}  // namespace engine
