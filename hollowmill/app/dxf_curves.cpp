#include "hollowmill/app/dxf_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "common/geometry/elliptic_arcs.h"

#include "hollowmill/app/dxf_axes.h"
#include "hollowmill/app/dxf_blocks.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

Point2D CornerOf(const DxfEntity& entity, int corner) {
  return {DxfEntityReal(entity, 10 + corner), DxfEntityReal(entity, 20 + corner)};
}

// How an entity's object coordinates lie in the drawing plane.
enum class PlaneSide {
  kUpward,    // the object axes are the drawing's own
  kMirrored,  // extrusion along -Z: the object X axis runs along -X, Y along Y
  kTilted,    // the entity does not lie in a plane parallel to the drawing
};

// A normal counts as along Z when its other components, as parts of a unit vector, lie within the
// kernel's resolution; a missing extrusion reads as 0, 0, 0, which counts as upward.
PlaneSide NormalSide(const DxfEntity& entity) {
  const DxfVector3 normal = DxfOcsToWcs({DxfEntityReal(entity, 210), DxfEntityReal(entity, 220),
                                         DxfEntityReal(entity, 230)})
                                .normal;
  const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (!(length > 0.0) || !std::isfinite(length)) return PlaneSide::kTilted;
  const KernelTolerances& tolerances = Tolerances();
  if (!tolerances.WithinResolution(normal.x / length) ||
      !tolerances.WithinResolution(normal.y / length)) {
    return PlaneSide::kTilted;
  }
  return normal.z > 0.0 ? PlaneSide::kUpward : PlaneSide::kMirrored;
}

// A 3D polyline or a mesh holds drawing coordinates, as do LINE, 3DLINE, 3DFACE and ELLIPSE (whose
// extrusion only says on which side of the major axis the minor one lies); the points of CIRCLE,
// ARC, SOLID, TRACE, LWPOLYLINE, any other POLYLINE and the block an INSERT places lie in the
// object plane, whatever extrusion a VERTEX carries itself.
PlaneSide SideOf(const DxfEntity& entity) {
  constexpr std::int32_t kDrawingCoordinates = 8 | 16 | 64;
  switch (entity.type) {
    case kDxfCircle:
    case kDxfArc:
    case kDxfSolid:
    case kDxfTrace:
    case kDxfLwPolyline:
    case kDxfInsert:
      return NormalSide(entity);
    case kDxfPolyline:
      if ((DxfEntityInt(entity, 70) & kDrawingCoordinates) != 0) return PlaneSide::kUpward;
      return NormalSide(entity);
    default:
      return PlaneSide::kUpward;
  }
}

// A point of the object plane in the drawing.
Point2D Placed(Point2D point, PlaneSide side) {
  return side == PlaneSide::kMirrored ? Point2D{-point.x, point.y} : point;
}

// Adds the arc's end points and every axis extreme it passes to the box.
void AddArcToBox(Box2D& box, Point2D centre, double radius, double start, double sweep) {
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  auto at = [&](double angle) {
    return Point2D{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  };
  BoxAddPoint(box, at(start));
  BoxAddPoint(box, at(start + sweep));
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  const double quarter = std::numbers::pi / 2;
  const double first = std::ceil(start / quarter);
  // A sweep is at most a full turn, so at most four extremes lie on it.
  for (int k = 0; k < 5; ++k) {
    const double angle = (first + k) * quarter;
    if (angle > start + sweep) break;
    BoxAddPoint(box, at(angle));
  }
}

}  // namespace

Box2D DxfArcBox(const DxfArcCurve& arc) {
  Box2D box = BoxFromPoint({arc.centre.x + arc.radius * std::cos(arc.start_angle),
                            arc.centre.y + arc.radius * std::sin(arc.start_angle)});
  AddArcToBox(box, arc.centre, arc.radius, arc.start_angle, arc.direction * arc.sweep);
  return box;
}

