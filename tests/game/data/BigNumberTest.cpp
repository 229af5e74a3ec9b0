/*
 * Checks a number type that stores a value as a mantissa and a power-of-1000 exponent, so 5 u1 and
 * 5000 u0 are both 5000. The tests tell two shapes of a value apart: the balanced one that
 * SetNumber leaves and the fixed one that comparisons leave. Raw plants a shape through the save
 * store, an operation runs, and ExpectForm checks mantissa and exponent separately. Later tests
 * follow a number bound to a key, whose changes go straight to the store, through reloads,
 * locales, unreadable saves and overflow. Raw needs the in-memory store that SetUp opens.
 */
#include "game/data/BigNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "TestSupport.h"
#include "UnitTableFixture.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/LocalSave.h"

namespace {

// A number held exactly as (number, units), not normalised: read through the store as a saved
// number is, then copied into an unpersisted value.
BigNumber Raw(double number, int units) {
    // Each call reuses this one pair of keys. Earlier results are not disturbed, because the copy
    // returned below has no key and does not look at the store again.
    LocalSave::SetString("NUMBER_KEY__raw", bignumber_detail::SaveText(number));
    LocalSave::SetInt("UNITS_KEY__raw", units);
    BigNumber persisted("__raw", 0);
    return BigNumber(static_cast<const BigNumber&>(persisted));
}

class BigNumberTest : public UnitTableTest {
  protected:
    void SetUp() override {
        UnitTableTest::SetUp();
        // Gives each test an empty store, so entries such as Gold1, which two tests use, do not
        // leak from one to the other.
        engine::Store().OpenInMemory();
    }
};

struct Form {
    double number;
    int units;
};

// The mantissa may differ by one part in 10^12, which absorbs rounding in the scaling steps, but
// the exponent has to match. For an expected 0 the tolerance is 0 as well.
void ExpectForm(const BigNumber& n, Form expected, const std::string& what) {
    EXPECT_NEAR(n.Number(), expected.number, std::fabs(expected.number) * 1e-12) << what;
    EXPECT_EQ(n.Units(), expected.units) << what;
}

}  // namespace

TEST_F(BigNumberTest, SettingBalancesAndFixNumberFixes) {
    struct Case {
        double v;
        int unit;
        Form balanced;
        Form fixed;
    };
    // Fixing takes one step from a mantissa of at least 1 (1 exactly, below 1, just under 1000).
    const Case cases[] = {
        {1000, 0, {1000, 0}, {1000, 0}},
        {1000.5, 0, {1.0005, 1}, {1000.5, 0}},
        {5e6, 0, {5, 2}, {5000, 1}},
        {999, 0, {999, 0}, {999, 0}},
        {0, 3, {0, 3}, {0, 0}},
        {2, 1, {2, 1}, {2000, 0}},
        {5e12, 0, {5, 4}, {5000, 3}},
        {1500, 2, {1.5, 3}, {1500, 2}},
        {0.5, 0, {0.5, 0}, {0.5, 0}},
        {-7, 2, {-7, 2}, {-7e6, 0}},
        {1, 2, {1, 2}, {1000, 1}},
        {0.5, 2, {0.5, 2}, {500000, 0}},
        {0.999, 3, {0.999, 3}, {999000, 1}},
        {999.5, 4, {999.5, 4}, {999500, 3}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.v) + " u" + std::to_string(c.unit);
        BigNumber n(0.0);
        n.SetNumber(c.v, c.unit);
        ExpectForm(n, c.balanced, what + " balanced");
        EXPECT_DOUBLE_EQ(n.FixNumber(), c.fixed.number) << what;
        ExpectForm(n, c.fixed, what + " fixed");
    }
    BigNumber lower(0.0);
    lower.SetNumber(5000, 1);
    EXPECT_DOUBLE_EQ(lower.FixNumber(), 5000);
    EXPECT_DOUBLE_EQ(lower.FixNumberLowerThan1000(), 5);
    ExpectForm(lower, {5, 2}, "FixNumberLowerThan1000 balances");
    ExpectForm(BigNumber(1500.0), {1.5, 1}, "constructor balances");
    ExpectForm(BigNumber(3.0).ResetBigNum(2e6), {2, 2}, "ResetBigNum");
    ExpectForm(BigNumber(3.0).SetNumber(2e6), {2, 2}, "SetNumber(v)");
    BigNumber copy(0.0);
    copy.SetNumber(Raw(5000, 1));
    ExpectForm(copy, {5000, 1}, "SetNumber(BigNumber) copies without normalising");
    ExpectForm(BigNumber(Raw(5000, 1)), {5000, 1}, "copy constructor copies without normalising");
}

