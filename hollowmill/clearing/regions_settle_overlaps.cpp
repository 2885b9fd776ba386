#include "hollowmill/clearing/regions_settle_overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/boxes_by_left.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loops_cross.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

enum class Relation { kApart, kInside, kOutside, kCrosses, kRepeats };

// Where the points of loop b lie against the area of loop a: the starts and middles of b's edges,
// some strictly inside and some strictly outside, cross it; none either side repeats it.
Relation PointsAgainst(const Loop* b, const Loop* a, bool aCounterClockwise) {
  LoopPointClassifier classifier(a, aCounterClockwise);
  classifier.ExpectAtMost(2 * b->edges.count());
  // Against a clockwise loop the classifier reads the area the loop bounds as outside.
  const int inArea = aCounterClockwise ? kPointInside : kPointOutside;
  const int outOfArea = aCounterClockwise ? kPointOutside : kPointInside;
  bool inside = false;
  bool outside = false;
  for (const Edge* edge : b->edges) {
    Point2D points[2];
    const bool made[2] = {EdgeStartPoint(edge, points[0]), EdgeMidPoint(edge, points[1])};
    for (int k = 0; k < 2; ++k) {
      if (!made[k]) continue;
      const int side = classifier.Classify(points[k]);
      inside = inside || side == inArea;
      outside = outside || side == outOfArea;
    }
    if (inside && outside) return Relation::kCrosses;
  }
  if (inside) return Relation::kInside;
  return outside ? Relation::kOutside : Relation::kRepeats;
}

// Where loop b lies against loop a. Two loops cross when either has points strictly either side
// of the other. The starts and middles of the edges mostly show it at once; where they do not (two
// thin bars crossing away from every corner and middle, an arc whose bulge alone reaches over),
// the places where the loops meet settle it.
Relation LoopRelation(Loop* b, bool bCounterClockwise, Loop* a, bool aCounterClockwise) {
  if (!BoxesOverlap(a->box, b->box)) return Relation::kApart;
  const Relation relation = PointsAgainst(b, a, aCounterClockwise);
  if (relation == Relation::kCrosses || relation == Relation::kRepeats) return relation;
  if (PointsAgainst(a, b, bCounterClockwise) == Relation::kCrosses) return Relation::kCrosses;
  return LoopsCross(a, b) ? Relation::kCrosses : relation;
}

struct Entry {
  Region* region;
  double area;  // of the wall
  bool rebuild = false;
  bool gone = false;
  // Walls of other regions found to cross this one's loops: taken away from it.
  std::vector<Loop*> taken;
};

Loop* Wall(const Region* region) {
  return ListFirstData(region->loops);
}

void DropIsland(Region* region, Loop* island) {
  ListRemoveData(region->loops, island);
  LoopFree(island);
}

// Which islands have a wall edge whose box meets theirs: only those can cross or repeat the wall;
// the others lie where the nesting put them. One pass over the wall, however long it is.
std::vector<bool> IslandsNearWall(const Loop* wall, const std::vector<Loop*>& islands) {
  std::vector<bool> near(islands.size(), false);
  Box2D all{1e300, 1e300, -1e300, -1e300};
  for (const Loop* island : islands) BoxAddBox(all, island->box);
  for (const Edge* edge : wall->edges) {
    if (edge->curve == nullptr || !BoxesOverlap(edge->curve->box, all)) continue;
    for (std::size_t i = 0; i < islands.size(); ++i) {
      near[i] = near[i] || BoxesOverlap(edge->curve->box, islands[i]->box);
    }
  }
  return near;
}

// Islands repeating the wall or an island before them go; islands crossing the wall or one
// another, or lying inside another, call for a rebuild.
void SettleOwnIslands(Entry& entry) {
  Region* region = entry.region;
  Loop* wall = Wall(region);
  std::vector<Loop*> islands;
  for (Loop* loop : region->loops) {
    if (loop != wall) islands.push_back(loop);
  }
  if (islands.empty()) return;
  const std::vector<bool> nearWall = IslandsNearWall(wall, islands);
  std::vector<Loop*> kept;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    Loop* island = islands[i];
    const Relation toWall =
        nearWall[i] ? LoopRelation(island, false, wall, true) : Relation::kInside;
    bool repeats = toWall == Relation::kRepeats;
    if (toWall == Relation::kCrosses) entry.rebuild = true;
    for (Loop* other : kept) {
      if (repeats) break;
      const Relation toOther = LoopRelation(island, false, other, false);
      repeats = toOther == Relation::kRepeats;
      if (toOther == Relation::kCrosses || toOther == Relation::kInside ||
          LoopRelation(other, false, island, false) == Relation::kInside) {
        entry.rebuild = true;
      }
    }
    if (repeats) {
      DropIsland(region, island);
    } else {
      kept.push_back(island);
    }
  }
}

