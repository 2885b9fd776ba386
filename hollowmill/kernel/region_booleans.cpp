// Region union and difference by cutting edges at their meetings with the other region and
// rebuilding regions from the pieces on the wanted sides.

#include "hollowmill/kernel/region_booleans.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "hollowmill/kernel/arc_intersection.h"
#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region_edge_index.h"
#include "hollowmill/kernel/small_stable_sort.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

enum class PieceSide { kOpen, kInside, kOutside, kSameWay, kOppositeWay };

struct BooleanPiece {
  // Its direction decides which way the piece runs.
  const Edge* source = nullptr;
  // A copy of the stretch of the source's curve.
  CurvePtr curve;
  PieceSide side = PieceSide::kOpen;
};

struct BooleanSide {
  const Region* region = nullptr;
  std::unique_ptr<RegionEdgeIndex> index;
  std::vector<BooleanPiece> pieces;
  // The pieces' boxes in piece order, made when a piece of the other side first lies on this
  // side's boundary; the pieces keep their curves while they are classified.
  std::optional<BoxRunTree> pieceBoxes;

  std::vector<Edge*> AllEdges() const {
    std::vector<Edge*> edges;
    for (const Loop* loop : region->loops) {
      for (Edge* edge : loop->edges) {
        if (edge->curve) edges.push_back(edge);
      }
    }
    return edges;
  }
};

void AddPiece(BooleanSide& side, const Edge* source, CurvePtr curve) {
  if (!curve || CurveLength(*curve) <= Tolerances().Resolution()) return;
  side.pieces.push_back({source, std::move(curve), PieceSide::kOpen});
}

// Where two curves touch at an end of one of them, the solver may give a crossing instead, up to
// about the square root of the precision away from the true contact. Cutting there leaves a sliver
// between the echo and the end whose side is a toss-up on each operand, and a sliver taken on one
// side without its match on the other breaks the rebuilt loop. The test looks at both curves
// alike, so that both operands drop the same meetings.
bool TangentEcho(const Curve& curve, const Curve& otherCurve, const CurveIntersection& record) {
  if (record.multiplicity != 1) return false;
  const double reach = std::sqrt(Tolerances().Resolution());
  Point2D own;
  Point2D other;
  if (!CurveTangentAt(curve, record.first, own) ||
      !CurveTangentAt(otherCurve, record.second, other)) {
    return false;
  }
  const double lengths = VectorLength(own) * VectorLength(other);
  if (lengths <= 0.0 || std::abs(VectorCross(own, other)) > reach * lengths) return false;
  for (const Curve* c : {&curve, &otherCurve}) {
    Point2D start;
    Point2D end;
    if (CurveStartPoint(*c, start) && PointDistance(start, record.point) <= reach) return true;
    if (CurveEndPoint(*c, end) && PointDistance(end, record.point) <= reach) return true;
  }
  return false;
}

// The cuts in order along the edge, those at one place in the order they came. A place that is
// not a number leaves the order to the library's stable sort, which it has always been left to.
void SortCutsAlong(std::vector<CurveIntersection*>& cuts) {
  const auto before = [](const CurveIntersection* a, const CurveIntersection* b) {
    return a->first.t < b->first.t;
  };
  const bool numbers = std::none_of(cuts.begin(), cuts.end(), [](const CurveIntersection* cut) {
    return std::isnan(cut->first.t);
  });
  if (numbers) {
    SmallStableSort(cuts, before);
  } else {
    std::stable_sort(cuts.begin(), cuts.end(), before);
  }
}

// How far apart the boxes of two edges may lie that are still tried against each other.
double CutMargin() {
  return 2.0 * Tolerances().Coincidence();
}

// Cuts every edge of the side where it meets the other region's edges: those whose boxes come
// near its box, from the lists when given, else from the other's index, else every edge.
void CutEdges(BooleanSide& side, const BooleanSide& other,
              const RegionEdgeIndex::NearLists* lists) {
  const std::vector<Edge*> all = other.index ? std::vector<Edge*>{} : other.AllEdges();
  std::vector<Edge*> near;
  std::vector<CurveIntersection> meetings;
  std::vector<CurveIntersection> records;
  std::vector<CurveIntersection*> cuts;
  const double margin = CutMargin();
  std::size_t index = 0;
  for (const Loop* loop : side.region->loops) {
    for (const Edge* edge : loop->edges) {
      if (!edge->curve) continue;
      const Curve& curve = *edge->curve;
      std::span<Edge* const> partners;
      if (lists != nullptr) {
        const auto from = static_cast<std::size_t>(lists->starts[index]);
        const auto to = static_cast<std::size_t>(lists->starts[index + 1]);
        partners = std::span<Edge* const>(lists->near.data() + from, to - from);
      } else if (other.index) {
        other.index->EdgesNearBox(curve.box, margin, near);
        partners = near;
      } else {
        partners = all;
      }
      ++index;
      records.clear();
      for (const Edge* f : partners) {
        CurvesIntersect(curve, *f->curve, meetings);
        // Kept ones join the edge's records as if found straight into them, merging with meetings
        // of earlier edges at the same place.
        for (const CurveIntersection& m : meetings) {
          if (!TangentEcho(curve, *f->curve, m)) CurveIntersectionMerge(records, m);
        }
      }
      cuts.clear();
      for (CurveIntersection& record : records) cuts.push_back(&record);
      SortCutsAlong(cuts);
      const CurveParam* from = nullptr;
      for (const CurveIntersection* cut : cuts) {
        AddPiece(side, edge, CurveCopyBetween(curve, from, &cut->first));
        from = &cut->first;
      }
      AddPiece(side, edge, CurveCopyBetween(curve, from, nullptr));
    }
  }
}

