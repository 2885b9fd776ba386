// Growing polycurves segment by segment at the end of their last block.

#include <cmath>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/poly_curve.h"

namespace marvane::hollowmill {
namespace {

Point2D LastVertex(const PolyBlock& block) {
  return PolyVertexPoint(block.vertices[static_cast<std::size_t>(block.count) - 1]);
}

}  // namespace

bool PolyBlockAppendVertex(PolyBlock& block, Point2D point, double bulge) {
  if (block.count < 1) return false;
  if (!PolyBlockGrow(block, 1)) return false;
  block.vertices[static_cast<std::size_t>(block.count) - 1].bulge = bulge;
  block.vertices[static_cast<std::size_t>(block.count)] = {point.x, point.y, 0.0};
  ++block.count;
  return true;
}

bool PolyBlockAppendArc(PolyBlock& block, const ArcWindow& window) {
  return PolyBlockAppendVertex(block, window.end, window.bulge);
}

bool PolyBlockAppendArcIf(PolyBlock& block, const ArcWindow& window, int flag) {
  if (flag != 1) return false;
  return PolyBlockAppendArc(block, window);
}

bool PolyBlockAppendTangentArc(PolyBlock& block, Point2D end) {
  const std::optional<ArcWindow> last = PolyBlockLastSegment(block);
  if (!last) return false;
  ArcWindow window;
  if (!ArcSetStartTangent(window, LastVertex(block), ArcEndDirection(*last), end)) return false;
  return PolyBlockAppendArc(block, window);
}

bool PolyBlockAppendAboutCentre(PolyBlock& block, Point2D centre, Point2D end) {
  if (block.count < 1) return false;
  const Point2D start = LastVertex(block);
  // The short way round: the arc closing an offset chain turns the way its corner turns.
  const int direction = VectorCross(start - centre, end - centre) < 0.0 ? -1 : 1;
  ArcWindow window;
  if (!ArcSetCentreEnds(window, start, end, centre, direction)) return false;
  return PolyBlockAppendArc(block, window);
}

bool PolyBlockChainAppend(PolyBlock& block, Point2D start, Point2D end, double bulge, double gap) {
  if (block.count < 1) return false;
  if (block.count == 2) {
    const Point2D first = PolyVertexPoint(block.vertices[0]);
    if (PointDistance(first, start) <= gap || PointDistance(first, end) <= gap) {
      std::swap(block.vertices[0], block.vertices[1]);
      block.vertices[0].bulge = -block.vertices[1].bulge;
      block.vertices[1].bulge = 0.0;
    }
  }
  const Point2D last = LastVertex(block);
  if (PointDistance(last, start) <= gap) return PolyBlockAppendVertex(block, end, bulge);
  if (PointDistance(last, end) <= gap) return PolyBlockAppendVertex(block, start, -bulge);
  return false;
}

bool PolyBlockDropLast(PolyBlock& block) {
  if (block.count < 1) return false;
  --block.count;
  return block.count > 0;
}

bool PolyCurveAppendPoint(PolyCurve& poly, Point2D point) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  return block != nullptr && PolyBlockAppendVertex(*block, point, 0.0);
}

bool PolyCurveAppendTangentLine(PolyCurve& poly, Point2D q) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  if (block == nullptr) return false;
  const std::optional<ArcWindow> last = PolyBlockLastSegment(*block);
  if (!last) return false;
  const Point2D l = LastVertex(*block);
  const Point2D d = ArcEndDirection(*last);
  const double dd = VectorDot(d, d);
  if (dd == 0.0) return false;
  const double beta = VectorDot(q - l, d) / dd;
  return PolyBlockAppendVertex(*block, l + beta * d, 0.0);
}

bool PolyCurveAppendThreePoint(PolyCurve& poly, Point2D middle, Point2D end) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  if (block == nullptr) return false;
  ArcWindow window;
  ArcSetThreePoints(window, LastVertex(*block), middle, end);
  return PolyBlockAppendArc(*block, window);
}

bool PolyCurveAppendTangentArc(PolyCurve& poly, Point2D end) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  return block != nullptr && PolyBlockAppendTangentArc(*block, end);
}

bool PolyCurveAppendStartTangent(PolyCurve& poly, Point2D end, Point2D tangent) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  if (block == nullptr) return false;
  ArcWindow window;
  if (!ArcSetStartTangent(window, LastVertex(*block), tangent, end)) return false;
  return PolyBlockAppendArc(*block, window);
}

bool PolyCurveAppendAboutCentre(PolyCurve& poly, Point2D centre, Point2D end) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  return block != nullptr && PolyBlockAppendAboutCentre(*block, centre, end);
}

bool PolyCurveChainAppend(PolyCurve& poly, Point2D start, Point2D end, double bulge, double gap) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  return block != nullptr && PolyBlockChainAppend(*block, start, end, bulge, gap);
}

bool PolyCurveAppendFirst(PolyCurve& poly) {
  Point2D first;
  if (!PolyCurveFirstPoint(poly, first)) return false;
  return PolyCurveAppendPoint(poly, first);
}

bool PolyCurveDropLast(PolyCurve& poly) {
  PolyBlock* block = PolyCurveLastBlock(poly);
  return block != nullptr && PolyBlockDropLast(*block);
}

}  // namespace marvane::hollowmill
