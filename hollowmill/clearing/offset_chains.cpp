#include "hollowmill/clearing/offset_chains.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "hollowmill/clearing/edge_corner_type.h"
#include "hollowmill/clearing/offset_deep_sieve.h"
#include "hollowmill/clearing/offset_junction_near.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/thread_scratch.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool IsPointEdge(const Edge& edge) {
  return edge.curve != nullptr && CurveKindOf(*edge.curve) == CurveKind::kPointWithTangents;
}

Point2D UnitOr(Point2D v, Point2D fallback) {
  return VectorNormalize(v).value_or(fallback);
}

EdgePtr PointEdge(Point2D point, Point2D startTangent, Point2D endTangent, std::int32_t flags,
                  std::int32_t cornerKind) {
  CurvePtr curve = CurveNewPoint(point, startTangent, endTangent);
  if (curve == nullptr) return nullptr;
  EdgePtr edge(EdgeNew(nullptr, std::move(curve), 1));
  if (edge == nullptr) return nullptr;
  edge->flags = flags;
  edge->cornerKind = cornerKind;
  return edge;
}

// An edge of a raw chain: a source edge taken as it is, or one made for the offset (a cap or a
// corner point), with the distance it is offset by and the corner kind the chain gives its end.
// The source's edges are only read, so the offset needs no copy of them. The edges made are held
// by the chains (`owned`, at the entry's index), so the entries are plain values that a walk over
// tens of thousands of them copies and drops at no cost.
struct RawEdge {
  const Edge* source = nullptr;
  Edge* made = nullptr;
  double distance = 0.0;
  std::int32_t cornerKind = kCornerNone;
  // The junction after this edge (for the last edge of a closed source, the one into the first) is
  // a concave turn between two lines or arcs offset by one distance: their offsets may be cut back
  // to where they cross instead of ending the chain there.
  bool trimsIntoNext = false;
  // Where the chains hold the edge made, or -1.
  std::int32_t owned = -1;

  // A corner point kept as its record alone, in the chains' corners in order, where the chains
  // are offset straight away: no point edge is made only to be offset and freed.
  bool IsCornerRecord() const { return made == nullptr && source == nullptr; }
  // The source edge or the edge made for the offset; not for a corner kept as a record.
  const Edge& edge() const { return made != nullptr ? *made : *source; }
};

bool IsLineOrArc(const Curve& curve) {
  return std::holds_alternative<LineSegment>(curve.geometry) ||
         std::holds_alternative<BulgeArc>(curve.geometry);
}

// A line or arc of the source that is not flagged a cap: a stretch flagged so is judged by a rule
// of its own (kept wherever it runs), which a piece running on through its end would spread to
// its neighbour.
bool IsLine(const Edge& edge) {
  return edge.curve != nullptr && std::holds_alternative<LineSegment>(edge.curve->geometry);
}

bool IsUncappedLineOrArc(const Edge& edge) {
  return edge.curve != nullptr && (edge.flags & kEdgeCap) == 0 && IsLineOrArc(*edge.curve);
}

bool IsUncappedSourceLineOrArc(const RawEdge& entry) {
  return entry.made == nullptr && entry.source != nullptr && IsUncappedLineOrArc(*entry.source);
}

// Whether a concave junction at the edge may be cut back: only on closed sources. A piece's
// leading stretch, up to its first crossing, is judged by its start point alone; the place where
// it turns valid need not be a crossing with another piece (the pieces of an open path leave out
// its other side and the rounds about its inner ends). Split at the junction, the crossing there
// ends that stretch and what follows gets a judgement of its own; cut back, the start point's
// judgement reaches past it, and an open path was found to lose valid stretches so.
bool MayTrim(const RawEdge& entry, bool closedSource) {
  return closedSource && IsUncappedSourceLineOrArc(entry);
}

// A corner point kept as its record, with the side bits its point edge would carry.
struct CornerRecord {
  PointWithTangents point;
  std::int32_t flags = 0;
};

// The unit tangents of the edges at convex corners, as EdgeCornerKind writes them. A line's end
// tangent is the very vector its start tangent is, so where corner points follow one another, the
// line between them has its tangent worked out once: the last line's is kept.
class CornerTangents {
 public:
  // Out of line, so the walk over every junction carries nothing of it.
  // `kinds`, where given, has just told the kind of the junction of a and b.
  [[gnu::noinline]] void Of(const Edge& a, const Edge& b, Point2D& tA, Point2D& tB,
                            const JunctionKinds* kinds = nullptr) {
    bool bHasUnit = false;
    if (&a == line_) {
      tA = {unitX_, unitY_};
      bHasUnit =
          kinds != nullptr ? kinds->SecondUnitTangent(tB) : EdgeRunningUnitTangent(b, false, tB);
    } else {
      EdgeCornerKind(a, b, &tA, &tB);
      // tB is left zero where b has no unit tangent, which is never zero.
      bHasUnit = !(tB == Point2D{});
    }
    const bool bIsLine =
        b.curve != nullptr && std::holds_alternative<LineSegment>(b.curve->geometry);
    line_ = bHasUnit && bIsLine ? &b : nullptr;
    unitX_ = tB.x;
    unitY_ = tB.y;
  }

 private:
  const Edge* line_ = nullptr;
  // Read only while line_ names the line they belong to.
  double unitX_;
  double unitY_;
};

// The raw chains one after the other, each from its start up to the next one's.
struct RawChains {
  std::vector<RawEdge> edges;
  std::vector<CornerRecord> corners;
  // Where each chain starts in `edges`, and the distance it is offset by.
  std::vector<std::pair<std::size_t, double>> starts;
  // The source's entries before the chains are cut, kept here only for their room.
  std::vector<RawEdge> entries;
  // The edges made for the offset, for the entries naming them.
  std::vector<EdgePtr> owned;

  std::size_t End(std::size_t chain) const {
    return chain + 1 < starts.size() ? starts[chain + 1].first : edges.size();
  }
  void Clear() {
    edges.clear();
    corners.clear();
    starts.clear();
    entries.clear();
    owned.clear();
  }