// Sums and differences work at one exponent: 500 u0 counts as 0.5 beside 5 u1 and gives 5.5 u1.
// Add ends balanced and Minus ends fixed, so 5 u1 - 4 u1 is 1 u1 written as 1000 u0. Six exponents
// apart, the addend is 1e-18 of the mantissa, less than a double can resolve, so 1 u6 + 1 stays 1
// u6.
TEST_F(BigNumberTest, Arithmetic) {
    struct Case {
        const char* what;
        Form a;
        Form b;
        char op;
        Form result;
    };
    const Case cases[] = {
        {"1 u6 + 1 vanishes", {1, 6}, {1, 0}, '+', {1, 6}},
        {"smaller exponent on the left", {500, 0}, {5, 1}, '+', {5.5, 1}},
        {"smaller exponent on the right", {5, 1}, {500, 0}, '+', {5.5, 1}},
        {"carry balances", {999, 0}, {2, 0}, '+', {1.001, 1}},
        {"minus to fixed form", {5, 1}, {4, 1}, '-', {1000, 0}},
        {"minus across one exponent", {2, 1}, {500, 0}, '-', {1500, 0}},
        {"minus clamps at zero", {1, 0}, {5, 0}, '-', {0, 0}},
        {"minus of a value below precision", {1, 7}, {1, 0}, '-', {1000, 6}},
        {"minus exactly to zero", {3, 2}, {3, 2}, '-', {0, 0}},
        {"times adds exponents", {2, 1}, {3, 2}, '*', {6, 3}},
        {"times balances", {40, 1}, {50, 1}, '*', {2, 3}},
    };
    for (const Case& c : cases) {
        BigNumber a = Raw(c.a.number, c.a.units);
        const BigNumber b = Raw(c.b.number, c.b.units);
        if (c.op == '+') a.Add(b);
        if (c.op == '-') a.Minus(b);
        if (c.op == '*') a.Times(b);
        ExpectForm(a, c.result, c.what);
        ExpectForm(b, c.b, std::string(c.what) + ": b unchanged");
    }

    ExpectForm(BigNumber(2000.0).Add(500.0), {2.5, 1}, "Add(double) scales the plain value");
    ExpectForm(BigNumber(3.0).Add(-1.0), {2, 0}, "Add(double) negative");
    ExpectForm(BigNumber(2000.0).Times(600.0), {1.2, 2}, "Times(k >= 1) balances");
    // 1000.5 is held as 1.0005 u1; halved it is 0.50025 u1, which fixing turns into 500.25 u0.
    ExpectForm(BigNumber(1000.5).Times(0.5), {500.25, 0}, "Times(k < 1) fixes");
    ExpectForm(Raw(1, 1).Times(0.5), {500, 0}, "Times(0.5) of 1 u1");
}

TEST_F(BigNumberTest, MinusOfALargerExponentLogsAndKeepsTheValue) {
    engine::LogCapture log;
    BigNumber a(999.0);
    // A larger exponent on the right is refused without any change. This differs from 1 u0 - 5 u0,
    // where the exponents match and the result is clamped to 0.
    a.Minus(Raw(1, 1));
    ExpectForm(a, {999, 0}, "unchanged");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BigNumber Minus Error!!!!!!"));
}

// The operators work on an unbound copy and balance it at the end, even where the method
// underneath fixes. a - b passes through 1000 u0, which balancing keeps because 1000 is not above
// the limit; 5000 u1 * 0.5 is 2500 u1 and comes out as 2.5 u2.
TEST_F(BigNumberTest, OperatorsLeaveTheLeftOperandAndBalanceTheResult) {
    const BigNumber a = Raw(5, 1);
    const BigNumber b = Raw(4, 1);
    const BigNumber difference = a - b;
    ExpectForm(difference, {1000, 0}, "a - b");
    ExpectForm(a, {5, 1}, "a after a - b");
    ExpectForm(a + b, {9, 1}, "a + b");
    ExpectForm(a + 500.0, {5.5, 1}, "a + v");
    ExpectForm(a * b, {20, 2}, "a * b");
    ExpectForm(a * 1000.0, {5, 2}, "a * k");
    ExpectForm(Raw(5000, 1) * 0.5, {2.5, 2}, "a * k below 1 ends fixed, then the operator balances");
    ExpectForm(a, {5, 1}, "a after all");
    EXPECT_EQ((a + b).Str(), nullptr);
}

