#include "hollowmill/app/dxf_placed_curves.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/geometry/elliptic_arcs.h"

namespace marvane::hollowmill {
namespace {

Point2D Mapped(const geometry::PlacementTransform& m, Point2D p) {
  return {m.Xx * p.x + m.Yx * p.y + m.X0, m.Xy * p.x + m.Yy * p.y + m.Y0};
}

// The larger of the scales the map gives the plane's two axes.
double LargestScale(const geometry::PlacementTransform& m) {
  return std::max(std::hypot(m.Xx, m.Xy), std::hypot(m.Yx, m.Yy));
}

// Appends the pieces that follow the mapped circle of the centre and radius from angle `from`
// through the signed `sweep` (radians), short of their last end. False when the arc has no sweep
// to follow.
bool AppendMappedArc(const geometry::PlacementTransform& m, Point2D centre, double radius,
                     double from, double sweep, std::vector<DxfPolyVertex>& points) {
  if (!(std::abs(sweep) > 0)) return false;
  const double turn = sweep > 0 ? 1.0 : -1.0;
  // The fitting runs its parameter upward: a clockwise arc runs through the angles the other way.
  const auto at = [&](double t) {
    const double angle = turn * t;
    const Point2D p = Mapped(m, centre + radius * Point2D{std::cos(angle), std::sin(angle)});
    return geometry::PlanePoint{p.x, p.y};
  };
  const std::vector<geometry::EllipsePiece> pieces =
      geometry::FitEllipticArc(at, turn * from, std::min(std::abs(sweep), kDxfFullTurn),
                               geometry::EllipseFitTolerance(radius * LargestScale(m)));
  if (pieces.empty()) return false;
  DxfAppendPieces(pieces, points);
  return true;
}

DxfCurve PlaceLine(const DxfLineCurve& line, const geometry::PlacementTransform& m) {
  const DxfLineCurve placed{Mapped(m, line.start), Mapped(m, line.end)};
  Box2D box = BoxFromPoint(placed.start);
  BoxAddPoint(box, placed.end);
  return {placed, box};
}

DxfCurve PlaceArc(const DxfArcCurve& arc, const geometry::PlacementTransform& m) {
  if (m.KeepsCircles()) {
    DxfArcCurve placed = arc;
    placed.centre = Mapped(m, arc.centre);
    placed.radius = arc.radius * std::hypot(m.Xx, m.Xy);
    if (!arc.full_circle) {
      // The map turns the X axis to this angle; a mirror besides takes each angle a of the arc
      // to the turn less a, so the arc runs the other way from the same end.
      const double turn = std::atan2(m.Xy, m.Xx);
      if (!m.Mirrors()) {
        placed.start_angle = arc.start_angle + turn;
      } else {
        placed.start_angle = turn - arc.start_angle;
        placed.direction = -arc.direction;
      }
    }
    return {placed, DxfArcBox(placed)};
  }
  std::vector<DxfPolyVertex> points;
  const double sweep = arc.full_circle ? kDxfFullTurn : arc.direction * arc.sweep;
  const auto end_of = [&](double angle) {
    return Mapped(m, arc.centre + arc.radius * Point2D{std::cos(angle), std::sin(angle)});
  };
  if (!AppendMappedArc(m, arc.centre, arc.radius, arc.start_angle, sweep, points)) {
    // An arc of no sweep is the point where it starts.
    const Point2D at = end_of(arc.start_angle);
    return PlaceLine({at, at}, geometry::PlacementTransform{});
  }
  points.push_back({arc.full_circle ? points.front().point : end_of(arc.start_angle + sweep), 0.0});
  return DxfPolyCurveThrough(points);
}

DxfCurve PlacePoly(const DxfPolyCurve& poly, const geometry::PlacementTransform& m) {
  // Each further block repeats the point that ended the one before it.
  std::vector<DxfPolyVertex> source;
  source.reserve(poly.point_count);
  for (std::size_t b = 0; b < poly.blocks.size(); ++b) {
    const auto& block = poly.blocks[b];
    source.insert(source.end(), block.begin() + (b == 0 || block.empty() ? 0 : 1), block.end());
  }
  if (source.empty()) return {poly, Box2D{}};
  std::vector<DxfPolyVertex> points;
  points.reserve(source.size());
  if (m.KeepsCircles()) {
    const double turn = m.Mirrors() ? -1.0 : 1.0;
    for (const DxfPolyVertex& vertex : source) {
      points.push_back({Mapped(m, vertex.point), turn * vertex.bulge});
    }
    return DxfPolyCurveThrough(points);
  }
  for (std::size_t i = 0; i < source.size(); ++i) {
    const DxfPolyVertex& vertex = source[i];
    const double bulge = vertex.bulge;
    bool fitted = false;
    if (bulge != 0 && std::isfinite(bulge) && i + 1 < source.size()) {
      // The arc of the bulged segment, as the polycurve reader draws it.
      const Point2D a = vertex.point, b = source[i + 1].point;
      const Point2D chord = b - a;
      const double length = std::hypot(chord.x, chord.y);
      if (length > 0) {
        const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
        const Point2D centre = PointMidpoint(a, b) + offset * Point2D{-chord.y, chord.x};
        const double radius = length * (1.0 + bulge * bulge) / (4.0 * std::abs(bulge));
        const double from = std::atan2(a.y - centre.y, a.x - centre.x);
        const std::size_t first = points.size();
        fitted = AppendMappedArc(m, centre, radius, from, 4.0 * std::atan(bulge), points);
        // The pieces start where the map puts the vertex itself, as the segment before ends.
        if (fitted) points[first].point = Mapped(m, a);
      }
    }
    if (!fitted) points.push_back({Mapped(m, vertex.point), 0.0});
  }
  return DxfPolyCurveThrough(points);
}

}  // namespace

DxfCurve DxfPlaceCurve(const DxfCurve& curve, const geometry::PlacementTransform& map) {
  if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) return PlaceLine(*line, map);
  if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) return PlaceArc(*arc, map);
  return PlacePoly(std::get<DxfPolyCurve>(curve.shape), map);
}

std::size_t DxfCurvePoints(const DxfCurve& curve) {
  if (std::holds_alternative<DxfLineCurve>(curve.shape)) return 2;
  if (std::holds_alternative<DxfArcCurve>(curve.shape)) return 1;
  return std::get<DxfPolyCurve>(curve.shape).point_count;
}

}  // namespace marvane::hollowmill
