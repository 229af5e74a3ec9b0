// Long runs of the real game, headless, on several seeds: in every unlocked city, money and
// hand-ins rise in every ten-minute window, and the log holds no error (the simulation's stall
// watchdog logs one for any actor that overstays a state). The game writes one progress line per
// city every ten game minutes; this test reads them back from the log beside the save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "TestSupport.h"

namespace {

struct Progress {
    double seconds = 0;
    double money = 0;
    long handIns = 0;
    long works = 0;
};

struct RunLog {
    std::map<int, std::vector<Progress>> cities;  // city id -> progress lines in time order
    std::vector<std::string> errors;
    int backups = 0;  // "backed up the save" lines
};

RunLog ReadLog(const std::string& path) {
    RunLog log;
    std::ifstream in(path);
    const std::regex progress(
        R"(progress city (\d+): ([0-9.]+) s, money ([0-9.e+]+), hand-ins (\d+), works (\d+))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.rfind("[error]", 0) == 0) log.errors.push_back(line);
        if (line.find("backed up the save") != std::string::npos) ++log.backups;
        if (!std::regex_search(line, m, progress)) continue;
        log.cities[std::stoi(m[1])].push_back(
            {std::stod(m[2]), std::stod(m[3]), std::stol(m[4]), std::stol(m[5])});
    }
    return log;
}

std::string Describe(const std::vector<Progress>& lines) {
    std::ostringstream out;
    for (const Progress& p : lines)
        out << "  " << p.seconds << " s: money " << p.money << ", hand-ins " << p.handIns << ", works "
            << p.works << "\n";
    return out.str();
}

// Runs the game and checks the log. `cities` is how many cities must report; `backups` how many
// backups the run must have made (one at the start and one per hour played), when given.
void RunAndCheck(const std::string& flags, int cities, double seconds, int backups = -1) {
    testing_support::TempDir dir;
    const std::string save = dir.File("save.db");
    const std::string command = GameBinary() + " --headless --width 270 --height 480 --save " + save + " " +
                                flags + " >" + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const RunLog log = ReadLog(dir.File("cellblock.log"));
    for (const std::string& error : log.errors) ADD_FAILURE() << error;
    if (backups >= 0) {
        EXPECT_EQ(log.backups, backups) << "backups made";
        EXPECT_TRUE(std::filesystem::exists(save + ".backup-" + std::to_string(std::min(backups, 3))));
    }
    ASSERT_EQ(static_cast<int>(log.cities.size()), cities) << "cities that reported progress";
    for (const auto& [city, lines] : log.cities) {
        SCOPED_TRACE("city " + std::to_string(city) + "\n" + Describe(lines));
        ASSERT_GE(lines.size(), static_cast<size_t>(seconds / 600) - 1);
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GT(lines[i].money, lines[i - 1].money)
                << "money did not rise by " << lines[i].seconds << " s";
            EXPECT_GT(lines[i].handIns, lines[i - 1].handIns) << "no hand-in by " << lines[i].seconds << " s";
        }
    }
}

class FreshGame : public testing::TestWithParam<int> {};

TEST_P(FreshGame, EarnsInEveryTenMinutesForTwoHours) {
    // Ten seconds short of the second hour, so the run makes exactly two backups (start, first hour).
    RunAndCheck("--seconds 7190 --seed " + std::to_string(GetParam()), 1, 7190, 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FreshGame, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// Four cities with every record and item at its top level, set up through the test panel.
TEST(LateGame, EarnsInEveryCityForAnHour) {
    RunAndCheck(std::string("--gm --seed 11 --script ") + CELLBLOCK_SOURCE_DIR + "/tests/long/late_game.play",
                4, 3600);
}

}  // namespace
