/*
 * Builds ladders of offsets, each level made from the one before, and closed outlines round a
 * single curve. One ladder follows a single loop and has to choose where an offset splits; the
 * other keeps every result. Both stop at the first level that gives nothing. The outlines are
 * handed to the caller, who owns them.
 */
#include "hollowmill/clearing/offset_levels.h"

#include <cmath>
#include <utility>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/kernel/curve_band.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The result continues the previous level when its ends stand at the distance square beside the
// previous level's ends.
bool Continues(const Loop& previous, const Loop& result, double distance) {
  Point2D p;
  Point2D tp;
  Point2D q;
  Point2D tq;
  Point2D s;
  Point2D e;
  if (!LoopStartPointTangent(&previous, p, tp) || !LoopEndPointTangent(&previous, q, tq) ||
      !LoopStartPoint(&result, s) || !LoopEndPoint(&result, e)) {
    return false;
  }
  const Point2D up = VectorNormalize(tp).value_or(tp);
  const Point2D uq = VectorNormalize(tq).value_or(tq);
  const double tol = Tolerances().Coincidence();
  const double d = std::abs(distance);
  // Either side passes, since only sizes are compared. From an end at (0, 0) with tangent (1, 0)
  // and distance 2, a start at (0, -2) continues it; (1.2, 1.6) is also 2 away but lies 1.2 along
  // the tangent and fails.
  return std::abs(PointDistance(s, p) - d) <= tol && std::abs(PointDistance(e, q) - d) <= tol &&
         std::abs(VectorDot(s - p, up)) <= tol && std::abs(VectorDot(e - q, uq)) <= tol;
}

}  // namespace

int LoopOffsetLevels(const Loop& loop, double distance, int count, const OffsetSpec* spec,
                     std::vector<LoopPtr>& levels) {
  levels.clear();
  levels.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (count <= 0) return count;
  levels[0].reset(LoopCopy(&loop));
  if (levels[0] == nullptr) return 0;
  for (int i = 1; i < count; ++i) {
    Loop& previous = *levels[static_cast<std::size_t>(i - 1)];
    OwnedLoops results;
    LoopOffset(previous, distance, spec, results);
    if (results.empty()) return i;
    Loop* chosen = nullptr;
    // A lone result is taken without the test of its ends, so Continues only decides between
    // several.
    if (results.count() == 1) {
      chosen = ListFirstData(results);
    } else {
      for (Loop* result : results) {
        if (Continues(previous, *result, distance)) {
          chosen = result;
          break;
        }
      }
    }
    // Unlinked first, so that freeing the other results leaves the chosen loop alive for its level
    // to own.
    if (chosen != nullptr) ListRemoveData(results, chosen);
    results.FreeAll();
    if (chosen == nullptr) return -i;
    levels[static_cast<std::size_t>(i)].reset(chosen);
  }
  return count;
}

int LoopsOffsetLevels(const Loop& loop, double distance, int count, const OffsetSpec* spec,
                      std::vector<OwnedLoops>& levels) {
  if (count <= 0) return count;
  if (levels.size() < static_cast<std::size_t>(count))
    levels.resize(static_cast<std::size_t>(count));
  LoopPtr copy(LoopCopy(&loop));
  // The copy is released only once the list holds it; if appending fails, it is still freed here.
  if (copy == nullptr || ListAppend(levels[0], copy.get()) == nullptr) return 0;
  copy.release();
  for (int i = 1; i < count; ++i) {
    List<Loop>& level = levels[static_cast<std::size_t>(i)];
    // The list may hold loops from before the call, so a level counts as empty when nothing was
    // added to it.
    const std::int32_t before = level.count();
    for (Loop* previous : levels[static_cast<std::size_t>(i - 1)]) {
      LoopOffset(*previous, distance, spec, level);
    }
    if (level.count() == before) return i;
  }
  return count;
}

Loop* EdgeBandLoop(const Edge& edge, double halfWidth) {
  if (edge.curve == nullptr) return nullptr;
  CurveBandOutline band;
  if (!CurveBand(*edge.curve, halfWidth, band)) return nullptr;
  LoopPtr loop(LoopNew(nullptr));
  if (loop == nullptr) return nullptr;
  // The minus side runs backwards, so the four curves follow one another round the outline: out
  // along plus, round the end, back along minus, round the start.
  const bool made = LoopAddCurve(loop.get(), std::move(band.plus), 1, kCornerNone, true) &&
                    LoopAddCurve(loop.get(), std::move(band.end_cap), 1, kCornerNone, true) &&
                    LoopAddCurve(loop.get(), std::move(band.minus), -1, kCornerNone, true) &&
                    LoopAddCurve(loop.get(), std::move(band.start_cap), 1, kCornerNone, true);
  if (!made) return nullptr;
  LoopUpdateClosed(loop.get());
  return loop.release();
}

Loop* SegmentBandLoop(Point2D from, Point2D to, double halfWidth) {
  CurvePtr line = CurveNewLine(from, to);
  if (line == nullptr) return nullptr;
  EdgePtr edge(EdgeNew(nullptr, std::move(line), 1));
  return edge == nullptr ? nullptr : EdgeBandLoop(*edge, halfWidth);
}

}  // namespace marvane::hollowmill
