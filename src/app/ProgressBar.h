#pragma once
// A one-line progress bar on stderr for headless runs: game seconds done (of the total, when the
// run has one), frames per second of wall time, and a note (the script's line). Drawn only when
// stderr is a terminal and only once the run has lasted a second of wall time, so short runs and
// redirected output get nothing; redrawn at most ten times a second. A log line written to stderr
// erases the bar first; the next update draws it again. Finish erases it for good.

#include <chrono>
#include <string>
#include <string_view>

namespace app {

// The bar's text for `width` columns: "[####----]  900/3600 s  54000 frames/s  note" (a total <= 0
// has no bar and no total).
std::string FormatProgress(double doneSeconds, double totalSeconds, double framesPerSecond,
                           std::string_view note, int width);

class ProgressBar {
  public:
    // totalSeconds <= 0: a run without a known end (a script). `wanted` false: never drawn.
    ProgressBar(double totalSeconds, bool wanted);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Whether Update may draw (stderr is a terminal and the bar was wanted): callers can skip
    // making a note.
    bool Active() const { return m_enabled; }
    // Call once per frame: `frames` since the start of the run.
    void Update(double doneSeconds, long frames, std::string_view note = {});
    void Finish();

  private:
    void Erase();

    using Clock = std::chrono::steady_clock;
    double m_total;
    bool m_enabled;
    bool m_drawn = false;  // the bar is on the terminal line now
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastDraw{};
};

}  // namespace app
