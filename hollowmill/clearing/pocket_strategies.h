#pragma once
// The three ways of clearing a pocket, one per strategy of the pocket dialog. Each takes the
// tool-centre regions (the pocket already shrunk by the tool radius), appends its moves to the
// path and answers a status: 1 with the path complete and finished, -5 for no regions, -4 when a
// parallel strategy got no pass list for a region, kClearingCancelled (with none of the run's
// moves left in the path) when the thread's cancel check stopped it between regions or offset
// levels, and a code <= 0 of a failed step unchanged. The caller keeps the path only for 1.

#include <functional>

#include "hollowmill/clearing/parallel_passes.h"
#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// The answer of a strategy that a cancel check stopped (see run_cancel.h).
inline constexpr int kClearingCancelled = -6;

// The strategy codes of the dialog.
inline constexpr int kStrategySpiral = 1;
inline constexpr int kStrategyOneWay = 2;
inline constexpr int kStrategyZigZag = 3;

// What clears one region for a parallel strategy; a result <= 0 stops the frame.
using PocketRegionStep = std::function<int(Region& region, const PocketJob& job, ToolPath& path)>;

// The frame of the parallel strategies: with a start point and more than one region, the first
// region holding the point strictly inside is moved to the front of the list; the step clears
// the first region with the job as given and every further one with the job's start flag cleared,
// so the start point serves the first region only. The first result <= 0 is returned at once (the
// start flag then stays cleared); otherwise the flag is restored and the path finished (1).
int PocketParallel(List<Region>* regions, PocketJob& job, ToolPath& path,
                   const PocketRegionStep& step);
// Hands the pass loops to the path in cutting order (a lift and a plunge before any pass that does
// not begin where the path stands). -4 without a list; else the last handing's result, so 0 for
// an empty list. A loop the path refuses ends the handing with 0; it and the loops after it are
// freed here.
int PathAddPassChains(PassChains chains, ToolPath& path);

// Parallel passes cut back and forth. With a start point, the first region holding it strictly
// inside is moved to the front of the list and cut from the point; the others without it. The
// regions are turned and turned back, and their collinear neighbouring lines merged.
int PocketZigZag(List<Region>* regions, PocketJob& job, ToolPath& path);
// Parallel passes all cut in one direction, the same frame.
int PocketOneWay(List<Region>* regions, PocketJob& job, ToolPath& path);
// One region each: its pass chains handed to the path (PathAddPassChains), the start point given
// only while the job's start flag is set.
int PocketZigZagRegion(Region& region, const PocketJob& job, ToolPath& path);
int PocketOneWayRegion(Region& region, const PocketJob& job, ToolPath& path);
// Spiral clearing by offset tree, region by region. A start point outside a region (neither inside
// nor on its boundary) is dropped and the Out flag forced on for it and every later region; the
// job reads both flags as they ended. 0 (or the first result <= 0 of an emission) when any region
// could not be cleared, even where later regions were.
int PocketSpiral(List<Region>* regions, PocketJob& job, ToolPath& path);

}  // namespace marvane::hollowmill
