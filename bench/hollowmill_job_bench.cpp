// A whole pocket job as Hollowmill runs it on every change, without the preview and without
// writing files: the boundary chained into regions, the tool-centre regions, the profile pass, the
// clearing path, the uncut regions and the path and region records made from them. The boundary is
// the star r = 50 + 10 sin 12 theta as 2,000 tangent arcs with five round islands (radius 8 at the
// centre, radius 6 at distance 25 on the diagonals), cut with a 6 mm tool at a step of 2.4 mm.
// The counters give the records' lengths, a digest of them and the uncut regions, so a faster build
// can be checked to make the same job to the last digit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/process_memory.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"

namespace {

using namespace marvane::hollowmill;

// As Hollowmill does from its start.
[[maybe_unused]] const bool kKeepsFreedMemory = (marvane::platform::KeepFreedMemory(), true);

constexpr double kToolRadius = 3.0;
constexpr double kStep = 2.4;

// The boundary's curves as the reader hands them over: the star's arcs and five circles.
std::vector<CurvePtr> StarWithIslands() {
  std::vector<CurvePtr> curves;
  Loop* star = testing::ArcStar(2000);
  for (const Edge* edge : star->edges) curves.push_back(CurveCopy(*edge->curve));
  LoopFree(star);
  curves.push_back(CurveNewCircle({0.0, 0.0}, 8.0));
  const double d = 25.0 / std::numbers::sqrt2;
  for (const Point2D centre : {Point2D{d, d}, Point2D{-d, d}, Point2D{-d, -d}, Point2D{d, -d}}) {
    curves.push_back(CurveNewCircle(centre, 6.0));
  }
  return curves;
}

struct JobResult {
  std::string profileRecords;
  std::string pocketRecords;
  std::string regionRecords;
  std::size_t uncutRegions = 0;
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

// The calls ComputeOffset and ComputePocket make, in their order, with the records each file
// would receive. Kept out of line, so callgrind can count one job alone
// (--toggle-collect='*RunJob*').
[[gnu::noinline]] JobResult RunJob(const std::vector<CurvePtr>& boundary, PocketStrategy strategy) {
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
    calls.RegionOffset(regions, i, -kToolRadius, centres);
  }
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
  const int code = strategy == PocketStrategy::kSpiral ? calls.PocketSpiral(centres, job, path)
                                                       : calls.PocketZigZag(centres, job, path);
  if (code == kClearingDone) {
    result.pocketRecords = JobWritePath(&path.plain, false, false, true);
  }
  JobRegionList uncut;
  if (calls.UncutRegionsCompute(regions, job, uncut) == kClearingDone) {
    result.uncutRegions = uncut.plain.size();
    result.regionRecords = JobWriteRegionList(uncut.plain);
  }
  return result;
}

void Run(benchmark::State& state, PocketStrategy strategy) {
  TolerancesScope restore;
  SetResolution(1e-5);
  const std::vector<CurvePtr> boundary = StarWithIslands();
  JobResult result;
  for (auto _ : state) {
    result = RunJob(boundary, strategy);
    benchmark::DoNotOptimize(result);
  }
  state.counters["pocket_bytes"] = static_cast<double>(result.pocketRecords.size());
  state.counters["profile_bytes"] = static_cast<double>(result.profileRecords.size());
  state.counters["region_bytes"] = static_cast<double>(result.regionRecords.size());
  state.counters["uncut"] = static_cast<double>(result.uncutRegions);
  state.counters["digest"] = static_cast<double>(Digest(result));
}

void BM_JobArcStarIslandsSpiral(benchmark::State& state) {
  Run(state, PocketStrategy::kSpiral);
}
void BM_JobArcStarIslandsZigZag(benchmark::State& state) {
  Run(state, PocketStrategy::kZigZag);
}

BENCHMARK(BM_JobArcStarIslandsSpiral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobArcStarIslandsZigZag)->Unit(benchmark::kMillisecond);

}  // namespace
