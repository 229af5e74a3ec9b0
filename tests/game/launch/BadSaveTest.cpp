// A save holding values the game cannot have written, started as the game starts: every such value
// is clamped into its range or reset before any manager reads it, with one error line on channel
// "save" naming the key and the value (cut short), and the game then plays on it. Run under the
// sanitizers too: a time stamp at the edge of 64 bits or a count at INT_MAX must not overflow.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "../core/CoreFixture.h"
#include "TestSupport.h"
#include "engine/anim/AnimComponents.h"
#include "engine/camera/Camera.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/LocalSave.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/launch/Boot.h"

namespace {

using Value = std::variant<int, float, std::string>;

// One row of the table: what the save holds before the start, which key the log must name, and
// what must be true afterwards. A row with an empty key turns the log test round, so that a single
// error line outside the bridge channel fails it.
struct BadValue {
    const char* name;
    // Written in order with the setter of the type each value holds, so "Grade0" can be stored as
    // the text "abc". Several entries let a value be bad only in its setting, such as city 2 being
    // current while only city 1 is unlocked.
    std::vector<std::pair<std::string, Value>> stored;
    // The key whose error line names it; empty when the save is sound and no line is expected.
    std::string key;
    // Called without a null test, so a row with nothing to check beyond its log line passes an
    // empty lambda; an empty std::function would throw.
    std::function<void()> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadValue. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadValue& c, std::ostream* out) {
    *out << c.name;
}

// get_if gives null for the types the variant does not hold, so exactly one of the three setters
// runs.
void Store(engine::KeyValueStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Kept as text because Value has no 64-bit alternative. At these two ends of the range,
// subtracting 1 from the lower or adding 1 to the upper already overflows.
const std::string kMin64 = "-9223372036854775808";
const std::string kMax64 = "9223372036854775807";

void ExpectGold(int city, const std::string& shown) {
    EXPECT_EQ(CurrencyMgr::Instance().GetGold(city).ToString(), shown);
}

// Checks that compare with >= or != pass a fallback that would fail them (-1, or the bad time
// stamp itself), so a key that is gone does not count as repaired. Exact checks pin the limit: a
// stored record level of 65 must come back as 64.
std::vector<BadValue> Cases() {
    return {
        {"NegativeMoney",
         {{"NUMBER_KEYGold0", std::string("-5")}},
         "NUMBER_KEYGold0",
         [] { ExpectGold(0, "0"); }},
        {"MoneyTextOfTenMegabytes",
         {{"NUMBER_KEYGold0", std::string(10 << 20, '9')}},
         "NUMBER_KEYGold0",
         [] { EXPECT_LT(LocalSave::GetString("NUMBER_KEYGold0", "").size(), 64u); }},
        {"MoneyWithADecimalCommaIsSound",
         {{"NUMBER_KEYGold0", std::string("2000,5")}},
         "",
         [] { EXPECT_GE(CurrencyMgr::Instance().GetGold(0), BigNumber(2000.0)); }},
        {"NegativeUnits",
         {{"NUMBER_KEYGold0", std::string("2000")}, {"UNITS_KEYGold0", -3}},
         "UNITS_KEYGold0",
         [] { EXPECT_GE(CurrencyMgr::Instance().GetGold(0), BigNumber(2000.0)); }},
        {"UnitsPastTheUnitTable",
         {{"UNITS_KEYGold0", 99999}},
         "UNITS_KEYGold0",
         [] {
             // Both limits are needed: the fallback -1 would pass this one and is caught by the
             // next.
             EXPECT_LE(LocalSave::GetInt("UNITS_KEYGold0", -1), 680);
             EXPECT_GE(LocalSave::GetInt("UNITS_KEYGold0", -1), 0);
         }},
        {"PrisonersAtIntMax",
         {{"Prisoner_Num0", INT_MAX}},
         "Prisoner_Num0",
         [] { EXPECT_LE(LocalSave::GetInt("Prisoner_Num0", -1), 100000); }},
        {"PrisonersNegative",
         {{"Prisoner_Num0", -5}},
         "Prisoner_Num0",
         [] { EXPECT_GE(LocalSave::GetInt("Prisoner_Num0", -1), 0); }},
        {"AMillionPrisoners",
         {{"Prisoner_Num0", 1000000}},
         "Prisoner_Num0",
         [] { EXPECT_LE(LocalSave::GetInt("Prisoner_Num0", -1), 100000); }},
        {"GradeOfABillion",
         {{"Grade0", 1000000000}},
         "Grade0",
         [] { EXPECT_EQ(GradeMgr::Instance().GetGradeById(0), 1000000); }},
        {"GradeZero", {{"Grade0", 0}}, "Grade0", [] { EXPECT_EQ(GradeMgr::Instance().GetGradeById(0), 1); }},
        {"GradeNegative",
         {{"Grade0", -1}},
         "Grade0",
         [] { EXPECT_EQ(GradeMgr::Instance().GetGradeById(0), 1); }},
        {"GradeAsText",
         {{"Grade0", std::string("abc")}},
         "Grade0",
         [] { EXPECT_EQ(GradeMgr::Instance().GetGradeById(0), 1); }},
        {"ExperienceNegative",
         {{"Exp0", -1000000000}},
         "Exp0",
         [] { EXPECT_GE(LocalSave::GetInt("Exp0", -1), 0); }},
        {"RecordLevelAboveTheTop",
         {{"Arrest_Level0", 65}},
         "Arrest_Level0",
         [] { EXPECT_EQ(LocalSave::GetInt("Arrest_Level0", -1), 64); }},
        {"SkinLevelOfABillion",
         {{"Doll_Level0", 1000000000}},
         "Doll_Level0",
         [] {
             // A failed ASSERT returns from this lambda only, which is enough to keep the next
             // line from using a null pointer; the test body carries on.
             ASSERT_NE(SkinMgr::Instance().GetRoleInfo(0), nullptr);
             EXPECT_EQ(SkinMgr::Instance().GetRoleInfo(0)->Level(), 200);
         }},
        {"SkinBoxesAtIntMax",
         {{"OPEN_TIMES", INT_MAX}},
         "OPEN_TIMES",
         [] { EXPECT_EQ(SkinMgr::Instance().OpenTimes(), 10000000); }},
        {"BoxWaitOfABillionSeconds",
         {{"CATCH_TIME", 1e9f}},
         "CATCH_TIME",
         [] { EXPECT_LE(SkinMgr::Instance().OpenBoxTime(), 7200); }},
        {"CurrentCityLocked",
         {{"Map_Index", 3}},
         "Map_Index",
         [] { EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0); }},
        {"CurrentCityLockedWithAnEarlierOneOpen",
         {{"Map_Index", 2}, {"UnLockMapId1", 1}},
         "Map_Index",
         [] { EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 1); }},
        {"CurrentCityIsNoCity",
         {{"Map_Index", 77}},
         "Map_Index",
         [] { EXPECT_EQ(MapMgr::Instance().CurrentMapId(), 0); }},
        {"LastSaveTimeAtInt64Min",
         {{"Last_Save_Time0", kMin64}},
         "Last_Save_Time0",
         [] { EXPECT_NE(LocalSave::GetString("Last_Save_Time0", kMin64), kMin64); }},
        {"LastSaveTimeAtInt64Max",
         {{"Last_Save_Time0", kMax64}},
         "Last_Save_Time0",
         [] { EXPECT_NE(LocalSave::GetString("Last_Save_Time0", kMax64), kMax64); }},
        {"WallMarkAtInt64Max",
         {{"Wall_Mark", kMax64}},
         "Wall_Mark",
         [] { EXPECT_NE(LocalSave::GetString("Wall_Mark", kMax64), kMax64); }},
        {"BoostExpiryAtInt64Min", {{"BuffTimeGold", kMin64}}, "BuffTimeGold", [] {}},
        {"RatingFirstStartAtInt64Min", {{"FirstTimeKey", kMin64}}, "FirstTimeKey", [] {}},
        {"RatingLastPromptAtInt64Max", {{"LastRateTimeKey", kMax64}}, "LastRateTimeKey", [] {}},
    };
}

}  // namespace

