// Collecting wanted stretches of loops and chaining them into new loops.

#include "hollowmill/kernel/loop_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "hollowmill/kernel/crossing_record_blocks.h"
#include "hollowmill/kernel/loop_area_bound.h"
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

// Piece starts bucketed on a grid whose cells are twice the farthest reach, so every start within
// reach of a point lies in the point's cell or a neighbouring one. Answers are the ones a walk over
// the list in order would give: the first of equal candidates is the one earliest in the list.
class PieceStartIndex {
 public:
  explicit PieceStartIndex(const List<Piece>& pieces) : pieces_(pieces) {
    const KernelTolerances& tol = Tolerances();
    exact_ = 0.1 * tol.Coincidence();
    reach_ = tol.CoarseFactor() * tol.Coincidence();
    farthest_ = std::max(reach_, exact_);
    cell_ = 2.0 * farthest_;
    // A handful of pieces is cheaper to walk in the list itself than to bucket.
    gridded_ = static_cast<std::size_t>(pieces.count()) >= kGridFrom;
    if (!gridded_) return;
    nodes_.reserve(static_cast<std::size_t>(pieces.count()));
    for (ListNode<Piece>* node = pieces.first(); node != nullptr; node = node->next) {
      nodes_.push_back(node);
    }
    // Chained hash buckets, at least twice as many as pieces: a look-up reads a bucket straight
    // away, and no sorting is needed since the search ranks what it meets by list order itself.
    std::size_t buckets = 1;
    while (buckets < 2 * nodes_.size()) buckets <<= 1;
    mask_ = buckets - 1;
    heads_.assign(buckets, -1);
    keys_.assign(nodes_.size(), 0);
    chain_.assign(nodes_.size(), -1);
    for (int order = 0; order < static_cast<int>(nodes_.size()); ++order) {
      const std::size_t at = static_cast<std::size_t>(order);
      const Point2D p = nodes_[at]->data->startPoint;
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      keys_[at] = Key(Cell(p.x), Cell(p.y));
      int& head = heads_[Bucket(keys_[at])];
      chain_[at] = head;
      head = order;
    }
  }

  // The list order of the first piece left, the list's head.
  int Head() {
    while (head_ < nodes_.size() && nodes_[head_] == nullptr) ++head_;
    return static_cast<int>(head_);
  }

  // Forgets the piece of that list order, about to be taken off the list (a walk reads the list
  // as it stands, so has nothing to forget).
  void Remove(int order) {
    if (gridded_) nodes_[static_cast<std::size_t>(order)] = nullptr;
  }

  // The first piece that starts nearly exactly at the point.
  ListNode<Piece>* Exact(Point2D end) const { return Search(end).exact; }

  // The first that starts nearly exactly at the point, else the nearest start within reach (the
  // first of equal ones). As in a walk from the list's head, a head piece at no measurable
  // distance (not a number) stops the search.
  ListNode<Piece>* Next(const List<Piece>& pieces, Point2D end, int& found) const {
    const Match match = Search(end);
    if (match.exact != nullptr) {
      found = match.exactOrder;
      return match.exact;
    }
    found = 0;
    if (pieces.first() == nullptr) return nullptr;
    // Only a difference that is not a number can make the distance one.
    const Point2D gap = end - pieces.first()->data->startPoint;
    if ((std::isnan(gap.x) || std::isnan(gap.y)) && std::isnan(std::hypot(gap.x, gap.y))) {
      return nullptr;
    }
    found = match.nearOrder;
    return match.near;
  }

 private:
  struct Match {
    ListNode<Piece>* exact = nullptr;
    int exactOrder = 0;
    ListNode<Piece>* near = nullptr;
    int nearOrder = 0;
  };

