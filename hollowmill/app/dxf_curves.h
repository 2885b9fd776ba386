#pragma once
// DXF entities turned into the curves of the pocket boundary, and the points of POINT entities.
// Only X and Y are used. The entities that hold object coordinates (CIRCLE, ARC, a 2D POLYLINE,
// LWPOLYLINE, SOLID, TRACE) are placed by their extrusion: along +Z as they stand, along -Z
// mirrored in X (an arc then turns clockwise, a bulge the other way); one whose plane is not
// parallel to the drawing's gives no curve, since its outline seen from above is no arc.
//
// The curve record is the reader's own plain form of the kernel's curve kinds (line, arc, and a
// polycurve of straight and bulged segments kept in blocks); the job turns it into kernel curves.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "hollowmill/app/dxf_filter.h"
#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

inline constexpr double kDxfDegreesToRadians = 0.0174532925199433;
inline constexpr double kDxfFullTurn = 6.283185307179586;
// Points of one polycurve block; each further block starts with the point that ended the last.
inline constexpr std::size_t kDxfPolyBlockPoints = 100;
// LINE, CIRCLE, ARC, TRACE, SOLID, POLYLINE, 3DLINE, 3DFACE, ELLIPSE, LWPOLYLINE.
inline constexpr DxfEntityType kDxfCurveTypes = 1020 | kDxfEllipse | kDxfLwPolyline;

struct DxfLineCurve {
  Point2D start;
  Point2D end;
};

// Angles in radians; a full circle has a sweep of one full turn from angle 0.
struct DxfArcCurve {
  Point2D centre;
  double radius = 0.0;
  double start_angle = 0.0;
  double sweep = 0.0;
  int direction = 1;  // 1 counter-clockwise
  bool full_circle = false;
};

// A vertex and the bulge of the segment that starts at it (tan of a quarter of its angle).
struct DxfPolyVertex {
  Point2D point;
  double bulge = 0.0;
};

// Parameter range 0 to (points - 1); the blocks hold at most 100 points each.
struct DxfPolyCurve {
  std::vector<std::vector<DxfPolyVertex>> blocks;
  std::size_t point_count = 0;
};

struct DxfCurve {
  std::variant<DxfLineCurve, DxfArcCurve, DxfPolyCurve> shape;
  Box2D box;
};

// LINE, CIRCLE, ARC, POLYLINE (group 75 = 0, at least one vertex), LWPOLYLINE (at least one
// vertex, read as the POLYLINE of the same vertices), SOLID, TRACE, 3DFACE, and ELLIPSE (a
// polycurve of bulged segments within the elliptic-arc fitting tolerance; none when an axis has no
// length); none for every other type and for an entity tilted out of the drawing.
std::optional<DxfCurve> DxfEntityToCurve(const DxfEntity& entity);
// An entity whose name has no record but draws an outline (a SPLINE, a HELIX, ...) is given a
// stand-in record that keeps the groups every entity has (layer, space, extrusion), so that it can
// be told where it lies; every other start is left as it is.
void DxfGiveOutlineStandIn(DxfEntityStart& start);
// The kind of outline an entity draws that gives no curve, for the user ("SPLINE", "smoothed
// POLYLINE"); empty when it gives one, draws no outline (texts, points, hatches, construction
// lines), has no vertices or lies tilted out of the drawing. `name` is the name it was read by.
std::string DxfOutlineWithoutCurve(std::string_view name, const DxfEntity& entity);
// Whether the entity's points lie in a plane parallel to the drawing's (always for the types that
// hold drawing coordinates); one that does not gives no curve. An INSERT lies flat when its
// extrusion does.
bool DxfEntityLiesFlat(const DxfEntity& entity);
// Whether the object plane of an entity that lies flat faces down the Z axis: its X axis runs
// along -X of the drawing.
bool DxfEntityFacesDown(const DxfEntity& entity);
// A POLYLINE or an LWPOLYLINE through its vertices; none for one without vertices.
std::optional<DxfCurve> DxfPolylineToCurve(const DxfEntity& entity);
// The polycurve through the points (at least one), each with the bulge of the segment it starts,
// in blocks, with the box of its segments.
DxfCurve DxfPolyCurveThrough(const std::vector<DxfPolyVertex>& points);
// Appends the start of each piece with the bulge that follows the piece (none for a straight
// one): the vertices of a polycurve along the pieces, short of the last piece's end.
void DxfAppendPieces(const std::vector<geometry::EllipsePiece>& pieces,
                     std::vector<DxfPolyVertex>& points);
// The box of an arc: its ends and every axis extreme it passes.
Box2D DxfArcBox(const DxfArcCurve& arc);

// The curves of the passing entities from the current position to the end of the run (default
// filter: the curve types, any layer, any colour), appended to the list. An INSERT places the
// curves of its block (see dxf_blocks.h) that pass the filter as they land, whatever the filter
// says of the INSERT itself; an INSERT whose block cannot be placed whole gives what was placed
// before that was found.
void DxfReadCurves(DxfFile& file, const DxfFilter* filter, std::vector<DxfCurve>& list);
// The curves of the ENTITIES section (no block name) or of a block; none when the file, block
// or section cannot be found.
std::optional<std::vector<DxfCurve>> DxfReadFileCurves(const std::filesystem::path& path,
                                                       std::string_view block,
                                                       const DxfFilter* filter);
std::optional<std::vector<DxfCurve>> DxfReadBytesCurves(std::string bytes, std::string_view block,
                                                        const DxfFilter* filter);

// The next POINT that passes (default filter: POINT, any layer, any colour).
std::optional<Point2D> DxfReadPoint(DxfFile& file, const DxfFilter* filter);
void DxfReadPoints(DxfFile& file, const DxfFilter* filter, std::vector<Point2D>& list);
std::optional<std::vector<Point2D>> DxfReadFilePoints(const std::filesystem::path& path,
                                                      std::string_view block,
                                                      const DxfFilter* filter);

}  // namespace marvane::hollowmill