  // An entry for an edge made for the offset, which the chains hold from here on.
  RawEdge Made(EdgePtr edge, double distance, std::int32_t cornerKind) {
    RawEdge entry{nullptr, edge.get(), distance, cornerKind};
    entry.owned = static_cast<std::int32_t>(owned.size());
    owned.push_back(std::move(edge));
    return entry;
  }
};

// A cap turns the offset round an end of an open source: it stands at the end point and turns
// from the way back to the way on (or the reverse at the far end).
bool AddCaps(std::vector<RawEdge>& raw, RawChains& chains) {
  const Edge& first = raw.front().edge();
  const Edge& last = raw.back().edge();
  Point2D start;
  Point2D startTangent;
  Point2D end;
  Point2D endTangent;
  if (!EdgeStartPointTangent(&first, start, startTangent) ||
      !EdgeEndPointTangent(&last, end, endTangent)) {
    return true;  // an edge without direction: the offset goes on without caps
  }
  const Point2D t0 = UnitOr(startTangent, startTangent);
  const Point2D t1 = UnitOr(endTangent, endTangent);
  EdgePtr startCap = PointEdge(start, -1.0 * t0, t0, kEdgeCap, kCornerTangent);
  EdgePtr endCap = PointEdge(end, t1, -1.0 * t1, kEdgeCap, kCornerNone);
  if (startCap == nullptr || endCap == nullptr) return false;
  raw.back().cornerKind = kCornerTangent;
  const double startDistance = raw.front().distance;
  const double endDistance = raw.back().distance;
  raw.insert(raw.begin(), chains.Made(std::move(startCap), startDistance, kCornerTangent));
  raw.push_back(chains.Made(std::move(endCap), endDistance, kCornerNone));
  return true;
}

std::int32_t CornerSideBits(const Edge& a, const Edge& b) {
  const std::int32_t sa = a.flags & kEdgeSideMask;
  const std::int32_t sb = b.flags & kEdgeSideMask;
  if (sa == kEdgeSide1 && sb == kEdgeSide1) return kEdgeSide1;
  if (sa == kEdgeSide2 || sb == kEdgeSide2) return kEdgeSide2;
  return 0;
}

// The corner point the offset turns round at a convex junction of a and b.
PointWithTangents CornerOf(const Edge& a, const Edge& b, Point2D endTangent, Point2D startTangent) {
  Point2D end;
  Point2D start;
  EdgeEndPoint(&a, end);
  EdgeStartPoint(&b, start);
  return {PointMidpoint(end, start), endTangent, startTangent};
}

bool SameDistance(double a, double b) {
  return std::abs(a - b) <= Tolerances().Coincidence();
}

// The source's edges cut into chains, with caps and corner points put in. With `trimJunctions`, a
// concave junction of two lines or arcs at one distance is marked to be cut back rather than cut
// into two chains. With `cornerRecords`, corner points are kept as their records, not as edges.
bool RawChainsOf(const Loop& source, double distance, const OffsetSpec* spec, bool trimJunctions,
                 bool cornerRecords, RawChains& chains) {
  // The entries' room, handed back on the way out.
  std::vector<RawEdge> raw = std::move(chains.entries);
  const auto handBack = [&](bool ok) {
    raw.clear();
    chains.entries = std::move(raw);
    return ok;
  };
  raw.clear();
  raw.reserve(static_cast<std::size_t>(source.edges.count()) + 2);
  const bool entries = OffsetSpecHasEntries(spec);
  for (const Edge* edge : source.edges) {
    double own = distance;
    if (entries) {
      OffsetSpecEdgeDistance(spec, edge, distance, own);
      own = std::abs(own);
    }
    raw.push_back(RawEdge{edge, nullptr, own, edge->cornerKind});
  }
  if (raw.empty()) return handBack(true);
  if (!source.closed && !AddCaps(raw, chains)) return handBack(false);

  std::vector<RawEdge>& out = chains.edges;
  // Room for a corner point after every edge, so nothing moves while the chains are cut.
  out.reserve(out.size() + 2 * raw.size());
  chains.starts.emplace_back(out.size(), raw.front().distance);
  // Edges keep their addresses when their entries move; the closing junction needs the first.
  const Edge& firstEdge = raw.front().edge();
  const double firstDistance = raw.front().distance;
  const bool firstMayTrim = MayTrim(raw.front(), source.closed);
  CornerTangents tangents;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const Edge& a = raw[i].edge();
    const double da = raw[i].distance;
    const bool hasNext = i + 1 < raw.size();
    if (!hasNext && !source.closed) {
      out.push_back(raw[i]);
      break;
    }
    const Edge& b = hasNext ? raw[i + 1].edge() : firstEdge;
    const double db = hasNext ? raw[i + 1].distance : firstDistance;
    // The unit tangents are needed only for a corner point, so only then are they asked for.
    const std::int32_t kind = EdgeCornerKind(a, b);
    const bool same = SameDistance(da, db);
    raw[i].cornerKind = kind;
    // The argument that the cut-off ends lie too near the source holds for one exact distance.
    raw[i].trimsIntoNext = trimJunctions && kind == kCornerConcave && da == db &&
                           MayTrim(raw[i], source.closed) &&
                           (hasNext ? MayTrim(raw[i + 1], source.closed) : firstMayTrim);
    out.push_back(raw[i]);
    if (kind == kCornerConvex && same) {
      Point2D tA;
      Point2D tB;
      tangents.Of(a, b, tA, tB);
      const PointWithTangents corner = CornerOf(a, b, tA, tB);
      out.back().cornerKind = kCornerTangent;
      if (cornerRecords) {
        chains.corners.push_back({corner, CornerSideBits(a, b)});
        out.push_back(RawEdge{nullptr, nullptr, da, kCornerTangent});
        continue;
      }
      EdgePtr made = PointEdge(corner.point, corner.start_tangent, corner.end_tangent,
                               CornerSideBits(a, b), kCornerTangent);
      if (made == nullptr) return handBack(false);
      out.push_back(chains.Made(std::move(made), da, kCornerTangent));
    } else if ((kind == kCornerConcave || !same) && hasNext && !out.back().trimsIntoNext) {
      chains.starts.emplace_back(out.size(), db);
    }
  }
  return handBack(true);
}

}  // namespace

