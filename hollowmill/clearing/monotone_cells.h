#pragma once
// Monotone cells: a region cut along horizontal lines through its turning points into closed
// loops that every horizontal line meets in at most one interval. The parallel strategies cover a
// cell with straight passes and join them end to end along the cell's boundary, so the cells are
// the units they clear one by one.
//
// A cell runs counter-clockwise. Its edges are pieces of the region's loops and cut edges, lines
// along a horizontal cut; the partner of a cut edge is the cut edge of the neighbouring cell along
// the same cut. The flag bits below are the clearing code's own; the kernel only carries them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// ---- Edge flags of a cell ----

// A non-cut edge lying on a horizontal line.
inline constexpr std::int32_t kCellEdgeHorizontal = 0x200;
// A cut edge running in +x: the cell lies above it.
inline constexpr std::int32_t kCellEdgeCutUp = 0x10;
// A cut edge running in -x: the cell lies below it.
inline constexpr std::int32_t kCellEdgeCutDown = 8;
inline constexpr std::int32_t kCellEdgeCut = kCellEdgeCutUp | kCellEdgeCutDown;
// Already run by a pass or a link.
inline constexpr std::int32_t kCellEdgeUsed = 4;
// The path has reached the edge's start (end); the partner bears the opposite mark.
inline constexpr std::int32_t kCellEdgeStartReached = 0x20;
inline constexpr std::int32_t kCellEdgeEndReached = 0x40;
// Which way to run the cell when it is entered again: from the edge's start, or from its end.
inline constexpr std::int32_t kCellEdgeFromStart = 0x80;
inline constexpr std::int32_t kCellEdgeFromEnd = 0x100;
// Where the cell is to be entered.
inline constexpr std::int32_t kCellEdgeEntry = 0x400;
// A closing link that the next appended edge may replace.
inline constexpr std::int32_t kCellEdgeProvisional = 0x800;
// Every bit above: what a fresh decomposition clears on the region's copies.
inline constexpr std::int32_t kCellEdgeBits = 0xFFC;

// ---- Loop flags of a cell ----

inline constexpr std::int32_t kCellDone = 4;
inline constexpr std::int32_t kCellHasCutDown = 8;
inline constexpr std::int32_t kCellHasCutUp = 0x10;
inline constexpr std::int32_t kCellHasHorizontal = 0x200;
inline constexpr std::int32_t kCellHasEntry = 0x400;
// Found counter-clockwise (LoopOrientation) when the cells were made; cleared wherever a cell's
// edges change, which may move its area in the last digits.
inline constexpr std::int32_t kCellCounterClockwise = 0x800;

// Null where no cells could be made; the list frees its cells when it goes.
using CellList = std::unique_ptr<OwnedLoops>;

// Frees the cells and the list now.
void CellsFree(CellList cells);

// The monotone cells of the region, which is left as it was. A first pass cuts from every turning
// point towards +x; every cell of it is then turned by half a turn about the centre of the
// region's outer-loop box, cut the same way (so towards -x in the region's frame) and turned
// back. Where a turning point of one loop lies on another loop (an island touching the wall or
// another island, within the tolerance) no cut runs from it, and a cell passing that touch along
// both loops is parted there into two, each closed by a line between the two loops' points where
// they lie apart. A convex region gives one cell, a copy of its outer loop. Cut edges carry
// kCellEdgeCutUp or kCellEdgeCutDown; the counter-clockwise cells carry kCellCounterClockwise. Null
// for a region without loops, a loop of another curve kind than line or arc, or cells that do not
// add up to the region's area.
CellList RegionMonotoneCells(const Region& region);

// The cut-bearing pass alone, towards +x; the cut edges still carry kCellEdgeHorizontal. Null on
// the same failures.
CellList RegionCutAtTurningPoints(const Region& region);
// The turned pass alone: the region turned by half a turn about the centre of its outer-loop box,
// cut towards +x there (so towards -x in the region's frame) and the cells turned back.
CellList RegionCutTurnedAtTurningPoints(const Region& region);

// The order in which the cuts are taken from the turning points: top down, and along each level
// from the right. Heights within the tolerance count as level, but nearness does not carry over
// from pair to pair, so a level is a run of points each within the tolerance of the one above it:
// that makes the order a strict one for any points, and where they fall into levels clearly apart
// it is the order the pairwise comparison gives. Points in one level and at one x keep the order
// they are given in. Answers the indices of the points, and when asked the level of each in that
// order, numbered from the top.
std::vector<std::size_t> TopDownLevelOrder(const std::vector<Point2D>& points, double tolerance,
                                           std::vector<std::size_t>* levels = nullptr);

}  // namespace marvane::hollowmill