// Ordering compares fixed forms, while exact equality compares the pairs as they stand, to four
// decimals. In each row gt is ge without exact and lt is le without exact, so 5 u1 and 5000 u0 are
// both greater and less than each other. 1.00001 and 1.00002 agree to four decimals, so neither >
// nor < holds, though >= still sees the difference.
TEST_F(BigNumberTest, Comparisons) {
    struct Case {
        Form a;
        Form b;
        bool ge, le, gt, lt, exact, strict;
    };
    const Case cases[] = {
        // The same value in two forms: each is "greater" than the other.
        {{5, 1}, {5000, 0}, true, true, true, true, false, false},
        {{5000, 0}, {5, 1}, true, true, true, true, false, false},
        // Exactly equal forms.
        {{5, 1}, {5, 1}, true, true, false, false, true, false},
        {{1.00001, 0}, {1.00002, 0}, false, true, false, false, true, false},
        {{6, 1}, {5000, 0}, true, false, true, false, false, true},
        {{999, 0}, {1, 1}, false, true, false, true, false, false},
        {{1, 2}, {999, 1}, true, false, true, false, false, true},
        {{0, 4}, {0, 0}, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.a.number) + "u" + std::to_string(c.a.units) + " vs " +
                                 std::to_string(c.b.number) + "u" + std::to_string(c.b.units);
        // Each check builds new operands, because a comparison rewrites the forms it is given and
        // would change the input of the next one.
        EXPECT_EQ(Raw(c.a.number, c.a.units).ExactEquals(Raw(c.b.number, c.b.units)), c.exact) << what;
        EXPECT_EQ(Raw(c.a.number, c.a.units) >= Raw(c.b.number, c.b.units), c.ge) << what << " >=";
        EXPECT_EQ(Raw(c.a.number, c.a.units) <= Raw(c.b.number, c.b.units), c.le) << what << " <=";
        EXPECT_EQ(Raw(c.a.number, c.a.units) > Raw(c.b.number, c.b.units), c.gt) << what << " >";
        EXPECT_EQ(Raw(c.a.number, c.a.units) < Raw(c.b.number, c.b.units), c.lt) << what << " <";
        EXPECT_EQ(Raw(c.a.number, c.a.units).IsBiggerThan(Raw(c.b.number, c.b.units)), c.ge) << what;
        EXPECT_EQ(Raw(c.a.number, c.a.units).IsBiggerAndNotEquals(Raw(c.b.number, c.b.units)), c.strict)
            << what;
    }
    // Comparing leaves both operands in the fixed form.
    const BigNumber a = Raw(5, 1);
    const BigNumber b = Raw(2, 2);
    // Both operands are const, yet their fields change. The fixed forms are 5000 u0 and 2000 u1,
    // so the exponent decides and not the larger mantissa.
    EXPECT_FALSE(a >= b);
    ExpectForm(a, {5000, 0}, "a fixed");
    ExpectForm(b, {2000, 1}, "b fixed");
    // Four decimals, half to even: 0.03125 and 0.09375 are exact binary halves at the fourth decimal.
    EXPECT_TRUE(Raw(0.03125, 0).ExactEquals(Raw(0.0312, 0)));
    // 0.03125 is 312.5 ten-thousandths, a tie that goes to the even 312. 0.09375 is 937.5 and goes
    // to 938, which is even too.
    EXPECT_FALSE(Raw(0.03125, 0).ExactEquals(Raw(0.0313, 0)));
    EXPECT_TRUE(Raw(0.09375, 0).ExactEquals(Raw(0.0938, 0)));
    EXPECT_FALSE(Raw(1, 1).ExactEquals(Raw(1, 2)));
}

