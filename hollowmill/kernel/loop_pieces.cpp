// Collecting wanted stretches of loops and chaining them into new loops.

#include "hollowmill/kernel/loop_pieces.h"

#include <cmath>
#include <new>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

bool Has(const CrossingVertex* vertex, std::int32_t bits) {
  return (vertex->flags & bits) != 0;
}

bool SamePlace(const CrossingVertex* first, const CrossingVertex* second) {
  return first->edge == second->edge &&
         Tolerances().WithinResolution(first->param.t - second->param.t);
}

bool Inside(const CrossingVertex* first, const CrossingVertex* second) {
  return Has(first, kCrossingAfterInside) && Has(second, kCrossingBeforeInside);
}

// The first piece that starts nearly exactly at the point.
ListNode<Piece>* ExactNextPiece(const List<Piece>& pieces, Point2D end) {
  const KernelTolerances& tol = Tolerances();
  for (ListNode<Piece>* node = pieces.first(); node != nullptr; node = node->next) {
    if (PointDistance(node->data->startPoint, end) <= 0.1 * tol.Coincidence()) return node;
  }
  return nullptr;
}

// The next piece of a chain: the first that starts nearly exactly at the point, else the nearest
// start within reach (the first of equal ones).
ListNode<Piece>* NextPiece(const List<Piece>& pieces, Point2D end) {
  const KernelTolerances& tol = Tolerances();
  if (ListNode<Piece>* exact = ExactNextPiece(pieces, end)) return exact;
  ListNode<Piece>* best = nullptr;
  double best_distance = 0.0;
  for (ListNode<Piece>* node = pieces.first(); node != nullptr; node = node->next) {
    const double d = PointDistance(node->data->startPoint, end);
    if (best == nullptr || d < best_distance) {
      best = node;
      best_distance = d;
    }
  }
  if (best != nullptr && best_distance <= tol.CoarseFactor() * tol.Coincidence()) return best;
  return nullptr;
}

// One chain of pieces from the first remaining one; null when it gathered no edge.
Loop* ChainOne(List<Piece>& pieces) {
  const KernelTolerances& tol = Tolerances();
  List<Edge> edges;
  ListNode<Piece>* node = pieces.first();
  const Point2D start = node->data->startPoint;
  while (node != nullptr) {
    Piece* piece = node->data;
    LoopCopyBetween(piece->start.edge, &piece->start.param, piece->end.edge, &piece->end.param, 0,
                    edges);
    const Point2D end = piece->endPoint;
    pieces.Erase(node);
    PieceFree(piece);
    // Back near its start the chain closes, unless it has not come back exactly and a piece
    // carries straight on: on a finely divided outline a whole piece may be shorter than the
    // closing reach.
    const double back = PointDistance(start, end);
    if (!edges.empty() && back <= tol.CoarseFactor() * tol.Coincidence() &&
        (back <= 0.1 * tol.Coincidence() || ExactNextPiece(pieces, end) == nullptr)) {
      Loop* loop = LoopNew(nullptr, std::move(edges));
      if (loop == nullptr) break;
      loop->closed = true;
      return loop;
    }
    node = NextPiece(pieces, end);
  }
  if (edges.empty()) return nullptr;
  Loop* loop = LoopNew(nullptr, std::move(edges));
  if (loop == nullptr) ListFreeWith(std::move(edges), EdgeFree);
  return loop;
}

bool MiddleOf(const Edge* edge, double a, double b, Point2D& point) {
  CurveParam middle{0.5 * (a + b), 0};
  EdgeParamNormalize(edge, middle);
  return EdgePointAt(edge, middle, point);
}

}  // namespace

Piece* PieceNew(const LoopPosition& start, const LoopPosition& end) {
  auto* piece = new (std::nothrow) Piece{start, end, {}, {}};
  if (piece == nullptr) return nullptr;
  EdgePointAt(start.edge, start.param, piece->startPoint);
  EdgePointAt(end.edge, end.param, piece->endPoint);
  return piece;
}

void PieceFree(Piece* piece) {
  delete piece;
}

bool PieceRuleOutside(const CrossingVertex* first, const CrossingVertex* second) {
  return !SamePlace(first, second) && Has(first, kCrossingAfterOutside) &&
         Has(second, kCrossingBeforeOutside);
}

bool PieceRuleInside(const CrossingVertex* first, const CrossingVertex* second) {
  return !SamePlace(first, second) && Inside(first, second);
}

bool PieceRuleInsideOrShared(const CrossingVertex* first, const CrossingVertex* second) {
  return !SamePlace(first, second) && (Inside(first, second) || (Has(first, kCrossingSameStart) &&
                                                                 Has(second, kCrossingSameEnd)));
}

void LoopCollectPieces(Loop* loop, PieceRule rule, List<Piece>& pieces) {
  if (loop == nullptr || loop->crossings.empty()) return;
  LoopPurgeCrossings(loop, false);
  for (ListNode<CrossingVertex>* node = loop->crossings.first();
       node != nullptr && node->next != nullptr; node = node->next) {
    const CrossingVertex* v = node->data;
    const CrossingVertex* w = node->next->data;
    if (!rule(v, w)) continue;
    Piece* piece = PieceNew({v->edge, v->param}, {w->edge, w->param});
    if (piece != nullptr && ListAppend(pieces, piece) == nullptr) PieceFree(piece);
  }
}

void PiecesJoinIntoLoops(List<Piece>& pieces, List<Loop>& out) {
  const double tol = Tolerances().Coincidence();
  while (!pieces.empty()) {
    Loop* loop = ChainOne(pieces);
    if (loop == nullptr) break;
    if (!loop->closed || std::abs(LoopArea(loop)) > tol) {
      if (ListAppend(out, loop) == nullptr) LoopFree(loop);
    } else {
      LoopFree(loop);
    }
  }
  ListFreeWith(std::move(pieces), PieceFree);
}

bool PieceOutsideHoles(const Piece& piece, const List<Loop>& loops) {
  const Edge* start_edge = piece.start.edge;
  const Edge* end_edge = piece.end.edge;
  Point2D sample;
  if (start_edge == end_edge) {
    MiddleOf(start_edge, piece.start.param.t, piece.end.param.t, sample);
  } else {
    const double head = std::abs(EdgeEndParam(start_edge).t - piece.start.param.t);
    const double tail = std::abs(piece.end.param.t - EdgeStartParam(end_edge).t);
    if (tail >= head) {
      MiddleOf(end_edge, EdgeStartParam(end_edge).t, piece.end.param.t, sample);
    } else {
      MiddleOf(start_edge, piece.start.param.t, EdgeEndParam(start_edge).t, sample);
    }
  }
  const Loop* own = start_edge != nullptr ? start_edge->owner : nullptr;
  for (const Loop* loop : loops) {
    if (loop == own || LoopOrientation(loop) != kLoopClockwise) continue;
    if (LoopClassifyPoint(loop, sample) == kPointOutside) return false;
  }
  return true;
}

}  // namespace marvane::hollowmill