bool OffsetRawChains(const Loop& source, double distance, const OffsetSpec* spec,
                     std::vector<OffsetChain>& chains) {
  ThreadScratch<RawChains> scratch;
  RawChains& raw = scratch.value;
  if (!RawChainsOf(source, distance, spec, false, false, raw)) return false;
  for (std::size_t chain = 0; chain < raw.starts.size(); ++chain) {
    OwnedEdges edges;
    for (std::size_t i = raw.starts[chain].first; i < raw.End(chain); ++i) {
      RawEdge& entry = raw.edges[i];
      EdgePtr edge = entry.made != nullptr
                         ? std::move(raw.owned[static_cast<std::size_t>(entry.owned)])
                         : EdgePtr(EdgeCopy(entry.source));
      if (edge == nullptr || ListAppend(edges, edge.get()) == nullptr) return false;
      edge->owner = nullptr;
      edge->cornerKind = entry.cornerKind;
      edge.release();
    }
    LoopPtr loop(LoopNew(nullptr, std::move(edges)));
    if (loop == nullptr) return false;
    chains.push_back(OffsetChain{std::move(loop), raw.starts[chain].second});
  }
  return true;
}

namespace {

// Replaces a corner arc by the straight edges through its corner points.
bool SquareCorner(CurvePtr arc, bool fourPoints, List<Curve>& out) {
  std::array<Point2D, 4> points;
  const int n = CurveArcCornerPoints(*arc, fourPoints, points);
  if (n < 2) {
    ListAppend(out, arc.release());
    return true;
  }
  for (int i = 0; i + 1 < n; ++i) {
    CurvePtr line =
        CurveNewLine(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)]);
    if (line == nullptr || ListAppend(out, line.get()) == nullptr) return false;
    line.release();
  }
  return true;
}

// The offset curves of one edge, to the right of its running direction.
int OffsetEdgeCurves(const Edge& edge, double distance, OffsetCornerMode mode, List<Curve>& out) {
  const double d = edge.direction > 0 ? distance : -distance;
  if (!IsPointEdge(edge) || mode == OffsetCornerMode::kRound) {
    return CurveOffsetInto(*edge.curve, d, out);
  }
  CurvePtr arc = CurveOffset(*edge.curve, d);
  if (arc == nullptr) return 0;
  const int before = out.count();
  if (!SquareCorner(std::move(arc), mode == OffsetCornerMode::kSquared, out)) return 0;
  return out.count() - before;
}

// Windows of an arc record narrower than this many resolutions in parameter are slivers.
constexpr double kSliverResolutions = 1000.0;

inline bool WindowIsSliver(const Curve& curve) {
  return curve.end.t - curve.start.t < kSliverResolutions * Tolerances().Resolution();
}

// CurveOffset of an arc curve whose window is a sliver of its record, made on a record of just the
// window: on the whole record the crossings that trim the offset would lie within the resolution
// of each other in parameter, and the pieces between them would count as empty. Out of line, as
// slivers are rare.
[[gnu::noinline]] CurvePtr SliverOffset(const Curve& curve, double d) {
  const auto* arc = std::get_if<BulgeArc>(&curve.geometry);
  if (arc == nullptr || arc->degenerate || curve.start.span != 0 || curve.end.span != 0) {
    return CurveOffset(curve, d);
  }
  BulgeArc window = *arc;
  static_cast<ArcWindow&>(window) = ArcSubArc(*arc, curve.start.t, curve.end.t);
  const CurvePtr record = CurveNewArcRecord(window, 1.0);
  return record != nullptr ? CurveOffset(*record, d) : nullptr;
}

// An offset edge of the curve at the back of `edges`, running and flagged as the edge it offsets
// and rooted at `root`; null (the curve freed) when there is no curve or memory runs out.
inline Edge* AppendOffsetEdge(CurvePtr curve, std::int32_t direction, std::int32_t flags,
                              Edge* root, List<Edge>& edges) {
  if (curve == nullptr) return nullptr;
  // The record as EdgeNew makes it, with its flags and root, built in one go; the curve stays with
  // `curve` (and is freed) when memory runs out.
  Edge* made = EdgePool().Make(nullptr, std::move(curve), root, nullptr, direction, flags,
                               kCornerNone, Point2D{});
  if (made == nullptr || ListAppend(edges, made) == nullptr) {
    EdgeFree(made);
    return nullptr;
  }
  return made;
}

inline Edge* AppendOffsetEdge(CurvePtr curve, const Edge& edge, Edge* root, List<Edge>& edges) {
  return AppendOffsetEdge(std::move(curve), edge.direction, edge.flags, root, edges);
}

// AppendOffsetEdge, the edge made ending in the corner kind; false when it could not be made.
inline bool AppendOffsetEdgeEnding(CurvePtr curve, const Edge& edge, std::int32_t cornerKind,
                                   Edge* root, List<Edge>& edges) {
  Edge* made = AppendOffsetEdge(std::move(curve), edge, root, edges);
  if (made == nullptr) return false;
  made->cornerKind = cornerKind;
  return true;
}

// The offset edges of one edge, appended to `edges`, the last one ending in the corner kind;
// false when the edge does not offset. `root` is the edge the offsets stand for, null for an edge
// made only for the offset. With kArcBoxBound an arc's offset has only a bound for a box (see
// CurveOffsetArcBoxBound).
bool OffsetEdgeInPieces(const Edge& edge, std::int32_t cornerKind, Edge* root, double distance,
                        OffsetCornerMode mode, List<Edge>& edges);

