// A ring pocket as another drawing program exports it: the outer wall a circle of radius 50 made
// of many short lines, the island a circle of radius 20 at the same centre made of seven arcs, cut
// with a 6 mm tool at a step of 3 mm. The argument gives the wall's lines. Inward offsets of the
// wall and outward offsets of the island close the ring at the middle, where every one of the
// lines lies near the island's grown circle: with 3,600 lines each lies within the coincidence
// tolerance of it over its whole length. The counters give the records' lengths and a digest of
// them, so a faster build can be checked to make the same job to the last digit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/process_memory.h"

namespace {

using namespace marvane::hollowmill;

// As Hollowmill does from its start.
[[maybe_unused]] const bool kKeepsFreedMemory = (marvane::platform::KeepFreedMemory(), true);

constexpr double kToolRadius = 3.0;
constexpr double kStep = 3.0;

// The boundary's curves as the reader hands them over: the wall's lines, then the island's arcs.
std::vector<CurvePtr> RingOfLines(int lines) {
  std::vector<CurvePtr> curves;
  const auto at = [](double radius, int i, int n) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    return Point2D{radius * std::cos(angle), radius * std::sin(angle)};
  };
  for (int i = 0; i < lines; ++i) {
    curves.push_back(CurveNewLine(at(50.0, i, lines), at(50.0, i + 1, lines)));
  }
  constexpr int kArcs = 7;
  const double bulge = std::tan(std::numbers::pi / (2.0 * kArcs));
  for (int i = 0; i < kArcs; ++i) {
    curves.push_back(CurveNewArcBulge(at(20.0, i, kArcs), at(20.0, i + 1, kArcs), bulge));
  }
  return curves;
}

struct JobResult {
  int centreRegions = 0;
  std::string profileRecords;
  std::string pocketRecords;
  std::string regionRecords;
};

// FNV-1a over the records in file order; 32 bits, so a counter shows it exactly.
std::uint32_t Digest(const JobResult& result) {
  std::uint32_t digest = 2166136261u;
  for (const std::string* records :
       {&result.profileRecords, &result.pocketRecords, &result.regionRecords}) {
    for (const char c : *records) digest = (digest ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return digest;
}

// The calls the pocket window makes for one strategy, with the records each file would receive.
// Kept out of line, so callgrind can count one job alone (--toggle-collect='*RunRingJob*').
[[gnu::noinline]] JobResult RunRingJob(const std::vector<CurvePtr>& boundary,
                                       PocketStrategy strategy) {
  ClearingCalls& calls = EngineClearingCalls();
  JobResult result;
  List<Curve> curves;
  for (const CurvePtr& curve : boundary) curves.InsertAfter(curves.last(), curve.get());
  const List<Curve> clamps;
  JobRegionList regions;
  if (calls.RegionsFromCurves(curves, clamps, 0.5 * kToolRadius, kJobChainTolerance, regions) <=
      0) {
    return result;
  }
  calls.RegionSetEdgeSide1(regions);
  JobRegionList centres;
  for (std::size_t i = 0; i < calls.RegionCount(regions); ++i) {
    if (!calls.RegionOffset(regions, i, -kToolRadius, centres)) return result;
  }
  result.centreRegions = static_cast<int>(calls.RegionCount(centres));
  JobProfileSettings profile;
  profile.lead_length = 0.2 * kToolRadius;
  JobToolPath edge;
  if (calls.ProfileChains(centres, profile, edge) == kClearingDone) {
    result.profileRecords = JobWritePath(&edge.plain, true, false, true);
  }
  JobPocketSettings job;
  job.step = kStep;
  job.tool_radius = kToolRadius;
  job.out = true;
  JobToolPath path;
  int code = kClearingDone;
  switch (strategy) {
    case PocketStrategy::kSpiral:
      code = calls.PocketSpiral(centres, job, path);
      break;
    case PocketStrategy::kUnidirectional:
      code = calls.PocketOneWay(centres, job, path);
      break;
    case PocketStrategy::kZigZag:
      code = calls.PocketZigZag(centres, job, path);
      break;
  }
  if (code == kClearingDone) result.pocketRecords = JobWritePath(&path.plain, false, false, true);
  JobRegionList uncut;
  if (calls.UncutRegionsCompute(regions, job, uncut) == kClearingDone) {
    result.regionRecords = JobWriteRegionList(uncut.plain);
  }
  return result;
}

void Run(benchmark::State& state, PocketStrategy strategy) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const std::vector<CurvePtr> boundary = RingOfLines(static_cast<int>(state.range(0)));
  JobResult result;
  for (auto _ : state) {
    result = RunRingJob(boundary, strategy);
    benchmark::DoNotOptimize(result);
  }
  state.counters["centre_regions"] = result.centreRegions;
  state.counters["pocket_bytes"] = static_cast<double>(result.pocketRecords.size());
  state.counters["profile_bytes"] = static_cast<double>(result.profileRecords.size());
  state.counters["region_bytes"] = static_cast<double>(result.regionRecords.size());
  state.counters["digest"] = static_cast<double>(Digest(result));
}

void BM_RingOfLinesSpiral(benchmark::State& state) {
  Run(state, PocketStrategy::kSpiral);
}
void BM_RingOfLinesOneWay(benchmark::State& state) {
  Run(state, PocketStrategy::kUnidirectional);
}
void BM_RingOfLinesZigZag(benchmark::State& state) {
  Run(state, PocketStrategy::kZigZag);
}

BENCHMARK(BM_RingOfLinesSpiral)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfLinesOneWay)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfLinesZigZag)->Arg(360)->Arg(1440)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
