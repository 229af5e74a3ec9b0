// Cost of one bus dispatch against its limits: the same handlers called directly through member
// pointers, and a libsigc++ signal with the same slots. Every variant runs the same handler body.
// Heap allocations inside the timed loop are counted by a replaced global operator new and
// reported per iteration as the counter "allocs".

#include <benchmark/benchmark.h>

#include <sigc++/sigc++.h>
#include <array>
#include <cstdlib>
#include <new>

#include "HeapCounter.h"
#include "game/core/Send.h"

namespace {

constexpr int kHandlers = 8;

struct Handler {
    long total = 0;
    // Reads the payload and keeps a result the compiler must produce.
    void OnEvent(const Payload& objs) {
        total += objs.Length() + 1;
        benchmark::DoNotOptimize(total);
    }
};

class AllocationCount {
  public:
    explicit AllocationCount(benchmark::State& state)
        : m_state(state), m_start(testing_support::HeapAllocations()) {}
    ~AllocationCount() {
        m_state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(testing_support::HeapAllocations() - m_start),
                               benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& m_state;
    long m_start;
};

void BM_SendEmpty8Handlers(benchmark::State& state) {
    std::array<Handler, kHandlers> handlers;
    for (Handler& handler : handlers) {
        Send::RegisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&Handler::OnEvent>(&handler));
    }
    Send::SendMsg(SendType::PoliceSpeedUp);  // sizes the snapshot buffer
    {
        const AllocationCount count(state);
        for (auto _ : state) Send::SendMsg(SendType::PoliceSpeedUp);
    }
    for (Handler& handler : handlers) {
        Send::UnregisterMsg(SendType::PoliceSpeedUp, BroadcastCallBack::Of<&Handler::OnEvent>(&handler));
    }
}
BENCHMARK(BM_SendEmpty8Handlers);

// The same event with the payload of CreateThiefOutside-like size built per send.
void BM_SendSixValues8Handlers(benchmark::State& state) {
    std::array<Handler, kHandlers> handlers;
    for (Handler& handler : handlers) {
        Send::RegisterMsg(SendType::CreateThiefOutside, BroadcastCallBack::Of<&Handler::OnEvent>(&handler));
    }
    engine::Node* node = nullptr;
    benchmark::DoNotOptimize(node);
    int cityId = 2;
    {
        const AllocationCount count(state);
        for (auto _ : state) {
            benchmark::DoNotOptimize(cityId);
            Send::SendMsg(SendType::CreateThiefOutside, Payload{cityId, 4, 3, node, 1, 1.5f});
        }
    }
    for (Handler& handler : handlers) {
        Send::UnregisterMsg(SendType::CreateThiefOutside, BroadcastCallBack::Of<&Handler::OnEvent>(&handler));
    }
}
BENCHMARK(BM_SendSixValues8Handlers);

// The limit: eight calls through member pointers the compiler cannot see through.
void BM_DirectCall8(benchmark::State& state) {
    struct Call {
        Handler* receiver;
        void (Handler::*method)(const Payload&);
    };
    std::array<Handler, kHandlers> handlers;
    std::array<Call, kHandlers> calls;
    for (int i = 0; i < kHandlers; ++i) calls[i] = {&handlers[i], &Handler::OnEvent};
    benchmark::DoNotOptimize(calls.data());
    benchmark::ClobberMemory();
    const Payload objs;
    {
        const AllocationCount count(state);
        for (auto _ : state) {
            for (const Call& call : calls) (call.receiver->*call.method)(objs);
        }
    }
}
BENCHMARK(BM_DirectCall8);

void BM_SigcEmit8(benchmark::State& state) {
    std::array<Handler, kHandlers> handlers;
    sigc::signal<void(const Payload&)> signal;
    for (Handler& handler : handlers) signal.connect(sigc::mem_fun(handler, &Handler::OnEvent));
    const Payload objs;
    {
        const AllocationCount count(state);
        for (auto _ : state) signal.emit(objs);
    }
}
BENCHMARK(BM_SigcEmit8);

}  // namespace

BENCHMARK_MAIN();
