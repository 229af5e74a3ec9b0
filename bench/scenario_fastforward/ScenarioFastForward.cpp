// Fast-forwards one hour of game time headless, for a fresh city 0 and for the late game (four
// cities, every record at 64), and reports game seconds per wall second. A progress bar on stderr
// shows how far each run has got.

#include <chrono>
#include <cstdio>
#include <cstring>

#include "../sim/SimWorld.h"

namespace {

constexpr double kHour = 3600;

void Progress(const char* name, double done, double wallSeconds) {
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(done * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = 0;
    std::fprintf(stderr, "\r%-10s [%s] %3d%%  %6.1f s", name, bar, static_cast<int>(done * 100), wallSeconds);
    std::fflush(stderr);
}

// Runs one hour; returns game seconds per wall second.
double Run(const char* name, int lateLevel) {
    engine::CurrentScene().Clear();
    ObjectPool::Instance().Clear();
    if (!sim_bench::BuildWorld(lateLevel)) {
        std::fprintf(stderr, "%s: no city world\n", name);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const long frames = static_cast<long>(kHour / sim_bench::kFrame);
    for (long f = 0; f < frames; ++f) {
        sim_bench::Frame();
        if (f % 600 == 0 || f == frames - 1) {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Progress(name, static_cast<double>(f + 1) / frames, wall);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");
    return kHour / wall;
}

}  // namespace

int main(int argc, char** argv) {
    bool fresh = true;
    bool late = true;
    if (argc > 1 && std::strcmp(argv[1], "fresh") == 0) late = false;
    if (argc > 1 && std::strcmp(argv[1], "late") == 0) fresh = false;
    if (fresh) {
        const double speed = Run("fresh", 0);
        std::printf("fresh city 0: %.0f game seconds per wall second (gold %.0f)\n", speed,
                    CurrencyMgr::Instance().GetGold(0).Number());
    }
    if (late) {
        const double speed = Run("late game", 64);
        std::printf("late game:    %.1f game seconds per wall second\n", speed);
    }
    return 0;
}
