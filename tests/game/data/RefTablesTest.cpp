/*
 * Checks how tab-separated text becomes typed rows in static caches. D2TableMgr first parses the
 * text into a RawTable of cells, keyed by the first cell of each row, then converts the rows into
 * a cache with int keys, where GetRef finds them. The earlier tests feed small texts through these
 * steps; the last ones load tables through RefDataMgr and the task runner. Bad input mostly ends
 * in a default or a skipped row, often with a log line, so many checks read the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "TestSupport.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/task/TaskRunner.h"
#include "game/core/LocalAssetMgr.h"
#include "game/data/BigNumber.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefDataMgr.h"
#include "game/data/RefOffLine.h"
#include "game/data/RefShop.h"
#include "game/data/RefSign.h"
#include "game/data/RefTask.h"
#include "game/data/RefUnits.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Keeps the template's comma out of the test macros.
template <class TValue>
bool LoadInto(RefCache<int, TValue>& cache, const RawTable& table) {
    return D2TableMgr::LoadByTable<int, TValue>(cache, table);
}

class RefTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::log::SetStderrEnabled(false);
        // The caches are static, so each is swapped with an empty member here and swapped back in
        // TearDown: a test starts with empty tables, and rows loaded earlier in the process
        // survive it. A test that fills another table's cache needs its own pair of swaps.
        m_units.swap(RefUnits::cacheMap);
        m_shop.swap(RefShop::cacheMap);
        m_sign.swap(RefSign::cacheMap);
        m_task.swap(RefTask::cacheMap);
    }
    void TearDown() override {
        RefUnits::cacheMap.swap(m_units);
        RefShop::cacheMap.swap(m_shop);
        RefSign::cacheMap.swap(m_sign);
        RefTask::cacheMap.swap(m_task);
        engine::log::SetStderrEnabled(true);
    }

    static RawTable Parse(std::string_view text, std::string_view name = "shop") {
        return D2TableMgr::LoadTableByText(name, text, 2, 3);
    }

    LogCapture log;

  private:
    RefCache<int, RefUnits> m_units;
    RefCache<int, RefShop> m_shop;
    RefCache<int, RefSign> m_sign;
    RefCache<int, RefTask> m_task;
};

constexpr std::string_view SHOP =
    "id\tunlock\tparam\ttext\n"
    "ItemId\tUnLockType\tParam\tDesc\n"
    "1\tNone\t0\tBadge\n"
    "\n"
    "2\t gold \t 5000 \t Golden cuffs \n"
    "3\tTask\t7\tLights\n";

}  // namespace

TEST_F(RefTablesTest, ParsesHeaderOnLineTwoAndRowsInFileOrder) {
    const RawTable table = Parse(SHOP);
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Rows()[0].first, "1");
    EXPECT_EQ(table.Rows()[1].first, "2");
    EXPECT_EQ(table.Rows()[2].first, "3");
    const RefRow* row = table.Find("2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->at("UnLockType"), "gold");
    EXPECT_EQ(row->at("Desc"), "Golden cuffs");
    EXPECT_EQ(row->size(), 4u);
    EXPECT_TRUE(log.Lines().empty());

    ASSERT_TRUE(LoadInto(RefShop::cacheMap, table));
    const RefShop* golden = RefShop::GetRef(2);
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(golden->UnLockType, UnLockType::Gold) << "enumeration names ignore letter case";
    EXPECT_EQ(golden->Param, 5000);
    EXPECT_EQ(golden->line, 4) << "the row counter starts at 3 and counts parsed rows";
    EXPECT_EQ(RefShop::GetRef(3)->UnLockType, UnLockType::Task);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:3"));
    // The shared row pointer is reset when the load ends, so it does not go on pointing into the
    // table.
    EXPECT_EQ(RefBase::lineValue, nullptr);
}

TEST_F(RefTablesTest, WindowsLineEndsParseLikeLineFeeds) {
    std::string crlf;
    for (char c : SHOP) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const RawTable plain = Parse(SHOP);
    const RawTable windows = Parse(crlf);
    ASSERT_EQ(windows.Size(), plain.Size());
    for (size_t i = 0; i < plain.Size(); ++i) {
        EXPECT_EQ(windows.Rows()[i].first, plain.Rows()[i].first);
        EXPECT_EQ(windows.Rows()[i].second, plain.Rows()[i].second);
    }
    EXPECT_TRUE(log.Lines().empty()) << "the \\r-only line is blank after trimming";

    // A single-column table keeps the carriage return in its row key, while the cell is trimmed.
    const RawTable single = Parse("d\r\nUnitsID\r\n5\r\n", "units");
    ASSERT_EQ(single.Size(), 1u);
    // The key is the text before the first tab, taken untrimmed. With one column there is no tab,
    // so the carriage return stays in it; with more columns it falls in the last cell and is
    // trimmed there.
    EXPECT_EQ(single.Rows()[0].first, "5\r");
    EXPECT_EQ(single.Rows()[0].second.at("UnitsID"), "5");
}

// Parsing compares keys as text, conversion as int. The second row with key 1 therefore collides
// at once and the first one stays, while the 1 with a leading blank is a separate entry that
// converts to the same int and overwrites the earlier row: three parsed rows, two cached ones. A
// row that is short of cells is filled up with empty strings, unless it has one cell where several
// are expected.
TEST_F(RefTablesTest, ShortRowsEmptyLinesAndDuplicateKeys) {
    const RawTable table = Parse(
        "d\n"
        "ItemId\tUnLockType\tParam\tDesc\n"
        "1\tGold\n"          // line 3: two cells, loaded
        "9\n"                // line 4: one cell of four: an empty line
        "1\tTask\t2\tdup\n"  // line 5: same key, dropped
        " 1\tTask\t3\tx\n"   // line 6: another key text, same int: replaces at conversion
        "4\tNone\t1\t2\t3\textra\n");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:shop , 行:4"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "An item with the same key has already been added. shop : 键:shop , 行:1"));
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.Find("1")->at("Param"), "");
    EXPECT_EQ(table.Find("1")->at("UnLockType"), "Gold");
    EXPECT_EQ(table.Find("4")->at("Desc"), "2") << "cells past the last column are ignored";

    ASSERT_TRUE(LoadInto(RefShop::cacheMap, table));
    EXPECT_EQ(RefShop::cacheMap.size(), 2u);
    EXPECT_EQ(RefShop::GetRef(1)->Param, 3) << "the later row with the same int key wins";
    EXPECT_EQ(RefShop::GetRef(1)->Desc, "x");
    EXPECT_EQ(RefShop::GetRef(4)->UnLockType, UnLockType::None);

    const RawTable first = Parse("d\nItemId\tParam\n1\t2\n");
    EXPECT_EQ(first.Find("1")->at("Param"), "2");
    // A repeated column name keeps the later cell.
    EXPECT_EQ(Parse("d\nItemId\tParam\tParam\n1\t2\t3\n").Find("1")->at("Param"), "3");
}

TEST_F(RefTablesTest, HeaderOnlyMissingHeaderAndGarbage) {
    const RawTable headerOnly = Parse("description\nUnitsID\tPart\n", "units");
    EXPECT_TRUE(headerOnly.Empty());
    ASSERT_TRUE(LoadInto(RefUnits::cacheMap, headerOnly));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<units> end !!! cnt:0"));

    EXPECT_TRUE(Parse("").Empty());
    EXPECT_TRUE(Parse("\n\n\n").Empty());
    EXPECT_TRUE(D2TableMgr::LoadTable(nullptr, 2, 3).Empty());

    // Line 2 blank: the header is never read, and the first data line stops parsing.
    const RawTable noHeader = Parse("d\n  \n1\t2\n3\t4\n", "sign");
    EXPECT_TRUE(noHeader.Empty());
    EXPECT_EQ(log.Count("ParseTable fieldCnt null(fieldLine: 2), name: sign"), 1);

    std::string garbage;
    // 131 is odd, so each run of 256 steps yields every byte value once, tabs, line feeds and zero
    // bytes included, and the text is the same on every run. Nothing is claimed about the rows;
    // the load just has to finish and return true.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    garbage[100] = '\n';
    garbage[300] = '\n';
    const RawTable junk = Parse(garbage, "task");
    EXPECT_TRUE(LoadInto(RefTask::cacheMap, junk));
}

// The getters fall back to a default for bad cells, but not always with a log line. Blank or
// malformed integers and malformed floats give 0 quietly, while an unknown bool or enumeration
// text and a missing column are logged. An enumeration also accepts the number of a member, so 1
// reads as Item, but 7 has no member and gives Coin.
TEST_F(RefTablesTest, ColumnReaders) {
    struct Probe : RefBase {
        std::string_view GetTypeName() const override { return "RefProbe"; }
    };
    RefRow row{{"i", "42"},    {"ibad", "4x"},   {"iblank", ""},   {"f", "2.5"},   {"fbad", "x"},
               {"b", "TRUE"},  {"bno", "false"}, {"bbad", "yes"},  {"s", "text"},  {"e", "item"},
               {"enum7", "7"}, {"eblank", ""},   {"ebad", "Gems"}, {"enum1", "1"}, {"ineg", "-3"}};
    Probe probe;
    // The 9 comes back as the row number in messages such as the one for bbad.
    probe.LoadByLine(row, 9);
    EXPECT_EQ(probe.GetInt("i"), 42);
    EXPECT_EQ(probe.GetInt("ineg"), -3);
    EXPECT_EQ(probe.GetInt("ibad"), 0);
    EXPECT_EQ(probe.GetInt("iblank"), 0);
    EXPECT_FLOAT_EQ(probe.GetFloat("f"), 2.5f);
    EXPECT_FLOAT_EQ(probe.GetFloat("fbad"), 0.0f);
    EXPECT_TRUE(probe.GetBool("b"));
    EXPECT_FALSE(probe.GetBool("bno"));
    EXPECT_EQ(probe.GetString("s"), "text");
    EXPECT_EQ(probe.GetEnum<RewardType>("e", "RewardType"), RewardType::Item);
    EXPECT_EQ(probe.GetEnum<RewardType>("enum1", "RewardType"), RewardType::Item);
    EXPECT_EQ(probe.GetEnum<RewardType>("eblank", "RewardType"), RewardType::Coin);
    EXPECT_TRUE(log.Lines().empty()) << "well-formed and tolerated cells log nothing";

    EXPECT_FALSE(probe.GetBool("bbad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第9行第bbad列数据填写错误: yes"));
    EXPECT_EQ(probe.GetInt("missing"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第9行第missing列数据填写错误: "));
    EXPECT_EQ(probe.GetString("gone"), "");
    EXPECT_FALSE(probe.GetBool("gone"));
    EXPECT_FLOAT_EQ(probe.GetFloat("gone"), 0.0f);
    EXPECT_EQ(log.Count("第9行第gone列数据填写错误"), 3);
    EXPECT_EQ(probe.GetEnum<RewardType>("ebad", "RewardType"), RewardType::Coin);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "字段名ebad:填写错误 RewardType枚举不存在Gems这个值, 将返回一个默认值"));
    EXPECT_EQ(probe.GetEnum<RewardType>("enum7", "RewardType"), RewardType::Coin);
    EXPECT_EQ(probe.GetEnum<RewardType>("nothere", "RewardType"), RewardType::Coin);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "字段名nothere:填写错误 RewardType枚举不存在这个值"));
    // row is a local, so the static pointer to it is dropped before it goes out of scope.
    probe.ClearData();
    EXPECT_EQ(RefBase::lineValue, nullptr);
}

// Reading the absent key column fails row by row: the loader logs the cause, then a line with the
// row number, and goes on. The load still returns true, so the empty cache and cnt:0 are what show
// that no row was kept.
TEST_F(RefTablesTest, ARowThatCannotBeConvertedIsLoggedAndSkipped) {
    // The key column "Day" is missing from the header: every row fails, the load goes on.
    const RawTable table = Parse("d\nDate\tRewardType\n1\tCoin\n2\tItem\n", "sign");
    ASSERT_TRUE(LoadInto(RefSign::cacheMap, table));
    EXPECT_TRUE(RefSign::cacheMap.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sign表第3行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sign表第4行解析错误 字段填写错误或是枚举不存在或是存在空行"));
    const int exception = log.IndexOf("\"Day\"");
    ASSERT_GE(exception, 0);
    EXPECT_LT(exception, log.IndexOf("sign表第3行")) << "the failure itself comes first";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<sign> end !!! cnt:0"));

    // A bad int key reads as 0; a bad enumeration cell takes the default and the row is kept.
    ASSERT_TRUE(LoadInto(RefTask::cacheMap, Parse("d\nTaskId\tTaskType\tCondition\nx\tFly\t5\n", "task")));
    ASSERT_NE(RefTask::GetRef(0), nullptr);
    EXPECT_EQ(RefTask::GetRef(0)->TaskType, TaskType::Nothing);
    EXPECT_EQ(RefTask::GetRef(0)->Condition, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "字段名TaskType:填写错误 TaskType枚举不存在Fly这个值"));
}

// SetUp has emptied four of the caches, so these ids are missing whatever ran before. RefOffLine
// has no swap and is expected to hold no row 1.
TEST_F(RefTablesTest, LookupsOfMissingIdsLogTheClassKeyError) {
    EXPECT_EQ(RefShop::GetRef(99), nullptr);
    EXPECT_EQ(RefSign::GetRef(8), nullptr);
    EXPECT_EQ(RefTask::GetRef(-1), nullptr);
    EXPECT_EQ(RefUnits::GetRef(5), nullptr);
    EXPECT_EQ(RefOffLine::GetRef(1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefShop key:99"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefSign key:8"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefTask key:-1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefUnits key:5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefOffLine key:1"));
}

TEST_F(RefTablesTest, LoadRefDataAlwaysCallsBack) {
    int calls = 0;
    LocalAssetMgr::Instance().Load_RefData("nothing_here", [&](const TextAsset* asset) {
        ++calls;
        EXPECT_EQ(asset, nullptr);
    });
    // The count is checked straight after the call, so the callback has to run before Load_RefData
    // returns, also when there is no asset to pass.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_RefData from refdata/nothing_here"));

    LocalAssetMgr::Instance().Load_RefData("units", [&](const TextAsset* asset) {
        ++calls;
        // ASSERT_NE returns from the lambda only, not from the test; it keeps the lines below from
        // reading through null.
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->name, "units");
        EXPECT_NE(asset->text.find("UnitsID\tPart"), std::string::npos);
    });
    EXPECT_EQ(calls, 2);
}

TEST_F(RefTablesTest, InitLoadsTheShippedTablesInOrder) {
    RefDataMgr::Instance().InitBasic();
    const engine::TaskHandle init = engine::Runner().Start(RefDataMgr::Instance().Init(), "RefDataMgr.Init");
    // Ten frames are an upper bound: a load that never ends shows up as a failed check below
    // instead of an endless loop.
    for (int frame = 0; frame < 10 && engine::Runner().IsRunning(init); ++frame)
        engine::Runner().ResumeFrame();
    EXPECT_FALSE(engine::Runner().IsRunning(init));
    EXPECT_EQ(RefDataMgr::pendings, 0);

    const int start = log.IndexOf("RefDataMgr Init Start!!!");
    const int sign = log.IndexOf("LoadTable:<sign> end !!! cnt:7");
    const int shop = log.IndexOf("LoadTable:<shop> end !!! cnt:5");
    const int task = log.IndexOf("LoadTable:<task> end !!! cnt:6");
    const int units = log.IndexOf("LoadTable:<units> end !!! cnt:");
    const int end = log.IndexOf("RefDataMgr Init End!!!");
    // IndexOf gives a negative value for a line that is not there. Since start is at least 0 and
    // each index must be larger than the one before, the chain also proves that all six lines were
    // logged.
    ASSERT_GE(start, 0);
    EXPECT_LT(start, sign);
    EXPECT_LT(sign, shop);
    EXPECT_LT(shop, task);
    EXPECT_LT(task, units);
    EXPECT_LT(units, end);
    // The empty text matches any message, so this asserts that no error was logged at all.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "the shipped tables are clean";
    EXPECT_EQ(log.Count("start ..."), 0) << "the start-up path does not use LoadGeneric";
    EXPECT_TRUE(RefOffLine::cacheMap.empty());

    EXPECT_EQ(RefUnits::GetRef(0)->Part, "K");
    EXPECT_EQ(RefUnits::GetRef(3)->Part, "T");
    EXPECT_EQ(RefUnits::GetRef(4)->Part, "aa");
    EXPECT_EQ(RefShop::GetRef(2)->UnLockType, UnLockType::Gold);
    EXPECT_EQ(RefSign::GetRef(3)->RewardType, RewardType::Item);
    EXPECT_EQ(RefTask::GetRef(5)->TaskType, TaskType::ReliveTimes);
    // Ids run without gaps from 0, and every reachable exponent has its own suffix.
    for (int id = 0; id < static_cast<int>(RefUnits::cacheMap.size()); ++id) {
        // GetUnit looks up the exponent less one and takes the row count as its limit, so a gap in
        // the ids would pass that limit and still miss.
        ASSERT_NE(RefUnits::cacheMap.find(id), RefUnits::cacheMap.end()) << id;
        EXPECT_FALSE(RefUnits::cacheMap.at(id)->Part.empty());
    }
    EXPECT_EQ(BigNumber(1.5e9).To3LengthString(), "1.50B");
    // 2e15 is 2 u5 and reads row 4. 1.7e308 is 170 u102, so the table needs more than 102 rows for
    // the last check to hold.
    EXPECT_EQ(BigNumber(2e15).To3LengthString(), "2.00aa");
    // The largest finite double still has a suffix.
    EXPECT_NE(BigNumber(1.7e308).GetUnit(), "");
}

TEST_F(RefTablesTest, LoadGenericLogsItsStart) {
    RefDataMgr::LoadGeneric<int, RefSign>(RefSign::cacheMap);
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_LT(log.IndexOf("LoadTable:<sign> start ..."), log.IndexOf("LoadTable:<sign> end !!! cnt:7"));
    // Needed besides the order check, because an absent start line would give a negative index and
    // pass that one.
    EXPECT_GE(log.IndexOf("LoadTable:<sign> start ..."), 0);
}

TEST_F(RefTablesTest, AMissingTableFileLeavesItsCacheEmpty) {
    testing_support::TempDir dir;
    const std::string previous = engine::res::AssetRoot();
    engine::res::SetAssetRoot(dir.Path().string());
    engine::TaskHandle load =
        engine::Runner().Start(RefDataMgr::Co_LoadGeneric<int, RefShop>(RefShop::cacheMap));
    // Putting the root back before any ResumeFrame works because the load runs to its end inside
    // Start, which the next check confirms. A missing file still counts as a finished load:
    // pendings returns to 0 and the end line reports no rows.
    engine::res::SetAssetRoot(previous);
    EXPECT_FALSE(engine::Runner().IsRunning(load));
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_TRUE(RefShop::cacheMap.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed Load_RefData from refdata/shop"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<shop> end !!! cnt:0"));
}
