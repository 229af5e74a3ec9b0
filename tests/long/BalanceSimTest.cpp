// The balance simulator on a fixed seed: idle and greedy play two game hours; the money identity
// holds in every city for both, greedy ends with the higher income, and greedy's first purchase
// comes in the very frame the cheapest price first became affordable. Purchases go through the
// panels' buttons, so each sends the panel's reward-service event; greedy-ads works the skin box.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "TestSupport.h"

namespace {

struct Row {
    double time = 0;
    int city = 0;
    double money = 0;
    double income = 0;
    double spent = 0;
    std::array<int, 7> levels{};  // arrest, income, prison records; station, light, police, car
};

std::vector<Row> ReadCsv(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 18) continue;
        Row row{std::stod(f[0]), std::stoi(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[16])};
        for (size_t i = 0; i < row.levels.size(); ++i) row.levels[i] = std::stoi(f[7 + i]);
        rows.push_back(row);
    }
    return rows;
}

struct SimRun {
    std::string summary;
    std::vector<Row> rows;
    std::string log;  // the game's log, beside the save
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many times the game sent the reward-service event `name`.
int EventsSent(const std::string& log, const std::string& name) {
    const std::string line = "trigger start, params: " + name + "{";
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

SimRun Simulate(const testing_support::TempDir& dir, const std::string& policy, const std::string& flags) {
    const std::string save = dir.File(policy + "/save.db");
    const std::string csv = dir.File(policy + ".csv");
    const std::string out = dir.File(policy + ".txt");
    const std::string command = GameBinary() + " --simulate " + flags + " --seed 7 --policy " + policy +
                                " --csv " + csv + " --save " + save + " >" + out + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {ReadText(out), ReadCsv(csv), ReadText(dir.File(policy + "/cellblock.log"))};
}

// The income per second of every city at the last row, summed.
double FinalIncome(const std::vector<Row>& rows) {
    if (rows.empty()) return 0;
    const double last = rows.back().time;
    double sum = 0;
    for (const Row& row : rows)
        if (row.time == last) sum += row.income;
    return sum;
}

TEST(BalanceSimulator, IdleAndGreedyForTwoHours) {
    testing_support::TempDir dir;
    const SimRun idle = Simulate(dir, "idle", "2");
    const SimRun greedy = Simulate(dir, "greedy", "2");
    for (const SimRun* run : {&idle, &greedy}) {
        SCOPED_TRACE(run->summary);
        for (int city = 0; city < 4; ++city) {
            const std::string line = "identity city " + std::to_string(city) + ":";
            const size_t at = run->summary.find(line);
            ASSERT_NE(at, std::string::npos);
            const std::string rest = run->summary.substr(at, run->summary.find('\n', at) - at);
            EXPECT_NE(rest.find(": holds"), std::string::npos) << rest;
        }
        ASSERT_FALSE(run->rows.empty());
        EXPECT_NEAR(run->rows.back().time, 7200, 1);
    }
    EXPECT_GT(FinalIncome(greedy.rows), FinalIncome(idle.rows));
}

// The price of a data record's next level: L steps of v = base + v * growth, divided by 5 - L
// below level 5.
double RecordPrice(double base, double growth, int level) {
    double v = 0;
    for (int i = 0; i < level; ++i) v = base + v * growth;
    return level < 5 ? v / (5 - level) : v;
}

TEST(BalanceSimulator, GreedyBuysInTheFrameThePriceIsFirstAffordable) {
    testing_support::TempDir dir;
    // A row every frame for three minutes: each row is the frame as the game left it, before the
    // policy acted on it.
    const SimRun greedy = Simulate(dir, "greedy", "0.05 --csv-interval 0.001");
    // At level 1 the items are still locked; the records cost (arrest, income, prison):
    const double cheapest = std::min({RecordPrice(500, static_cast<double>(1.111f), 1),
                                      RecordPrice(500, static_cast<double>(1.123f), 1),
                                      RecordPrice(1000, static_cast<double>(1.1351f), 1)});
    ASSERT_EQ(cheapest, 125);
    std::vector<Row> city0;
    for (const Row& row : greedy.rows)
        if (row.city == 0) city0.push_back(row);
    const auto affordable =
        std::find_if(city0.begin(), city0.end(), [&](const Row& row) { return row.money >= cheapest; });
    ASSERT_NE(affordable, city0.end()) << "never affordable in three minutes";
    ASSERT_NE(affordable + 1, city0.end());
    for (auto row = city0.begin(); row <= affordable; ++row)
        EXPECT_EQ(row->spent, 0) << "bought before the price was affordable, at " << row->time << " s";
    EXPECT_EQ((affordable + 1)->spent, cheapest)
        << "not bought in the frame it became affordable, at " << affordable->time << " s";
}

// Every level greedy bought in a quarter hour (records from level 1, items from 0, in every city it
// reached) was bought through its panel row: one "skill{n}LevelUp_finish" event per record level,
// one "device{n}LevelUp_finish" per item level, n counted from 1 in panel order.
TEST(BalanceSimulator, EveryPurchaseSendsItsPanelsEvent) {
    testing_support::TempDir dir;
    const SimRun greedy = Simulate(dir, "greedy", "0.25");
    ASSERT_FALSE(greedy.rows.empty());
    const double last = greedy.rows.back().time;
    std::array<int, 7> bought{};
    for (const Row& row : greedy.rows) {
        if (row.time != last) continue;
        for (size_t i = 0; i < bought.size(); ++i) bought[i] += row.levels[i] - (i < 3 ? 1 : 0);
    }
    ASSERT_GT(bought[0], 0) << "greedy bought no arrest level";
    ASSERT_GT(bought[3] + bought[4] + bought[5] + bought[6], 0) << "greedy bought no item";
    for (size_t i = 0; i < bought.size(); ++i) {
        const std::string event = i < 3 ? "skill" + std::to_string(i + 1) + "LevelUp_finish"
                                        : "device" + std::to_string(i - 2) + "LevelUp_finish";
        EXPECT_EQ(EventsSent(greedy.log, event), bought[i]) << event;
    }
}

// A new game's box waits two hours; in ten minutes greedy-ads brings it down an hour per
// advertisement and opens it again and again, while greedy leaves it alone.
TEST(BalanceSimulator, GreedyAdsWatchesTheSkinBoxHour) {
    testing_support::TempDir dir;
    const SimRun ads = Simulate(dir, "greedy-ads", "0.17");
    const SimRun greedy = Simulate(dir, "greedy", "0.17");
    const int boxes = EventsSent(ads.log, "newRole_getBox");
    EXPECT_GE(boxes, 2);
    EXPECT_GE(EventsSent(ads.log, "newRole_minusTime"), 2 * boxes);
    EXPECT_EQ(EventsSent(greedy.log, "newRole_minusTime") + EventsSent(greedy.log, "newRole_getBox"), 0);
}

}  // namespace
