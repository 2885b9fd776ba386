// Offsetting long chains of lines and arcs with many concave corners, in both join orders: the
// plain order walks from the first pair again after every change, the other resumes where the
// change left a pair unjoined.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>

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

// A circle of 100 whose wall is a saw of `teeth` teeth 0.5 deep: every tooth is far narrower than
// a tool of 6, so an inward offset turns back nearly every line beside another that turned back,
// and each pair asks whether either side of the tooth has room beside its wall.
ChainArray FineTeeth(int teeth) {
  const auto point = [teeth](int i) {
    const double angle = 2 * std::acos(-1.0) * i / (2 * teeth);
    const double r = i % 2 != 0 ? 99.5 : 100;
    return std::pair{r * std::cos(angle), r * std::sin(angle)};
  };
  ChainArray chain = offset_test::Started(100, 0, 2 * teeth + 10);
  for (int i = 0; i < 2 * teeth; ++i) {
    const auto a = point(i), b = point((i + 1) % (2 * teeth));
    chain[++chain.Count] = offset_test::LineElement(a.first, a.second, b.first, b.second);
  }
  MarkChainEnds(chain);
  return chain;
}

void Offset(benchmark::State& state, OffsetJoinOrder order, double distance,
            double corner = CornerCode::kRoll, ChainArray (*outline)(int) = Teeth) {
  const ChainArray source = outline(static_cast<int>(state.range(0)));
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
void BM_OffsetResumeInwardFineTeeth(benchmark::State& state) {
  Offset(state, OffsetJoinOrder::kResumeAtChange, 3, CornerCode::kRoll, FineTeeth);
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
BENCHMARK(BM_OffsetResumeInwardFineTeeth)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
