// Region union and difference by cutting edges at their meetings with the other region and
// rebuilding regions from the pieces on the wanted sides.

#include "hollowmill/kernel/region_booleans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "hollowmill/kernel/arc_intersection.h"
#include "hollowmill/kernel/boolean_twins.h"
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
  // A copy of the stretch of the source's curve; none for a twin's stand-in.
  CurvePtr curve;
  PieceSide side = PieceSide::kOpen;
  // For an edge left uncut beside its twin in the other region, the twin and its number there:
  // the piece stands for the one piece the cutting would give the edge.
  const Edge* twin = nullptr;
  std::int32_t twinNumber = -1;
  // Whether the twin was left uncut as well.
  bool twinUncut = false;
  // For a stand-in, the middle of its edge as UncutTwins found it.
  Point2D middle;
};

struct BooleanSide {
  const Region* region = nullptr;
  std::unique_ptr<RegionEdgeIndex> index;
  std::vector<BooleanPiece> pieces;
  // The pieces' boxes in piece order, made when a piece of the other side first lies on this
  // side's boundary; the pieces keep their curves while they are classified.
  std::optional<BoxRunTree> pieceBoxes;
  // Per source edge by number (counting the edges with a curve), the place of its first piece
  // and the number of its pieces.
  std::vector<std::pair<std::size_t, std::size_t>> piecesOf;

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

// A piece whose length is within the coincidence tolerance comes without a curve and is left out:
// an edge of no length has no direction to rebuild a loop by, and the ends of its neighbours chain
// across it.
void AddPiece(BooleanSide& side, const Edge* source, CurvePtr curve) {
  if (!curve) return;
  side.pieces.push_back(
      {source, std::move(curve), PieceSide::kOpen, nullptr, -1, false, Point2D{}});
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

// The size of the coordinates of the region's loops: the largest |x| + |y| of their boxes.
double CoordinateSize(const Region* region) {
  double size = 0.0;
  for (const Loop* loop : region->loops) {
    const Box2D& box = loop->box;
    size = std::max(size, std::max(std::abs(box.xmin), std::abs(box.xmax)) +
                              std::max(std::abs(box.ymin), std::abs(box.ymax)));
  }
  return size;
}

// How far apart the boxes of two edges may lie that are still tried against each other.
double CutMargin() {
  return 2.0 * Tolerances().Coincidence();
}

// The pieces are classified at this part of the resolution.
constexpr double kClassifyFiner = 0.01;

// How close to an edge's ends a twin's neighbours may cut it: a stretch this short is too short to
// be a piece (its length is at most the resolution), with room for the feet being reckoned apart
// from the solver's.
double TwinEndReach() {
  return 0.9 * Tolerances().Resolution();
}

// Cuts every edge of the side where it meets the other region's edges: those whose boxes come
// near its box, from the lists when given, else from the other's index, else every edge. An edge
// with a twin's number in `twins` (by its number among the edges with a curve; the twin's among
// the other's edges) is left uncut, a stand-in for its one piece in its place; one marked in
// `uncut` is left out. A stand-in takes its edge's middle from `middles`, by the edge's number.
// With the plain arcs of both sides, listed pairs the solver is known to find no meeting for are
// not handed to it.
void CutEdges(BooleanSide& side, const BooleanSide& other, const RegionEdgeIndex::NearLists* lists,
              const std::vector<std::int32_t>* twins = nullptr,
              const std::vector<Point2D>* middles = nullptr,
              const std::vector<char>* uncut = nullptr, PlainArcs* sideArcs = nullptr,
              PlainArcs* otherArcs = nullptr) {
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
      std::span<const std::int32_t> numbers;
      if (lists != nullptr) {
        const auto from = static_cast<std::size_t>(lists->starts[index]);
        const auto to = static_cast<std::size_t>(lists->starts[index + 1]);
        partners = std::span<Edge* const>(lists->near.data() + from, to - from);
        numbers = std::span<const std::int32_t>(lists->numbers.data() + from, to - from);
      } else if (other.index) {
        other.index->EdgesNearBox(curve.box, margin, near);
        partners = near;
      } else {
        partners = all;
      }
      const std::size_t at = index++;
      side.piecesOf.emplace_back(side.pieces.size(), 0);
      if (twins != nullptr && (*twins)[at] >= 0) {
        const std::int32_t n = (*twins)[at];
        side.pieces.push_back({edge, nullptr, PieceSide::kOpen,
                               other.index->Edges()[static_cast<std::size_t>(n)], n, false,
                               (*middles)[at]});
        side.piecesOf.back().second = 1;
        continue;
      }
      if (uncut != nullptr && (*uncut)[at] != 0) continue;
      records.clear();
      const bool plain = sideArcs != nullptr && otherArcs != nullptr && !numbers.empty() &&
                         sideArcs->Of(at) != nullptr;
      for (std::size_t k = 0; k < partners.size(); ++k) {
        const Edge* f = partners[k];
        if (plain &&
            ArcsMeetNowhere(*sideArcs, at, *otherArcs, static_cast<std::size_t>(numbers[k]))) {
          continue;
        }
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
      side.piecesOf.back().second = side.pieces.size() - side.piecesOf.back().first;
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
    return piece.side == PieceSide::kOpen && piece.curve &&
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
    for (const BooleanPiece& piece : other.pieces) {
      boxes.push_back(piece.curve ? piece.curve->box : piece.source->curve->box);
    }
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

// The curve's end points: an arc over its whole window ends where the window does.
bool CurveEnds(const Curve& curve, Point2D& start, Point2D& end) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc != nullptr && curve.start.t == 0.0 && curve.end.t == 1.0) {
    start = arc->start;
    end = arc->end;
    return true;
  }
  return CurveStartPoint(curve, start) && CurveEndPoint(curve, end);
}

// Whether a curve end or window end of an edge of the side that reaches the +x ray from the point
// lies within `band` of the ray's height, for ray counts run at the given resolution and
// coincidence: there a count may come out undecided.
bool RayNearSomeEnd(const BooleanSide& side, Point2D point, double band, double resolution,
                    double coincidence) {
  const double left = point.x - coincidence - band;
  bool near = false;
  side.index->VisitLevel(point.y - band, point.y + band, [&](const Curve& curve) {
    if (near || curve.box.xmax < left) return;
    // Only the ends of lines and arcs can make a count undecided.
    if (!std::holds_alternative<LineSegment>(curve.geometry) &&
        !std::holds_alternative<BulgeArc>(curve.geometry)) {
      near = true;
      return;
    }
    Point2D start;
    Point2D end;
    if (!CurveEnds(curve, start, end)) {
      near = true;
      return;
    }
    // A crossing within the resolution of a range end, in the parameter, lies this near the end.
    const double reach = band + 8.0 * resolution * (BoxWidth(curve.box) + BoxHeight(curve.box));
    const auto close = [&](Point2D p) { return std::abs(p.y - point.y) <= reach; };
    near = close(start) || close(end);
    // An arc over its whole window ends where the window does.
    const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
    if (!near && arc != nullptr && !(curve.start.t == 0.0 && curve.end.t == 1.0)) {
      near = close(arc->start) || close(arc->end);
    }
  });
  return near;
}

// Classifies the stand-in of an edge left uncut beside its twin as the full cutting would have it:
// its piece's middle lies on the twin's piece over the twin's middle, which the classification
// finds on the other region's boundary (UncutTwins saw to that), and that piece, if still open, is
// the only open piece through it, run the same way, so both are settled as shared. False where the
// twin's piece is not open or not so; the caller then works the boolean out again in full.
bool SettleTwinStandIn(BooleanPiece& piece, BooleanSide& other) {
  if (piece.twinUncut) {
    // The twin's one piece, left out, was open and the only piece through the middle
    // (TwinsOfStandIns saw to that). Twins lie on one circle with their ends a ten-thousandth of
    // a resolution apart and chords over a thousand resolutions long, so their tangents at the
    // middles point the same way to within a ten-millionth of a radian: they run the same way
    // exactly when their edges do.
    if ((piece.source->direction == -1) != (piece.twin->direction == -1)) return false;
    piece.side = PieceSide::kSameWay;
    return true;
  }
  const Curve& own = *piece.source->curve;
  Point2D middle;
  Point2D tangent;
  if (!CurveMidPointTangent(own, piece.source->direction, middle, tangent)) return false;
  // The twin's pieces run in order along it; the one over its middle is the one through the
  // stand-in's middle, the others end a hundredth of the twin or more away from it.
  const auto [first, count] = other.piecesOf[static_cast<std::size_t>(piece.twinNumber)];
  BooleanPiece* over = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    BooleanPiece& twinPiece = other.pieces[first + i];
    if (twinPiece.curve && twinPiece.curve->start.t < 0.49 && twinPiece.curve->end.t > 0.51) {
      over = &twinPiece;
    }
  }
  if (over == nullptr || over->side != PieceSide::kOpen) return false;
  BooleanPiece& match = *over;
  Point2D p;
  Point2D along;
  if (!MiddleTangent(match, p, along)) return false;
  if (!(VectorDot(tangent, along) > 0.5 * VectorLength(tangent) * VectorLength(along))) {
    return false;
  }
  piece.side = PieceSide::kSameWay;
  match.side = PieceSide::kSameWay;
  return true;
}

// Marks the piece and the other side's piece through the middle as one stretch of both
// boundaries, running the same or the opposite way; false when there is no such piece. The other
// piece's middle must lie on the piece as well: a longer piece that only ends beside this one, as
// an arc leaving a wall at a tangent ends beside the wall's last stretch, is no shared stretch,
// and taking it for one would drop the arc from the loop it closes.
bool ShareWithPieceThrough(BooleanPiece& piece, BooleanSide& other, Point2D middle) {
  BooleanPiece* match = PieceThrough(other, middle);
  Point2D p;
  Point2D t1;
  Point2D t2;
  if (match == nullptr || !MiddleTangent(piece, p, t1) || !MiddleTangent(*match, p, t2) ||
      !CurveClosestPoint(*piece.curve, p, 2.0 * Tolerances().Resolution(), nullptr, nullptr)) {
    return false;
  }
  const PieceSide shared = VectorDot(t1, t2) > 0.0 ? PieceSide::kSameWay : PieceSide::kOppositeWay;
  piece.side = shared;
  match->side = shared;
  return true;
}

// The side of the other region a piece lies on whose middle lies within the on-boundary band of
// the other's boundary while no piece of it runs through the middle: the other boundary passes
// beside the piece and is not cut where the piece ends, as an arc that leaves a wall at a tangent
// runs within the band along the wall's last stretch before the touch. Left open, the piece would
// be dropped, and the loop it closes with that arc lost whole. A region lies on the left of its
// running boundary, so the side of the nearest edge's tangent the middle lies on tells. Open
// where the middle lies off that edge by no more than the resolution or the rounding of its
// coordinates (it lies on the edge, and the side would be the rounding's), or where the nearest
// point is an end of the edge, whose neighbour may turn either way.
PieceSide SideBeside(const BooleanSide& other, Point2D middle) {
  const double band = Tolerances().Coincidence();
  std::vector<Edge*> near;
  if (other.index) {
    other.index->EdgesNearBox(BoxFromPoint(middle), band, near);
  } else {
    near = other.AllEdges();
  }
  const Edge* nearest = nullptr;
  CurveParam at;
  double best = band;
  for (const Edge* edge : near) {
    CurveParam param;
    double distance = 0.0;
    if (!CurveClosestPoint(*edge->curve, middle, band, &param, &distance) || distance > best) {
      continue;
    }
    nearest = edge;
    at = param;
    best = distance;
  }
  const double rounding =
      64.0 * std::numeric_limits<double>::epsilon() * (std::abs(middle.x) + std::abs(middle.y));
  Point2D foot;
  Point2D tangent;
  Point2D start;
  Point2D end;
  if (nearest == nullptr || best <= std::max(Tolerances().Resolution(), rounding) ||
      !CurvePointTangentAt(*nearest->curve, at, &foot, &tangent) ||
      !CurveEnds(*nearest->curve, start, end) || PointDistance(foot, start) <= band ||
      PointDistance(foot, end) <= band) {
    return PieceSide::kOpen;
  }
  const double side = nearest->direction * VectorCross(tangent, middle - foot);
  if (side == 0.0) return PieceSide::kOpen;
  return side > 0.0 ? PieceSide::kInside : PieceSide::kOutside;
}

// Whether the +x ray that classifies the piece's middle meets the piece so slantwise that a point
// of the other boundary within PieceThrough's reach across it may lie beyond the on-boundary
// tolerance along the ray: the rounding of the crossing is then taken for a side. It happens where
// a piece running along the other boundary turns through the horizontal at its middle, as an arc
// of half a circle does whose ends lie on a horizontal line.
bool RayGrazesMiddle(const BooleanPiece& piece) {
  const KernelTolerances& tol = Tolerances();
  Point2D point;
  Point2D tangent;
  return MiddleTangent(piece, point, tangent) &&
         std::abs(tangent.y) * tol.Coincidence() < 2.0 * tol.Resolution() * VectorLength(tangent);
}

// False when a twin's stand-in could not be settled.
bool Classify(BooleanSide& side, BooleanSide& other) {
  for (BooleanPiece& piece : side.pieces) {
    if (piece.side != PieceSide::kOpen) continue;
    if (piece.twin != nullptr) {
      if (!SettleTwinStandIn(piece, other)) return false;
      continue;
    }
    Point2D middle;
    if (!CurveMidPoint(*piece.curve, middle)) continue;
    const int answer = other.index ? other.index->ClassifyPoint(middle)
                                   : RegionClassifyPoint(other.region, middle);
    if (answer == kPointOnBoundary) {
      if (!ShareWithPieceThrough(piece, other, middle)) piece.side = SideBeside(other, middle);
    } else if ((answer == kPointInside || answer == kPointOutside) &&
               (!RayGrazesMiddle(piece) || !ShareWithPieceThrough(piece, other, middle))) {
      piece.side = answer == kPointInside ? PieceSide::kInside : PieceSide::kOutside;
    }
  }
  return true;
}

void Take(BooleanSide& side, PieceSide wanted, List<Curve>& curves) {
  for (BooleanPiece& piece : side.pieces) {
    if (piece.side == wanted && piece.curve && ListAppend(curves, piece.curve.get()) != nullptr) {
      piece.curve.release();
    }
  }
}

enum class Operation { kUnion, kDifference };

// Per edge of the first side (counting the edges with a curve), the number of its twin among the
// edges of the second near it (-1 for none), where the edge can be left uncut: it runs along that
// one edge from end to end, that edge is no other edge's twin, and no other edge near it can cut
// it but at its ends. A difference never keeps such an edge's piece nor its twin's.
std::vector<std::int32_t> UncutTwins(const BooleanSide& first, const BooleanSide& second,
                                     const RegionEdgeIndex::NearLists& near, PlainArcs& firstArcs,
                                     PlainArcs& secondArcs, std::vector<Point2D>& middles) {
  const std::vector<Edge*>& edges = first.index->Edges();
  std::vector<std::int32_t> twins(edges.size(), -1);
  middles.assign(edges.size(), Point2D{});
  const KernelTolerances& tol = Tolerances();
  const double hair = 1e-4 * tol.Resolution();
  const double reach = TwinEndReach();
  // The tolerances the pieces are classified under.
  const double fineResolution = kClassifyFiner * tol.Resolution();
  const double fineCoincidence = kClassifyFiner * tol.Coincidence();
  std::vector<int> taken(second.index->Edges().size(), 0);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Curve& curve = *edges[i]->curve;
    const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
    // Long enough that its piece's middle stays within a five-hundredth of its parameter of the
    // edge's middle, well inside the twin's piece over the twin's middle.
    if (arc == nullptr || std::abs(arc->bulge) > 0.5 ||
        !(PointDistance(arc->start, arc->end) > 1000.0 * tol.Resolution())) {
      continue;
    }
    const auto from = static_cast<std::size_t>(near.starts[i]);
    const auto to = static_cast<std::size_t>(near.starts[i + 1]);
    const Edge* twin = nullptr;
    std::int32_t twinNumber = -1;
    bool clear = true;
    for (std::size_t k = from; clear && k < to; ++k) {
      const auto j = static_cast<std::size_t>(near.numbers[k]);
      if (ArcsAreTwins(firstArcs, i, secondArcs, j, hair)) {
        clear = twin == nullptr;
        twin = near.near[k];
        twinNumber = near.numbers[k];
      }
    }
    for (std::size_t k = from; clear && twin != nullptr && k < to; ++k) {
      const auto j = static_cast<std::size_t>(near.numbers[k]);
      clear = near.near[k] == twin || ArcMeetsOnlyNearEnds(firstArcs, i, secondArcs, j, reach);
    }
    if (!clear || twin == nullptr) continue;
    // Where the piece's middle may lie: the ray along x from it crosses the twin well away from
    // tangency and passes no end of a curve of the second region within what the count treats as
    // the end, so the count finds it on the boundary; and no other edge of the second region
    // passes near enough to offer a piece through it.
    Point2D middle;
    Point2D tangent;
    if (!CurveMidPointTangent(curve, edges[i]->direction, middle, tangent) ||
        !(std::abs(tangent.y) >= 0.05 * VectorLength(tangent))) {
      continue;
    }
    // The piece's ends lie within the end reach of the edge's ends, or a resolution of the
    // parameter beyond them, and its middle no farther than this from the edge's.
    const double drift = 2.0 * reach + 4.0 * tol.Resolution() * PointDistance(arc->start, arc->end);
    const double apart = 10.0 * fineCoincidence + drift;
    for (std::size_t k = from; clear && k < to; ++k) {
      const Edge* partner = near.near[k];
      clear = partner == twin || CurveDistanceAtLeast(*partner->curve, middle) > apart;
    }
    if (!clear ||
        RayNearSomeEnd(second, middle, fineCoincidence + drift, fineResolution, fineCoincidence)) {
      continue;
    }
    twins[i] = twinNumber;
    middles[i] = middle;
    ++taken[static_cast<std::size_t>(twinNumber)];
  }
  for (std::int32_t& twin : twins) {
    if (twin >= 0 && taken[static_cast<std::size_t>(twin)] != 1) twin = -1;
  }
  return twins;
}

