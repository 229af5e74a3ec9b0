#pragma once
// Every amount of money: a double mantissa times 1000 to the power of an int exponent, shown with a
// unit suffix from the unit table (RefUnits). A number may be bound to a save key; then every change
// of a field goes through WriteNumber/WriteUnits and is written to the store at once, including each
// step of a normalisation loop, so arithmetic should run on unpersisted values and only the final
// amount be applied to a persisted one.
//
// Forms: balanced (mantissa at most 1000) and fixed (mantissa at least 1000 while the exponent is
// positive). No operation keeps a form for good; each leaves its result in one of them. Comparisons
// and formatting change only the representation (never the value) of their operands, so they are
// const and the fields are mutable.
//
// Fields never hold NaN or infinity: a non-finite argument is logged and ignored, an overflowing
// result is carried into the exponent, and a save that does not parse falls back to the default.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

class BigNumber {
  public:
    static constexpr std::string_view NUMBER_KEY = "NUMBER_KEY";
    static constexpr std::string_view UNITS_KEY = "UNITS_KEY";
    static constexpr double BalanceNum() { return 1000.0; }

    BigNumber() : BigNumber(0.0) {}
    // Not persisted; ResetBigNum(_num).
    explicit BigNumber(double _num);
    // Not persisted; copies mantissa and exponent without normalising.
    BigNumber(const BigNumber& num);
    // Takes the fields and the save binding along (containers, return values).
    BigNumber(BigNumber&& num) noexcept;
    // Bound to "NUMBER_KEY" + _str and "UNITS_KEY" + _str and read from them (default: _num written
    // as text, exponent 0); nothing is normalised and nothing is written. A null _str is BigNumber(_num).
    BigNumber(std::string_view _str, double _num);
    BigNumber(const char* _str, double _num);
    ~BigNumber();

    // Assignment copies the value through the setters and keeps this number's own save binding, so
    // `gold = gold + price` still saves the money.
    BigNumber& operator=(const BigNumber& other);
    BigNumber& operator=(BigNumber&& other) noexcept;

    double Number() const { return m_number; }
    int Units() const { return m_units; }
    void SetUnits(int units) { WriteUnits(units); }
    // The save-key suffix, or null when not persisted.
    const std::string* Str() const;

    BigNumber& ResetBigNum(double v);
    BigNumber& SetNumber(double v);
    BigNumber& SetNumber(double v, int unit);
    BigNumber& SetNumber(const BigNumber& n) {
        const double number = n.m_number;
        const int units = n.m_units;
        WriteNumber(number);
        WriteUnits(units);
        return *this;
    }

    BigNumber& Add(const BigNumber& b);
    // v in plain units.
    BigNumber& Add(double v);
    // Logs "BigNumber Minus Error!!!!!!" when b's exponent is the greater; clamps at zero.
    BigNumber& Minus(const BigNumber& b);
    BigNumber& Times(double k);
    BigNumber& Times(const BigNumber& b);

    // Greater than or equal, after bringing both to the fixed form.
    bool IsBiggerThan(const BigNumber& o) const {
        FixNumber();
        o.FixNumber();
        return m_units != o.m_units ? m_units > o.m_units : m_number >= o.m_number;
    }
    bool IsBiggerAndNotEquals(const BigNumber& o) const {
        FixNumber();
        o.FixNumber();
        return m_units != o.m_units ? m_units > o.m_units : m_number > o.m_number;
    }
    // Same exponent and mantissas equal at 4 decimals (half to even); no normalising, so one value
    // held in two forms is not exactly equal.
    bool ExactEquals(const BigNumber& o) const;

    // Balanced form. Inline, as FixNumber: a balanced number needs one test.
    void BalanceUnits() const {
        if (m_number > BalanceNum()) [[unlikely]]
            BalanceUnitsSteps();
    }
    double FixNumberLowerThan1000() const;
    // Fixed form; returns the mantissa. Inline: comparisons run it on both operands every frame. An
    // operand already in the fixed form needs one test; a balanced one with a mantissa of at least 1
    // reaches it in one step (times 1000 is then at least 1000), the loop's first step done here.
    double FixNumber() const {
        if ((m_number < BalanceNum()) & (m_units > 0)) {
            if (m_number >= 1.0) [[likely]] {
                WriteNumber(m_number * BalanceNum());
                WriteUnits(m_units - 1);
            } else {
                FixNumberSteps();
            }
        }
        return m_number;
    }

    // Suffix of the current exponent from RefUnits; empty below 1 or past the loaded rows.
    std::string GetUnit() const;
    // Short label: "999", "1.50K", "12.3K", "1,000K".
    std::string To3LengthString() const;
    // Long label: "5,000K" (fixed form, grouped integer mantissa and suffix).
    std::string ToString() const;

  private:
    struct Persist;

    // The property setters: every change of a field goes through these and is saved when bound.
    // Inline for the unpersisted numbers of arithmetic and comparisons; the store's side is not.
    void WriteNumber(double v) const {
        if (!std::isfinite(v)) [[unlikely]] {
            RefuseNumber();
            return;
        }
        m_number = v;
        if (m_persist) [[unlikely]]
            SaveNumber();
    }
    void WriteUnits(int v) const {
        m_units = v;
        if (m_persist) [[unlikely]]
            SaveUnits();
    }
    // Logs a mantissa that is not finite, which WriteNumber then refuses.
    static void RefuseNumber();
    // Writes the field to the bound entry (and the other field too while the entries are stale).
    void SaveNumber() const;
    void SaveUnits() const;
    // Stores r × 1000^units after an overflow of the double, carrying the excess into the exponent.
    void StoreWide(long double r, long long units) const;
    // The loops of BalanceUnits and FixNumber, for a number not yet in their form.
    void BalanceUnitsSteps() const;
    void FixNumberSteps() const;

    mutable double m_number = 0;
    mutable int m_units = 0;
    // Null when not persisted.
    std::unique_ptr<Persist> m_persist;
};

BigNumber operator+(const BigNumber& a, const BigNumber& b);
BigNumber operator+(const BigNumber& a, double v);
BigNumber operator-(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, double k);

inline bool operator>=(const BigNumber& a, const BigNumber& b) {
    return a.IsBiggerThan(b);
}
inline bool operator<=(const BigNumber& a, const BigNumber& b) {
    return b.IsBiggerThan(a);
}
// False for exactly equal stored forms, else >=; the same value in two forms is therefore "greater".
bool operator>(const BigNumber& a, const BigNumber& b);
bool operator<(const BigNumber& a, const BigNumber& b);

namespace bignumber_detail {
// Formats v like the custom pattern "#,0" (decimals 0), "#,0.0" (1) or "#,0.00" (2): v is first
// taken to 15 significant digits, then rounded half away from zero; comma groups, point decimals.
std::string FormatGrouped(double v, int decimals);
// The save text of a mantissa: 15 significant digits, C form ("1234.5", "1e+20").
std::string SaveText(double v);
// Parses a save text in C form (a lone decimal comma is accepted); false for anything else,
// including non-finite values.
bool ParseSaveText(std::string_view text, double& out);
}  // namespace bignumber_detail
