/*
 * Computes money amounts by bringing two mantissas to one exponent, working in double, and storing
 * the result through the write setters before normalising it. A result too large for a double is
 * recomputed in long double and its excess carried into the exponent. Numbers bound to a save key
 * load both entries at construction and write on each setter call, while the operators work on
 * unbound temporaries. Display text is built from decimal digits, with the suffix looked up by
 * exponent, so the unit table must be loaded before labels are made.
 */
#include "game/data/BigNumber.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/data/RefUnits.h"

namespace {

constexpr double BASE = 1000.0;

// 0.001^d for the exponent gaps that do not underflow to zero; filled by std::pow so the scaling is
// the power function's value without a call per operation.
constexpr int SCALE_ROWS = 110;
// Built once, on the first call. Row 0 is 1, so two numbers with equal exponents go through the
// same formula unscaled.
const std::array<double, SCALE_ROWS>& ScaleTable() {
    static const std::array<double, SCALE_ROWS> table = [] {
        std::array<double, SCALE_ROWS> t{};
        for (int i = 0; i < SCALE_ROWS; ++i) t[i] = std::pow(0.001, i);
        return t;
    }();
    return table;
}

// 0.001^d for d >= 0.
double Scale(long long d) {
    // Past the table the power is zero in a double, so the smaller addend simply vanishes from the
    // sum.
    return d < SCALE_ROWS ? ScaleTable()[static_cast<size_t>(d)] : 0.0;
}

// Callers add exponents in long long; clamping here keeps the narrowing cast from wrapping a huge
// exponent to a negative one.
int ClampUnits(long long units) {
    if (units > INT_MAX) return INT_MAX;
    if (units < INT_MIN) return INT_MIN;
    return static_cast<int>(units);
}

// Math.Round(x, 4) with half to even; values of 1e16 and more have no decimals and stay as they are.
double Round4(double x) {
    if (std::fabs(x) >= 1e16) return x;
    return std::nearbyint(x * 10000.0) / 10000.0;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

namespace bignumber_detail {

// Rounds on decimal digits, not on the binary value. 1234.5 with no decimals becomes digits 12345
// with exp10 3; keep is 4, the digit after them is 5, so the result is "1,235".
std::string FormatGrouped(double v, int decimals) {
    // 15 significant digits: "d.dddddddddddddde+XX".
    char sci[40];
    auto sciEnd = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 14).ptr;
    char digits[17];
    int count = 0;
    const char* p = sci;
    for (; p < sciEnd && *p != 'e'; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    int exp10 = 0;
    if (p < sciEnd) {
        ++p;
        if (p < sciEnd && *p == '+') ++p;
        std::from_chars(p, sciEnd, exp10);
    }
    // Keep the digits down to the last decimal shown, rounding half away from zero on the digit text.
    const int keep = exp10 + 1 + decimals;
    // Negative keep means even the first digit lies below the rounding place, as for 0.05 with no
    // decimals, so the result is zero. With keep 0 the first digit still decides: 0.5 becomes "1".
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // The carry ran through every kept digit: 999.5 has become 000, and shifting in a
                // 1 while raising exp10 gives 1000, shown as "1,000".
                for (int k = count; k > 0; --k) digits[k] = digits[k - 1];
                digits[0] = '1';
                ++count;
                ++exp10;
            }
        }
    }
    // digits[i] is the digit of 10^(exp10 - i).
    auto digitAt = [&](int power) {
        // Places outside the kept digits read as zero. This supplies the leading zeros of 0.05 and
        // the tail of numbers longer than 15 digits.
        const int i = exp10 - power;
        return i >= 0 && i < count ? digits[i] : '0';
    };
    // Large enough for the biggest double: 309 digits, 102 commas, a sign, a point and the few
    // decimals callers ask for.
    char out[480];
    int n = 0;
    bool nonZero = false;
    for (int i = 0; i < count; ++i) nonZero |= digits[i] != '0';
    // The sign depends on the rounded digits, so -0.4 without decimals is "0" and not "-0".
    if (v < 0 && nonZero) out[n++] = '-';
    const int topPower = exp10 > 0 ? exp10 : 0;
    for (int power = topPower; power >= 0; --power) {
        out[n++] = digitAt(power);
        if (power > 0 && power % 3 == 0) out[n++] = ',';
    }
    if (decimals > 0) {
        out[n++] = '.';
        for (int power = -1; power >= -decimals; --power) out[n++] = digitAt(power);
    }
    return std::string(out, static_cast<size_t>(n));
}

std::string SaveText(double v) {
    char buf[40];
    auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    return std::string(buf, end);
}

