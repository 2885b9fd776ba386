#include "hollowmill/clearing/cell_hatch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "hollowmill/clearing/monotone_cells.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool CountsAsCut(const Edge* edge) {
  return edge != nullptr && (edge->flags & (kCellEdgeCut | kCellEdgeHorizontal)) != 0;
}

// The way the passes run away from an entry edge: upwards from a cut below the cell (or a level
// edge running +x, which has the cell on its left, above it).
int DirectionAwayFrom(const Edge& edge) {
  if ((edge.flags & kCellEdgeCutUp) != 0) return kHatchUpwards;
  if ((edge.flags & kCellEdgeCutDown) != 0) return kHatchDownwards;
  Point2D tangent;
  return EdgeStartTangent(&edge, tangent) && tangent.x > 0.0 ? kHatchUpwards : kHatchDownwards;
}

// A line lying on a cut or a level edge meets the cell only along its boundary; the links run
// there anyway, so such a pair is no pass. A pair whose middle the table found inside is kept
// without asking again.
void DropBoundaryRuns(const LoopPointClassifier& inside, const std::vector<char>& middleInside,
                      HatchTable& table) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(table.count); i += 2) {
    const Point2D middle = PointMidpoint(table.points[i], table.points[i + 1]);
    if (middleInside[i / 2] == 0 && inside.Classify(middle) != 0) continue;
    for (std::size_t k = 0; k < 2; ++k) {
      table.points[kept + k] = table.points[i + k];
      table.params[kept + k] = table.params[i + k];
      table.edges[kept + k] = table.edges[i + k];
    }
    kept += 2;
  }
  table.points.resize(kept);
  table.params.resize(kept);
  table.edges.resize(kept);
  table.count = static_cast<std::int32_t>(kept);
}

}  // namespace

CellHatch CellHatchTable(const Loop& cell, const Edge* first, const Edge* second, double step,
                         HatchParity parity, int& direction, const LoopPointClassifier* inside) {
  CellHatch result;
  if (!(step > 0.0) || !std::isfinite(step)) return result;
  const Edge* entry = CountsAsCut(first) ? first : nullptr;
  const Edge* far = CountsAsCut(second) ? second : nullptr;
  Point2D origin;
  const Point2D* from = nullptr;
  double spacing = step;
  bool decided = false;
  if (entry != nullptr && far != nullptr) {
    Point2D a;
    Point2D b;
    if (EdgeStartPoint(entry, a) && EdgeStartPoint(far, b)) {
      const double gap = std::abs(a.y - b.y);
      const std::int32_t n =
          gap > Tolerances().Coincidence() ? HatchIntervalCount(gap, step, parity) : 0;
      if (gap > Tolerances().Coincidence() && (n <= 0 || n >= kHatchMaxLines)) return result;
      // Cuts a few tolerances apart, on a cell that reaches well beyond them, would space its
      // lines by that hair over the whole cell: thousands of passes where the step asks for a few
      // dozen. A gap of a step or more is cut into at most gap / step + 2 intervals (one for the
      // rounding, one for the parity), never closer than a third of a step; where the cell's
      // reach beyond its cuts would take more lines than at that spacing, the lines are laid from
      // the entry, as for cuts on one level.
      const double height = cell.box.ymax - cell.box.ymin;
      const double reach = std::max(0.0, height - gap);
      if (n > 0 && reach * n / gap <= 3.0 * reach / step + 2.0 &&
          height * n / gap + 2.0 < kHatchMaxLines) {
        spacing = gap / n;
        origin = a;
        from = &origin;
        direction = a.y < b.y ? kHatchUpwards : kHatchDownwards;
        result.farCut = true;
        decided = true;
      }
    }
  }
  if (!decided && entry != nullptr) {
    if (!EdgeStartPoint(entry, origin)) return result;
    from = &origin;
    direction = DirectionAwayFrom(*entry);
  } else if (!decided && far != nullptr) {
    if (!EdgeEndPoint(far, origin)) return result;
    from = &origin;
    direction = (far->flags & kCellEdgeCutDown) != 0 ? kHatchUpwards : kHatchDownwards;
    result.farCut = true;
  }
  std::optional<LoopPointClassifier> own;
  if (inside == nullptr) inside = &own.emplace(&cell);
  std::vector<char> middleInside;
  result.table.reset(HatchTableBuildLoop(cell, from, spacing, 0.0, inside, &middleInside));
  if (!result.table) return result;
  DropBoundaryRuns(*inside, middleInside, *result.table);
  if (direction == kHatchDownwards) HatchTableReverse(*result.table);
  return result;
}

}  // namespace marvane::hollowmill