// What the wall of a region does to a larger region: repeats its wall or one of its islands, or
// crosses one of them.
Relation WallAgainst(Loop* wall, const Region* larger) {
  Loop* largerWall = Wall(larger);
  const Relation toWall = LoopRelation(wall, true, largerWall, true);
  if (toWall != Relation::kInside) return toWall;
  for (Loop* island : larger->loops) {
    if (island == largerWall) continue;
    const Relation toIsland = LoopRelation(wall, true, island, false);
    if (toIsland == Relation::kCrosses || toIsland == Relation::kRepeats) return toIsland;
  }
  return Relation::kInside;
}

// The wall less the union of the islands and the walls taken, appended to out in place of the
// region, which goes.
void Rebuild(Entry& entry, List<Region>& out) {
  Region* region = entry.region;
  Loop* wall = Wall(region);
  ListPopFront(region->loops);
  OwnedRegions holes;
  const auto addHole = [&holes](Loop* loop) {
    Region* hole = RegionFromLoop(loop);
    if (hole == nullptr || ListAppend(holes, hole) == nullptr) LoopFree(loop);
  };
  while (Loop* island = ListFirstData(region->loops)) {
    ListPopFront(region->loops);
    LoopReverse(island);
    addHole(island);
  }
  RegionFreeShallow(region);
  for (Loop* taken : entry.taken) addHole(taken);
  entry.taken.clear();
  RegionPtr walled(RegionFromLoop(wall));
  if (walled == nullptr) {
    LoopFree(wall);
    return;
  }
  RegionSubtractUnion(walled.get(), holes, out);
}

// The loops the region still owns go, with the walls it took; its own wall stays alive when
// another region took it.
void Drop(Entry& entry, bool wallTaken) {
  if (wallTaken) ListPopFront(entry.region->loops);
  RegionFree(entry.region);
  for (Loop* taken : entry.taken) LoopFree(taken);
  entry.taken.clear();
}

bool CounterClockwise(const Loop* loop) {
  return LoopArea(loop) > 0.0;
}

}  // namespace

void LoopsDropRepeats(List<Loop>& loops) {
  // Only loops whose boxes start together are weighed.
  const auto [nodes, order] =
      SortedByBoxLeft(loops, [](const Loop& loop) { return loop.closed && !loop.edges.empty(); });
  if (nodes.size() < 2) return;
  const double tol = Tolerances().Coincidence();
  std::vector<bool> gone(nodes.size(), false);
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const std::size_t first = order[i].second;
      const std::size_t second = order[j].second;
      Loop* a = nodes[first]->data;
      Loop* b = nodes[second]->data;
      if (!(b->box.xmin - a->box.xmin <= tol)) break;
      if (gone[first] || gone[second] || !BoxesAlikeWithin(a->box, b->box, tol)) continue;
      if (PointsAgainst(b, a, CounterClockwise(a)) != Relation::kRepeats ||
          PointsAgainst(a, b, CounterClockwise(b)) != Relation::kRepeats) {
        continue;
      }
      // The later of the two in the list goes, so the list keeps the order it was drawn in.
      gone[std::max(first, second)] = true;
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!gone[i]) continue;
    LoopFree(nodes[i]->data);
    loops.Erase(nodes[i]);
  }
}

void RegionsSettleOverlaps(List<Region>& regions) {
  if (regions.empty()) return;
  std::vector<Entry> entries;
  for (Region* region : regions) {
    if (Wall(region) == nullptr) return;
    entries.push_back({region, 0.0, false, false, {}});
  }
  for (Entry& entry : entries) SettleOwnIslands(entry);
  // The areas only order the walls of several regions.
  if (entries.size() > 1) {
    for (Entry& entry : entries) entry.area = std::abs(LoopArea(Wall(entry.region)));
  }
  // Larger walls first: a wall is weighed against the regions larger than it, the smallest first.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].area > entries[b].area;
  });
  std::vector<bool> wallTaken(entries.size(), false);
  for (std::size_t k = order.size(); k-- > 1;) {
    Entry& smaller = entries[order[k]];
    Loop* wall = Wall(smaller.region);
    for (std::size_t j = k; j-- > 0;) {
      Entry& larger = entries[order[j]];
      if (larger.gone) continue;
      const Relation relation = WallAgainst(wall, larger.region);
      if (relation == Relation::kCrosses) {
        larger.taken.push_back(Wall(smaller.region));
        larger.rebuild = true;
        wallTaken[order[k]] = true;
        smaller.gone = true;
        break;
      }
      if (relation == Relation::kRepeats) {
        smaller.gone = true;
        break;
      }
    }
  }
  List<Region> settled;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    if (entry.gone) {
      Drop(entry, wallTaken[i]);
    } else if (entry.rebuild) {
      Rebuild(entry, settled);
    } else {
      ListAppend(settled, entry.region);
    }
  }
  ListClear(regions);
  ListSplice(regions, settled);
}

}  // namespace marvane::hollowmill