// Per edge of the second side, whether it can be left out: it is the twin of a stand-in of the
// first, no other edge near it can cut it but at its ends, so its one piece would be open until
// the stand-in's piece took it, and no piece of the first side near it has its middle near enough
// to take it first. The stand-ins learn that their twins are left out.
std::vector<char> TwinsOfStandIns(BooleanSide& first, const BooleanSide& second,
                                  const RegionEdgeIndex::NearLists& near, PlainArcs& firstArcs,
                                  PlainArcs& secondArcs) {
  const std::vector<Edge*>& edges = second.index->Edges();
  std::vector<char> uncut(edges.size(), 0);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Per edge of the second side, the place of the stand-in it is the twin of.
  std::vector<std::size_t> standIns(edges.size(), kNone);
  bool any = false;
  for (std::size_t i = 0; i < first.pieces.size(); ++i) {
    const std::int32_t twin = first.pieces[i].twinNumber;
    if (twin < 0 || standIns[static_cast<std::size_t>(twin)] != kNone) continue;
    standIns[static_cast<std::size_t>(twin)] = i;
    any = true;
  }
  if (!any) return uncut;
  const KernelTolerances& tol = Tolerances();
  const double reach = TwinEndReach();
  const double apart = 10.0 * kClassifyFiner * tol.Coincidence();
  // Per piece of the first side, its middle and how far a stand-in's piece middle may drift from
  // it, worked out the first time: a piece lies near several edges of the second side.
  struct Middle {
    signed char known = 0;
    Point2D point;
    double drift = 0.0;
  };
  std::vector<Middle> middles(first.pieces.size());
  const auto middleOf = [&](std::size_t place) -> const Middle& {
    Middle& m = middles[place];
    if (m.known != 0) return m;
    const BooleanPiece& near_piece = first.pieces[place];
    if (near_piece.curve) {
      m.known = CurveMidPoint(*near_piece.curve, m.point) ? 1 : -1;
      return m;
    }
    // A stand-in's piece middle lies within its drift of its edge's middle, which UncutTwins
    // found: the point a curve's middle is evaluated at comes out the same with its tangent or
    // without.
    const Curve& whole = *near_piece.source->curve;
    Point2D start;
    Point2D end;
    m.drift = CurveEnds(whole, start, end)
                  ? 2.0 * reach + 4.0 * tol.Resolution() * PointDistance(start, end)
                  : 1.0;
    m.point = near_piece.middle;
    m.known = 1;
    return m;
  };
  for (std::size_t j = 0; j < edges.size(); ++j) {
    if (standIns[j] == kNone) continue;
    BooleanPiece& piece = first.pieces[standIns[j]];
    const Curve& curve = *edges[j]->curve;
    bool clear = true;
    const auto from = static_cast<std::size_t>(near.starts[j]);
    const auto to = static_cast<std::size_t>(near.starts[j + 1]);
    for (std::size_t k = from; clear && k < to; ++k) {
      if (near.near[k] == piece.source) continue;
      const auto number = static_cast<std::size_t>(near.numbers[k]);
      clear = ArcMeetsOnlyNearEnds(secondArcs, j, firstArcs, number, reach);
      if (!clear) continue;
      const auto [place, count] = first.piecesOf[number];
      for (std::size_t n = 0; clear && n < count; ++n) {
        const Middle& middle = middleOf(place + n);
        clear =
            middle.known > 0 && CurveDistanceAtLeast(curve, middle.point) > apart + middle.drift;
      }
    }
    if (!clear) continue;
    uncut[j] = 1;
    piece.twinUncut = true;
  }
  return uncut;
}

