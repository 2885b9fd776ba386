/*
 * Offsets the loops of a region one by one into a working list, then cuts them where they cross
 * and nests what survives into regions. The working loops are used up by OffsetLoopsToRegions. A
 * breakdown flag travels through both stages: LoopOffset may set it, and afterwards the open loops
 * the nesting dropped are judged by OffsetStretchLost until one sets it. A set flag does not stop
 * the work; the regions are still appended and only the answer turns false.
 */
#include "hollowmill/clearing/region_offset.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_point_valid.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/thread_scratch.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

double LoopDistance(const OffsetSpec* spec, const Loop* loop, double distance) {
  // The common distance stands unless the spec answers another for this loop.
  double own = distance;
  OffsetSpecEdgeDistance(spec, loop, distance, own);
  return own;
}

// The first loop speaks for the whole region; a region without loops counts as open.
bool FirstLoopClosed(const Region& region) {
  const Loop* first = ListFirstData(region.loops);
  return first != nullptr && first->closed;
}

// The working loops nested into regions; an open loop the nesting drops that is a stretch of the
// offset marks the offset broken down, as LoopOffset does for its own.
bool LoopsToRegionsJudged(Region& region, double distance, const OffsetSpec* spec, bool outerOnly,
                          List<Loop>& working, List<Region>& out, bool& brokeDown,
                          std::vector<double>* regionAreas = nullptr) {
  const bool closedOnly = FirstLoopClosed(region);
  OwnedLoops dropped;
  const bool takeOver = spec == nullptr || spec->takeWholeLoopsOver;
  // For an open region nothing is collected, since its open results become regions themselves, and
  // the loop below has nothing to judge.
  const bool ok = OffsetLoopsToRegions(working, closedOnly, out, closedOnly ? &dropped : nullptr,
                                       takeOver, regionAreas);
  for (const Loop* open : dropped) {
    if (brokeDown) break;
    brokeDown = OffsetStretchLost(region, distance, spec, *open, outerOnly);
  }
  return ok;
}

[[gnu::always_inline]] inline bool RegionOffsetNoting(Region& region, double distance,
                                                      const OffsetSpec* spec, List<Region>& out,
                                                      std::vector<double>* areas) {
  OwnedLoops working;
  bool brokeDown = false;
  for (Loop* loop : region.loops) {
    if (loop->edges.empty()) continue;
    // On this early exit `out` is untouched, because the loops made so far are still in the
    // working list.
    if (!LoopOffset(*loop, LoopDistance(spec, loop, distance), spec, working, &brokeDown)) {
      return false;
    }
  }
  // The call has to stand before the flag in this expression, as it may still set it.
  return LoopsToRegionsJudged(region, distance, spec, false, working, out, brokeDown, areas) &&
         !brokeDown;
}

}  // namespace

bool RegionOffset(Region& region, double distance, const OffsetSpec* spec, List<Region>& out) {
  return RegionOffsetNoting(region, distance, spec, out, nullptr);
}

bool RegionOffset(Region& region, double distance, const OffsetSpec* spec, List<Region>& out,
                  std::vector<double>& areas) {
  // Cleared even when the offset then fails. If `out` already held regions, the areas belong to
  // the ones at its end.
  areas.clear();
  return RegionOffsetNoting(region, distance, spec, out, &areas);
}

bool RegionOffsetOuter(Region& region, double distance, const OffsetSpec* spec, List<Region>& out) {
  OwnedLoops working;
  bool first = true;
  bool brokeDown = false;
  for (Loop* loop : region.loops) {
    bool made = true;
    if (first) {
      made = loop->edges.empty() ||
             LoopOffset(*loop, LoopDistance(spec, loop, distance), spec, working, &brokeDown);
    } else {
      // The nesting frees the loops it is given, so the islands go in as copies and the region
      // keeps its own.
      LoopPtr copy(LoopCopy(loop));
      made = copy != nullptr && ListAppend(working, copy.get()) != nullptr;
      if (made) copy.release();
    }
    first = false;
    if (!made) return false;
  }
  return LoopsToRegionsJudged(region, distance, spec, true, working, out, brokeDown) && !brokeDown;
}

bool RegionsOffset(const List<Region>& regions, double distance, const OffsetSpec* spec,
                   List<Region>& out) {
  for (Region* region : regions) {
    if (!RegionOffset(*region, distance, spec, out)) return false;
  }
  return true;
}

