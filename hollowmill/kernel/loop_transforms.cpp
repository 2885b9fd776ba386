/*
 * Moves regions, loops and edges by handing each map down from region to loop to edge to curve.
 * Each edge is marked as edited just before its curve changes, and a loop's box is recomputed
 * once, after all its edges have moved. Only the loop forms do that, so code that maps single
 * edges has to see to the box itself.
 */
#include "hollowmill/kernel/loop_transforms.h"

#include <cmath>

#include "hollowmill/kernel/curve_transforms.h"

namespace marvane::hollowmill {

Region* RegionRotate(Region* region, Point2D centre, double angle) {
  return RegionRotateCS(region, centre, std::cos(angle), std::sin(angle));
}

// The cosine and sine must belong to one angle. Passing them in lets a quarter turn use exactly 0
// and 1, where std::cos of a rounded half pi is not quite 0.
Region* RegionRotateCS(Region* region, Point2D centre, double cos, double sin) {
  if (region == nullptr) return nullptr;
  for (Loop* loop : region->loops) LoopRotateCS(loop, centre, cos, sin);
  return region;
}

void LoopListRotate(const List<Loop>& loops, Point2D centre, double angle) {
  // Worked out once, so every loop turns by the very same pair.
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  for (Loop* loop : loops) LoopRotateCS(loop, centre, cos, sin);
}

Loop* LoopRotate(Loop* loop, Point2D centre, double angle) {
  return LoopRotateCS(loop, centre, std::cos(angle), std::sin(angle));
}

Loop* LoopRotateCS(Loop* loop, Point2D centre, double cos, double sin) {
  if (loop == nullptr) return nullptr;
  for (Edge* edge : loop->edges) EdgeRotateCS(edge, centre, cos, sin);
  LoopUpdateBox(loop);
  return loop;
}

void EdgeRotateCS(Edge* edge, Point2D centre, double cos, double sin) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  CurveRotateCS(*edge->curve, centre, cos, sin);
}

void RegionTranslate(Region* region, Point2D vector) {
  if (region == nullptr) return;
  for (Loop* loop : region->loops) LoopTranslate(loop, vector);
}

void LoopTranslate(Loop* loop, Point2D vector) {
  if (loop == nullptr) return;
  for (Edge* edge : loop->edges) EdgeTranslate(edge, vector);
  LoopUpdateBox(loop);
}

void EdgeTranslate(Edge* edge, Point2D vector) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  CurveTranslate(*edge->curve, vector);
}

void LoopMirrorAbout(Loop* loop, Point2D point, Point2D normal) {
  if (loop == nullptr) return;
  // The edges keep their order, so a loop that ran counter-clockwise runs clockwise afterwards.
  for (Edge* edge : loop->edges) EdgeMirror(edge, point, normal);
  LoopUpdateBox(loop);
}

void EdgeMirror(Edge* edge, Point2D point, Point2D normal) {
  if (edge == nullptr || edge->curve == nullptr) return;
  EdgeEdited(edge);
  CurveMirror(*edge->curve, point, normal);
}

bool RegionTransform(Region* region, const AffineMatrix& matrix) {
  if (region == nullptr) return false;
  bool all = true;
  // The call stands before `all`; the other way round, && would skip every loop after the first
  // failure.
  for (Loop* loop : region->loops) all = LoopTransform(loop, matrix) && all;
  return all;
}

bool LoopTransform(Loop* loop, const AffineMatrix& matrix) {
  if (loop == nullptr) return false;
  bool all = true;
  for (Edge* edge : loop->edges) all = EdgeTransform(edge, matrix) && all;
  // Needed even after a failure, since the other edges have moved.
  LoopUpdateBox(loop);
  return all;
}

bool EdgeTransform(Edge* edge, const AffineMatrix& matrix) {
  // Unlike in the other maps, an edge without a curve counts as a failure here and makes the whole
  // loop's answer false.
  if (edge == nullptr || edge->curve == nullptr) return false;
  EdgeEdited(edge);
  return CurveTransform(*edge->curve, matrix) != nullptr;
}

}  // namespace marvane::hollowmill
