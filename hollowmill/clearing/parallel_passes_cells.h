#pragma once
// The cells as the parallel strategies run them: partners and entry marks, the start of the
// clearing in a cell, and the choices shared by the zig-zag and one-way cell steps (the cut a cell
// is left by, the level edges still to run, the next cell to enter).

#include <cstdint>
#include <vector>

#include "hollowmill/clearing/hatch_table.h"
#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// Directions of running a cell: 0 its own way (forwards), 1 against it, 2 not decided yet.
inline constexpr int kRunForwards = 0;
inline constexpr int kRunBackwards = 1;
inline constexpr int kRunUndecided = 2;

// Pairs every cut edge without a partner with the cut edge running the same segment the other
// way (unpaired ones first, then paired ones); one without such a twin stays unpaired. The first
// time (`firstTime`) the cells also get their kind flags, level edges their flag, and the cuts
// beside cuts of the same kind or beside level edges their entering marks.
void CellsPrepare(List<Loop>& cells, bool firstTime);

// The cell kinds present among its edges (kCellHasCutDown, kCellHasCutUp).
std::int32_t CellCutKinds(const Loop& cell);

// Where the clearing starts. 0: the start (the point given, else a point inside the first cell)
// lies inside a cell, which is split along the level line through it into an upper and a lower
// cell entered there; 2: it lies on a cell's boundary and the cell is started (or split) there;
// 3: no cell to start in. Without a start point the first cell's inside point is used.
inline constexpr int kStartInside = 0;
inline constexpr int kStartOutside = 1;
inline constexpr int kStartOnBoundary = 2;
inline constexpr int kStartNone = 3;
int ZigZagStart(List<Loop>& cells, const Point2D* start, Point2D& entry);

// Makes the closed cell start at the position, marks its first and last edges as entries and
// moves the cell to the front of the list.
bool CellStartAt(List<Loop>& cells, Loop* cell, const LoopPosition& position);

// The first cell not done (holding an entry edge, when asked) and its first entry edge (null when
// it has none).
Loop* CellsFirstOpen(const List<Loop>& cells, bool withEntry, Edge*& entry);

// The cut the cell is left by: from the entry edge in the direction (2: forwards), the first cut
// of the opposite kind; else another cut of the entry's kind; else any other cut. Null without
// one.
Edge* CellFarCut(const Loop& cell, const Edge* entry, int direction);

// The direction of a cell without cuts, from the tangents at its start and end.
int CellDirectionFromTangents(const Loop& cell);

// The place of a table entry on its edge, and its point.
LoopPosition HatchEntryPosition(const HatchTable& table, std::int32_t index);
Point2D HatchEntryPoint(const HatchTable& table, std::int32_t index);

// The edge carries one of the bits (false for none).
bool CellEdgeHas(const Edge* edge, std::int32_t bits);

// Whether a cell has room for a pass: taller than the step beyond the tolerance, so that a line of
// its table lies strictly inside it, and larger than a step square, so that the line meets more
// than a hair of it. Such a cell whose table holds no pass would be left uncut while the clearing
// reports it cleared; the strategies refuse the region instead.
bool CellHasRoomForPasses(const Loop& cell, double step);

// The exit of a cell left by a link round its boundary: the cut of the far cut's kind that the
// link ran over nearest its end, else the far cut.
Edge* CellExitOver(const std::vector<Edge*>& runOver, Edge* far);

// Runs the level edges of the cell not yet used, each reached along the boundary from the used
// edge before it; a cut not yet used right after one is run too and becomes the exit. When none
// was run and the exit does not touch the current point, the used cut of the exit's kind nearest
// the current point becomes the exit.
void CellRunLevelEdges(Loop& cell, PassChainBuilder& chains, Edge*& exit);

// The next entry edge after a cell left by the exit edge: its partner when that cell is not done;
// else the used or reached edge of an open cell nearest the current point (marked for entering
// from its nearer end, and the exit state made undecided); else an edge of an open cell whose
// partner is in a finished cell; else the first edge of an open cell. Null when every cell is done.
Edge* CellsNextEntry(const List<Loop>& cells, Edge* exit, const PassChainBuilder& chains,
                     int& exitState);

}  // namespace marvane::hollowmill
