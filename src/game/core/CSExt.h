#pragma once
// The game's random numbers and time stamps. One generator for the whole process, seeded once on
// first use with the wall-clock millisecond time stamp modulo 2147483647; SetSeed fixes it instead
// (tests, replays, --seed). Draws map the generator's 32-bit output to ranges the same way on every
// platform, so one seed always gives one sequence. Game thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace Mavo {

class CSExt {
  public:
    // Reseeds the generator; the sequence from here on depends on the seed alone.
    static void SetSeed(std::uint32_t seed);
    // The seed in use (the clock-derived one when SetSeed was never called).
    static std::uint32_t Seed();

    // Uniform integer in [a, b); a when b <= a.
    static int Rand(int a, int b);
    // The same on the values narrowed to 32 bits.
    static int Rand(long long a, long long b);
    static int Rand(long a, long b) { return Rand(static_cast<long long>(a), static_cast<long long>(b)); }
    // a + (b - a) × a uniform value in [0, 1).
    static float Rand(float a, float b);
    // Uniform in [0, 1).
    static double NextDouble();

    // Milliseconds since 1970-01-01 UTC, rounded to the nearest integer (half-way to even).
    static std::int64_t GetLocalTimestamp();
    // "<millisecond time stamp>-<Rand(1, 100000)>".
    static std::string RandUUID();

    // Local time of the Unix epoch plus the seconds / milliseconds, formatted with a date pattern:
    // yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt; text in single quotes is copied, other
    // characters as they stand.
    static std::string ToDateTime(std::int64_t timestamp, std::string_view fmt);
    static std::string ToDateTimeMs(std::int64_t ms, std::string_view fmt);
    // The same for a UTC millisecond time, in the local time zone of the game clock.
    static std::string FormatLocal(double utcMilliseconds, std::string_view fmt);
};

}  // namespace Mavo
