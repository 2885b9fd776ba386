// Xform copies with many repetitions: every repetition looks again over the drawing, which
// holds the copies of all the repetitions before it.

#include <benchmark/benchmark.h>

#include "tessmark/geometry/transforms.h"

namespace marvane::tessmark {
namespace {

void BM_CopiesOfAGroup(benchmark::State& state) {
  const auto repetitions = static_cast<std::int32_t>(state.range(0));
  std::int32_t count = 0;
  for (auto _ : state) {
    DrawingDatabase db;
    db.InitialiseStore();
    db.AddLine(1, 1, 0, 3, 1, 0);
    db.Current.Group = -1;
    db.SaveElem(db.Store.Count);
    db.AddArc(2, 2, 0, 1, 10, 100);
    db.Current.Group = -1;
    db.SaveElem(db.Store.Count);
    CommandState command;
    command.CopyMode = true;
    GuardFlags guards;
    TransformContext context(db, command, guards, nullptr);
    context.Params.OffsetX = 5;
    context.Params.RotationAngle = 1;
    context.Params.Repetitions = repetitions;
    TransformElements(context, 0);
    count = db.Store.Count;
  }
  state.counters["elements"] = count;
}
BENCHMARK(BM_CopiesOfAGroup)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvane::tessmark