// Writes out only on success, so a caller may preload it with a fallback value.
bool ParseSaveText(std::string_view text, double& out) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 64) return false;
    char buf[64];
    text.copy(buf, text.size());
    // A save written with a decimal comma ("1234,5"): general text never groups digits, so a lone
    // comma without a point can only be the decimal separator.
    const size_t comma = text.find(',');
    if (comma != std::string_view::npos && text.find('.') == std::string_view::npos &&
        text.find(',', comma + 1) == std::string_view::npos) {
        buf[comma] = '.';
    }
    double value = 0;
    const char* end = buf + text.size();
    auto [ptr, ec] = std::from_chars(buf, end, value, std::chars_format::general);
    // The whole text must be consumed, which rejects "12abc"; the finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace bignumber_detail

using bignumber_detail::ParseSaveText;
using bignumber_detail::SaveText;

struct BigNumber::Persist {
    std::string str;
    std::string numberKey;
    std::string unitsKey;
    // Set when the saved mantissa did not parse: the entries no longer match the fields, and the
    // first change writes both of them.
    bool stale = false;

    void SaveNumber(double v) const {
        char buf[40];
        auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
        LocalSave::SetString(numberKey, std::string_view(buf, static_cast<size_t>(end - buf)));
    }
    void SaveUnits(int v) const { LocalSave::SetInt(unitsKey, v); }
};

BigNumber::BigNumber(double _num) {
    ResetBigNum(_num);
}

// Leaves the save binding behind, so changing a copy never touches the store.
BigNumber::BigNumber(const BigNumber& num) : m_number(num.m_number), m_units(num.m_units) {}

// Afterwards the source keeps its value but has no binding, so only the new number writes to those
// keys.
BigNumber::BigNumber(BigNumber&& num) noexcept
    : m_number(num.m_number), m_units(num.m_units), m_persist(std::move(num.m_persist)) {}

// A string_view must not be built from a null pointer, hence the test before the conversion.
BigNumber::BigNumber(const char* _str, double _num)
    : BigNumber(_str ? BigNumber(std::string_view(_str), _num) : BigNumber(_num)) {}

BigNumber::BigNumber(std::string_view _str, double _num) : m_persist(std::make_unique<Persist>()) {
    m_persist->str = std::string(_str);
    m_persist->numberKey = std::string(NUMBER_KEY) + m_persist->str;
    m_persist->unitsKey = std::string(UNITS_KEY) + m_persist->str;
    if (!std::isfinite(_num)) {
        engine::log::Error("save", "BigNumber " + m_persist->str + ": default is not finite, using 0");
        _num = 0;
    }
    const std::string defaultText = SaveText(_num);
    double defaultNumber = _num;
    // Sends the default through its own save text, so the fallback equals what loading that text
    // gives: 0.30000000000000004 becomes 0.3.
    ParseSaveText(defaultText, defaultNumber);
    const std::string text = LocalSave::GetString(m_persist->numberKey, defaultText);
    double parsed = 0;
    if (ParseSaveText(text, parsed)) {
        m_number = parsed;
        // The exponent is read only once the mantissa has parsed; a saved exponent paired with the
        // default mantissa would multiply the default by powers of 1000.
        m_units = LocalSave::GetInt(m_persist->unitsKey, 0);
        return;
    }
    engine::log::Error("save", "BigNumber: saved text \"" + text + "\" of " + m_persist->numberKey +
                                   " is not a number; using " + defaultText + " with exponent 0");
    m_number = defaultNumber;
    m_units = 0;
    m_persist->stale = true;
}

BigNumber::~BigNumber() = default;

BigNumber& BigNumber::operator=(const BigNumber& other) {
    return SetNumber(other);
}

BigNumber& BigNumber::operator=(BigNumber&& other) noexcept {
    // The named parameter is an lvalue here, so this copies the value and leaves the source's
    // binding alone.
    return SetNumber(other);
}

const std::string* BigNumber::Str() const {
    return m_persist ? &m_persist->str : nullptr;
}

void BigNumber::RefuseNumber() {
    engine::log::Error("BigNumber: a mantissa that is not finite was refused");
}

// While the entries are stale, the first write also stores the other field. The flag is cleared
// first, and the write goes directly to Persist, so the two savers do not call each other.
void BigNumber::SaveNumber() const {
    m_persist->SaveNumber(m_number);
    if (m_persist->stale) {
        m_persist->stale = false;
        m_persist->SaveUnits(m_units);
    }
}

void BigNumber::SaveUnits() const {
    m_persist->SaveUnits(m_units);
    if (m_persist->stale) {
        m_persist->stale = false;
        m_persist->SaveNumber(m_number);
    }
}

