// One machining operation on a long closed chain with compensation: the chain file is read,
// offset by the tool radius and written as toolpath records into the record file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "tessmark/toolpath/machining_driver.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace {

using namespace marvane::tessmark;

void BM_MachineClosedChain(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  std::mt19937 random(4242);
  // About 5 units between corners whatever the count, so the tool fits every tooth.
  const double radius = 0.8 * elements;
  const ChainArray source = offset_test::Star(random, elements, radius, radius + 5, 0.3);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("machining_driver_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  if (!WriteChain(source, folder / "00001.CM$", 0, 0.001).empty()) {
    state.SkipWithError("cannot write the chain file");
    return;
  }
  using P = OperationParams;
  std::size_t records = 0;
  for (auto _ : state) {
    MachiningSession session;
    session.TempFolder = folder;
    session.ToolpathFile = folder / "Bench.pst";
    session.ChainCapacity = elements + 10;
    OperationParams& p = session.Params;
    p[P::kToolNumber] = 1;
    p[P::kToolDiameter] = 3;
    p[P::kFeed] = 500;
    p[P::kRapidHeight] = 5;
    p[P::kDepth] = -2;
    p[P::kOperationKind] = OperationKind::kContour;
    p[P::kCompensation] = CompensationCode::kRight;
    p[P::kCoolant] = CoolantCode::kOn;
    p[P::kCorner] = CornerCode::kRoll;
    session.Context.SafetyDistance = 1;
    session.Context.EnteredDepth = -2;
    MachiningDriver driver(session);
    driver.MachineChains();
    records = std::filesystem::file_size(session.RecordFilePath());
  }
  std::filesystem::remove_all(folder);
  state.counters["record_bytes"] = static_cast<double>(records);
  state.SetComplexityN(elements);
}

BENCHMARK(BM_MachineClosedChain)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