template <bool kArcBoxBound = false>
bool OffsetEdge(const Edge& edge, std::int32_t cornerKind, Edge* root, double distance,
                OffsetCornerMode mode, List<Edge>& edges, const Point2D* unit = nullptr) {
  if (edge.curve == nullptr) return false;
  if (const auto* line = std::get_if<LineSegment>(&edge.curve->geometry)) {
    // Nearly every edge offset is a line: its record and edge are built in place, as the general
    // way below builds them.
    const double d = edge.direction > 0 ? distance : -distance;
    Point2D along;
    if (unit != nullptr) along = edge.direction < 0 ? -1.0 * *unit : *unit;
    CurvePtr curve(
        CurveOffsetLineRecord(*edge.curve, *line, d, unit != nullptr ? &along : nullptr));
    return AppendOffsetEdgeEnding(std::move(curve), edge, cornerKind, root, edges);
  }
  if (const auto* arc = std::get_if<BulgeArc>(&edge.curve->geometry)) {
    // Most other edges are arcs, built the same way.
    const double d = edge.direction > 0 ? distance : -distance;
    CurvePtr curve = WindowIsSliver(*edge.curve) ? SliverOffset(*edge.curve, d)
                     : kArcBoxBound              ? CurveOffsetArcBoxBound(*edge.curve, d)
                                                 : CurveOffsetArc(*edge.curve, *arc, d);
    return AppendOffsetEdgeEnding(std::move(curve), edge, cornerKind, root, edges);
  }
  const CurveKind kind = CurveKindOf(*edge.curve);
  if (kind != CurveKind::kPolyCurve &&
      (kind != CurveKind::kPointWithTangents || mode == OffsetCornerMode::kRound)) {
    // One curve offsets to one curve: straight into its edge.
    const double d = edge.direction > 0 ? distance : -distance;
    // A line's unit running tangent, where the caller has it, is its direction or the reverse.
    CurvePtr curve =
        unit != nullptr
            ? CurveOffsetLineAlong(*edge.curve, d, edge.direction < 0 ? -1.0 * *unit : *unit)
            : CurveOffset(*edge.curve, d);
    return AppendOffsetEdgeEnding(std::move(curve), edge, cornerKind, root, edges);
  }
  return OffsetEdgeInPieces(edge, cornerKind, root, distance, mode, edges);
}

// OffsetEdge for an edge whose offset may come in several curves: out of line, so the one-curve
// edges, nearly every edge, set up nothing of it.
[[gnu::noinline]] bool OffsetEdgeInPieces(const Edge& edge, std::int32_t cornerKind, Edge* root,
                                          double distance, OffsetCornerMode mode,
                                          List<Edge>& edges) {
  OwnedCurves curves;
  if (OffsetEdgeCurves(edge, distance, mode, curves) <= 0) return false;
  Edge* lastMade = nullptr;
  while (!curves.empty()) {
    CurvePtr curve(ListFirstData(curves));
    ListPopFront(curves);
    lastMade = AppendOffsetEdge(std::move(curve), edge, root, edges);
    if (lastMade == nullptr) return false;
  }
  lastMade->cornerKind = cornerKind;
  return true;
}

bool EdgesMeetAt(const Edge* before, const Edge* after) {
  Point2D end;
  Point2D start;
  return EdgeEndPoint(before, end) && EdgeStartPoint(after, start) &&
         PointDistance(start, end) <= Tolerances().Coincidence();
}

bool RunsMeet(const List<Edge>& before, const List<Edge>& after) {
  return !before.empty() && !after.empty() &&
         EdgesMeetAt(ListLastData(before), ListFirstData(after));
}

// Cuts the edges, in order, into runs that meet end to start; the list is left empty.
void SplitWhereEdgesPart(List<Edge>& edges, std::vector<OwnedEdges>& runs) {
  while (!edges.empty()) {
    ListNode<Edge>* node = edges.first();
    Edge* edge = node->data;
    edges.Unlink(node);
    if (runs.empty() || !EdgesMeetAt(ListLastData(runs.back()), edge)) runs.emplace_back();
    runs.back().Link(runs.back().last(), node);
  }
}

// The running start and end parameters of an edge.
double RunningStartT(const Edge& edge) {
  return edge.direction < 0 ? edge.curve->end.t : edge.curve->start.t;
}
double RunningEndT(const Edge& edge) {
  return edge.direction < 0 ? edge.curve->start.t : edge.curve->end.t;
}

// Whether t lies strictly inside the edge's range, leaving at least the coincidence tolerance of
// the line from the running end that is kept.
// Inline: every line junction cut back asks it of both lines.
[[gnu::always_inline]] inline bool CutsWithin(const Edge& edge, double t, bool keepStart) {
  const double lo = edge.curve->start.t;
  const double hi = edge.curve->end.t;
  if (!(lo < t && t < hi)) return false;
  const LineSegment& line = std::get<LineSegment>(edge.curve->geometry);
  const double kept = t - (keepStart ? RunningStartT(edge) : RunningEndT(edge));
  const double least = Tolerances().Coincidence();
  return kept * kept * VectorLengthSquared(line.end - line.start) >= least * least;
}

// Whether t lies strictly inside the edge's range, the end that is kept reaching at least the
// coincidence tolerance from `point`, the point at t.
bool KeepsWithin(const Edge& edge, double t, Point2D point, bool keepStart) {
  if (!(edge.curve->start.t < t && t < edge.curve->end.t)) return false;
  Point2D kept;
  if (!(keepStart ? EdgeStartPoint(&edge, kept) : EdgeEndPoint(&edge, kept))) return false;
  const double least = Tolerances().Coincidence();
  return PointDistanceAtLeast(kept, point) >= least || PointDistance(kept, point) >= least;
}

// The offsets a and b of two lines A and B meeting at a concave junction J, both at distance d.
// Where a and b cross once at P inside both, the rest of a beyond P and the head of b before P lie
// nearer to the source than d, so they could only ever be cut away: the distance from a point
// moving along a's rest to the segment B is convex in the point; it is d at P (P lies on b, all of
// whose points stand d off B) and below d at a's end, which stands d from J leaning forward along B
// (the path turns towards the offset side), so a point of B just past J is nearer. The same holds
// for b's head against A. Whatever crosses those ends there is too near the source on both sides
// of the crossing, so cutting a to end at P and b to start there changes no judgement. P is found
// as the crossing search finds it between the two (same solver, same order), so both ends sit
// exactly where a split there would have put the crossing. Where A or B is an arc, convexity along
// the cut-away ends no longer carries the argument; CutAwayEndsLieNear bounds those ends instead
// and the junction is cut back only where the bounds show they lie nearer than d. False, both left
// as they are, when the offsets do not cross so. A and B are the source edges of a and b.
// `scratch` is room for the crossing search's answer, its earlier contents never read, and the
// source edge the bounds read last.
//
// An arc b cut back at its running start keeps the box it had (see CurveSetArcStartTBoxLater)
// unless bFirst: its end is most often cut back at the next junction, whose crossing search reads
// the box only as a bound, and the box is worked out once, with the new end. `scratch` names that
// arc until then; the one named before is worked out when another takes its place. The caller works
// out the one named when it reads boxes otherwise (SettleBoxLater).
struct JunctionScratch {
  ArcMeetings meetings;
  JunctionSourceMemo sources;
  Edge* boxLater = nullptr;
};