  // Both answers from one look at the neighbouring cells: the first exact start in list order and
  // the nearest start within reach, the first of equal ones.
  Match Search(Point2D end) const {
    Match match;
    double near_distance = 0.0;
    Visit(end, [&](int order, ListNode<Piece>* node) {
      // A start beyond the farther reach in either coordinate is neither exact nor within reach,
      // and most starts a walk meets are.
      if (PointDistanceAtLeast(node->data->startPoint, end) > farthest_) return;
      const double d = PointDistance(node->data->startPoint, end);
      if (d <= exact_ && (match.exact == nullptr || order < match.exactOrder)) {
        match.exact = node;
        match.exactOrder = order;
      }
      if (!(d <= reach_)) return;
      if (match.near == nullptr || d < near_distance ||
          (d == near_distance && order < match.nearOrder)) {
        match.near = node;
        match.nearOrder = order;
        near_distance = d;
      }
    });
    return match;
  }

  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(y);
  }

  // The key's bits mixed once more, since y enters the key unmixed.
  std::size_t Bucket(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93ull) >> 32) & mask_;
  }

  std::int64_t Cell(double v) const {
    const double c = std::floor(v / cell_);
    constexpr double kLimit = 1e15;
    return static_cast<std::int64_t>(std::clamp(c, -kLimit, kLimit));
  }

  template <typename Fn>
  void Visit(Point2D p, Fn&& fn) const {
    if (!gridded_) {
      // Orders counted along the list as it stands keep the list's order among the pieces left.
      int order = 0;
      for (ListNode<Piece>* node = pieces_.first(); node != nullptr; node = node->next) {
        fn(order++, node);
      }
      return;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Only the cells the square of the farthest reach around the point overlaps: two by two at
    // most, as the cells are twice that reach wide.
    const double r = 0.5 * cell_;
    const std::int64_t x_end = Cell(p.x + r);
    const std::int64_t y_begin = Cell(p.y - r);
    const std::int64_t y_end = Cell(p.y + r);
    for (std::int64_t x = Cell(p.x - r); x <= x_end; ++x) {
      for (std::int64_t y = y_begin; y <= y_end; ++y) {
        const std::uint64_t key = Key(x, y);
        for (int order = heads_[Bucket(key)]; order >= 0;) {
          const std::size_t at = static_cast<std::size_t>(order);
          ListNode<Piece>* node = nodes_[at];
          if (node != nullptr && keys_[at] == key) fn(order, node);
          order = chain_[at];
        }
      }
    }
  }

  static constexpr std::size_t kGridFrom = 64;

  const List<Piece>& pieces_;
  bool gridded_ = false;
  std::size_t head_ = 0;
  double exact_ = 0.0;
  double reach_ = 0.0;
  double farthest_ = 0.0;
  double cell_ = 0.0;
  // Gridded only: the pieces in their first list order, null once taken; by the same order each
  // start's cell key and the next order in its bucket (-1 at the end), and each bucket's first.
  std::vector<ListNode<Piece>*> nodes_;
  std::vector<std::uint64_t> keys_;
  std::vector<int> chain_;
  std::vector<int> heads_;
  std::size_t mask_ = 0;
};

// Whether the piece runs over the whole of a loop whose gaps were joined, from its first edge's
// start to its last edge's end, and the loop holds no vertex but the piece's ends: taken, such a
// piece moves every edge over as it stands or leaves some behind.
bool WholeOfJoinedLoop(const Piece& piece, const Loop& from) {
  if ((from.flags & kLoopGapsJoined) == 0 || from.crossings.count() > 2 || from.edges.empty()) {
    return false;
  }
  const Edge* first = from.edges.first()->data;
  const Edge* last = from.edges.last()->data;
  return piece.start.edge == first && piece.end.edge == last &&
         piece.start.param == EdgeStartParam(first) && piece.end.param == EdgeEndParam(last);
}

// One chain of pieces from the first remaining one; null when it gathered no edge. A chain of one
// piece that took every edge of a loop whose gaps were joined, moving them as they stood, keeps
// that mark: nothing between its edges moved.
Loop* ChainOne(List<Piece>& pieces, PieceStartIndex& index) {
  const KernelTolerances& tol = Tolerances();
  OwnedEdges edges;
  ListNode<Piece>* node = pieces.first();
  int order = index.Head();
  const Point2D start = node->data->startPoint;
  bool joinedWhole = false;
  while (node != nullptr) {
    Piece* piece = node->data;
    const Loop* from = piece->end.edge != nullptr ? piece->end.edge->owner : nullptr;
    if (from != nullptr && from->edgesSpent) {
      const bool whole = edges.empty() && WholeOfJoinedLoop(*piece, *from);
      LoopTakeBetween(piece->start.edge, &piece->start.param, piece->end.edge, &piece->end.param,
                      edges);
      joinedWhole = whole && from->edges.empty();
    } else {
      joinedWhole = false;
      LoopCopyBetween(piece->start.edge, &piece->start.param, piece->end.edge, &piece->end.param, 0,
                      edges);
    }
    const Point2D end = piece->endPoint;
    index.Remove(order);
    pieces.Erase(node);
    PieceFree(piece);
    // Back near its start the chain closes, unless it has not come back exactly and a piece
    // carries straight on: on a finely divided outline a whole piece may be shorter than the
    // closing reach.
    if (!edges.empty() && PointDistanceWithin(start, end, tol.CoarseFactor() * tol.Coincidence()) &&
        (PointDistanceWithin(start, end, 0.1 * tol.Coincidence()) || index.Exact(end) == nullptr)) {
      Loop* loop = LoopNewClosed(nullptr, std::move(edges));
      if (loop == nullptr) break;
      if (joinedWhole) loop->flags |= kLoopGapsJoined;
      return loop;
    }
    node = index.Next(pieces, end, order);
  }
  if (edges.empty()) return nullptr;
  return LoopNew(nullptr, std::move(edges));
}