bool MiddleTangent(const BooleanPiece& piece, Point2D& point, Point2D& tangent) {
  return CurveMidPointTangent(*piece.curve, piece.source->direction, point, tangent);
}

// The other side's first open piece whose curve passes within twice the resolution of the point.
// With an index only the pieces whose boxes come near are read, in piece order; the tree's wider
// margin lets through every piece the box test could keep.
BooleanPiece* PieceThrough(BooleanSide& other, Point2D point) {
  const double reach = 2.0 * Tolerances().Resolution();
  const auto through = [&](BooleanPiece& piece) {
    return piece.side == PieceSide::kOpen &&
           BoxContainsPoint(piece.curve->box, point, 2.0 * reach) &&
           CurveClosestPoint(*piece.curve, point, reach, nullptr, nullptr);
  };
  if (!other.index) {
    for (BooleanPiece& piece : other.pieces) {
      if (through(piece)) return &piece;
    }
    return nullptr;
  }
  if (!other.pieceBoxes) {
    std::vector<Box2D> boxes;
    boxes.reserve(other.pieces.size());
    for (const BooleanPiece& piece : other.pieces) boxes.push_back(piece.curve->box);
    other.pieceBoxes.emplace(std::move(boxes));
  }
  BooleanPiece* found = nullptr;
  other.pieceBoxes->VisitOverlapping(BoxFromPoint(point), 4.0 * reach, [&](int i) {
    BooleanPiece& piece = other.pieces[static_cast<std::size_t>(i)];
    if (!through(piece)) return true;
    found = &piece;
    return false;
  });
  return found;
}

void Classify(BooleanSide& side, BooleanSide& other) {
  for (BooleanPiece& piece : side.pieces) {
    if (piece.side != PieceSide::kOpen) continue;
    Point2D middle;
    if (!CurveMidPoint(*piece.curve, middle)) continue;
    const int answer = other.index ? other.index->ClassifyPoint(middle)
                                   : RegionClassifyPoint(other.region, middle);
    if (answer == kPointInside) {
      piece.side = PieceSide::kInside;
    } else if (answer == kPointOutside) {
      piece.side = PieceSide::kOutside;
    } else if (answer == kPointOnBoundary) {
      BooleanPiece* match = PieceThrough(other, middle);
      Point2D p;
      Point2D t1;
      Point2D t2;
      if (match == nullptr || !MiddleTangent(piece, p, t1) || !MiddleTangent(*match, p, t2)) {
        continue;
      }
      const PieceSide shared =
          VectorDot(t1, t2) > 0.0 ? PieceSide::kSameWay : PieceSide::kOppositeWay;
      piece.side = shared;
      match->side = shared;
    }
  }
}

void Take(BooleanSide& side, PieceSide wanted, List<Curve>& curves) {
  for (BooleanPiece& piece : side.pieces) {
    if (piece.side == wanted && ListAppend(curves, piece.curve.get()) != nullptr) {
      piece.curve.release();
    }
  }
}

enum class Operation { kUnion, kDifference };

