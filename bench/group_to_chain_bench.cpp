// Group to Chain with the selection toggle set, over a window-selected sheet of small squares (four
// lines each), as a nest of parts imported from a DXF file is chained for profiling: one chain
// per square, each written to its own chain file; the squares all in one group, or each in a group
// of its own. The chain count is raised to the largest the
// settings allow. Also the question the chain menus ask after every chain, whether the temp
// folder holds a chain file, over a folder of thousands of them: listing the whole folder against
// stopping at the first match.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/chain_bench_drawing.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/group_to_chain.h"

namespace {

using namespace marvane::tessmark;
namespace fs = std::filesystem;

fs::path BenchFolder(const std::string& name) {
  return fs::temp_directory_path() /
         ("marvane-" + name + "-bench-" + std::to_string(static_cast<long>(::getpid())));
}

struct Sheet : bench::ChainBenchDrawing {
  std::int64_t yields = 0;
};

void Build(Sheet& s, int squares) {
  s.db.InitialiseStore();
  s.chain.TempFolder = BenchFolder("group-to-chain");
  EnsurePrivateFolder(s.chain.TempFolder);
  ChainSettings settings;
  settings.MaxChains = ChainSettings::kLargestMaxChains;
  s.chain.Allocate(settings);
  s.chain.Hooks.ProcessEventsOnce = [&s]() { ++s.yields; };
  const int side = static_cast<int>(std::ceil(std::sqrt(squares)));
  for (int k = 0; k < squares; ++k) {
    const double x = 10.0 * (k % side);
    const double y = 10.0 * (k / side);
    s.db.AddLine(x, y, 0, x + 6, y, 0);
    s.db.AddLine(x + 6, y, 0, x + 6, y + 6, 0);
    s.db.AddLine(x + 6, y + 6, 0, x, y + 6, 0);
    s.db.AddLine(x, y + 6, 0, x, y, 0);
  }
}

// Every square in one group of slot 1 (squares_per_group 0), or squares_per_group squares to a
// group (group k in slot k), no chain files, the selection toggle set.
void Regroup(Sheet& s, int squares_per_group) {
  const std::int32_t per_group = 4 * squares_per_group;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= s.db.Store.Count; ++i) {
    const std::int32_t k = i - ElementStore::kFirstDrawingIndex;
    s.db.Store[i].Group = static_cast<std::int16_t>(per_group == 0 ? -1 : -(1 + k / per_group));
  }
  fs::remove_all(s.chain.TempFolder);
  EnsurePrivateFolder(s.chain.TempFolder);
  s.slots.FreeAll();
  s.command = CommandState{};
  s.chain.State = ChainState{};
  s.chain.State.BranchMode = true;
  const std::int32_t elements = s.db.Store.Count - ElementStore::kEmptyCount;
  const int groups = per_group == 0 ? 1 : (elements + per_group - 1) / per_group;
  for (int g = 0; g < groups; ++g) NewChainSlot(s.chain);
  s.command.GroupCount = static_cast<std::int16_t>(groups);
}

void RunGroupToChain(benchmark::State& state, int squares_per_group) {
  Sheet s;
  Build(s, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Regroup(s, squares_per_group);
    s.yields = 0;
    state.ResumeTiming();
    GroupToChain(s.chain);
  }
  if (s.command.ChainCount != state.range(0)) state.SkipWithError("not one chain per square");
  state.counters["elements"] = s.db.Store.Count - ElementStore::kEmptyCount;
  state.counters["yields"] = static_cast<double>(s.yields);
  fs::remove_all(s.chain.TempFolder);
}

void BM_GroupToChainSquares(benchmark::State& state) {
  RunGroupToChain(state, 0);
}
BENCHMARK(BM_GroupToChainSquares)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A sheet of parts grouped one by one.
void BM_GroupToChainSquareGroups(benchmark::State& state) {
  RunGroupToChain(state, 1);
}
BENCHMARK(BM_GroupToChainSquareGroups)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

struct ChainFolder {
  explicit ChainFolder(int files) : path(BenchFolder("chain-files")) {
    fs::remove_all(path);
    fs::create_directories(path);
    for (int i = 1; i <= files; ++i) {
      std::ofstream(path / (std::to_string(i) + ".CM$")) << "9,0.0,0.0,0.0,3,0\r\n";
    }
  }
  ~ChainFolder() { fs::remove_all(path); }
  fs::path path;
};

void BM_AnyChainFileByListing(benchmark::State& state) {
  const ChainFolder folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(!marvane::platform::ListFolder(folder.path, "*.CM$").empty());
  }
}
BENCHMARK(BM_AnyChainFileByListing)->Arg(100)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_AnyChainFileFirstMatch(benchmark::State& state) {
  const ChainFolder folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(marvane::platform::FolderHoldsMatch(folder.path, "*.CM$"));
  }
}
BENCHMARK(BM_AnyChainFileFirstMatch)->Arg(100)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
