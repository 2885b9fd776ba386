#pragma once
// Rotations and the other plane maps of edges, loops and regions. Each level maps its children in
// place; the loop forms then recompute the loop's box. Parameter ranges do not change.

#include "hollowmill/kernel/affine_matrix.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Every loop turned about the centre; null (nothing done) for a null region, else the region.
Region* RegionRotate(Region* region, Point2D centre, double angle);
Region* RegionRotateCS(Region* region, Point2D centre, double cos, double sin);
void LoopListRotate(const List<Loop>& loops, Point2D centre, double angle);
Loop* LoopRotate(Loop* loop, Point2D centre, double angle);
Loop* LoopRotateCS(Loop* loop, Point2D centre, double cos, double sin);
void EdgeRotateCS(Edge* edge, Point2D centre, double cos, double sin);

void RegionTranslate(Region* region, Point2D vector);
void LoopTranslate(Loop* loop, Point2D vector);
void EdgeTranslate(Edge* edge, Point2D vector);

// Reflection in the line through the point with the unit normal.
void LoopMirrorAbout(Loop* loop, Point2D point, Point2D normal);
void EdgeMirror(Edge* edge, Point2D point, Point2D normal);

// An edge whose curve cannot take the map (an arc under a matrix that does not keep circles
// circles) is left as it was, and the rest are still mapped; false when any edge was left.
bool RegionTransform(Region* region, const AffineMatrix& matrix);
bool LoopTransform(Loop* loop, const AffineMatrix& matrix);
bool EdgeTransform(Edge* edge, const AffineMatrix& matrix);

}  // namespace marvane::hollowmill
