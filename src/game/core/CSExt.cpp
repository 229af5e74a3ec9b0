/*
 * Draws random numbers from one lazily seeded Mersenne Twister and turns millisecond counts into
 * date text. Draws reach the engine through Rng(), and the ranged ones scale a NextDouble result.
 * The date functions meet in FormatLocal, which shifts to local time, lets ToCivil split the count
 * into calendar fields and has Format render them.
 */
#include "game/core/CSExt.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/time/Clock.h"

namespace Mavo {

namespace {

struct Generator {
    std::mt19937 engine;
    std::uint32_t seed = 0;
    bool seeded = false;
};

Generator& Rng() {
    static Generator generator;
    if (!generator.seeded) {
        const auto ms = static_cast<std::int64_t>(std::nearbyint(engine::GameClock().WallMilliseconds()));
        // The added modulus brings a negative remainder back into range: ms = -5 leaves -5, which
        // becomes 2147483642.
        generator.seed = static_cast<std::uint32_t>(((ms % 2147483647) + 2147483647) % 2147483647);
        generator.engine.seed(generator.seed);
        generator.seeded = true;
    }
    return generator;
}

struct CivilTime {
    std::int64_t year;
    int month, day, hour, minute, second, millisecond;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
CivilTime ToCivil(std::int64_t localMs) {
    // Rounds down to the earlier day, where plain division would round toward zero: localMs = -1
    // gives day -1 and msOfDay 86399999, so 23:59:59.999 on 1969-12-31.
    std::int64_t days = localMs >= 0 ? localMs / 86400000 : -((-localMs + 86399999) / 86400000);
    std::int64_t msOfDay = localMs - days * 86400000;
    // Counts from 0000-03-01 instead, so a leap day comes last in its year and the month lengths
    // before it follow one formula.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March as 0. For 1970-01-01, dayOfYear 306 gives mp 10, so day 1 and
    // month 1; the year is 369 + 4 × 400 + 1, because January and February close a year that began
    // the March before.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilTime t{};
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    return t;
}

// Pads the digits before adding the sign, so -5 at width 2 gives -05; longer numbers are not cut.
std::string Padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string Format(const CivilTime& t, std::string_view fmt) {
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c == '\'') {
            // An unclosed quote copies the rest of the pattern.
            const size_t end = fmt.find('\'', i + 1);
            out.append(fmt.substr(i + 1, (end == std::string_view::npos ? fmt.size() : end) - i - 1));
            i = end == std::string_view::npos ? fmt.size() : end + 1;
            continue;
        }
        // A run of one repeated letter is a single field, and its length picks the width.
        size_t run = 1;
        while (i + run < fmt.size() && fmt[i + run] == c) ++run;
        const int n = static_cast<int>(run);
        switch (c) {
            case 'y':
                out += n <= 2 ? Padded(t.year % 100, n) : Padded(t.year, n);
                break;
            case 'M':
                out += Padded(t.month, std::min(n, 2));
                break;
            case 'd':
                out += Padded(t.day, std::min(n, 2));
                break;
            case 'H':
                out += Padded(t.hour, std::min(n, 2));
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(t.hour % 12 == 0 ? 12 : t.hour % 12, std::min(n, 2));
                break;
            case 'm':
                out += Padded(t.minute, std::min(n, 2));
                break;
            case 's':
                out += Padded(t.second, std::min(n, 2));
                break;
            case 'f': {
                const int digits = std::min(n, 3);
                int value = t.millisecond;
                // Cuts digits off without rounding: 987 ms gives 98 for ff and 9 for f.
                for (int k = digits; k < 3; ++k) value /= 10;
                out += Padded(value, digits);
                break;
            }
            case 't':
                out += n == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM");
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace

void CSExt::SetSeed(std::uint32_t seed) {
    // Rng() does any clock seeding first and marks the generator seeded, so a later draw cannot
    // replace this seed.
    Generator& g = Rng();
    g.seed = seed;
    g.engine.seed(seed);
}

std::uint32_t CSExt::Seed() {
    return Rng().seed;
}

double CSExt::NextDouble() {
    std::mt19937& e = Rng().engine;
    // 53 random bits from two draws: every double in [0, 1) on the 2^-53 grid is equally likely.
    const std::uint64_t high = e() >> 5;
    // The draw order is part of the sequence: taking low before high would change the results for
    // a given seed.
    const std::uint64_t low = e() >> 6;
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

int CSExt::Rand(int a, int b) {
    // An empty range returns without drawing, so it does not advance the sequence.
    if (b <= a) return a;
    // Widened to 64 bits because b - a can exceed an int. For Rand(1, 4) the range is 3, and a
    // draw of 0.7 gives offset 2, so 3.
    const auto range = static_cast<std::int64_t>(b) - a;
    auto offset = static_cast<std::int64_t>(NextDouble() * static_cast<double>(range));
    if (offset >= range) offset = range - 1;
    return static_cast<int>(a + offset);
}

int CSExt::Rand(long long a, long long b) {
    return Rand(static_cast<int>(static_cast<std::int32_t>(a)),
                static_cast<int>(static_cast<std::int32_t>(b)));
}

float CSExt::Rand(float a, float b) {
    // A double just below 1 rounds to 1.0f, and a + (b - a) × u can round up to b; both are kept
    // inside the half-open range.
    const float value = a + (b - a) * static_cast<float>(NextDouble());
    if (b > a && value >= b) return std::nextafter(b, a);
    // With b below a, values run down from a, so the excluded end is approached from above.
    if (b < a && value <= b) return std::nextafter(b, a);
    return value;
}

std::int64_t CSExt::GetLocalTimestamp() {
    return static_cast<std::int64_t>(std::nearbyint(engine::GameClock().WallMilliseconds()));
}

std::string CSExt::RandUUID() {
    return std::to_string(GetLocalTimestamp()) + "-" + std::to_string(Rand(1, 100000));
}

std::string CSExt::FormatLocal(double utcMilliseconds, std::string_view fmt) {
    const double local = utcMilliseconds + engine::GameClock().LocalOffsetMinutes() * 60000.0;
    // Floors before the cast, which would otherwise round times before 1970 toward zero: -0.5
    // belongs to millisecond -1.
    return Format(ToCivil(static_cast<std::int64_t>(std::floor(local))), fmt);
}

std::string CSExt::ToDateTime(std::int64_t timestamp, std::string_view fmt) {
    return FormatLocal(static_cast<double>(timestamp) * 1000.0, fmt);
}

std::string CSExt::ToDateTimeMs(std::int64_t ms, std::string_view fmt) {
    return FormatLocal(static_cast<double>(ms), fmt);
}

}  // namespace Mavo
