#pragma once
// A whole pocket job as Hollowmill runs it on every change, without the preview and without
// writing files: the boundary chained into regions, the tool-centre regions, the profile pass, the
// clearing path of one strategy, the uncut regions and the records made from them. The job
// benchmarks report the records' lengths and a digest of them as counters, so a faster build can
// be checked to make the same job to the last digit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/app/pocket_path_records.h"

namespace marvane::bench {

struct PocketJobResult {
  int centreRegions = 0;
  std::string profileRecords;
  std::string pocketRecords;
  std::string regionRecords;
  std::size_t uncutRegions = 0;
};

// FNV-1a over the records in file order; 32 bits, so a counter shows it exactly.
inline std::uint32_t PocketJobDigest(const PocketJobResult& result) {
  std::uint32_t digest = 2166136261u;
  for (const std::string* records :
       {&result.profileRecords, &result.pocketRecords, &result.regionRecords}) {
    for (const char c : *records) digest = (digest ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return digest;
}

// The calls the pocket window makes, in their order, with the records each file would receive;
// an offset the kernel refuses ends the job with what it has.
inline PocketJobResult RunPocketJob(const std::vector<hollowmill::CurvePtr>& boundary,
                                    hollowmill::PocketStrategy strategy, double tool_radius,
                                    double step) {
  using namespace hollowmill;
  ClearingCalls& calls = EngineClearingCalls();
  PocketJobResult result;
  List<Curve> curves;
  for (const CurvePtr& curve : boundary) curves.InsertAfter(curves.last(), curve.get());
  const List<Curve> clamps;
  JobRegionList regions;
  if (calls.RegionsFromCurves(curves, clamps, 0.5 * tool_radius, kJobChainTolerance, regions) <=
      0) {
    return result;
  }
  calls.RegionSetEdgeSide1(regions);
  JobRegionList centres;
  for (std::size_t i = 0; i < calls.RegionCount(regions); ++i) {
    if (!calls.RegionOffset(regions, i, -tool_radius, centres)) return result;
  }
  result.centreRegions = static_cast<int>(calls.RegionCount(centres));
  JobProfileSettings profile;
  profile.lead_length = 0.2 * tool_radius;
  JobToolPath edge;
  if (calls.ProfileChains(centres, profile, edge) == kClearingDone) {
    result.profileRecords = JobWritePath(&edge.plain, true, false, true);
  }
  JobPocketSettings job;
  job.step = step;
  job.tool_radius = tool_radius;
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
    result.uncutRegions = uncut.plain.size();
    result.regionRecords = JobWriteRegionList(uncut.plain);
  }
  return result;
}

inline void ReportPocketJob(benchmark::State& state, const PocketJobResult& result) {
  state.counters["centre_regions"] = result.centreRegions;
  state.counters["pocket_bytes"] = static_cast<double>(result.pocketRecords.size());
  state.counters["profile_bytes"] = static_cast<double>(result.profileRecords.size());
  state.counters["region_bytes"] = static_cast<double>(result.regionRecords.size());
  state.counters["uncut"] = static_cast<double>(result.uncutRegions);
  state.counters["digest"] = static_cast<double>(PocketJobDigest(result));
}

}  // namespace marvane::bench