// Works out the box of the arc left for later, if any.
void SettleBoxLater(JunctionScratch& scratch) {
  if (scratch.boxLater == nullptr) return;
  CurveUpdateBox(*scratch.boxLater->curve);
  scratch.boxLater = nullptr;
}

// CutBackToCrossing where a or b is an arc. Out of line, so the junctions of lines carry nothing
// of it.
[[gnu::noinline]] bool CutBackWithArcs(const Edge& A, Edge& a, const Edge& B, Edge& b, double d,
                                       bool bFirst, JunctionScratch& scratch) {
  ArcMeetings& meetings = scratch.meetings;
  const bool solved = bFirst ? IntersectLinesAndArcs(*b.curve, *a.curve, 1, meetings)
                             : IntersectLinesAndArcs(*a.curve, *b.curve, 1, meetings);
  if (!solved || meetings.count != 1) return false;
  const ArcMeeting& at = meetings.at[0];
  if (at.multiplicity != kMeetCrossing || at.near_tangent) return false;
  const double ta = bFirst ? at.t2 : at.t1;
  const double tb = bFirst ? at.t1 : at.t2;
  if (!KeepsWithin(a, ta, at.point, true) || !KeepsWithin(b, tb, at.point, false) ||
      !CutAwayEndsLieNear(A, a, B, b, at.point, d, &scratch.sources)) {
    return false;
  }
  // a's box comes with its new end; another arc left for later is worked out now.
  if (scratch.boxLater == &a) {
    scratch.boxLater = nullptr;
  } else {
    SettleBoxLater(scratch);
  }
  if (a.direction < 0) {
    CurveSetStartT(*a.curve, ta);
  } else {
    CurveSetEndT(*a.curve, ta);
  }
  if (!bFirst && (b.direction < 0 ? CurveSetArcEndTBoxLater(*b.curve, tb)
                                  : CurveSetArcStartTBoxLater(*b.curve, tb))) {
    scratch.boxLater = &b;
  } else if (b.direction < 0) {
    CurveSetEndT(*b.curve, tb);
  } else {
    CurveSetStartT(*b.curve, tb);
  }
  return true;
}

bool CutBackToCrossing(const Edge& A, Edge& a, const Edge& B, Edge& b, double d, bool bFirst,
                       JunctionScratch& scratch) {
  if (a.curve == nullptr || b.curve == nullptr) return false;
  const auto* lineA = std::get_if<LineSegment>(&a.curve->geometry);
  const auto* lineB = std::get_if<LineSegment>(&b.curve->geometry);
  if (lineA == nullptr || lineB == nullptr) {
    if (!IsLineOrArc(*a.curve) || !IsLineOrArc(*b.curve)) return false;
    return CutBackWithArcs(A, a, B, b, d, bFirst, scratch);
  }
  double t1 = 0.0;
  double t2 = 0.0;
  if (!(bFirst ? LinesCrossForced(*b.curve, *lineB, *a.curve, *lineA, t1, t2)
               : LinesCrossForced(*a.curve, *lineA, *b.curve, *lineB, t1, t2))) {
    return false;
  }
  const double ta = bFirst ? t2 : t1;
  const double tb = bFirst ? t1 : t2;
  if (!CutsWithin(a, ta, true) || !CutsWithin(b, tb, false)) return false;
  // The ranges are set straight on the curves: a and b belong to no loop yet, but for a closing
  // junction's first edge, whose piece the caller marks edited.
  if (a.direction < 0) {
    LineCurveSetStartT(*a.curve, *lineA, ta);
  } else {
    LineCurveSetEndT(*a.curve, *lineA, ta);
  }
  if (b.direction < 0) {
    LineCurveSetEndT(*b.curve, *lineB, tb);
  } else {
    LineCurveSetStartT(*b.curve, *lineB, tb);
  }
  return true;
}

// Whether two lines run clearly across each other: the search's test of lines lying along each
// other (against either length, by the coincidence tolerance) turns them down, so it solves them
// for their crossing as the forced solve of the cut does.
bool ClearlyAcross(const LineSegment& first, const LineSegment& second) {
  const Point2D d1 = first.end - first.start;
  const Point2D d2 = second.end - second.start;
  const double g = std::abs(VectorCross(d1, d2));
  const double c0 = Tolerances().Coincidence();
  return VectorLengthTimesBelow(d1, c0, g) && VectorLengthTimesBelow(d2, c0, g);
}

// Whether the crossing search, meeting the offsets a and b of the source edges A and B cut back to
// their one crossing, solves them as the cut did: on the same windows, a line or an arc with an
// arc, no arc's range reaching into its complement (where the whole circles are solved). An offset
// keeps its source's range, and the cuts only narrow it, so the sources tell. The windows are not
// changed by the cuts, so the search finds at most that crossing, now the joint of the two, and
// makes no vertex of it. Two lines are solved alike only where they run clearly across each
// other; nearly parallel ones the search reads otherwise than the forced solve of the cut.
[[gnu::noinline]] bool SolvedOnWindows(const Edge& A, const Edge& a, const Edge& B, const Edge& b) {
  const bool arcA = std::holds_alternative<BulgeArc>(a.curve->geometry);
  const bool arcB = std::holds_alternative<BulgeArc>(b.curve->geometry);
  if (!arcA && !arcB) {
    return ClearlyAcross(std::get<LineSegment>(a.curve->geometry),
                         std::get<LineSegment>(b.curve->geometry));
  }
  const double r = Tolerances().Resolution();
  const auto within = [r](const Edge& source) {
    return source.curve != nullptr && source.curve->start.t >= -r && source.curve->end.t <= 1.0 + r;
  };
  return (!arcA || within(A)) && (!arcB || within(B));
}

