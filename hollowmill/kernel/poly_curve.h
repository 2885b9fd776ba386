#pragma once
// Polycurves: chains of straight and circular segments given by vertices and bulges, stored in
// blocks. The global parameter is the segment index counted over all blocks plus the local t of
// that segment. Consecutive blocks share their joint vertex (stored at the end of one block and
// the start of the next); a parameter at a joint belongs to the earlier block, and a parameter
// within the resolution above a vertex still belongs to the segment that ends there.
//
// Segment i of a block is the arc window {vertex i, bulge of vertex i, vertex i + 1}, so every
// segment is read with the arc window operations (bulge 0 for a straight segment).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/bulge_arc.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct PolyVertex {
  double x = 0.0;
  double y = 0.0;
  // The bulge of the segment that starts at this vertex; unused on a block's last vertex.
  double bulge = 0.0;
  bool operator==(const PolyVertex&) const = default;
};

// A run of vertices: `vertices` holds `capacity` slots of which the first `count` are in use.
struct PolyBlock {
  std::vector<PolyVertex> vertices;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

// The head block and the continuation blocks in order (empty for a single block).
struct PolyCurve : PolyBlock {
  std::vector<PolyBlock> continuation;
};

// Vertices a block or head starts with when it is grown beyond its capacity.
inline constexpr std::int32_t kPolyGrowthSlack = 10;

// ---- Storage ----

// A head with that capacity and count (vertices zero), no continuation blocks.
PolyCurve PolyCurveNew(std::int32_t capacity, std::int32_t count);
// Capacity and count n, vertex i = point i with bulge 0.
PolyCurve PolyCurveFromPoints(std::span<const Point2D> points);
void PolyBlockInit(PolyBlock& block, std::int32_t capacity, std::int32_t count);
PolyBlock PolyBlockNew(std::int32_t capacity);
// Count and the vertices in use.
void PolyBlockCopyInto(const PolyBlock& source, PolyBlock& destination);
// Room for `extra` more vertices: unchanged when there is room, otherwise the capacity becomes
// count + extra + kPolyGrowthSlack.
bool PolyBlockGrow(PolyBlock& block, std::int32_t extra);
void PolyBlockSetPoints(std::span<const Point2D> points, PolyBlock& block);
bool PolyBlockSetFirst(PolyBlock& block, Point2D point);
// Vertex 0 of the first block that has vertices.
bool PolyCurveSetFirst(PolyCurve& poly, Point2D point);
// Appends a continuation block.
void PolyCurveAddBlock(PolyCurve& poly, PolyBlock block);

// ---- Structure and access ----

// Distinct vertices over all blocks (joint vertices counted once).
std::int32_t PolyCurveVertexCount(const PolyCurve& poly);
// The window of the block's segment `index` when it lies in this block; otherwise the index is
// reduced by count - 1.
std::optional<ArcWindow> PolyBlockSegmentAt(const PolyBlock& block, std::int32_t& index);
// The window of global segment i, or nothing when i < 0 or beyond the last segment.
std::optional<ArcWindow> PolyCurveSegmentAt(const PolyCurve& poly, std::int32_t i);
bool PolyCurveSegmentParts(const PolyCurve& poly, std::int32_t i, Point2D& start, Point2D& end,
                           double& bulge);
bool PolyCurveSegmentInfo(const PolyCurve& poly, std::int32_t i, Point2D* centre, Point2D* end,
                          double* radius, double* startAngle, double* sweep, int* sense);
// The head when it has vertices, else the first continuation block; null when all are empty.
const PolyBlock* PolyCurveFirstBlock(const PolyCurve& poly);
// The last block that has vertices; null when none has.
PolyBlock* PolyCurveLastBlock(PolyCurve& poly);
const PolyBlock* PolyCurveLastBlock(const PolyCurve& poly);
bool PolyBlockFirstPoint(const PolyBlock& block, Point2D& point);
bool PolyBlockLastPoint(const PolyBlock& block, Point2D& point);
bool PolyCurveFirstPoint(const PolyCurve& poly, Point2D& point);
bool PolyCurveLastPoint(const PolyCurve& poly, Point2D& point);
std::optional<ArcWindow> PolyBlockLastSegment(const PolyBlock& block);
std::optional<ArcWindow> PolyCurveLastSegment(const PolyCurve& poly);
bool PolyBlockIsClosed(const PolyBlock& block);
bool PolyCurveIsClosed(const PolyCurve& poly);
inline Point2D PolyVertexPoint(const PolyVertex& vertex) {
  return {vertex.x, vertex.y};
}

// ---- Geometry over the global parameter ----

// Where a parameter falls: the block, its segment and the local parameter.
struct PolyLocation {
  const PolyBlock* block = nullptr;
  std::int32_t segment = 0;  // within the block
  std::int32_t global_segment = 0;
  double local = 0.0;
};
// Nothing when t lies beyond the last block's end by more than the resolution or no block has a
// segment.
std::optional<PolyLocation> PolyCurveLocate(const PolyCurve& poly, double t);

// A negative t evaluates the start and answers false. A single-vertex block answers with its
// vertex and zero derivatives.
bool PolyCurveEvaluate(const PolyCurve& poly, double t, int order, std::span<Point2D> derivs);
bool PolyCurvePointTangent(const PolyCurve& poly, double t, Point2D* point, Point2D* tangent);
// The signed curvature of the segment at t; 0 when there is none.
double PolyCurveCurvature(const PolyCurve& poly, double t);
double PolyCurveLengthOver(const PolyCurve& poly, double a, double b);
Box2D PolyCurveBox(const PolyCurve& poly, double a, double b);
// The box grown by the last segment over [0, 1].
void PolyCurveBoxAddLast(const PolyCurve& poly, Box2D& box);
// Appends the interior extremes of the axis over [a, b]; an extreme at a shared vertex is recorded
// once. The count appended.
int PolyCurveAxisExtremes(const PolyCurve& poly, double a, double b, int axis,
                          std::vector<AxisExtremeRecord>& out);
// The nearest segment point within the tolerance (|dx| + |dy|) inside [a, b]; without a distance
// asked for, the first such segment answers. The span of param is left to the caller.
bool PolyCurveClosestWithin(const PolyCurve& poly, double a, double b, Point2D q, double tolerance,
                            CurveParam* param, double* distance);
// The nearest foot of q on a segment whose projection lies inside [a, b].
bool PolyCurveProjectPoint(const PolyCurve& poly, double a, double b, Point2D q, CurveParam& param,
                           Point2D* foot);
// The part [a, b] as a new polycurve (its blocks keep the joint rule).
std::unique_ptr<PolyCurve> PolyCurveSubRange(const PolyCurve& poly, double a, double b);

// ---- Appending (each works on the last block that has vertices; false when none has) ----

bool PolyBlockAppendVertex(PolyBlock& block, Point2D point, double bulge);
bool PolyBlockAppendArc(PolyBlock& block, const ArcWindow& window);
bool PolyBlockAppendArcIf(PolyBlock& block, const ArcWindow& window, int flag);
bool PolyBlockAppendTangentArc(PolyBlock& block, Point2D end);
bool PolyBlockAppendAboutCentre(PolyBlock& block, Point2D centre, Point2D end);
bool PolyBlockChainAppend(PolyBlock& block, Point2D start, Point2D end, double bulge, double gap);
bool PolyBlockDropLast(PolyBlock& block);

bool PolyCurveAppendPoint(PolyCurve& poly, Point2D point);
bool PolyCurveAppendTangentLine(PolyCurve& poly, Point2D q);
bool PolyCurveAppendThreePoint(PolyCurve& poly, Point2D middle, Point2D end);
bool PolyCurveAppendTangentArc(PolyCurve& poly, Point2D end);
bool PolyCurveAppendStartTangent(PolyCurve& poly, Point2D end, Point2D tangent);
bool PolyCurveAppendAboutCentre(PolyCurve& poly, Point2D centre, Point2D end);
bool PolyCurveChainAppend(PolyCurve& poly, Point2D start, Point2D end, double bulge, double gap);
bool PolyCurveAppendFirst(PolyCurve& poly);
bool PolyCurveDropLast(PolyCurve& poly);

}  // namespace marvane::hollowmill
