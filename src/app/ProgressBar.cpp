/*
 * Draws by returning to the start of the terminal line and writing over it, without ever sending a
 * newline. Update limits the redraws and hands the numbers to FormatProgress, while Erase clears
 * the line for the log and for Finish.
 */
#include "app/ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"

namespace app {
namespace {

int TerminalWidth() {
    winsize size{};
    // A terminal may report zero columns; that counts as unknown, like a failed call.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

std::string FormatProgress(double doneSeconds, double totalSeconds, double framesPerSecond,
                           std::string_view note, int width) {
    char numbers[128];
    if (totalSeconds > 0) {
        std::snprintf(numbers, sizeof numbers, " %.0f/%.0f s  %.0f frames/s", doneSeconds, totalSeconds,
                      framesPerSecond);
    } else {
        std::snprintf(numbers, sizeof numbers, "%.0f s  %.0f frames/s", doneSeconds, framesPerSecond);
    }
    std::string tail = numbers;
    if (!note.empty()) tail += "  " + std::string(note);
    std::string line;
    // The 3 columns held back are the two brackets and the free last column. At width 45 a 30-byte
    // tail leaves 12 cells.
    if (totalSeconds > 0) {
        // The bar takes what the numbers leave, between 10 and 40 columns.
        const int cells = std::clamp(width - static_cast<int>(tail.size()) - 3, 10, 40);
        const double fraction = std::clamp(doneSeconds / totalSeconds, 0.0, 1.0);
        // Rounding down keeps the bar from looking full early: 0.99 of 40 cells fills 39.
        const int full = static_cast<int>(std::floor(fraction * cells));
        line = "[" + std::string(full, '#') + std::string(cells - full, '-') + "]";
    }
    line += tail;
    // Stays one column short of the edge, because a wrapped line could not be erased with a
    // carriage return.
    if (width > 1 && static_cast<int>(line.size()) >= width) line.resize(width - 1);
    return line;
}

ProgressBar::ProgressBar(double totalSeconds, bool wanted)
    : m_total(totalSeconds), m_enabled(wanted && isatty(STDERR_FILENO) == 1) {
    if (m_enabled) engine::log::SetBeforeStderrLine([this] { Erase(); });
}

ProgressBar::~ProgressBar() {
    Finish();
}

void ProgressBar::Update(double doneSeconds, long frames, std::string_view note) {
    if (!m_enabled) return;
    const Clock::time_point now = Clock::now();
    const double wall = std::chrono::duration<double>(now - m_start).count();
    if (wall < 1.0 || now - m_lastDraw < std::chrono::milliseconds(100)) return;
    m_lastDraw = now;
    const std::string line =
        FormatProgress(doneSeconds, m_total, static_cast<double>(frames) / wall, note, TerminalWidth());
    // The escape clears what a longer earlier line left to the right.
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void ProgressBar::Finish() {
    if (!m_enabled) return;
    Erase();
    // The hook holds this object's address, so it must go before the object does.
    engine::log::SetBeforeStderrLine({});
    m_enabled = false;
}

void ProgressBar::Erase() {
    if (!m_drawn) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    m_drawn = false;
}

}  // namespace app