// The short label uses the balanced form. At u0 it cuts the fraction off; above that it shows two
// decimals below 10, one below 100 and none from there on. The decimals are chosen before
// rounding, which is how 9.999 u1 becomes 10.00K and not 10.0K. The long label rounds the fixed
// form to a whole number, so 5 u2 is 5000 u1, or 5,000K. From u4 on the test table yields no
// suffix, so 2.5 u4 is 2.50, but its long form, 2500 u3, ends in B.
TEST_F(BigNumberTest, ShortAndLongLabels) {
    struct Case {
        Form n;
        const char* shortText;
        const char* longText;
    };
    const Case cases[] = {
        {{0, 0}, "0", "0"},
        {{999, 0}, "999", "999"},
        {{1000, 0}, "1000", "1,000"},
        {{999.7, 0}, "999", "1,000"},
        {{0.5, 0}, "0", "1"},
        {{1.5, 1}, "1.50K", "1,500"},
        {{12.345, 1}, "12.3K", "12,345"},
        {{999.9999, 1}, "1,000K", "1,000,000"},
        {{9.999, 1}, "10.00K", "9,999"},
        {{123.456, 1}, "123K", "123,456"},
        {{5, 2}, "5.00M", "5,000K"},
        {{1.005, 1}, "1.01K", "1,005"},
        {{2.5, 4}, "2.50", "2,500B"},
        {{7, 5}, "7.00", "7,000"},
        {{7, 9}, "7.00", "7,000"},
        {{1234567.5, 0}, "1.23M", "1,234,568"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.n.number) + "u" + std::to_string(c.n.units);
        EXPECT_EQ(Raw(c.n.number, c.n.units).To3LengthString(), c.shortText) << what;
        EXPECT_EQ(Raw(c.n.number, c.n.units).ToString(), c.longText) << what;
    }
    BigNumber held = Raw(5, 2);
    held.ToString();
    ExpectForm(held, {5000, 1}, "ToString leaves the fixed form");
    held.To3LengthString();
    ExpectForm(held, {5, 2}, "To3LengthString leaves the balanced form");

    InstallUnits("d\nUnitsID\tPart\n");
    EXPECT_EQ(BigNumber(1500.0).To3LengthString(), "1.50");
    EXPECT_EQ(BigNumber(1500.0).GetUnit(), "");
}

TEST_F(BigNumberTest, GetUnitReadsTheRowBelowTheExponent) {
    EXPECT_EQ(Raw(1, 0).GetUnit(), "");
    EXPECT_EQ(Raw(1, -1).GetUnit(), "");
    EXPECT_EQ(Raw(1, 1).GetUnit(), "K");
    EXPECT_EQ(Raw(1, 3).GetUnit(), "B");
    // The last row is never reached: exponent 4 is not below the row count 4.
    EXPECT_EQ(Raw(1, 4).GetUnit(), "");

    // Exponent 1 is below the row count of 2, so the lookup goes ahead with id 0, the exponent
    // less one. The ids here start at 1, so it misses: the units table has to number its rows from
    // 0.
    InstallUnits("d\nUnitsID\tPart\n1\tK\n2\tM\n");
    engine::LogCapture log;
    EXPECT_EQ(Raw(1, 1).GetUnit(), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error RefUnits key:0"));
}

// The value is brought to 15 significant digits before the half-way rule applies, so a decimal tie
// that binary cannot hold exactly still rounds away from zero. A negative value that rounds to
// zero loses its sign, as -0.4 does, and 1e21 is grouped in full although it is past a 64-bit
// integer.
TEST(BigNumberFormat, GroupedDigitsRoundHalfAwayAt15Digits) {
    using bignumber_detail::FormatGrouped;
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0, 2, "0.00"},
        {0.005, 2, "0.01"},
        {0.004, 2, "0.00"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.4, 0, "0"},
        {1234567.891, 1, "1,234,567.9"},
        {999999.5, 0, "1,000,000"},
        {1e21, 0, "1,000,000,000,000,000,000,000"},
        {123.456, 2, "123.46"},
        {9.995, 2, "10.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatGrouped(c.v, c.decimals), c.text) << c.v;
}

TEST_F(BigNumberTest, PersistedNumberWritesThroughAndReadsBack) {
    {
        BigNumber gold("Gold0", 0);
        ExpectForm(gold, {0, 0}, "empty store gives the default");
        EXPECT_FALSE(LocalSave::HasKey("NUMBER_KEYGold0"));
        ASSERT_NE(gold.Str(), nullptr);
        EXPECT_EQ(*gold.Str(), "Gold0");
        gold.Add(BigNumber(1500.0));
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "1.5");
        EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold0", -1), 1);
        // A comparison rewrites the entries with the fixed form.
        EXPECT_TRUE(gold >= BigNumber(1000.0));
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "1500");
        EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold0", -1), 0);
        // Assignment keeps the binding.
        gold = gold + BigNumber(2e6);
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "2.0015");
        EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold0", -1), 2);
        gold.SetNumber(1.0 / 3.0, 4);
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "0.333333333333333");
    }
    BigNumber again("Gold0", 7);
    ExpectForm(again, {0.333333333333333, 4}, "read back, not normalised");
    const BigNumber unbound(static_cast<const char*>(nullptr), 5.0);
    EXPECT_EQ(unbound.Str(), nullptr);
    ExpectForm(unbound, {5, 0}, "a null key is an unpersisted number");
    // As a double, 0.1 + 0.2 is 0.30000000000000004; written with 15 digits and parsed again it is
    // 0.3.
    BigNumber defaulted("Gold9", 0.1 + 0.2);
    EXPECT_EQ(defaulted.Number(), 0.3) << "the default is taken through its text";

    // A copy is unpersisted; a move takes the binding along.
    BigNumber copy(again);
    EXPECT_EQ(copy.Str(), nullptr);
    copy.Add(1.0);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "0.333333333333333");
    BigNumber moved(std::move(again));
    ASSERT_NE(moved.Str(), nullptr);
    moved.SetNumber(42.0);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", ""), "42");
}

