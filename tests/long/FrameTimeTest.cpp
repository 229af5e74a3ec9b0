// The frame time does not change the game: ten minutes played headless in frames of 1/60, 0.1, 0.5
// and 1 s earn the same within a small tolerance (a frame longer than the simulation's step is
// played as several steps; the random draws then fall in other frames, so a few hand-ins' worth of
// difference is allowed), read from the log's progress line at 600 s.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "GameBinary.h"
#include "TestSupport.h"

namespace {

struct TenMinutes {
    bool found = false;
    double money = 0;
    long handIns = 0;
    int errors = 0;
};

TenMinutes Play(int seed, const std::string& frameTime) {
    testing_support::TempDir dir;
    const std::string command = GameBinary() + " --headless --width 270 --height 480 --seconds 600 --seed " +
                                std::to_string(seed) + " --frame-time " + frameTime + " --save " +
                                dir.File("save.db") + " >" + dir.File("out.txt") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    TenMinutes result;
    std::ifstream log(dir.File("cellblock.log"));
    const std::regex progress(R"(progress city 0: 600 s, money ([0-9.e+]+), hand-ins (\d+))");
    std::smatch m;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("[error]", 0) == 0) ++result.errors;
        if (!std::regex_search(line, m, progress)) continue;
        result.found = true;
        result.money = std::stod(m[1]);
        result.handIns = std::stol(m[2]);
    }
    return result;
}

}  // namespace

TEST(FrameTime, TenMinutesEarnTheSameAtAnyFrameTime) {
    for (const int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const TenMinutes reference = Play(seed, "0.016666666666666666");
        ASSERT_TRUE(reference.found);
        ASSERT_GT(reference.handIns, 0);
        for (const char* frameTime : {"0.1", "0.5", "1.0"}) {
            SCOPED_TRACE(std::string("frame time ") + frameTime);
            const TenMinutes run = Play(seed, frameTime);
            ASSERT_TRUE(run.found);
            EXPECT_EQ(run.errors, 0);
            EXPECT_LE(std::abs(run.handIns - reference.handIns), 1)
                << run.handIns << " hand-ins against " << reference.handIns;
            EXPECT_LE(std::fabs(run.money - reference.money), 0.1 * reference.money)
                << "money " << run.money << " against " << reference.money;
        }
    }
}
