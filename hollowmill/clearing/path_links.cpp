/*
 * Appends the travel between cuts to a tool path, tests straight moves against a region, and cuts
 * loops with side trips to their corner points. A link starts from the path's last point, so links
 * and contours must be added in the order the tool runs them. The inside tests share one sampler
 * and differ in the classifier they give it. A loop cut in pieces is first built in a separate
 * path and spliced in once complete, so a failure partway adds nothing to the given path.
 */
#include "hollowmill/clearing/path_links.h"

#include <algorithm>
#include <utility>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

void PathLinkTo(Point2D target, const Point2D* tangent, double distance, int side, bool direct,
                ToolPath& path) {
  // The distance serves twice here: as the limit for a plain feed link and as the offset of the
  // re-entry point.
  if (!direct) {
    PathLinkToBeside(target, tangent, distance, distance, side, path);
    return;
  }
  Point2D last;
  if (!PathLastPoint(&path, last)) {
    PathAddPlunge(path, &target);
    return;
  }
  if (PointDistance(last, target) > Tolerances().Coincidence()) {
    PathAddRetract(path, &last);
    PathAddRapidLink(path, &last, &target);
    PathAddEnter(path, &target);
  }
}

void PathLinkToBeside(Point2D target, const Point2D* tangent, double distance, double beside,
                      int side, ToolPath& path) {
  Point2D last;
  if (!PathLastPoint(&path, last)) {
    PathAddPlunge(path, &target);
    return;
  }
  const double tolerance = Tolerances().Coincidence();
  const double d = PointDistance(last, target);
  const std::optional<Point2D> unit =
      tangent != nullptr ? VectorNormalize(*tangent) : std::optional<Point2D>{};
  // A tangent that cannot be normalized counts as none: without a direction there is no side to
  // re-enter on, so even a far target is fed to. With distance 2 and a usable tangent, a target
  // 1.5 away is fed to and one 5 away gets the lift.
  if (d <= distance + tolerance || !unit) {
    if (d > tolerance) PathAddFeedLink(path, &last, &target);
    return;
  }
  // Every side code but kLinkSideRight negates the offset, so beside 2 becomes -2 and the entry
  // falls left of the tangent.
  const double c = side == kLinkSideRight ? beside : -beside;
  const Point2D entry = PointOffsetRight(target, *unit, c);
  PathAddRetract(path, &last);
  PathAddRapidLink(path, &last, &entry);
  PathAddEnter(path, &entry);
  if (PointDistance(entry, target) > tolerance) PathAddFeedLink(path, &entry, &target);
}

namespace {

template <typename Classify>
bool SamplesInside(Classify classify, Point2D a, Point2D b) {
  constexpr int kSamples = 8;
  // The samples stand at 0, 1/8 and so on up to 7/8 of the move, so a is tested but b itself is
  // not.
  for (int i = 0; i < kSamples; ++i) {
    const int side = classify(PointLerp(a, b, static_cast<double>(i) / kSamples));
    if (side != kPointInside && side != kPointOnBoundary) return false;
  }
  return true;
}

}  // namespace

bool PathSegmentInside(const Region* area, Point2D a, Point2D b) {
  if (area == nullptr) return true;
  // The samples lie level with the move: only the edges there are read for them.
  const double margin = Tolerances().Coincidence();
  const RegionStripClassifier strip(area, std::min(a.y, b.y) - margin, std::max(a.y, b.y) + margin);
  return PathSegmentInside(strip, a, b);
}

bool PathSegmentInside(const RegionStripClassifier& area, Point2D a, Point2D b) {
  return SamplesInside([&](Point2D p) { return area.Classify(p); }, a, b);
}

int RegionPointSides::Classify(Point2D point, double low, double high) {
  for (const Known& known : known_) {
    // The heights are not part of the match, because a point's side does not depend on the strip
    // that found it.
    if (SameBits(known.point.x, point.x) && SameBits(known.point.y, point.y)) {
      return known.side;
    }
  }
  // Every strip's classifier answers as the whole region; one is made for each strip asked.
  if (!strip_ || low != low_ || high != high_) {
    strip_.emplace(region_, low, high, &reach_);
    low_ = low;
    high_ = high;
  }
  const int side = strip_->Classify(point);
  known_.push_back({point, side});
  return side;
}

bool PathSegmentInside(RegionPointSides& area, double low, double high, Point2D a, Point2D b) {
  return SamplesInside([&](Point2D p) { return area.Classify(p, low, high); }, a, b);
}

namespace {

// Appends the moves of `part` at the chosen end of the path, keeping their order.
void PutMoves(ToolPath& path, ToolPath& part, bool atFront) {
  if (atFront) {
    // The part takes the old moves behind its own and is then handed back whole: part A B and path
    // C D give A B C D.
    part.moves.SpliceBack(path.moves);
    path.moves = std::move(part.moves);
  } else {
    path.moves.SpliceBack(part.moves);
  }
}

}  // namespace

int PathAddContourWithExcursions(ToolPath& path, bool atFront, double step, double linkDistance,
                                 const Loop& loop) {
  LoopPtr copy(LoopCopy(&loop));
  if (copy == nullptr) return 0;
  const double tolerance = Tolerances().Coincidence();
  if (step - tolerance <= linkDistance || loop.source == nullptr) {
    return PathAddContour(path, std::move(copy), atFront) != nullptr ? 1 : 0;
  }
  ToolPath part;
  while (!copy->edges.empty()) {
    LoopPtr piece(LoopNew(nullptr));
    if (piece == nullptr) return 0;
    Edge* corner = nullptr;
    while (corner == nullptr && !copy->edges.empty()) {
      Edge* edge = copy->edges.first()->data;
      LoopEdited(copy.get());
      copy->edges.Erase(copy->edges.first());
      if (LoopAddEdge(piece.get(), edge, false) == nullptr) {
        // The edge has left the copy and did not reach the piece, so nothing else would free it.
        EdgeFree(edge);
        return 0;
      }
      if (edge->cornerKind == kCornerLinkPoint) corner = edge;
    }
    Point2D end;
    const bool excursion = corner != nullptr && EdgeEndPoint(corner, end);
    if (excursion) {
      LoopAddCurve(piece.get(), CurveNewLine(end, corner->cornerPoint), 1, kCornerNone, true);
    }
    LoopUpdateClosed(piece.get());
    if (PathAddContour(part, std::move(piece), false) == nullptr) return 0;
    // The corner is read after its piece went to the path, so PathAddContour has to keep the
    // piece's edges alive.
    if (excursion) PathAddFeedLink(part, &corner->cornerPoint, &end);
  }
  PutMoves(path, part, atFront);
  return 1;
}

}  // namespace marvane::hollowmill
