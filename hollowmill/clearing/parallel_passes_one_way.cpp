// The one-way cell step and its cell loop.

#include <utility>
#include <vector>

#include "hollowmill/clearing/cell_hatch.h"
#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/clearing/zigzag_cells.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"

namespace marvane::hollowmill {
namespace {

bool RanOverKind(const std::vector<Edge*>& runOver, std::int32_t kind) {
  for (const Edge* edge : runOver) {
    if (CellCutKind(edge) == kind) return true;
  }
  return false;
}

// The edge of an open cell without entry edges to begin at: the one whose start is highest once
// the edges are split at their y extremes.
Edge* HighestStart(Loop& cell) {
  cell.flags &= ~kCellCounterClockwise;
  LoopSplitAtExtremes(&cell, 1);
  Edge* best = nullptr;
  double highest = -1e300;
  for (Edge* edge : cell.edges) {
    Point2D p;
    if (EdgeStartPoint(edge, p) && p.y > highest) {
      highest = p.y;
      best = edge;
    }
  }
  return best;
}

// A cell's strips are loops round the bands between passes, all run the same way round, so a cell
// whose passes were made towards +x was cleared downwards. Taking its strips in the opposite order,
// each turned, clears it upwards with every pass towards -x, and leaves every pass with the
// material on the same side as in the other cells.
void TurnRightwardCells(PassChainBuilder& chains, const std::vector<bool>& rightwards) {
  List<Loop>& list = chains.Chains();
  const std::vector<std::int32_t>& groups = chains.ChainGroups();
  if (groups.size() != static_cast<std::size_t>(list.count())) return;
  std::vector<ListNode<Loop>*> nodes;
  std::size_t index = 0;
  for (ListNode<Loop>* node = list.first(); node != nullptr; node = node->next, ++index) {
    const std::int32_t group = groups[index];
    const bool turn = group >= 0 && static_cast<std::size_t>(group) < rightwards.size() &&
                      rightwards[static_cast<std::size_t>(group)];
    if (!turn) continue;
    nodes.push_back(node);
    const bool lastOfGroup = node->next == nullptr || groups[index + 1] != group;
    if (!lastOfGroup) continue;
    for (std::size_t i = 0, j = nodes.size() - 1; i < j; ++i, --j) {
      std::swap(nodes[i]->data, nodes[j]->data);
    }
    for (ListNode<Loop>* turned : nodes) LoopReverse(turned->data);
    nodes.clear();
  }
}

}  // namespace

Edge* OneWayCellDispatch(List<Loop>& cells, double step, Edge* entry, PassChainBuilder& chains,
                         bool& failed, bool* rightwards) {
  if (rightwards != nullptr) *rightwards = false;
  Loop& cell = *entry->owner;
  cell.flags |= kCellDone;
  Edge* e = entry;
  Edge* far = CellFarCut(cell, e, kRunUndecided);
  Edge* after = EdgeNext(e);
  if (after != nullptr && CellEdgeHas(after, kCellEdgeEntry) && !CellEdgeHas(after, kCellEdgeUsed))
    e = after;
  const std::int32_t kinds = CellCutKinds(cell);
  const bool both = kinds == (kCellHasCutDown | kCellHasCutUp);
  int direction = kHatchUpwards;
  if (!both) {
    direction = kinds == 0 ? CellDirectionFromTangents(cell)
                           : ((kinds & kCellHasCutDown) != 0 ? kHatchUpwards : kHatchDownwards);
  }
  CellHatch hatch =
      CellHatchTable(cell, e, both ? far : nullptr, step, HatchParity::kUndecided, direction);
  if (!hatch.table) {
    failed = true;
    return nullptr;
  }
  const HatchTable& table = *hatch.table;
  const std::int32_t pairs = table.count / 2;
  if (pairs == 0 && CellHasRoomForPasses(cell, step)) {
    failed = true;
    return nullptr;
  }
  // Every pass of the cell runs from entry a + 1 to entry a.
  if (rightwards != nullptr && pairs > 0) {
    *rightwards = HatchEntryPoint(table, 1).x < HatchEntryPoint(table, 0).x;
  }
  const bool cutOrLevel = CellEdgeIsCutOrLevel(e);
  // The entry edge is run its own way, so that the first strip closes where it began.
  if (cutOrLevel && !CellEdgeHas(e, kCellEdgeUsed)) {
    chains.AppendCopy(e, false);
    CellEdgeUse(e);
  }
  const LoopPosition from = cutOrLevel ? EdgeEndPosition(e) : EdgeStartPosition(e);
  Edge* exit = far;
  if (pairs == 0) {
    chains.Link(from, far != nullptr ? EdgeStartPosition(far) : EdgeStartPosition(e), true, true);
  } else {
    chains.Link(from, HatchEntryPosition(table, 1), true, false);
    chains.AppendLine(HatchEntryPoint(table, 1), HatchEntryPoint(table, 0));
    chains.Link(HatchEntryPosition(table, 0), EdgeStartPosition(e), true, false);
    for (std::int32_t a = 2; a < 2 * pairs; a += 2) {
      chains.Link(HatchEntryPosition(table, a - 1), HatchEntryPosition(table, a + 1), true, false);
      chains.AppendLine(HatchEntryPoint(table, a + 1), HatchEntryPoint(table, a));
      chains.Link(HatchEntryPosition(table, a), HatchEntryPosition(table, a - 2), true, false);
    }
    const std::int32_t last = 2 * pairs - 1;
    std::vector<Edge*> runOver;
    if (hatch.farCut && far != nullptr && CellEdgeHas(far, kCellEdgeUsed)) {
      chains.Link(HatchEntryPosition(table, last), EdgeStartPosition(far), true, false, &runOver);
      if (!RanOverKind(runOver, CellCutKind(far))) {
        chains.Link(EdgeEndPosition(far), HatchEntryPosition(table, last - 1), true, true,
                    &runOver);
      }
    } else {
      chains.Link(HatchEntryPosition(table, last), HatchEntryPosition(table, last - 1), true, true,
                  &runOver);
    }
    exit = CellExitOver(runOver, far);
  }
  CellRunLevelEdges(cell, chains, exit);
  if (chains.failed()) {
    failed = true;
    return nullptr;
  }
  int exitState = kRunUndecided;
  return CellsNextEntry(cells, exit, chains, exitState);
}

bool OneWayCellPasses(double step, List<Loop>& cells, PassChainBuilder& chains) {
  bool failed = false;
  const std::int32_t bound = cells.count();
  Edge* entry = nullptr;
  Loop* first = CellsFirstOpen(cells, false, entry);
  if (first == nullptr) return true;
  if (entry == nullptr) entry = HighestStart(*first);
  std::vector<bool> rightwards;
  for (std::int32_t k = 0; entry != nullptr && k < bound && !failed; ++k) {
    chains.BeginGroup(k);
    bool right = false;
    entry = OneWayCellDispatch(cells, step, entry, chains, failed, &right);
    rightwards.push_back(right);
  }
  if (failed) return false;
  TurnRightwardCells(chains, rightwards);
  return true;
}

}  // namespace marvane::hollowmill
