// Fast-forwards one hour of game time through the real game headless and undrawn (the shipped
// "Main" scene booted through the executable's launch, the save on disk, the UI), for a new save and
// for the late game (four cities, records at 64), and reports game seconds per wall second and per
// second of the process's CPU time (user and system; the steadier figure on a shared machine), and
// the money all cities earned in the hour. A progress bar on stderr shows how far each run has got.
// Usage: scenario_fastforward [fresh|late]

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "GameWorld.h"
#include "engine/log/Log.h"

namespace {

constexpr double kHour = 3600;

// The process's CPU time so far (user and system), in seconds.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Progress(const char* name, double done, double wallSeconds) {
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(done * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = 0;
    std::fprintf(stderr, "\r%-10s [%s] %3d%%  %6.1f s", name, bar, static_cast<int>(done * 100), wallSeconds);
    std::fflush(stderr);
}

// Plays one hour on a new game; false when the game did not start.
bool Run(const char* name, game_bench::Save save) {
    if (std::string why = game_bench::Boot(save); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    const long frames = static_cast<long>(kHour / game_bench::kFrameTime + 0.5);
    for (long f = 0; f < frames; ++f) {
        game_bench::Frame(false);
        if (f % 600 == 0 || f == frames - 1) {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Progress(name, static_cast<double>(f + 1) / frames, wall);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    std::fprintf(stderr, "\n");
    std::printf(
        "%-10s %7.1f game seconds per wall second, %7.1f per CPU second, earned %.4g (last ten "
        "minutes %.4g)\n",
        name, kHour / wall, kHour / cpu, game_bench::EarnedTotal(), game_bench::EarnedLastTenMinutes());
    std::fflush(stdout);
    game_bench::Shutdown();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool fresh = true;
    bool late = true;
    if (argc > 1 && std::strcmp(argv[1], "fresh") == 0) late = false;
    if (argc > 1 && std::strcmp(argv[1], "late") == 0) fresh = false;
    engine::log::SetStderrLevel(engine::LogLevel::Warning);
    bool ok = true;
    if (fresh) ok = Run("fresh", game_bench::Save::Fresh) && ok;
    if (late) ok = Run("late game", game_bench::Save::Late) && ok;
    return ok ? 0 : 1;
}