// The inner block ends the first number before Close, and the second one is built after the
// reopening because it is the constructor that reads the entries.
TEST_F(BigNumberTest, PersistedTextSurvivesTheRealStoreOnDisk) {
    testing_support::TempDir dir;
    const std::string path = dir.File("save.db");
    ASSERT_TRUE(engine::Store().Open(path));
    {
        BigNumber gold("Gold1", 0);
        gold.SetNumber(123456789.0);
    }
    engine::Store().Close();
    ASSERT_TRUE(engine::Store().Open(path));
    BigNumber gold("Gold1", 0);
    ExpectForm(gold, {123.456789, 2}, "from disk");
    // Takes the global store off save.db before dir goes out of scope.
    engine::Store().OpenInMemory();
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST_F(BigNumberTest, SaveTextIgnoresTheLocale) {
    // The new locale owns the facet, so there is no delete. The old locale comes back before the
    // checks, so the comma is in force for the write alone.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    {
        BigNumber gold("Gold2", 0);
        gold.SetNumber(1234.5, 0);
    }
    std::locale::global(previous);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold2", ""), "1.2345");
    ExpectForm(BigNumber("Gold2", 0), {1.2345, 1}, "read back");
    // A save written with a decimal comma still loads.
    LocalSave::SetString("NUMBER_KEYGold3", "1234,5");
    ExpectForm(BigNumber("Gold3", 0), {1234.5, 0}, "decimal comma");
    LocalSave::SetString("NUMBER_KEYGold3", " 2.5e3 ");
    ExpectForm(BigNumber("Gold3", 0), {2500, 0}, "exponent and blanks");
}

