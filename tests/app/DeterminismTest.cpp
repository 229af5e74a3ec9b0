// A seeded headless run of the whole game is a replay: two runs with the same seed and frame count
// leave the same progress in their saves. Guards the simulation against hidden sources of
// nondeterminism (unseeded randomness, wall time, iteration over pointer-keyed containers).

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "TestSupport.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Progress keys of city 0 that the idle loop changes in a minute and a half of play.
const char* const kProgressKeys[] = {"NUMBER_KEYGold0", "UNITS_KEYGold0", "Exp0", "Grade0", "Prisoner_Num0"};

std::map<std::string, std::string> RunAndReadProgress(const std::string& savePath, int seed) {
    const std::string command = std::string(CELLBLOCK_BINARY) +
                                " --headless --seconds 90 --frame-time 0.05 --width 64 --height 64 --seed " +
                                std::to_string(seed) + " --save " + savePath + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    engine::KeyValueStore store;
    store.Open(savePath);
    std::map<std::string, std::string> progress;
    for (const char* key : kProgressKeys) {
        if (!store.HasKey(key)) continue;
        progress[key] = store.GetString(key, "") + "|" + std::to_string(store.GetInt(key, -1));
    }
    store.Close();
    return progress;
}

}  // namespace

TEST(Determinism, TwoSeededRunsOfTheGameLeaveTheSameProgress) {
    testing_support::TempDir dir;
    const auto first = RunAndReadProgress(dir.File("first.db"), 7);
    const auto second = RunAndReadProgress(dir.File("second.db"), 7);
    ASSERT_TRUE(first.count("NUMBER_KEYGold0")) << "the run saved no money for city 0";
    EXPECT_NE(first.at("NUMBER_KEYGold0"), "0|0") << "a minute and a half of play earned nothing";
    EXPECT_EQ(first, second);
}