// Carries an oversized result into the exponent: 1e400 takes 133 divisions by 1000 and is stored
// as about 10 with the exponent raised by 133. The absolute value is tested so that negative
// results shrink too.
void BigNumber::StoreWide(long double r, long long units) const {
    if (!std::isfinite(r)) {
        engine::log::Error("BigNumber: result out of range, value kept");
        return;
    }
    // Bounded: a finite long double needs at most about 1650 steps of 1000.
    while (std::fabs(r) > 1000.0L && units < INT_MAX) {
        r /= 1000.0L;
        ++units;
    }
    WriteNumber(static_cast<double>(r));
    WriteUnits(ClampUnits(units));
}

BigNumber& BigNumber::ResetBigNum(double v) {
    return SetNumber(v, 0);
}

BigNumber& BigNumber::SetNumber(double v) {
    return SetNumber(v, 0);
}

BigNumber& BigNumber::SetNumber(double v, int unit) {
    WriteNumber(v);
    WriteUnits(unit);
    BalanceUnits();
    return *this;
}

// Works at the larger of the two exponents, scaling the other mantissa down: 1.5 at exponent 1
// plus 500 at exponent 0 is 1.5 + 0.5 = 2 at exponent 1.
BigNumber& BigNumber::Add(const BigNumber& b) {
    const long long d = static_cast<long long>(m_units) - b.m_units;
    if (d > 0) {
        const double r = m_number + b.m_number * Scale(d);
        if (std::isfinite(r)) [[likely]] {
            WriteNumber(r);
        } else {
            StoreWide(static_cast<long double>(m_number) + static_cast<long double>(b.m_number) * Scale(d),
                      m_units);
        }
    } else {
        const int units = b.m_units;
        const double r = b.m_number + m_number * Scale(-d);
        if (std::isfinite(r)) [[likely]] {
            WriteNumber(r);
            WriteUnits(units);
        } else {
            StoreWide(static_cast<long double>(b.m_number) + static_cast<long double>(m_number) * Scale(-d),
                      units);
        }
    }
    BalanceUnits();
    return *this;
}

BigNumber& BigNumber::Add(double v) {
    if (!std::isfinite(v)) {
        engine::log::Error("BigNumber Add: an addend that is not finite was ignored");
        return *this;
    }
    // Kept unscaled for the overflow path, where the scaling is repeated in long double.
    const double plain = v;
    // The table covers only non-negative gaps; a negative exponent needs pow, which scales v up
    // instead.
    if (m_units != 0) v = m_units > 0 ? v * Scale(m_units) : v * std::pow(0.001, m_units);
    const double r = m_number + v;
    if (std::isfinite(r)) [[likely]] {
        WriteNumber(r);
    } else {
        StoreWide(static_cast<long double>(m_number) + plain * std::pow(0.001L, m_units), m_units);
    }
    BalanceUnits();
    return *this;
}

// Needs an exponent at least as large as b's and works at that exponent: 5 at exponent 1 minus 500
// at exponent 0 is 4.5, which FixNumber turns into 4500 at exponent 0. From a gap of six exponents
// on, b is left out.
BigNumber& BigNumber::Minus(const BigNumber& b) {
    const long long d = static_cast<long long>(m_units) - b.m_units;
    if (d < 0) {
        engine::log::Error("BigNumber Minus Error!!!!!!");
    } else if (d <= 5) {
        const double r = m_number - b.m_number * Scale(d);
        if (std::isfinite(r)) {
            WriteNumber(r);
        } else {
            StoreWide(static_cast<long double>(m_number) - static_cast<long double>(b.m_number) * Scale(d),
                      m_units);
        }
    }
    if (m_number < 0) {
        WriteNumber(0);
        WriteUnits(0);
    }
    FixNumber();
    return *this;
}

BigNumber& BigNumber::Times(double k) {
    if (!std::isfinite(k)) {
        engine::log::Error("BigNumber Times: a factor that is not finite was ignored");
    } else {
        const double r = m_number * k;
        if (std::isfinite(r)) [[likely]] {
            WriteNumber(r);
        } else {
            StoreWide(static_cast<long double>(m_number) * k, m_units);
        }
    }
    // A factor of 1 or more can push the mantissa over 1000, a smaller one can drop it too low. 2
    // at exponent 1 times 0.25 is 0.5, fixed to 500 at exponent 0.
    if (k >= 1.0) {
        BalanceUnits();
    } else {
        FixNumber();
    }
    return *this;
}