void Combine(const Region* a, const Region* b, Operation operation, List<Region>& out,
             EdgeSearch search) {
  if (a == nullptr || b == nullptr) return;
  BooleanSide side_a{a, nullptr, {}, {}};
  BooleanSide side_b{b, nullptr, {}, {}};
  RegionEdgeIndex::NearLists near_a;
  RegionEdgeIndex::NearLists near_b;
  bool listed = false;
  if (search == EdgeSearch::kIndexed) {
    side_a.index = std::make_unique<RegionEdgeIndex>(a);
    side_b.index = std::make_unique<RegionEdgeIndex>(b);
    listed = side_a.index->NearEachOther(*side_b.index, CutMargin(), near_a, near_b);
  }
  {
    // Each side cuts its arcs at the same arcs of the other, so the ends of arcs on one circle are
    // placed on each other from both sides, and the meeting points of arcs at a vertex or along a
    // tangent come again from neighbouring pairs.
    const ArcOverlapSharing overlaps;
    const CirclePlacementSharing placements;
    CutEdges(side_a, side_b, listed ? &near_a : nullptr);
    CutEdges(side_b, side_a, listed ? &near_b : nullptr);
  }
  {
    // Judged at a finer resolution so that a middle point close to the other boundary is not
    // taken for a point on it.
    TolerancesScope finer(GetResolution() * 0.01);
    Classify(side_a, side_b);
    Classify(side_b, side_a);
  }
  OwnedCurves curves;
  Take(side_a, PieceSide::kOutside, curves);
  if (operation == Operation::kUnion) {
    Take(side_b, PieceSide::kOutside, curves);
    Take(side_a, PieceSide::kSameWay, curves);
  } else {
    Take(side_b, PieceSide::kInside, curves);
    Take(side_a, PieceSide::kOppositeWay, curves);
  }
  CurvesToRegions(curves, nullptr, 10.0 * GetResolution(), out);
}

std::int32_t EdgeCount(const Region* region) {
  std::int32_t count = 0;
  for (const Loop* loop : region->loops) count += loop->edges.count();
  return count;
}

bool FirstBoxesOverlap(const Region* a, const Region* b) {
  const Loop* la = ListFirstData(a->loops);
  const Loop* lb = ListFirstData(b->loops);
  return la != nullptr && lb != nullptr && BoxesOverlap(la->box, lb->box);
}

}  // namespace

void RegionUnion(const Region* a, const Region* b, List<Region>& out, EdgeSearch search) {
  Combine(a, b, Operation::kUnion, out, search);
}

void RegionSubtract(const Region* a, const Region* b, List<Region>& out, EdgeSearch search) {
  Combine(a, b, Operation::kDifference, out, search);
}

void RegionsMerge(List<Region>& regions, List<Region>& out) {
  // A union of two regions gives more than two regions only on odd figures; its regions go back
  // to be merged further, and this budget of extra regions keeps that from running on for ever.
  std::int32_t extra_budget = 4 * regions.count() + 16;
  while (regions.count() > 1) {
    ListSort(regions,
             [](const Region* x, const Region* y) { return EdgeCount(x) <= EdgeCount(y); });
    ListNode<Region>* first = regions.first();
    Region* r = first->data;
    bool merged = false;
    for (ListNode<Region>* node = first->next; node != nullptr && !merged; node = node->next) {
      Region* other = node->data;
      if (!FirstBoxesOverlap(r, other)) continue;
      OwnedRegions united;
      RegionUnion(r, other, united);
      const std::int32_t made = united.count();
      if (made == 1 || made > 2) {
        regions.Erase(node);
        regions.Erase(first);
        RegionFree(r);
        RegionFree(other);
        if (made > 2 && (extra_budget -= made - 2) < 0) {
          ListSplice(out, united);
        } else {
          ListReverse(united);
          while (!united.empty()) {
            ListAddEnd(regions, ListFirstData(united), true);
            ListPopFront(united);
          }
        }
        merged = true;
        break;
      }
    }
    if (!merged) {
      regions.Erase(first);
      if (ListAppend(out, r) == nullptr) RegionFree(r);
    }
  }
  ListSplice(out, regions);
}

void RegionSubtractList(const Region* region, const List<Region>& regions, List<Region>& out) {
  if (region == nullptr) return;
  OwnedRegions current;
  if (regions.empty()) {
    RegionPtr copy(RegionCopy(region));
    if (copy == nullptr || ListAppend(current, copy.get()) == nullptr) return;
    copy.release();
  }
  // A subtraction only reads its operands, so the first one reads the region itself rather than a
  // copy of it.
  bool first = true;
  for (const Region* subtrahend : regions) {
    OwnedRegions next;
    if (first) {
      RegionSubtract(region, subtrahend, next);
    } else {
      for (const Region* piece : current) RegionSubtract(piece, subtrahend, next);
    }
    first = false;
    current = std::move(next);
  }
  ListSplice(out, current);
}

void RegionSubtractUnion(const Region* region, List<Region>& regions, List<Region>& out) {
  OwnedRegions merged;
  RegionsMerge(regions, merged);
  RegionSubtractList(region, merged, out);
}

void LoopSubtractUnion(Loop* loop, List<Region>& regions, List<Region>& out) {
  if (loop == nullptr) return;
  const LoopOwner owner = loop->owner;
  Region* region = RegionFromLoop(loop);
  if (region == nullptr) return;
  RegionSubtractUnion(region, regions, out);
  RegionFreeShallow(region);
  loop->owner = owner;
}

}  // namespace marvane::hollowmill
