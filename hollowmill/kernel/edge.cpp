/*
 * Makes, copies and evaluates edges, turning what a curve answers along its parameter into answers
 * along the edge's running direction. Queries at the start, end or middle first pick a curve
 * parameter, then hand it to the general evaluators; those for points and tangents try the line
 * and arc formulas before the kind dispatch. A negative direction flips tangents and offset
 * distances but leaves points and parameters alone. Records come from one shared edge pool.
 */
#include "hollowmill/kernel/edge.h"

#include <utility>
#include <variant>

namespace marvane::hollowmill {

void EdgeCleanup(Edge& edge) {
  edge.curve.reset();
  edge.owner = nullptr;
}

void EdgePoolSetSize(std::int32_t slots) {
  EdgePool().SetSize(slots);
}

Edge* EdgeAlloc() {
  return EdgePool().Make();
}

Edge* EdgeNew(Loop* owner, CurvePtr curve, std::int32_t direction) {
  return EdgePool().Make(owner, std::move(curve), nullptr, nullptr, direction, 0, kCornerNone,
                         Point2D{});
}

// The curve is copied before a record is drawn from the pool, so a failed curve copy leaves
// nothing to give back.
Edge* EdgeCopy(const Edge* edge) {
  if (edge == nullptr) return nullptr;
  CurvePtr curve;
  if (edge->curve != nullptr) {
    curve = CurveCopy(*edge->curve);
    if (curve == nullptr) return nullptr;
  }
  // Roots stay one step deep: if B was copied from A and C from B, C's root is A, not B. The
  // pointer owns nothing, so a copy does not keep its root alive.
  Edge* root = edge->rootEdge != nullptr ? edge->rootEdge : const_cast<Edge*>(edge);
  return EdgePool().Make(edge->owner, std::move(curve), root, nullptr, edge->direction, edge->flags,
                         edge->cornerKind, edge->cornerPoint);
}

namespace {

// The point and derivative of a line, or of an arc record inside its own window, by the formulas
// the kind dispatch comes to; false for any other curve or place, left to the dispatch.
bool PointTangentInWindow(const Curve& curve, double t, Point2D* point, Point2D* tangent) {
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    SegmentPointTangent(*line, t, point, tangent);
    return true;
  }
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  // Written as a negated range test so that a NaN parameter also goes to the dispatch. A
  // degenerate arc is refused only when its point is wanted; a request for the tangent alone still
  // takes the formula.
  if (arc == nullptr || !(t >= 0.0 && t <= 1.0) || (point != nullptr && arc->degenerate)) {
    return false;
  }
  ArcPointTangent(*arc, t, point, tangent);
  return true;
}

}  // namespace

bool EdgeTangentAt(const Edge* edge, const CurveParam& param, Point2D& tangent) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  if (!PointTangentInWindow(*edge->curve, param.t, nullptr, &tangent) &&
      !CurveTangentAt(*edge->curve, param, tangent)) {
    return false;
  }
  // Only the sign changes, not the length: a derivative of (3, 4) becomes (-3, -4) on a reversed
  // edge.
  if (edge->direction < 0) tangent = -tangent;
  return true;
}

bool EdgePointTangentAt(const Edge* edge, const CurveParam& param, Point2D& point,
                        Point2D* tangent) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  if (!PointTangentInWindow(*edge->curve, param.t, &point, tangent) &&
      !CurvePointTangentAt(*edge->curve, param, &point, tangent)) {
    return false;
  }
  if (tangent != nullptr && edge->direction < 0) *tangent = -*tangent;
  return true;
}

bool EdgeOffsetPointAt(const Edge* edge, const CurveParam& param, double distance, Point2D& point) {
  if (edge == nullptr || edge->curve == nullptr) return false;
  // The curve offsets to the right of its own direction, which is the left of a reversed edge.
  return CurveOffsetPoint(*edge->curve, param, edge->direction < 0 ? -distance : distance, point);
}

bool EdgeStartTangent(const Edge* edge, Point2D& tangent) {
  return EdgeTangentAt(edge, EdgeStartParam(edge), tangent);
}

bool EdgeStartPointTangent(const Edge* edge, Point2D& point, Point2D& tangent) {
  return EdgePointTangentAt(edge, EdgeStartParam(edge), point, &tangent);
}

bool EdgeStartOffsetPoint(const Edge* edge, double distance, Point2D& point) {
  return EdgeOffsetPointAt(edge, EdgeStartParam(edge), distance, point);
}

bool EdgeEndTangent(const Edge* edge, Point2D& tangent) {
  return EdgeTangentAt(edge, EdgeEndParam(edge), tangent);
}

bool EdgeEndPointTangent(const Edge* edge, Point2D& point, Point2D& tangent) {
  return EdgePointTangentAt(edge, EdgeEndParam(edge), point, &tangent);
}

CurveParam EdgeMidParam(const Edge* edge) {
  // The mean is the same for both directions: a range from 0.5 to 1 gives 0.75 either way. The
  // span of 0 only fills the field until the normalising call works it out.
  CurveParam mid{(EdgeStartParam(edge).t + EdgeEndParam(edge).t) / 2.0, 0};
  EdgeParamNormalize(edge, mid);
  return mid;
}

bool EdgeMidPoint(const Edge* edge, Point2D& point) {
  return EdgePointAt(edge, EdgeMidParam(edge), point);
}

bool EdgeMidPointTangent(const Edge* edge, Point2D& point, Point2D& tangent) {
  return EdgePointTangentAt(edge, EdgeMidParam(edge), point, &tangent);
}

bool EdgeChord(const Edge* edge, Point2D& vector) {
  Point2D start;
  Point2D end;
  // The vector is written only when both ends evaluate, so it keeps its old value on failure.
  // Running from (1, 2) to (4, 6) gives (3, 4), and the reversed edge gives (-3, -4).
  if (!EdgeStartPoint(edge, start) || !EdgeEndPoint(edge, end)) return false;
  vector = end - start;
  return true;
}

const BulgeArc* WholeArcOf(const Edge& edge) {
  if (edge.curve == nullptr) return nullptr;
  const Curve& curve = *edge.curve;
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  // The range is compared exactly, so an arc trimmed to end at 0.999 is not whole. The record
  // returned belongs to the edge's curve and runs in the curve's direction, so a caller must still
  // look at the edge's direction.
  if (arc == nullptr || arc->degenerate || curve.start.t != 0.0 || curve.end.t != 1.0) {
    return nullptr;
  }
  return arc;
}

}  // namespace marvane::hollowmill