namespace {

// The box of a bulged segment from a to b.
void AddBulgeToBox(Box2D& box, Point2D a, Point2D b, double bulge) {
  BoxAddPoint(box, b);
  if (bulge == 0.0 || !std::isfinite(bulge)) return;
  const Point2D chord = b - a;
  const double length = std::hypot(chord.x, chord.y);
  if (length == 0.0) return;
  const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
  const Point2D centre = PointMidpoint(a, b) + offset * Point2D{-chord.y, chord.x};
  const double radius = length * (1.0 + bulge * bulge) / (4.0 * std::abs(bulge));
  const double start = std::atan2(a.y - centre.y, a.x - centre.x);
  AddArcToBox(box, centre, radius, start, 4.0 * std::atan(bulge));
}

DxfCurve Polygon(const std::vector<Point2D>& corners) {
  DxfPolyCurve poly;
  poly.blocks.emplace_back();
  for (Point2D corner : corners) poly.blocks.back().push_back({corner, 0.0});
  poly.point_count = corners.size();
  return {poly, BoxFromPoints(corners)};
}

// SOLID and TRACE store their corners in zig-zag order in their object plane; 3DFACE goes round
// in drawing coordinates.
std::optional<DxfCurve> FourCorners(const DxfEntity& entity, bool zig_zag) {
  const PlaneSide side = SideOf(entity);
  if (side == PlaneSide::kTilted) return std::nullopt;
  const Point2D c1 = Placed(CornerOf(entity, 0), side);
  const Point2D c2 = Placed(CornerOf(entity, 1), side);
  const Point2D c3 = Placed(CornerOf(entity, 2), side);
  const Point2D c4 = Placed(CornerOf(entity, 3), side);
  if (PointsCoincide(c3, c4)) return Polygon({c1, c2, c3, c1});
  if (zig_zag) return Polygon({c1, c2, c4, c3, c1});
  return Polygon({c1, c2, c3, c4, c1});
}

template <typename Item, typename Convert>
std::optional<Item> ReadConverted(DxfFile& file, const DxfFilter& filter, Convert convert) {
  for (;;) {
    std::optional<DxfEntity> entity = DxfReadFilteredEntity(file, &filter);
    if (!entity) return std::nullopt;
    if (std::optional<Item> item = convert(*entity)) return item;
  }
}

DxfFilter DefaultCurveFilter() {
  return DxfFilterNew(kDxfCurveTypes, "", kDxfAnyColour);
}
DxfFilter DefaultPointFilter() {
  return DxfFilterNew(kDxfPoint, "", kDxfAnyColour);
}

std::optional<Point2D> PointOf(const DxfEntity& entity) {
  if (entity.type != kDxfPoint) return std::nullopt;
  return CornerOf(entity, 0);
}

std::optional<std::vector<DxfCurve>> CurvesFromHandle(DxfFilePtr file, std::string_view block,
                                                      const DxfFilter* filter) {
  if (!file) return std::nullopt;
  std::optional<std::vector<DxfCurve>> list;
  if (DxfSeekBlock(*file, block)) {
    list.emplace();
    DxfReadCurves(*file, filter, *list);
  }
  DxfClose(std::move(file));
  return list;
}

// An ELLIPSE as the polycurve of bulged segments that follows it within the fitting tolerance,
// from the exact point of its start parameter to that of its end parameter; a full one closes on
// its first point. None for an ellipse with an axis of no length.
std::optional<DxfCurve> EllipseCurve(const DxfEntity& entity) {
  const Point2D centre = CornerOf(entity, 0);
  const Point2D u{DxfEntityReal(entity, 11), DxfEntityReal(entity, 21)};
  const std::optional<geometry::PlanePoint> minor = geometry::MinorHalfAxis(
      u.x, u.y, DxfEntityReal(entity, 31), DxfEntityReal(entity, 210), DxfEntityReal(entity, 220),
      DxfEntityReal(entity, 230), DxfEntityReal(entity, 40));
  if (!minor) return std::nullopt;
  const Point2D v{minor->X, minor->Y};
  const double start = DxfEntityReal(entity, 41), end = DxfEntityReal(entity, 42);
  if (!std::isfinite(start) || !std::isfinite(end)) return std::nullopt;
  // A sweep below 0 runs on through parameter 0.
  const bool full = geometry::SweepsWholeEllipse(start, end);
  double sweep = kDxfFullTurn;
  if (!full) {
    sweep = std::fmod(end - start, kDxfFullTurn);
    if (sweep <= 0) sweep += kDxfFullTurn;
  }
  const auto at = [&](double t) {
    const Point2D p = centre + std::cos(t) * u + std::sin(t) * v;
    return geometry::PlanePoint{p.x, p.y};
  };
  const double longest = std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y));
  const std::vector<geometry::EllipsePiece> pieces =
      geometry::FitEllipticArc(at, start, sweep, geometry::EllipseFitTolerance(longest));
  if (pieces.empty()) return std::nullopt;
  std::vector<DxfPolyVertex> points;
  points.reserve(pieces.size() + 1);
  DxfAppendPieces(pieces, points);
  const geometry::PlanePoint last = pieces.back().To;
  points.push_back({full ? points.front().point : Point2D{last.X, last.Y}, 0.0});
  return DxfPolyCurveThrough(points);
}

}  // namespace