// Two lines whose junction turns by less than the resolution are taken as tangent and stay in one
// chain, and where a corner arc between two lines vanishes in the offset (a source turned round
// within less than the distance) the lines are chained where their ends come within the tolerance.
// Where such a turn is concave their offsets overlap, by up to the distance times the turn: the
// tail of the first runs back over the head of the second. The crossing search reads that overlap
// of neighbours as a stretch shared by two pieces running opposite ways, and the offset on from it
// is lost. Both ends are moved to the middle of the overlap, where the two lines cross within far
// less than the tolerance, so the piece runs on without turning back. Lines cut back to their
// crossing, lines that meet and lines parted by a gap are left as they are.
void MeetOverlappingLines(List<Edge>& edges) {
  const double tol = Tolerances().Coincidence();
  for (ListNode<Edge>* node = edges.first(); node != nullptr && node->next != nullptr;
       node = node->next) {
    Edge* a = node->data;
    Edge* b = node->next->data;
    if ((a->cornerKind != kCornerTangent && a->cornerKind != kCornerNone) || !IsLine(*a) ||
        !IsLine(*b)) {
      continue;
    }
    Point2D end;
    Point2D start;
    Point2D along;
    if (!EdgeEndPoint(a, end) || !EdgeStartPoint(b, start) ||
        !EdgeTangentAt(a, EdgeEndParam(a), along) || !(VectorDot(start - end, along) < 0.0)) {
      continue;
    }
    // An overlap within the parameter resolution of both lines is read as their joint.
    const double overlap = PointDistance(start, end);
    const double shorter =
        std::min(CurveLengthOver(*a->curve, 0.0, 1.0), CurveLengthOver(*b->curve, 0.0, 1.0));
    if (overlap > tol || !(overlap > Tolerances().Resolution() * shorter)) continue;
    const Point2D middle = 0.5 * (end + start);
    EdgeMoveEndTo(a, middle);
    EdgeMoveStartTo(b, middle);
  }
}

// Where concave junctions no longer end pieces, a piece could run round a whole long outline;
// ordering the crossings met along one piece costs more the longer it is, so a piece ends after
// this many edges at a junction that was cut back, its end meeting the next piece's start.
constexpr int kMostEdgesPerPiece = 64;

// A piece left out as too deep lies within a narrow place, where every junction ends a piece: a
// line's offset with the corner arcs about it. Only pieces of this many edges or fewer are put to
// the sieve as they are finished; a longer one is judged by the validation like any other piece,
// so the bound weighs cost alone (the box and the search of a piece that is kept are spent).
constexpr int kMostEdgesSieved = 4;

// The box LoopAppendEdges gathers for a new loop of the edges: their start point's and every
// curve's.
Box2D NewLoopBox(const List<Edge>& edges) {
  Point2D start;
  EdgeStartPoint(ListFirstData(edges), start);
  Box2D box = BoxFromPoint(start);
  for (const Edge* edge : edges) {
    if (edge->curve != nullptr) BoxAddBox(box, edge->curve->box);
  }
  return box;
}

// Offsets chains edge by edge into pieces. Once an edge has failed to offset, its chain and every
// later one are broken wherever two of their offset edges do not meet. A maker that notes the pairs
// cut back to where they cross is a kind of its own, so the walks of long sources, which note none,
// carry nothing of it.
template <bool kNotesJoints>
class PieceMaker {
 public:
  // Given `sieve`, a short piece it leaves out is freed as it is finished (not with `jointOnly`,
  // whose notes would name its edges).
  PieceMaker(const OffsetSpec* spec, std::vector<OffsetChain>& pieces,
             JointOnlyEdges* jointOnly = nullptr, DeepPieceSieve* sieve = nullptr)
      : mode_(OffsetSpecCornerMode(spec)),
        meetOverlaps_(spec != nullptr && spec->meetOverlappingLines),
        pieces_(pieces),
        jointOnly_(jointOnly),
        sieve_(sieve) {}
  PieceMaker(const PieceMaker&) = delete;
  PieceMaker& operator=(const PieceMaker&) = delete;

  void Start(double distance) { distance_ = distance; }

  // `unit`, where given, is the unit running tangent of the edge, a line.
  void Add(const Edge& edge, std::int32_t cornerKind, Edge* root, const Point2D* unit = nullptr) {
    if (!OffsetEdge(edge, cornerKind, root, distance_, mode_, made_, unit)) {
      if (!made_.empty()) ListLastData(made_)->cornerKind = kCornerNone;
      failed_ = true;
      Note(nullptr, edge);
      return;
    }
    Note(ListLastData(made_), edge);
  }

  // Adds the corner arc of a corner point kept as its record: what Add makes of its point edge.
  void AddCorner(const PointWithTangents& corner, std::int32_t flags, std::int32_t cornerKind) {
    if (mode_ != OffsetCornerMode::kRound) {
      // Squared and sharp corners are cut into lines from the arc, as Add does for a point edge.
      EdgePtr& point = squaredCorners_.emplace_back(
          PointEdge(corner.point, corner.start_tangent, corner.end_tangent, flags, cornerKind));
      if (point != nullptr) {
        Add(*point, cornerKind, nullptr);
        return;
      }
      squaredCorners_.pop_back();
    }
    Edge* made =
        mode_ == OffsetCornerMode::kRound
            ? AppendOffsetEdge(CurveOffsetCorner(corner, distance_), 1, flags, nullptr, made_)
            : nullptr;
    if (made == nullptr) {
      if (!made_.empty()) ListLastData(made_)->cornerKind = kCornerNone;
      failed_ = true;
    } else {
      made->cornerKind = cornerKind;
    }
    // A corner is never cut back: only its successor's offset is read after it, as the next last.
    if (!started_) {
      first_ = made;
      firstSource_ = nullptr;
    }
    started_ = true;
    last_ = made;
    lastSource_ = nullptr;
  }

