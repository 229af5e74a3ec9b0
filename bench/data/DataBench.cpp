// Cost of the money type against plain doubles doing the same work, and of the short label.
// Operands are unpersisted and spread over exponents 0 to 5. The compare figure is
// BM_BigCompareFromBalanced against BM_DoubleCompare. The mutating operations must not
// allocate: this executable replaces the global allocator with a counting one, and each benchmark
// reports the allocations made inside its timed loop as the counter "allocs".

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "HeapCounter.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "game/data/BigNumber.h"
#include "game/data/D2TableMgr.h"
#include "game/data/RefUnits.h"

// GCC pairs the inlined replacement delete's free() with the built-in operator new and warns; both
// replacements below use malloc/free, so the pair matches.
namespace {

constexpr size_t COUNT = 1024;  // a power of two
constexpr size_t MASK = COUNT - 1;

// Balanced values with mantissas in [1, 1000) and exponents 0 to 5, and the same values as doubles.
struct Operands {
    std::vector<BigNumber> big;
    std::vector<double> plain;
    explicit Operands(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> mantissa(1.0, 1000.0);
        std::uniform_int_distribution<int> units(0, 5);
        big.reserve(COUNT);
        for (size_t i = 0; i < COUNT; ++i) {
            BigNumber n(0.0);
            n.SetNumber(mantissa(random), units(random));
            plain.push_back(n.Number() * std::pow(1000.0, n.Units()));
            big.push_back(std::move(n));
        }
    }
};

class Allocations {
  public:
    explicit Allocations(benchmark::State& state)
        : m_state(state), m_start(testing_support::HeapAllocations()) {}
    ~Allocations() {
        m_state.counters["allocs"] = static_cast<double>(testing_support::HeapAllocations() - m_start);
    }

  private:
    benchmark::State& m_state;
    long m_start;
};

// Money receiving a stream of incomes; the sum restarts every COUNT additions so that the
// exponents stay mixed instead of the sum dwarfing every addend.
void BM_BigAdd(benchmark::State& state) {
    const Operands income(1);
    BigNumber money(0.0);
    size_t i = 0;
    Allocations allocations(state);
    for (auto _ : state) {
        if ((i & MASK) == 0) money.SetNumber(0.0);
        money.Add(income.big[i & MASK]);
        benchmark::DoNotOptimize(money);
        ++i;
    }
}
BENCHMARK(BM_BigAdd);

void BM_DoubleAdd(benchmark::State& state) {
    const Operands income(1);
    double money = 0;
    size_t i = 0;
    Allocations allocations(state);
    for (auto _ : state) {
        if ((i & MASK) == 0) money = 0;
        money += income.plain[i & MASK];
        benchmark::DoNotOptimize(money);
        ++i;
    }
}
BENCHMARK(BM_DoubleAdd);

// For information: money against prices whose fixed forms earlier passes have left in place (every
// operand is compared many times, so after the first pass each comparison finds both sides fixed).
void BM_BigCompareAlreadyFixed(benchmark::State& state) {
    const Operands money(2);
    const Operands price(3);
    size_t i = 0;
    Allocations allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(money.big[i & MASK] >= price.big[(i * 7) & MASK]);
        ++i;
    }
}
BENCHMARK(BM_BigCompareAlreadyFixed);

void BM_DoubleCompare(benchmark::State& state) {
    const Operands money(2);
    const Operands price(3);
    size_t i = 0;
    Allocations allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(money.plain[i & MASK] >= price.plain[(i * 7) & MASK]);
        ++i;
    }
}
BENCHMARK(BM_DoubleCompare);

// The compare figure: money against a price, both balanced, as every amount is after arithmetic.
// A comparison brings both operands to the fixed form in place (a purchase relies on it: the money's
// exponent is then at least the price's for the subtraction that follows), so there is no balanced
// form to cache; the balanced form's one step to the fixed form is done inline instead. Each
// iteration therefore copies the two balanced operands back in before comparing, and those four
// field stores are part of the figure.
void BM_BigCompareFromBalanced(benchmark::State& state) {
    const Operands money(2);
    const Operands price(3);
    BigNumber a(0.0);
    BigNumber b(0.0);
    size_t i = 0;
    Allocations allocations(state);
    for (auto _ : state) {
        a.SetNumber(money.big[i & MASK]);
        b.SetNumber(price.big[(i * 7) & MASK]);
        benchmark::DoNotOptimize(a >= b);
        ++i;
    }
}
BENCHMARK(BM_BigCompareFromBalanced);

void BM_To3LengthString(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    if (RefUnits::cacheMap.empty()) {
        const std::string text = engine::res::LoadText("refdata/units.txt").value_or("");
        D2TableMgr::LoadByTable<int, RefUnits>(RefUnits::cacheMap,
                                               D2TableMgr::LoadTableByText("units", text, 2, 3));
    }
    const Operands values(4);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values.big[i & MASK].To3LengthString());
        ++i;
    }
}
BENCHMARK(BM_To3LengthString);

}  // namespace

BENCHMARK_MAIN();