bool LoopsOffset(const List<Loop>& loops, double distance, const OffsetSpec* spec,
                 List<Loop>& out) {
  for (Loop* loop : loops) {
    if (!LoopOffset(*loop, distance, spec, out)) return false;
  }
  return true;
}

bool OffsetStretchLost(const Region& region, double distance, const OffsetSpec* spec,
                       const Loop& open, bool outerOnly) {
  Point2D start;
  // Written as a negation so that a length that is not a number is turned away too.
  if (!(LoopLength(&open, nullptr, nullptr) > OffsetCleaningGap()) ||
      !LoopStartPoint(&open, start)) {
    return false;
  }
  const KernelTolerances& tol = Tolerances();
  const double slack = 3.0 * std::max(tol.Coincidence(), tol.Resolution());
  bool atDistance = false;
  bool first = true;
  for (const Loop* loop : region.loops) {
    if (loop->edges.empty()) continue;
    if (outerOnly && !first) {
      // An island the offset keeps as it is: a stretch running along it all the way within the
      // tolerance (the moved wall closing onto it) has nothing between them, and bounds no part
      // of the region.
      const auto near = [&](Point2D point) {
        const double away = LoopDistanceToPoint(loop, point);
        return away >= 0.0 && away <= slack;
      };
      if (LoopEdgeSamplesAll(open, near)) return false;
      continue;
    }
    first = false;
    const double own = LoopDistance(spec, loop, distance);
    const double away = LoopDistanceToPoint(loop, start);
    // With an own distance of -5 and a slack of 0.03, a start 4.9 away is a remnant (below 4.97),
    // while one 4.98 away goes on to the validity test.
    if (away >= 0.0 && away < std::abs(own) - slack) return false;
    // One confirming loop is enough, but the search goes on, since a later loop may still lie too
    // near.
    atDistance = atDistance || OffsetPointValid(*loop, own, spec, start);
  }
  return atDistance;
}

bool OffsetLoopsToRegions(List<Loop>& loops, bool closedOnly, List<Region>& out,
                          List<Loop>* dropped, bool takeOver, std::vector<double>* regionAreas) {
  // The loops are freed once resolved, so the resolved ones may take their edges.
  OwnedLoops taken(std::move(loops));
  for (Loop* loop : taken) loop->edgesSpent = true;
  OwnedLoops resolved;
  // The areas measured while joining the resolved loops; nothing edits them before they nest.
  ThreadScratch<std::vector<double>> scratch;
  std::vector<double>& areas = scratch.value;
  // A failure is only remembered here, so that whatever was resolved still gets nested.
  const bool ok = LoopsResolveCrossings(taken, resolved, &areas, true, takeOver);
  taken.FreeAll();
  // Areas are matched to loops by position alone, so a differing count makes all of them useless.
  if (areas.size() != static_cast<std::size_t>(resolved.count())) areas.clear();
  std::size_t kept = 0;
  std::size_t order = 0;
  for (ListNode<Loop>* node = resolved.first(); node != nullptr; ++order) {
    ListNode<Loop>* next = node->next;
    Loop* loop = node->data;
    if (!loop->closed) {
      // From here the loop belongs to no list: it must end in `dropped`, in a region or freed.
      resolved.Erase(node);
      if (closedOnly && dropped != nullptr && ListAppend(*dropped, loop) != nullptr) {
        node = next;
        continue;
      }
      Region* own = closedOnly ? nullptr : RegionFromLoop(loop);
      if (own == nullptr || ListAppend(out, own) == nullptr) {
        if (own != nullptr)
          RegionFree(own);
        else
          LoopFree(loop);
      } else if (regionAreas != nullptr) {
        // Keeps the areas in step with the regions appended.
        regionAreas->push_back(std::nan(""));
      }
    } else if (!areas.empty()) {
      // Closes the gaps open loops leave: for closed, open, closed with areas 5, NaN, -2, the
      // third moves to the second place and the resize leaves 5, -2.
      areas[kept++] = areas[order];
    }
    node = next;
  }
  if (!areas.empty()) areas.resize(kept);
  return RegionsAssemble(resolved, out, &areas, regionAreas) && ok;
}

}  // namespace marvane::hollowmill
