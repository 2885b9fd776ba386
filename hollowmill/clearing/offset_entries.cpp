/*
 * Ties offset entries to loop edges and moves their points. A key is the bare address of an edge,
 * so the loop must outlive the keys set here, and mid points can be set only for entries already
 * keyed. A transform changes points alone and leaves the keys standing.
 */
#include "hollowmill/clearing/offset_entries.h"

#include <cmath>

#include "hollowmill/kernel/loop_measures.h"

namespace marvane::hollowmill {

void OffsetEntriesBindToLoop(const Loop& loop, std::vector<OffsetEntry>& entries,
                             double maximumDistance) {
  for (OffsetEntry& entry : entries) {
    if (entry.key != nullptr) continue;
    LoopPosition position;
    Point2D nearest;
    if (!LoopNearestPoint(&loop, entry.point, true, &position, &nearest)) continue;
    const double reach = std::abs(nearest.x - entry.point.x) + std::abs(nearest.y - entry.point.y);
    // With the nearest place 3 across and 4 up, reach is 7, not 5, so a maximum of 6 leaves the
    // entry unkeyed.
    if (reach <= maximumDistance) entry.key = position.edge;
  }
}

void OffsetEntriesSetMidPoints(std::vector<OffsetEntry>& entries) {
  for (OffsetEntry& entry : entries) {
    if (entry.key == nullptr) continue;
    // Only edges are keyed when entries are bound to a loop.
    Edge* edge = static_cast<Edge*>(const_cast<void*>(entry.key));
    LoopPosition position;
    Point2D middle;
    if (EdgeMidPosition(edge, &middle, position)) entry.point = middle;
  }
}

void OffsetEntriesTransform(std::vector<OffsetEntry>& entries, const AffineMatrix& matrix) {
  for (OffsetEntry& entry : entries) {
    Point2D moved;
    PointTransform(entry.point, matrix, moved);
    entry.point = moved;
  }
}

}  // namespace marvane::hollowmill
