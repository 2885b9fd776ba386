#pragma once
// Closed loops nested into regions. The loop reaching farthest right is an outer boundary; the
// loops directly inside it (inside no other remaining loop) become its islands; a loop inside an
// island is not direct and so becomes the outer boundary of a later region. Outer boundaries end
// counter-clockwise and islands clockwise.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// One closed loop waiting to be placed.
struct NestRecord {
  // The rightmost x the loop reaches, and where.
  double x = 0.0;
  LoopPosition position;
  // Counter-clockwise when the record was made.
  bool ccw = false;
  // The loop lies inside no other remaining loop (scratch of one nesting step).
  bool direct = false;
  // The loop was found inside no other remaining loop. Loops only leave the records while nesting
  // runs, so that answer holds for the rest of the run and is not asked again.
  bool top_level = false;
  // The signed area when the record was made; the order reads it many times.
  double area = 0.0;
  Loop* loop = nullptr;
  // The loop's node in the list the record was made from, through which nesting takes the loop
  // out of that list without searching it; null where the record was made otherwise.
  ListNode<Loop>* listed = nullptr;
  // Whether the loop lies inside each other recorded loop, as far as asked: read at its start
  // point, or beyond it where the start lies on the other loop. The remaining loops do not change
  // while nesting runs, so each answer holds for the whole run. Loops whose boxes keep the start
  // point far off are not asked, nor kept: the box answers them at once.
  std::unordered_map<const Loop*, bool> inside_of;
};

enum class NestMode {
  // Islands are the direct loops inside the outer boundary.
  kByContainment,
  // Islands are the clockwise loops starting inside the outer boundary; a clockwise outer is
  // dropped.
  kByOrientation,
};

// Places the closed loops into regions appended to `out`; placed loops leave the list, open loops
// stay in it. LoopsNest nests by containment.
List<Region>& LoopsNest(List<Loop>& loops, List<Region>& out);
List<Region>& LoopsNestMode(List<Loop>& loops, List<Region>& out, NestMode mode);
// Turns every closed loop counter-clockwise (LoopOrient) and nests them (LoopsNest): the areas
// measured for turning the loops serve the nesting too, where a loop kept its way round.
List<Region>& LoopsOrientAndNest(List<Loop>& loops, List<Region>& out);

// A record for every closed loop, sorted by NestOrder, for the caller to free (an
// OwnedNestRecords does). `areas`, when given, holds the signed area of each loop in list order as
// measured on its present edges, or not a number where it is not known.
void LoopsNestRecords(const List<Loop>& loops, List<NestRecord>& records,
                      const std::vector<double>* areas = nullptr);
void NestRecordFree(NestRecord* record);

struct NestRecordRelease {
  void operator()(NestRecord* record) const { NestRecordFree(record); }
};
// A list of nesting records it frees when it goes.
using OwnedNestRecords = OwnedList<NestRecord, NestRecordRelease>;
// Whether a may stay before b: farther right first, then the larger signed area, then the
// counter-clockwise one.
bool NestOrder(const NestRecord* a, const NestRecord* b);

// Takes the first record's loop as the next outer boundary, gathers its islands and appends the
// region. `loops` is the list the records were made from, as their `listed` nodes tell.
void NestTakeOne(List<Loop>& loops, List<NestRecord>& records, List<Region>& out, NestMode mode);
// The islands of the outer boundary, each taken out of the loops and records; the returned list
// starts with the outer boundary. ccw is the orientation the boundary's record gives
// (LoopOrientation(outer) == kLoopCounterClockwise), which the searches inside it rely on.
bool NestIslands(Loop* outer, bool ccw, List<Loop>& loops, List<NestRecord>& records,
                 List<Loop>& region);
bool NestIslandsByOrientation(Loop* outer, bool ccw, List<Loop>& loops, List<NestRecord>& records,
                              List<Loop>& region);
// The loop lies inside no other recorded loop, as its start point, or where the start lies on the
// other loop the points beyond it, show.
bool LoopIsTopLevel(const List<NestRecord>& records, const Loop* loop);
// Sets every record's `direct` to LoopIsTopLevel(records, record->loop), the same answers, from
// the answers the records keep: with many loops side by side asking afresh would cost the square
// of their number at every step. The records must have left the list only since the answers were
// kept (as NestTakeOne drops them). A nesting step sets it on the records of the loops that start
// within reach of its outer boundary, the only ones it reads.
void NestMarkDirect(List<NestRecord>& records);

}  // namespace marvane::hollowmill