// Multiplies mantissas and adds exponents: 2 and 3, both at exponent 1, give 6 at exponent 2.
BigNumber& BigNumber::Times(const BigNumber& b) {
    const double r = m_number * b.m_number;
    const long long units = static_cast<long long>(m_units) + b.m_units;
    if (std::isfinite(r)) [[likely]] {
        WriteNumber(r);
        WriteUnits(ClampUnits(units));
    } else {
        StoreWide(static_cast<long double>(m_number) * b.m_number, units);
    }
    BalanceUnits();
    return *this;
}

bool BigNumber::ExactEquals(const BigNumber& o) const {
    return m_units == o.m_units && Round4(m_number) == Round4(o.m_number);
}

void BigNumber::BalanceUnitsSteps() const {
    // Bounded: a finite double needs at most 103 steps.
    while (m_number > BASE && m_units < INT_MAX) {
        // Each pass divides the mantissa and raises the exponent together, keeping the value:
        // 2,500,000 becomes 2500, then 2.5 at exponent 2. Exactly 1000 is left as it is.
        WriteNumber(m_number / BASE);
        WriteUnits(m_units + 1);
    }
}

double BigNumber::FixNumberLowerThan1000() const {
    BalanceUnits();
    return m_number;
}

void BigNumber::FixNumberSteps() const {
    if (m_number == 0 && m_units > 0) {
        // Zero stays zero at every step; only the exponent runs down.
        WriteUnits(0);
        return;
    }
    // 0.0025 at exponent 2 becomes 2.5 at 1, then 2500 at 0. The loop also ends at exponent 0,
    // however small the mantissa.
    while (m_number < BASE && m_units > 0) {
        // A negative or tiny mantissa would otherwise run on until it overflows; stop while finite.
        if (std::fabs(m_number) > DBL_MAX / BASE) break;
        WriteNumber(m_number * BASE);
        WriteUnits(m_units - 1);
    }
}

std::string BigNumber::GetUnit() const {
    const int u = m_units;
    if (u < 1 || static_cast<size_t>(u) >= RefUnits::cacheMap.size()) return {};
    // Exponent 1 is the first with a suffix and uses key 0.
    const RefUnits* row = RefUnits::GetRef(u - 1);
    return row ? row->Part : std::string();
}

std::string BigNumber::To3LengthString() const {
    BalanceUnits();
    const double m = m_number;
    if (m_units <= 0) {
        // Plain amounts are cut, not rounded: 999.9 shows "999". Balancing leaves large negative
        // mantissas alone, so those beyond the long long range take the double route below.
        const double whole = std::trunc(m);
        char buf[400];
        char* end = std::fabs(whole) < 1e18
                        ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole)).ptr
                        : std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0).ptr;
        return std::string(buf, end);
    }
    // Chosen before rounding, so 9.999 still gets two decimals and shows as "10.00" plus suffix.
    const int decimals = m < 10 ? 2 : (m < 100 ? 1 : 0);
    return bignumber_detail::FormatGrouped(m, decimals) + GetUnit();
}

std::string BigNumber::ToString() const {
    if (m_units == 0) return bignumber_detail::FormatGrouped(m_number, 0);
    // Moves one power of 1000 back into the mantissa, so 5 at exponent 2 prints as "5,000" with
    // the suffix of exponent 1.
    FixNumber();
    return bignumber_detail::FormatGrouped(m_number, 0) + GetUnit();
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    BigNumber r(0.0);
    r.SetNumber(a);
    r.Add(b);
    r.BalanceUnits();
    return r;
}

BigNumber operator+(const BigNumber& a, double v) {
    BigNumber r(0.0);
    r.SetNumber(a);
    r.Add(v);
    r.BalanceUnits();
    return r;
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    BigNumber r(0.0);
    r.SetNumber(a);
    r.Minus(b);
    // Minus leaves the fixed form, so this turns 4500 back into 4.5 at exponent 1.
    r.BalanceUnits();
    return r;
}

BigNumber operator*(const BigNumber& a, const BigNumber& b) {
    BigNumber r(0.0);
    r.SetNumber(a);
    r.Times(b);
    r.BalanceUnits();
    return r;
}

BigNumber operator*(const BigNumber& a, double k) {
    BigNumber r(0.0);
    r.SetNumber(a);
    r.Times(k);
    r.BalanceUnits();
    return r;
}

bool operator>(const BigNumber& a, const BigNumber& b) {
    // Equality must be tested first: IsBiggerThan rewrites both operands to the fixed form, after
    // which two differently stored forms of one value would compare as equal.
    return !a.ExactEquals(b) && a.IsBiggerThan(b);
}
bool operator<(const BigNumber& a, const BigNumber& b) {
    return !b.ExactEquals(a) && b.IsBiggerThan(a);
}