  // Adds the offset of a line or arc after a concave junction with the one added just before, both
  // offset by the chain's distance: the two offsets are cut back to where they cross and the chain
  // goes on; where they do not cross so, the chain ends there as at any concave junction. False
  // when memory runs out.
  bool AddAcrossConcaveJunction(const Edge& edge, std::int32_t cornerKind, Edge* root,
                                const Point2D* unit = nullptr) {
    // The offset goes straight onto the chain's edges: where the junction is cut back, as at most,
    // it stays there; otherwise its edges are taken off again while the chain before it finishes.
    ListNode<Edge>* const before = made_.last();
    const std::int32_t earlier = made_.count();
    // An arc's offset comes with a bound for a box, as the cut below leaves it (see
    // JunctionScratch); where it is not cut back, its box is worked out below.
    const bool made = OffsetEdge<true>(edge, cornerKind, root, distance_, mode_, made_, unit);
    ListNode<Edge>* const firstNew = before != nullptr ? before->next : made_.first();
    Edge* after = made && firstNew != nullptr ? firstNew->data : nullptr;
    const bool cut =
        last_ != nullptr && lastSource_ != nullptr && after != nullptr &&
        made_.count() - earlier == 1 &&
        CutBackToCrossing(*lastSource_, *last_, edge, *after, distance_, false, junctions_);
    if (cut && earlier < kMostEdgesPerPiece) {
      // The two stay next to each other in one piece.
      if constexpr (kNotesJoints) NoteCutBack(*lastSource_, *last_, edge, *after);
    } else {
      OwnedEdges fresh;
      while (made_.last() != before) {
        ListNode<Edge>* node = made_.last();
        made_.Unlink(node);
        fresh.Link(nullptr, node);
      }
      if (!Finish()) return false;
      if (!cut && after != nullptr && std::holds_alternative<BulgeArc>(after->curve->geometry)) {
        CurveUpdateBox(*after->curve);
      }
      ListSplice(made_, fresh);
    }
    if (!made) failed_ = true;
    Note(after, edge);
    return true;
  }

  // Cuts back the offsets of the last edge and the first one of a closed source that meet at a
  // concave junction, where they cross as AddAcrossConcaveJunction would have them; the piece
  // that starts with the first offset then starts where the last one ends.
  void CloseAcrossConcaveJunction() {
    if (failed_ || first_ == nullptr || last_ == nullptr || first_ == last_ ||
        firstSource_ == nullptr || lastSource_ == nullptr) {
      return;
    }
    if (!CutBackToCrossing(*lastSource_, *last_, *firstSource_, *first_, distance_, true,
                           junctions_)) {
      return;
    }
    // The first piece may be finished already: its box follows its new start.
    if (first_->owner != nullptr) {
      LoopEdited(first_->owner);
      LoopUpdateBox(first_->owner);
    } else if constexpr (kNotesJoints) {
      // Both end the one piece still being made, its last edge and its first.
      NoteCutBack(*lastSource_, *last_, *firstSource_, *first_);
    }
  }

  // The chain's offset edges become its pieces; false when memory runs out.
  bool Finish() {
    SettleBoxLater(junctions_);
    if constexpr (kNotesJoints) {
      // A broken chain is split where its edges part, so its edges may come out in another order.
      if (failed_) jointOnly_->resize(notedFrom_);
      notedFrom_ = jointOnly_->size();
    }
    if (made_.empty()) return true;
    if (meetOverlaps_) MeetOverlappingLines(made_);
    if (!failed_) {
      if constexpr (!kNotesJoints) {
        if (sieve_ != nullptr && made_.count() <= kMostEdgesSieved &&
            sieve_->LeavesOut(pieces_.size() + sieve_->Places().size(), NewLoopBox(made_))) {
          ListFreeWith(std::move(made_), EdgeFree);
          // Nothing reads the last edge before the next one is made; it is gone now.
          last_ = nullptr;
          lastSource_ = nullptr;
          return true;
        }
      }
      LoopPtr loop(LoopNew(nullptr));
      if (loop == nullptr) return false;
      // Appending gathers the box of the edges as well.
      LoopAppendEdges(loop.get(), made_);
      pieces_.push_back(OffsetChain{std::move(loop), distance_});
      return true;
    }
    // Some offset edges do not meet the next: each run of edges that meet one after the
    // other becomes a piece, the last run going in front of the first when it ends where that one
    // starts.
    std::vector<OwnedEdges> runs;
    SplitWhereEdgesPart(made_, runs);
    if (runs.size() > 1 && RunsMeet(runs.back(), runs.front())) {
      ListSplice(runs.back(), runs.front());
      runs.front() = std::move(runs.back());
      runs.pop_back();
    }
    for (OwnedEdges& run : runs) {
      LoopPtr loop(LoopNew(nullptr, std::move(run)));
      if (loop == nullptr) return false;
      LoopTryClose(loop.get(), 10.0 * Tolerances().Coincidence());
      pieces_.push_back(OffsetChain{std::move(loop), distance_});
    }
    return true;
  }

 private:
  // Notes a, cut back to where it crosses b, where the search of their piece would find no more
  // than that crossing (A and B are their source edges). Out of line, so the walks carry nothing
  // of it.
  [[gnu::noinline]] void NoteCutBack(const Edge& A, Edge& a, const Edge& B, const Edge& b) {
    if (SolvedOnWindows(A, a, B, b)) jointOnly_->push_back(&a);
  }

  // Remembers the offset edge just made (null when the edge did not offset), and the very first,
  // with the edges they offset.
  void Note(Edge* made, const Edge& source) {
    if (!started_) {
      first_ = made;
      firstSource_ = &source;
    }
    started_ = true;
    last_ = made;
    lastSource_ = &source;
  }

  OffsetCornerMode mode_;
  bool meetOverlaps_;
  std::vector<OffsetChain>& pieces_;
  OwnedEdges made_;
  double distance_ = 0.0;
  bool failed_ = false;
  bool started_ = false;
  Edge* first_ = nullptr;
  Edge* last_ = nullptr;
  const Edge* firstSource_ = nullptr;
  const Edge* lastSource_ = nullptr;
  // Room for every junction cut back, set up once: the search writes each answer afresh, and the
  // source edges are read as the walk comes to them.
  JunctionScratch junctions_;
  // The point edges of corners turned into lines, kept while the chain may read them.
  std::vector<EdgePtr> squaredCorners_;
  // Where the edges cut back to their one crossing with the next go (only read when noted), and
  // the first of them noted since the last piece was finished.
  JointOnlyEdges* jointOnly_ = nullptr;
  std::size_t notedFrom_ = 0;
  DeepPieceSieve* sieve_ = nullptr;
};

}  // namespace

