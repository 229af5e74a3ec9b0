/*
 * Sends each log line to stderr, an optional file, the recent-line history and the live captures.
 * Write is the single path for this, and the setters change the shared LogState it reads. A
 * LogCapture enters itself in that state when constructed and leaves it when destroyed, so its
 * address must stay the same in between.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/log/LogHistory.h"

namespace engine {
namespace {

// The captures are not owned here; each pointer is valid because the capture's destructor removes
// it.
struct LogState {
    std::FILE* file = nullptr;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
    std::function<void()> beforeStderr;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum, for instance one made by a cast.
    return "?";
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view channel, std::string_view text) {
    LogState& state = State();
    // A string_view need not end in a null character, so the lengths are passed to printf as
    // precisions, which must be int.
    const int n = static_cast<int>(text.size());
    const int c = static_cast<int>(channel.size());
    if (state.stderrEnabled && level >= state.stderrLevel) {
        // The hook must not log a line that itself goes to stderr, or Write would call it again
        // without end.
        if (state.beforeStderr) state.beforeStderr();
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), c, channel.data(), n, text.data());
    }
    if (state.file) {
        std::fprintf(state.file, "[%s] %.*s: %.*s\n", LevelName(level), c, channel.data(), n, text.data());
        // Flushed per line, so lines already written are not lost from the stdio buffer if the
        // process dies.
        std::fflush(state.file);
    }
    Recent().Add(level, channel, text);
    for (LogCapture* capture : state.captures) {
        capture->m_lines.push_back({level, std::string(channel), std::string(text)});
    }
}

void SetFile(const std::string& path) {
    LogState& state = State();
    if (state.file) std::fclose(state.file);
    // If the file cannot be opened, fopen returns null and Write skips file output.
    state.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}
void SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void SetBeforeStderrLine(std::function<void()> hook) {
    State().beforeStderr = std::move(hook);
}

}  // namespace log

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Removes by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text) const {
    return IndexOf(text) >= 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice adds one.
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

int LogCapture::IndexOf(std::string_view text) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
