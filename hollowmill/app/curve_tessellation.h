#pragma once
// Curves turned into polylines for the preview. The points are exact points of the curve; arcs are
// cut into equal angles whose count follows from the tolerance (the view's pixel size), straight
// pieces give only their end points. Points go to the callback in chunks of at most 50; when a
// chunk fills before the curve is done, the next chunk starts again with the last point, so the
// drawn polylines join.
//
// A curve much larger than the visible area (a fifth of its box's half perimeter above the
// visibility size) is sampled only where it comes near a square about the visibility centre:
// arcs leave a gap (a new chunk) where they pass outside, so no chord is drawn across it.

#include <cstddef>
#include <functional>
#include <span>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

inline constexpr std::size_t kTessellationChunk = 50;

// Receives one chunk; the points are valid only during the call. Its return value from the last
// chunk is the tessellation's result.
using TessellationCallback = std::function<int(std::span<const Point2D> points)>;

// Tessellates the curve from `start` to `end` (its own ends when null). Without a callback the
// result is 1 when the last sampler finished the curve, else 0. A curve without extent (a point
// with tangents, or no geometry) gives one empty chunk.
int CurveTessellate(const Curve& curve, const CurveParam* start, const CurveParam* end,
                    double tolerance, Point2D visibility_centre, double visibility_size,
                    const TessellationCallback& callback);

// Segments into which an arc of this bulge and chord is cut for the tolerance.
int ArcSegmentCount(double bulge, double chord, double tolerance);

// True when the curve is large enough against the visibility size to be sampled visible-only.
bool TessellationUsesVisibleMode(const Curve& curve, double visibility_size);

}  // namespace marvane::hollowmill