// None of these texts gives a usable number: 1e400 is past the range of a double, and 1,2,3 has
// more than one comma. The default replaces the whole pair, so the saved exponent 4 is dropped
// with the text and 7 does not become 7 u4.
TEST_F(BigNumberTest, UnparsableSaveFallsBackAndIsKeptUntilTheNextChange) {
    for (const char* bad : {"abc", "", "nan", "inf", "-inf", "1e400", "1,2,3", "1.5x", "0x10"}) {
        engine::Store().OpenInMemory();
        LocalSave::SetString("NUMBER_KEYGold1", bad);
        LocalSave::SetInt("UNITS_KEYGold1", 4);
        engine::LogCapture log;
        BigNumber gold("Gold1", 7);
        ExpectForm(gold, {7, 0}, std::string("default for ") + bad);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NUMBER_KEYGold1")) << bad;
        // Reading, comparing and formatting do not change the fields, so nothing is written.
        EXPECT_TRUE(gold >= BigNumber(1.0));
        // 7 u0 is already both balanced and fixed, so neither the comparison nor the label alters
        // a field.
        EXPECT_EQ(gold.To3LengthString(), "7");
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold1", "?"), bad);
        EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold1", -1), 4);
        // The first real change writes both entries, so the stale exponent cannot come back.
        gold.Add(1.0);
        EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold1", ""), "8");
        // The exponent in memory was 0 before Add and stays 0, yet it has to be written: with the
        // saved 4 left in place the next load would give 8 u4.
        EXPECT_EQ(LocalSave::GetInt("UNITS_KEYGold1", -1), 0);
        ExpectForm(BigNumber("Gold1", 0), {8, 0}, std::string("reload after ") + bad);
    }
}

TEST_F(BigNumberTest, NonFiniteValuesNeverReachTheFieldsOrTheStore) {
    engine::LogCapture log;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ExpectForm(BigNumber(inf), {0, 0}, "constructed from infinity");
    ExpectForm(BigNumber(nan), {0, 0}, "constructed from NaN");
    ExpectForm(BigNumber(2000.0).Times(inf), {2, 1}, "infinite factor ignored");
    // The factor is dropped but the last step of Times still runs. NaN fails every ordered
    // comparison, so it does not count as k >= 1 and 2 u1 is fixed to 2000 u0; infinity does
    // count, and 2 u1 stays balanced.
    ExpectForm(BigNumber(2000.0).Times(nan), {2000, 0}, "NaN factor ignored (then fixed, as k < 1 is false)");
    ExpectForm(BigNumber(2000.0).Add(nan), {2, 1}, "NaN addend ignored");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not finite"));

    // Overflowing results are carried into the exponent.
    ExpectForm(Raw(500, 0).Times(1e308), {50, 103}, "product past the double range");
    // 1e300 squared is 1e600, or 1000^200, hence 1 u200. In the same way 500 times 1e308 is 5e310,
    // or 50 u103.
    ExpectForm(Raw(1e300, 0).Times(Raw(1e300, 0)), {1, 200}, "mantissa product past the double range");
    ExpectForm(Raw(1e308, 0).Add(Raw(1e308, 0)), {200, 102}, "sum past the double range");
    ExpectForm(Raw(1e308, 0).Add(1e308), {200, 102}, "plain sum past the double range");
    ExpectForm(Raw(1e308, 0) * 5e10, {5, 106}, "operator");

    // Normalisation always ends, whatever the exponent.
    BigNumber zero = Raw(0, INT_MAX);
    // Zero times 1000 never reaches 1000, so stepping down from INT_MAX would take over two
    // billion rounds.
    zero.FixNumber();
    ExpectForm(zero, {0, 0}, "zero with the largest exponent fixes at once");
    BigNumber negative = Raw(-5, 2000000000);
    // A negative mantissa never reaches 1000 either, and enough steps would make it infinite.
    // Fixing stops while it is still finite, which leaves an exponent above 0.
    negative.FixNumber();
    EXPECT_TRUE(std::isfinite(negative.Number()));
    EXPECT_GT(negative.Units(), 0);
    BigNumber top = Raw(5000, INT_MAX);
    top.BalanceUnits();
    ExpectForm(top, {5000, INT_MAX}, "the exponent does not wrap");
    ExpectForm(Raw(2, 2000000000).Times(Raw(2, 2000000000)), {4, INT_MAX}, "exponent sum saturates");

    // Persisted: the store only ever sees finite text.
    BigNumber gold("Gold5", 0);
    // 1e308 is held as 100 u102 and the product 1e616 as 10 u205, hence the bound of 200 below.
    // The infinite addend is ignored.
    gold.SetNumber(1e308);
    gold.Times(1e308);
    gold.Add(inf);
    const std::string text = LocalSave::GetString("NUMBER_KEYGold5", "");
    double parsed = 0;
    EXPECT_TRUE(bignumber_detail::ParseSaveText(text, parsed)) << text;
    EXPECT_TRUE(std::isfinite(parsed));
    EXPECT_GT(LocalSave::GetInt("UNITS_KEYGold5", 0), 200);
}