void DxfAppendPieces(const std::vector<geometry::EllipsePiece>& pieces,
                     std::vector<DxfPolyVertex>& points) {
  for (const geometry::EllipsePiece& piece : pieces) {
    points.push_back({{piece.From.X, piece.From.Y}, piece.Round ? std::tan(piece.Turn / 4) : 0.0});
  }
}

DxfCurve DxfPolyCurveThrough(const std::vector<DxfPolyVertex>& points) {
  DxfPolyCurve poly;
  poly.point_count = points.size();
  std::size_t next = 0;
  while (next < points.size()) {
    const std::size_t first = poly.blocks.empty() ? 0 : next - 1;
    const std::size_t last = std::min(points.size(), first + kDxfPolyBlockPoints);
    poly.blocks.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(first),
                             points.begin() + static_cast<std::ptrdiff_t>(last));
    next = last;
  }
  Box2D box = BoxFromPoint(points.front().point);
  for (std::size_t i = 1; i < points.size(); ++i) {
    AddBulgeToBox(box, points[i - 1].point, points[i].point, points[i - 1].bulge);
  }
  return DxfCurve{std::move(poly), box};
}

std::optional<DxfCurve> DxfPolylineToCurve(const DxfEntity& entity) {
  const std::vector<DxfEntity>& vertices = entity.followers;
  if (vertices.empty()) return std::nullopt;
  const PlaneSide side = SideOf(entity);
  if (side == PlaneSide::kTilted) return std::nullopt;
  // A mirror turns every bulged segment the other way round.
  const double turn = side == PlaneSide::kMirrored ? -1.0 : 1.0;
  const bool closed = (DxfEntityInt(entity, 70) & 1) != 0;
  std::vector<DxfPolyVertex> points;
  points.reserve(vertices.size() + 1);
  for (const DxfEntity& vertex : vertices) {
    points.push_back({Placed(CornerOf(vertex, 0), side), turn * DxfEntityReal(vertex, 42)});
  }
  // A closed polyline drawn with its first vertex repeated at the end already closes there: a
  // segment back to the first would have no length and so no direction for the outline.
  if (closed && points.size() > 2 && PointsCoincide(points.back().point, points.front().point)) {
    points.pop_back();
  }
  // The closing segment runs from the last vertex, so it takes that vertex's bulge; the repeated
  // first point only ends the curve.
  if (closed) points.push_back({points.front().point, points.back().bulge});
  return DxfPolyCurveThrough(points);
}

namespace {

// Outlines that other programs draw and that have no record here.
constexpr std::array<std::string_view, 6> kOutlinesWithoutRecord = {"SPLINE", "HELIX",   "MLINE",
                                                                    "REGION", "3DSOLID", "BODY"};

bool OutlineWithoutRecord(std::string_view name) {
  return std::find(kOutlinesWithoutRecord.begin(), kOutlinesWithoutRecord.end(), name) !=
         kOutlinesWithoutRecord.end();
}

}  // namespace

void DxfGiveOutlineStandIn(DxfEntityStart& start) {
  // A POINT holds the common groups; the outline's own groups only overwrite its point.
  if (!start.record && OutlineWithoutRecord(start.name)) start.record = DxfEntityNew(kDxfPoint);
}

std::string DxfOutlineWithoutCurve(std::string_view name, const DxfEntity& entity) {
  if (OutlineWithoutRecord(name)) return std::string(name);
  // A POLYLINE smoothed into a curve (group 75 set) runs near its vertices, not through them.
  if (entity.type == kDxfPolyline && DxfEntityInt(entity, 75) != 0 && !entity.followers.empty() &&
      DxfEntityLiesFlat(entity)) {
    return "smoothed POLYLINE";
  }
  return {};
}

bool DxfEntityLiesFlat(const DxfEntity& entity) {
  return SideOf(entity) != PlaneSide::kTilted;
}

bool DxfEntityFacesDown(const DxfEntity& entity) {
  return SideOf(entity) == PlaneSide::kMirrored;
}