bool MiddleOf(const Edge* edge, double a, double b, Point2D& point) {
  CurveParam middle{0.5 * (a + b), 0};
  EdgeParamNormalize(edge, middle);
  return EdgePointAt(edge, middle, point);
}

}  // namespace

Piece* PieceNew(const LoopPosition& start, const LoopPosition& end) {
  // Pieces come and go by the thousand in an offset pass: their blocks are kept for reuse.
  Piece* piece = RecordBlocks<Piece>::New(start, end, Point2D{}, Point2D{});
  if (piece == nullptr) return nullptr;
  EdgePointAt(start.edge, start.param, piece->startPoint);
  EdgePointAt(end.edge, end.param, piece->endPoint);
  return piece;
}

void PieceFree(Piece* piece) {
  RecordBlocks<Piece>::Free(piece);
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

// From this many edges on, a loop's area is first bounded.
constexpr std::int32_t kAreaBoundedFromEdges = 64;

void PiecesJoinIntoLoops(List<Piece>& pieces, List<Loop>& out, std::vector<double>* areas,
                         bool signsDo, bool noteAreas) {
  PieceStartIndex index(pieces);
  while (!pieces.empty()) {
    Loop* loop = ChainOne(pieces, index);
    if (loop == nullptr) break;
    PiecesHandOnLoop(loop, out, areas, signsDo, noteAreas);
  }
  ListFreeWith(std::move(pieces), PieceFree);
}

void PiecesHandOnLoop(Loop* loop, List<Loop>& out, std::vector<double>* areas, bool signsDo,
                      bool noteArea) {
  const double tol = Tolerances().Coincidence();
  // Where no area is handed on or its sign will do, a long loop shown to enclose more than the
  // tolerance is not measured; a short one is measured at once, as its arcs are mostly cut and
  // the bound would work their terms out all the same.
  double area = std::nan("");
  if (loop->closed) {
    const int sign = loop->edges.count() >= kAreaBoundedFromEdges && (areas == nullptr || signsDo)
                         ? LoopAreaSignNoting(loop, tol)
                         : 0;
    if (sign != 0) {
      area = sign * std::numeric_limits<double>::infinity();
    } else {
      area = noteArea ? LoopAreaNoting(loop) : LoopAreaCarried(loop);
    }
  }
  if (loop->closed && !(std::abs(area) > tol)) {
    LoopFree(loop);
  } else if (ListAppend(out, loop) == nullptr) {
    LoopFree(loop);
  } else if (areas != nullptr) {
    areas->push_back(area);
  }
}

Loop* PieceWholeLoop(const Piece& piece) {
  Edge* first = piece.start.edge;
  Edge* last = piece.end.edge;
  Loop* loop = last != nullptr ? last->owner : nullptr;
  if (loop == nullptr || !loop->edgesSpent || !loop->crossings.empty() || loop->edges.count() < 2 ||
      first != loop->edges.first()->data || last != loop->edges.last()->data ||
      !(piece.start.param == EdgeStartParam(first)) || !(piece.end.param == EdgeEndParam(last))) {
    return nullptr;
  }
  // The chain closes straight after this piece, before any other is looked for, only where it
  // comes back nearly exactly.
  const KernelTolerances& tol = Tolerances();
  const Point2D start = piece.startPoint;
  const Point2D end = piece.endPoint;
  if (!(PointDistanceWithin(start, end, tol.CoarseFactor() * tol.Coincidence()) &&
        PointDistanceWithin(start, end, 0.1 * tol.Coincidence()))) {
    return nullptr;
  }
  return loop;
}

void PieceTakeOverWholeLoop(const Piece& piece) {
  Loop* loop = piece.end.edge->owner;
  const bool joined = WholeOfJoinedLoop(piece, *loop);
  LoopRenewClosed(*loop);
  if (joined) loop->flags |= kLoopGapsJoined;
}

bool PieceSamplePoint(const Piece& piece, Point2D& sample) {
  const Edge* start_edge = piece.start.edge;
  const Edge* end_edge = piece.end.edge;
  if (start_edge == end_edge) {
    return MiddleOf(start_edge, piece.start.param.t, piece.end.param.t, sample);
  }
  const double head = std::abs(EdgeEndParam(start_edge).t - piece.start.param.t);
  const double tail = std::abs(piece.end.param.t - EdgeStartParam(end_edge).t);
  if (tail >= head)
    return MiddleOf(end_edge, EdgeStartParam(end_edge).t, piece.end.param.t, sample);
  return MiddleOf(start_edge, piece.start.param.t, EdgeEndParam(start_edge).t, sample);
}

std::vector<const Loop*> LoopsClockwise(const List<Loop>& loops) {
  std::vector<const Loop*> holes;
  for (const Loop* loop : loops) {
    if (LoopOrientation(loop) == kLoopClockwise) holes.push_back(loop);
  }
  return holes;
}

LoopHoles::LoopHoles(const List<Loop>& loops) {
  loops_.reserve(static_cast<std::size_t>(loops.count()));
  for (const Loop* loop : loops) loops_.push_back({loop, Orientation::kUnknown});
}

bool LoopHoles::Clockwise(Entry& entry) {
  if (entry.orientation == Orientation::kUnknown) {
    entry.orientation = LoopOrientation(entry.loop) == kLoopClockwise ? Orientation::kClockwise
                                                                      : Orientation::kOther;
  }
  return entry.orientation == Orientation::kClockwise;
}

namespace {

// The test against each hole in turn: `holes` calls back with every loop to try, in list order,
// that is a hole whose box holds the sample (the order of the two checks is the caller's).
template <typename EachHole>
bool SampleOutsideHoles(const Piece& piece, EachHole eachHole) {
  Point2D sample;
  PieceSamplePoint(piece, sample);
  const Loop* own = piece.start.edge != nullptr ? piece.start.edge->owner : nullptr;
  const double margin = 2.0 * Tolerances().Coincidence();
  bool outside = true;
  eachHole(own, sample, margin, [&](const Loop* hole) {
    // Read against a clockwise loop an odd count is inside the hole; a ray that cannot decide
    // leaves it to the full classification.
    const int crossings = LoopRayCrossings(hole, sample, true);
    if (crossings == kRayOnCurve) return true;
    if (crossings >= 0 ? crossings % 2 != 0 : LoopClassifyPoint(hole, sample) == kPointOutside) {
      outside = false;
      return false;
    }
    return true;
  });
  return outside;
}

}  // namespace

bool PieceOutsideHoles(const Piece& piece, const std::vector<const Loop*>& holes) {
  return SampleOutsideHoles(piece, [&](const Loop* own, Point2D sample, double margin, auto test) {
    for (const Loop* hole : holes) {
      if (hole == own) continue;
      // Away from its box a hole's rays cross it an even number of times: the material side.
      if (!BoxContainsPoint(hole->box, sample, margin)) continue;
      if (!test(hole)) return;
    }
  });
}

bool PieceOutsideHoles(const Piece& piece, LoopHoles& holes) {
  return SampleOutsideHoles(piece, [&](const Loop* own, Point2D sample, double margin, auto test) {
    for (LoopHoles::Entry& entry : holes.loops_) {
      if (entry.loop == own || !BoxContainsPoint(entry.loop->box, sample, margin)) continue;
      // Only a loop whose box holds some sample has its orientation worked out.
      if (!holes.Clockwise(entry)) continue;
      if (!test(entry.loop)) return;
    }
  });
}

bool PieceOutsideHoles(const Piece& piece, const List<Loop>& loops) {
  return PieceOutsideHoles(piece, LoopsClockwise(loops));
}

void PiecesDropInsideHoles(List<Piece>& pieces, const List<Loop>& loops) {
  LoopHoles holes(loops);
  for (ListNode<Piece>* node = pieces.first(); node != nullptr;) {
    ListNode<Piece>* next = node->next;
    if (!PieceOutsideHoles(*node->data, holes)) {
      PieceFree(node->data);
      pieces.Erase(node);
    }
    node = next;
  }
}

}  // namespace marvane::hollowmill
