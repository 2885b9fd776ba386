// Offsetting long chains of lines and arcs with many concave corners, in both join orders: the
// plain order walks from the first pair again after every change, the other resumes where the
// change left a pair unjoined.

#include <benchmark/benchmark.h>

#include <random>

#include "tessmark/toolpath/offset_chain.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace {

using namespace marvane::tessmark;

// A saw-toothed outline: most corners are concave for an outward offset, and a deep offset makes
// many short teeth vanish, each vanishing forcing a restart of the joins.
ChainArray Teeth(int elements) {
  std::mt19937 random(12345);
  // About 5 units between corners and 5 units of jitter in and out, whatever the count.
  const double radius = 0.8 * elements;
  return offset_test::Star(random, elements, radius, radius + 5, 0.3);
}

void Offset(benchmark::State& state, OffsetJoinOrder order, double distance,
            double corner = CornerCode::kRoll) {
  const ChainArray source = Teeth(static_cast<int>(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    ChainArray chain = source;
    OffsetContext context = offset_test::Context(corner);
    context.JoinOrder = order;
    double d = distance;
    OffsetChain(chain, d, context);
    count = chain.Count;
    benchmark::DoNotOptimize(chain);
  }
  state.counters["result_elements"] = count;
}

void BM_OffsetResumeOutward(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kResumeAtChange, -3);
}
// Sharp corners are prepared with no arcs, so every join that fails asks for a corner arc there
// and then, and each arc sends the chain through the passes again.
void BM_OffsetResumeInwardSharp(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kResumeAtChange, 3, CornerCode::kSharp);
}
void BM_OffsetRestartOutward(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kRestartFromFirstPair, -3);
}
void BM_OffsetResumeInward(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kResumeAtChange, 3);
}
void BM_OffsetRestartInward(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kRestartFromFirstPair, 3);
}

BENCHMARK(BM_OffsetResumeOutward)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetResumeInward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetResumeInwardSharp)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetRestartOutward)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetRestartInward)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
