// The machining writer's yields in the running program, offscreen: drilling draws the tool's
// circle at every hole it writes and then asks the window to let events run. Each iteration is
// 5,000 holes, each drawn and followed by the yield the main window gives the machining hooks,
// so that the cost of a turn of the message loop (a repaint of the window after every hole)
// shows against the drawing itself.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "tessmark/drawing/element_record.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::bench {
namespace {

using ui::testing::DataFolder;
using ui::testing::RunningProgram;

constexpr int kHoles = 5000;

void BM_DrawAndYieldPerHole(benchmark::State& state) {
  DataFolder folder("machining-yield-bench");
  RunningProgram run(folder);
  if (!run.opened || run.program.Machining() == nullptr) {
    state.SkipWithError("the program did not open");
    return;
  }
  DrawingDatabase& db = run.Window().Session().Db;
  const MachiningHooks& hooks = run.program.Machining()->Session().Hooks;
  CurrentElement tool;
  tool.Type = ElementType::kArc;
  tool.D = {0, 0, 0, 0, 3.25, 0, 360, 0, 0};
  std::int64_t drawn = 0;
  for (auto _ : state) {
    for (int hole = 0; hole < kHoles; ++hole) {
      tool.D[1] = 2.0 * (hole % 70);
      tool.D[2] = 2.0 * (hole / 70);
      db.Hooks.DrawElement(tool, 12);
      hooks.YieldEvents();
      ++drawn;
    }
  }
  state.counters["holes"] = kHoles;
  benchmark::DoNotOptimize(drawn);
}
BENCHMARK(BM_DrawAndYieldPerHole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace marvane::tessmark::bench

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