std::optional<DxfCurve> DxfEntityToCurve(const DxfEntity& entity) {
  switch (entity.type) {
    case kDxfLine: {
      const DxfLineCurve line{CornerOf(entity, 0), CornerOf(entity, 1)};
      Box2D box = BoxFromPoint(line.start);
      BoxAddPoint(box, line.end);
      return DxfCurve{line, box};
    }
    case kDxfCircle: {
      const PlaneSide side = SideOf(entity);
      if (side == PlaneSide::kTilted) return std::nullopt;
      DxfArcCurve circle;
      circle.centre = Placed(CornerOf(entity, 0), side);
      circle.radius = DxfEntityReal(entity, 40);
      circle.sweep = kDxfFullTurn;
      circle.full_circle = true;
      return DxfCurve{circle, DxfArcBox(circle)};
    }
    case kDxfArc: {
      const PlaneSide side = SideOf(entity);
      if (side == PlaneSide::kTilted) return std::nullopt;
      DxfArcCurve arc;
      arc.centre = Placed(CornerOf(entity, 0), side);
      arc.radius = DxfEntityReal(entity, 40);
      const double start = DxfEntityReal(entity, 50);
      arc.start_angle = start * kDxfDegreesToRadians;
      // Angles written more than a turn apart keep their places on the circle: the sweep lies
      // within a turn whatever the file's angles.
      double turned = DxfEntityReal(entity, 51) - start;
      if (std::fabs(turned) > 360) turned = std::fmod(turned, 360.0);
      arc.sweep = turned * kDxfDegreesToRadians;
      if (arc.sweep < 0) arc.sweep += kDxfFullTurn;
      if (side == PlaneSide::kMirrored) {
        // The mirror takes angle a to pi - a and turns the arc clockwise from the same end.
        arc.start_angle = std::numbers::pi - arc.start_angle;
        arc.direction = -1;
      }
      return DxfCurve{arc, DxfArcBox(arc)};
    }
    case kDxfPolyline:
      if (DxfEntityInt(entity, 75) != 0) return std::nullopt;
      return DxfPolylineToCurve(entity);
    case kDxfLwPolyline:
      return DxfPolylineToCurve(entity);
    case kDxfEllipse:
      return EllipseCurve(entity);
    case kDxf3dFace:
      return FourCorners(entity, false);
    case kDxfSolid:
    case kDxfTrace:
      return FourCorners(entity, true);
    default:
      break;
  }
  return std::nullopt;
}

void DxfReadCurves(DxfFile& file, const DxfFilter* filter, std::vector<DxfCurve>& list) {
  const DxfFilter fallback = DefaultCurveFilter();
  const DxfFilter& chosen = filter ? *filter : fallback;
  DxfBlockPlacer placer(file);
  for (;;) {
    DxfEntityRead read = DxfReadNextEntity(file);
    if (!read.go_on) return;
    if (!read.entity) continue;
    const DxfEntity& entity = *read.entity;
    if (entity.type == kDxfInsert) {
      // This reader has no one to tell why a block could not be placed whole; the boundary
      // reader refuses such a file.
      (void)placer.Place(entity, [&](DxfPlacedEntity&& placed) {
        if (placed.curve &&
            DxfFilterMatchPlaced(placed.type, placed.layer, placed.colour, &chosen)) {
          list.push_back(std::move(*placed.curve));
        }
      });
      continue;
    }
    if (!DxfFilterMatch(entity, &chosen)) continue;
    if (std::optional<DxfCurve> curve = DxfEntityToCurve(entity)) list.push_back(std::move(*curve));
  }
}

std::optional<std::vector<DxfCurve>> DxfReadFileCurves(const std::filesystem::path& path,
                                                       std::string_view block,
                                                       const DxfFilter* filter) {
  return CurvesFromHandle(DxfOpen(path, kDxfRead), block, filter);
}

std::optional<std::vector<DxfCurve>> DxfReadBytesCurves(std::string bytes, std::string_view block,
                                                        const DxfFilter* filter) {
  return CurvesFromHandle(DxfOpenBytes(std::move(bytes)), block, filter);
}

std::optional<Point2D> DxfReadPoint(DxfFile& file, const DxfFilter* filter) {
  const DxfFilter fallback = DefaultPointFilter();
  return ReadConverted<Point2D>(file, filter ? *filter : fallback, PointOf);
}

void DxfReadPoints(DxfFile& file, const DxfFilter* filter, std::vector<Point2D>& list) {
  while (std::optional<Point2D> point = DxfReadPoint(file, filter)) list.push_back(*point);
}

std::optional<std::vector<Point2D>> DxfReadFilePoints(const std::filesystem::path& path,
                                                      std::string_view block,
                                                      const DxfFilter* filter) {
  DxfFilePtr file = DxfOpen(path, kDxfRead);
  if (!file) return std::nullopt;
  std::optional<std::vector<Point2D>> list;
  if (DxfSeekBlock(*file, block)) {
    list.emplace();
    DxfReadPoints(*file, filter, *list);
  }
  DxfClose(std::move(file));
  return list;
}

}  // namespace marvane::hollowmill