// The boolean, with the edges of `a` that have twins left uncut when asked for; false, with
// nothing made, when some twin's stand-in could not be settled.
bool CombineOnce(const Region* a, const Region* b, Operation operation, List<Region>& out,
                 EdgeSearch search, bool uncutTwins) {
  BooleanSide side_a{a, nullptr, {}, {}, {}};
  BooleanSide side_b{b, nullptr, {}, {}, {}};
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
    std::optional<PlainArcs> arcs_a;
    std::optional<PlainArcs> arcs_b;
    std::vector<std::int32_t> twins;
    std::vector<Point2D> middles;
    if (listed) {
      arcs_a.emplace(side_a.index->Edges());
      arcs_b.emplace(side_b.index->Edges());
    }
    if (listed && uncutTwins) twins = UncutTwins(side_a, side_b, near_a, *arcs_a, *arcs_b, middles);
    PlainArcs* plain_a = arcs_a ? &*arcs_a : nullptr;
    PlainArcs* plain_b = arcs_b ? &*arcs_b : nullptr;
    CutEdges(side_a, side_b, listed ? &near_a : nullptr, twins.empty() ? nullptr : &twins, &middles,
             nullptr, plain_a, plain_b);
    const std::vector<char> uncut = twins.empty()
                                        ? std::vector<char>{}
                                        : TwinsOfStandIns(side_a, side_b, near_b, *arcs_a, *arcs_b);
    CutEdges(side_b, side_a, listed ? &near_b : nullptr, nullptr, nullptr,
             uncut.empty() ? nullptr : &uncut, plain_b, plain_a);
  }
  {
    // Judged at a finer resolution so that a middle point close to the other boundary is not
    // taken for a point on it.
    TolerancesScope finer(GetResolution() * kClassifyFiner);
    if (!Classify(side_a, side_b)) return false;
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
  return true;
}

void Combine(const Region* a, const Region* b, Operation operation, List<Region>& out,
             EdgeSearch search) {
  if (a == nullptr || b == nullptr) return;
  // Only a difference can leave twins uncut: it keeps no piece the two share.
  const bool twins = operation == Operation::kDifference;
  // Far from the origin the coordinates carry less than the kernel's own tolerances ask: the
  // boolean is then judged with the coincidence tolerance raised to the rounding of the
  // coordinates, or the pieces' ends, points computed on two curves each, do not chain.
  std::optional<TolerancesScope> coarser;
  const double rounding =
      std::numeric_limits<double>::epsilon() * std::max(CoordinateSize(a), CoordinateSize(b));
  if (rounding > Tolerances().Coincidence()) coarser.emplace(rounding / GetCoincidenceRatio());
  if (!CombineOnce(a, b, operation, out, search, twins) && twins) {
    CombineOnce(a, b, operation, out, search, false);
  }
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