// CoreFixture is already the test base, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test.
class BadSave : public CoreFixture, public testing::WithParamInterface<BadValue> {};

TEST_P(BadSave, IsRepairedBeforeTheGameReadsItWithOneLineAndTheGamePlaysOn) {
    testing_support::TempDir dir;
    const std::string path = dir.File("save.db");
    {
        // The inner block destroys this writer before the global store opens the same path, so the
        // two never hold the file together.
        engine::KeyValueStore file;
        ASSERT_TRUE(file.Open(path));
        for (const auto& [key, value] : GetParam().stored) Store(file, key, value);
    }
    ASSERT_TRUE(engine::Store().Open(path));
    // The world moves: navigation, animation, picking and tweens.
    engine::RegisterCameraComponents();
    engine::RegisterPickComponents();
    engine::RegisterAnimComponents();
    engine::RegisterNavComponents();
    engine::RegisterRenderComponents();
    // The stages belong to the global App, so leftovers go first; otherwise an earlier tween stage
    // could run beside the one added here.
    engine::GetApp().ClearStages();
    engine::GetApp().AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
    engine::Tweens().Clear();
    GameBootOptions options;
    options.headless = true;
    ASSERT_TRUE(BootGame(options));
    Advance(5);

    int lines = 0;
    for (const engine::LogLine& line : m_log.Lines()) {
        // Applies to lines of every level and channel. A line quoting the ten-megabyte money text
        // whole would fail here, and substr keeps the failure message itself short.
        EXPECT_LT(line.text.size(), 400u) << line.channel << ": " << line.text.substr(0, 200);
        if (line.level != engine::LogLevel::Error) continue;
        // No reward plug-in is registered here, so the bridge's calls fail on their own channel.
        if (line.channel == "bridge") continue;
        EXPECT_EQ(line.channel, "save") << line.text;
        EXPECT_FALSE(GetParam().key.empty()) << line.text;
        // Searching for an empty key would match at position 0 and prove nothing, so sound saves
        // skip the search.
        if (!GetParam().key.empty()) {
            EXPECT_NE(line.text.find(GetParam().key), std::string::npos) << line.text;
        }
        ++lines;
    }
    // Exactly one line per bad save: reporting the same value twice fails as surely as not
    // reporting it.
    EXPECT_EQ(lines, GetParam().key.empty() ? 0 : 1);
    // Has to come before the longer run below, since an exact expectation such as gold "0" no
    // longer holds once income arrives.
    GetParam().check();

    // The game plays on the repaired save: money comes in.
    const BigNumber before = CurrencyMgr::Instance().GetGold(MapMgr::Instance().CurrentMapId());
    Advance(120);
    // Strictly greater, so a game that boots on the repaired values but then stands still fails.
    EXPECT_GT(CurrencyMgr::Instance().GetGold(MapMgr::Instance().CurrentMapId()), before);
    // The game shuts down while the store is still on this test's file, so anything written on the
    // way out lands there. Only then is the global store, which outlives the test, moved to
    // memory, with dir still in scope.
    ShutdownGame();
    engine::GetApp().ClearStages();
    engine::Tweens().Clear();
    engine::Store().OpenInMemory();
}

INSTANTIATE_TEST_SUITE_P(Values, BadSave, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BadValue>& info) {
                             // GoogleTest needs these names unique and made of letters, digits and
                             // underscores, so a new row's name must follow that.
                             return std::string(info.param.name);
                         });