bool OffsetChainsToPieces(std::vector<OffsetChain>& chains, const OffsetSpec* spec) {
  std::vector<OffsetChain> pieces;
  PieceMaker<false> maker(spec, pieces);
  for (const OffsetChain& chain : chains) {
    maker.Start(chain.distance);
    for (const Edge* edge : chain.loop->edges) maker.Add(*edge, edge->cornerKind, edge->rootEdge);
    if (!maker.Finish()) return false;
  }
  chains = std::move(pieces);
  return true;
}

bool OffsetLoopPiecesInTwoPasses(const Loop& source, double distance, const OffsetSpec* spec,
                                 std::vector<OffsetChain>& pieces) {
  ThreadScratch<RawChains> scratch;
  RawChains& raw = scratch.value;
  const bool trim = spec == nullptr || spec->trimConcaveJunctions;
  if (!RawChainsOf(source, distance, spec, trim, true, raw)) return false;
  pieces.reserve(pieces.size() + raw.starts.size());
  PieceMaker<false> maker(spec, pieces);
  std::size_t nextCorner = 0;
  for (std::size_t chain = 0; chain < raw.starts.size(); ++chain) {
    maker.Start(raw.starts[chain].second);
    const std::size_t end = raw.End(chain);
    for (std::size_t i = raw.starts[chain].first; i < end; ++i) {
      const RawEdge& entry = raw.edges[i];
      if (entry.IsCornerRecord()) {
        const CornerRecord& corner = raw.corners[nextCorner++];
        maker.AddCorner(corner.point, corner.flags, entry.cornerKind);
        continue;
      }
      Edge* root = nullptr;
      if (entry.made == nullptr) {
        root = entry.source->rootEdge != nullptr ? entry.source->rootEdge
                                                 : const_cast<Edge*>(entry.source);
      }
      if (i > 0 && raw.edges[i - 1].trimsIntoNext) {
        if (!maker.AddAcrossConcaveJunction(entry.edge(), entry.cornerKind, root)) return false;
      } else {
        maker.Add(entry.edge(), entry.cornerKind, root);
      }
    }
    if (end == raw.edges.size() && raw.edges.back().trimsIntoNext) {
      maker.CloseAcrossConcaveJunction();
    }
    if (!maker.Finish()) return false;
  }
  return true;
}

namespace {

// The pieces of a closed source whose edges all offset by the one distance, made in one walk over
// its edges: each junction is judged as the walk comes to it (as RawChainsOf judges it) and the
// edge before it is offset straight away, so the maker is handed the very entries of the raw
// chains in their order without the chains being written out first.
template <bool kNotesJoints>
bool ClosedLoopPiecesInOneWalk(const Loop& source, double distance, const OffsetSpec* spec,
                               bool trimJunctions, std::vector<OffsetChain>& pieces,
                               JointOnlyEdges* jointOnly, DeepPieceSieve* sieve) {
  const ListNode<Edge>* const firstNode = source.edges.first();
  if (firstNode == nullptr) return true;
  const Edge& firstEdge = *firstNode->data;
  const bool firstMayTrim = IsUncappedLineOrArc(firstEdge);
  // Every junction joins two edges at the one distance, however it compares with itself.
  const bool same = SameDistance(distance, distance);
  const bool equal = distance == distance;
  PieceMaker<kNotesJoints> maker(spec, pieces, jointOnly, sieve);
  CornerTangents tangents;
  JunctionKinds kinds;
  maker.Start(distance);
  // Whether the entry just handed over is cut back into the next edge.
  bool trimsIntoNext = false;
  // The unit running tangent of the edge at hand, a line, where the corner before it worked it out
  // (a line's is the same at both ends): its offset need not work its direction out again.
  Point2D carriedUnit;
  bool carried = false;
  for (const ListNode<Edge>* node = firstNode; node != nullptr; node = node->next) {
    const Edge& a = *node->data;
    const bool hasNext = node->next != nullptr;
    const Edge& b = hasNext ? *node->next->data : firstEdge;
    const std::int32_t kind = kinds.Of(a, b);
    const bool corner = kind == kCornerConvex && same;
    Point2D tA;
    Point2D tB;
    if (corner) tangents.Of(a, b, tA, tB, &kinds);
    // A unit vector is never zero: zero is what a tangent without one is left at.
    const Point2D* unit = carried                                     ? &carriedUnit
                          : corner && IsLine(a) && !(tA == Point2D{}) ? &tA
                                                                      : nullptr;
    Edge* root = a.rootEdge != nullptr ? a.rootEdge : const_cast<Edge*>(&a);
    const std::int32_t cornerKind = corner ? kCornerTangent : kind;
    if (trimsIntoNext) {
      if (!maker.AddAcrossConcaveJunction(a, cornerKind, root, unit)) return false;
    } else {
      maker.Add(a, cornerKind, root, unit);
    }
    trimsIntoNext = trimJunctions && kind == kCornerConcave && equal && IsUncappedLineOrArc(a) &&
                    (hasNext ? IsUncappedLineOrArc(b) : firstMayTrim);
    carried = corner && hasNext && IsLine(b) && !(tB == Point2D{});
    if (carried) carriedUnit = tB;
    if (corner) {
      maker.AddCorner(CornerOf(a, b, tA, tB), CornerSideBits(a, b), kCornerTangent);
    } else if ((kind == kCornerConcave || !same) && hasNext && !trimsIntoNext) {
      if (!maker.Finish()) return false;
      maker.Start(distance);
    }
  }
  if (trimsIntoNext) maker.CloseAcrossConcaveJunction();
  return maker.Finish();
}

}  // namespace

bool OffsetLoopPieces(const Loop& source, double distance, const OffsetSpec* spec,
                      std::vector<OffsetChain>& pieces, JointOnlyEdges* jointOnly,
                      DeepPieceSieve* sieve) {
  const bool trim = spec == nullptr || spec->trimConcaveJunctions;
  if (source.closed && !OffsetSpecHasEntries(spec)) {
    return jointOnly != nullptr ? ClosedLoopPiecesInOneWalk<true>(source, distance, spec, trim,
                                                                  pieces, jointOnly, nullptr)
                                : ClosedLoopPiecesInOneWalk<false>(source, distance, spec, trim,
                                                                   pieces, nullptr, sieve);
  }
  return OffsetLoopPiecesInTwoPasses(source, distance, spec, pieces);
}

}  // namespace marvane::hollowmill
