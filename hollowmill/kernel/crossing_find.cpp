// Finding the crossings between loops: every edge pair is intersected and every meeting becomes a
// vertex pair whose kind says what the meeting is (a crossing with its sides, a touch, the ends of
// a shared stretch).

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/neighbour_meetings.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

constexpr int kPairsTriedOneByOne = 64;

struct EdgePair {
  Edge* e = nullptr;
  Edge* f = nullptr;
  // e's node in the edge list of loop `a`, so its neighbours are found without a list search.
  const ListNode<Edge>* e_node = nullptr;
  Loop* a = nullptr;
  int flags = 0;
  bool e_first = false;
  bool e_last = false;
  bool f_first = false;
  bool f_last = false;
  // Lone ends of shared stretches met so far in a row; the kind alternates along them.
  int lone_ends = 0;

  bool ClosingJunction() const { return (flags & kJunctionNext) != 0 && e_last && f_first; }
  bool OpeningJunction() const { return (flags & kJunctionWrap) != 0 && e_first && f_last; }
};

// The edges before and after e in its loop `a`, wrapping round a closed loop; as EdgeNext and
// EdgePrev answer them, read from e's node when e belongs to the loop whose list holds the node.
Edge* NextInLoop(const Edge* e, const ListNode<Edge>* node, Loop* a) {
  if (node == nullptr || e->owner != a) return EdgeNext(e);
  if (node->next != nullptr) return node->next->data;
  return LoopUpdateClosed(a) ? a->edges.first()->data : nullptr;
}

Edge* PrevInLoop(const Edge* e, const ListNode<Edge>* node, Loop* a) {
  if (node == nullptr || e->owner != a) return EdgePrev(e);
  if (node->prev != nullptr) return node->prev->data;
  return LoopUpdateClosed(a) ? a->edges.last()->data : nullptr;
}

// Whether the edge may cross itself, so that pairing it with itself is worth a search: only a
// polycurve can.
bool CanCrossItself(const Edge& edge) {
  return edge.curve != nullptr && std::holds_alternative<PolyCurve>(edge.curve->geometry);
}

bool Near(double a, double b) {
  return std::abs(a - b) <= Tolerances().Resolution();
}

std::int32_t TurnKind(const EdgePair& pair, const CurveIntersection& record) {
  Point2D te;
  Point2D tf;
  if (!EdgeTangentAt(pair.e, record.first, te) || !EdgeTangentAt(pair.f, record.second, tf)) {
    return kCrossingPlain;
  }
  const auto ue = VectorNormalizeL1(te);
  const auto uf = VectorNormalizeL1(tf);
  if (!ue || !uf) return kCrossingPlain;
  const double c = VectorCross(*ue, *uf);
  const double res = Tolerances().Resolution();
  if (c > res) return kCrossingAfterOutside;
  if (c < -res) return kCrossingAfterInside;
  return kCrossingPlain;
}

// Two different curves whose boxes are apart, which the intersection would turn down at once.
bool ApartCurves(const Edge* e, const Edge* f) {
  return e->curve != nullptr && f->curve != nullptr && e->curve.get() != f->curve.get() &&
         !BoxesOverlap(e->curve->box, f->curve->box);
}

// An edge of a pair with what the joint test reads of it: its node in the loop searched (null when
// not known) and its running start and end parameters.
struct EdgeFacts {
  const ListNode<Edge>* node = nullptr;
  Edge* edge = nullptr;
  double start = 0.0;
  double end = 0.0;
};

// Inline, as the search reads the facts of every edge of a loop against itself.
[[gnu::always_inline]] inline EdgeFacts FactsOf(const ListNode<Edge>* node, Edge* edge) {
  return {node, edge, EdgeStartParam(edge).t, EdgeEndParam(edge).t};
}

// Whether a meeting at `point` of `first` and the edge after it, `second`, cannot be told from
// their joint: the two run within the coincidence tolerance of one another all the way from the
// joint to it. Leaving the joint at an angle a with curvatures that differ by k, they lie about
// a s + k s^2 / 2 apart at a distance s from it. Two edges that leave their joint at a tangent are
// solved there only to within the square root of the tolerances, which on a short edge is far
// more parameter than the resolution; taken for a crossing, such a meeting would cut the loop
// where it merely turns.
[[gnu::noinline]] bool AlongJoint(const Edge* first, const Edge* second, Point2D point) {
  Point2D joint;
  Point2D along;
  Point2D start;
  Point2D onward;
  if (!EdgeEndPointTangent(first, joint, along) || !EdgeStartPointTangent(second, start, onward)) {
    return false;
  }
  const double tol = Tolerances().Coincidence();
  const double s = PointDistance(joint, point);
  if (s <= tol) return true;
  const double lengths = std::hypot(along.x, along.y) * std::hypot(onward.x, onward.y);
  if (!(lengths > 0.0) || VectorDot(along, onward) <= 0.0) return false;
  double bendFirst = 0.0;
  double bendSecond = 0.0;
  if (!EdgeCurvatureAt(first, EdgeEndParam(first), bendFirst) ||
      !EdgeCurvatureAt(second, EdgeStartParam(second), bendSecond)) {
    return false;
  }
  const double angle = std::abs(VectorCross(along, onward)) / lengths;
  const double bend = std::abs(bendFirst * first->direction - bendSecond * second->direction);
  return angle * s + 0.5 * bend * s * s <= tol;
}

// Whether a meeting at s1 on e and s2 on f, at `point`, is their joint, f being the edge after or
// before e in `a`, the loop whose list holds e's node; the two edges are known to have one owner.
// Mostly the parameters tell; else the meeting is the joint where it lies along it (AlongJoint).
// Inline, as nearly every pair of consecutive edges asks it of its one meeting.
[[gnu::always_inline]] inline bool MeetsAtJoint(const EdgeFacts& e, const EdgeFacts& f, Loop* a,
                                                double s1, double s2, Point2D point) {
  if (Near(s1, e.end) && Near(s2, f.start) && f.edge == NextInLoop(e.edge, e.node, a)) return true;
  if (Near(s1, e.start) && Near(s2, f.end) && f.edge == PrevInLoop(e.edge, e.node, a)) return true;
  if (f.edge == NextInLoop(e.edge, e.node, a) && AlongJoint(e.edge, f.edge, point)) return true;
  return f.edge == PrevInLoop(e.edge, e.node, a) && AlongJoint(f.edge, e.edge, point);
}

// Whether a meeting at s1 on e and s2 on f is the joint of two consecutive edges of one loop.
bool AtJoint(const EdgePair& pair, double s1, double s2, Point2D point) {
  if (pair.e->owner != pair.f->owner) return false;
  return MeetsAtJoint(FactsOf(pair.e_node, pair.e), FactsOf(nullptr, pair.f), pair.a, s1, s2,
                      point);
}

// Whether every meeting found is a joint, which the records would each drop: consecutive edges
// mostly meet only where they join, and then no record need be made. `a` is the loop whose list
// holds e's node.
[[gnu::always_inline]] inline bool OnlyJoints(const EdgeFacts& e, const EdgeFacts& f, Loop* a,
                                              const ArcMeetings& meetings) {
  if (meetings.count <= 0) return true;
  // AtJoint for each meeting, with the edges' running ends read once for all of them.
  if (e.edge->owner != f.edge->owner) return false;
  for (int k = 0; k < meetings.count; ++k) {
    const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
    // Two ends of a shared stretch become crossings without the joint test.
    if (at.multiplicity == kMeetOverlapEnd && meetings.count > 1) return false;
    if (!MeetsAtJoint(e, f, a, at.t1, at.t2, at.point)) return false;
  }
  return true;
}

bool OnlyJoints(const EdgePair& pair, const ArcMeetings& meetings) {
  if (meetings.count <= 0) return true;
  return OnlyJoints(FactsOf(pair.e_node, pair.e), FactsOf(nullptr, pair.f), pair.a, meetings);
}

// One meeting of the pair; false when it is skipped (the joint of two consecutive edges).
bool RecordStep(EdgePair& pair, const CurveIntersection& record) {
  Edge* e = pair.e;
  Edge* f = pair.f;
  const double s1 = record.first.t;
  const double s2 = record.second.t;
  const bool s1_end = Near(s1, EdgeEndParam(e).t);
  const bool s1_start = Near(s1, EdgeStartParam(e).t);
  const bool s2_end = Near(s2, EdgeEndParam(f).t);
  const bool s2_start = Near(s2, EdgeStartParam(f).t);
  if (AtJoint(pair, s1, s2, record.point)) {
    pair.lone_ends = 0;
    return false;
  }
  std::int32_t kind = kCrossingPlain;
  if (record.multiplicity > 0) {
    pair.lone_ends = 0;
    if (s1_end || s1_start || s2_end || s2_start) {
      if (pair.ClosingJunction() && (s1_end || s2_start)) {
        kind = kCrossingBeforeOutside;
      } else if (pair.OpeningJunction() && (s1_start || s2_end)) {
        kind = kCrossingAfterOutside;
      }
    } else if (record.multiplicity == 1 && !record.near_tangent) {
      kind = TurnKind(pair, record);
    }
  } else if (record.multiplicity == kMeetOverlapEnd) {
    if (pair.ClosingJunction() && (s1_end || s2_start)) {
      kind = kCrossingAfterInside;
    } else if (pair.OpeningJunction() && (s1_start || s2_end)) {
      kind = kCrossingBeforeInside;
    } else {
      Point2D te;
      Point2D tf;
      const bool same_way = EdgeTangentAt(e, record.first, te) &&
                            EdgeTangentAt(f, record.second, tf) && VectorDot(te, tf) > 0.0;
      const bool first_of_two = (pair.lone_ends % 2 == 0) == (e->direction >= 0);
      if (same_way) {
        kind = first_of_two ? kCrossingSameStart : kCrossingSameEnd;
      } else {
        kind = first_of_two ? kCrossingOppositeOne : kCrossingOppositeTwo;
      }
    }
    ++pair.lone_ends;
  } else {
    pair.lone_ends = 0;
  }
  CrossingInsert(e, record.first, f, record.second, kind, &record.point);
  return true;
}

int PairRecords(EdgePair& pair, bool whole, bool solved, bool junction, bool concave,
                const ArcMeetings& meetings);

// `skipJoints` lets a pair that meets only at its joints make no records; the full walk keeps
// making them, as the plain reference the quicker search is checked against.
int EdgePairStep(EdgePair& pair, bool whole, bool skipJoints, ArcMeetings& meetings) {
  Edge* e = pair.e;
  Edge* f = pair.f;
  if (!e->curve || !f->curve) return 0;
  if (e == f && !CanCrossItself(*e)) return 0;
  const bool junction = pair.ClosingJunction() || pair.OpeningJunction();
  bool concave = false;
  if (junction) {
    const Edge* ending = pair.ClosingJunction() ? e : f;
    concave = ending->cornerKind == kCornerConcave;
  }
  bool solved = false;
  if (!whole && skipJoints) {
    solved = IntersectLinesAndArcs(*e->curve, *f->curve, concave ? 1 : 0, meetings);
    // Most pairs meet only where they join: then not even a list of records is set up.
    if (solved && OnlyJoints(pair, meetings)) return 0;
  }
  return PairRecords(pair, whole, solved, junction, concave, meetings);
}

// The records of a pair that meets beyond its joints, from the meetings when `solved` has them.
int PairRecords(EdgePair& pair, bool whole, bool solved, bool junction, bool concave,
                const ArcMeetings& meetings) {
  // Filing a record in a loop of many thousand crossings is the longest single step of an offset;
  // a cancelled run files no more, and its caller throws the loops away.
  if (RunCancelRequested()) return 0;
  Edge* e = pair.e;
  Edge* f = pair.f;
  OwnedCurveIntersections records;
  if (whole) {
    CurvesIntersectByKind(*e->curve, *f->curve, records);
  } else if (solved) {
    CurveIntersectionsAddMeetings(*e->curve, *f->curve, meetings, records);
  } else {
    IntersectCurves(*e->curve, *f->curve, junction ? 1 : 0, concave ? 1 : 0, records);
  }
  int count = records.count();
  for (ListNode<CurveIntersection>* node = records.first(); node != nullptr;) {
    const CurveIntersection& record = *node->data;
    if (record.multiplicity == kMeetOverlapEnd && node->next != nullptr) {
      const CurveIntersection& second = *node->next->data;
      const double t1 = record.first.t;
      const double t2 = second.first.t;
      const bool along = e->direction >= 0;
      const std::int32_t first_kind =
          (along && t2 > t1) || (!along && t2 <= t1) ? kCrossingOppositeOne : kCrossingOppositeTwo;
      const std::int32_t second_kind =
          first_kind == kCrossingOppositeOne ? kCrossingOppositeTwo : kCrossingOppositeOne;
      CrossingInsert(e, record.first, f, record.second, first_kind, &record.point);
      CrossingInsert(e, second.first, f, second.second, second_kind, &second.point);
      node = node->next->next;
      continue;
    }
    if (!RecordStep(pair, record)) --count;
    node = node->next;
  }
  return count;
}

}  // namespace

namespace {

// The edge box trees of a list's loops, each built the first time a search needs it, so a loop met
// by several others has its tree built once; and the search's edges known to meet the next one of
// their loop only at their joint (JointOnlyEdges), if it was told of any.
class EdgeTreeCache {
 public:
  EdgeTreeCache(std::size_t loops, const JointOnlyEdges* jointOnly)
      : loops_(loops), jointOnly_(jointOnly) {}
  const EdgeBoxTree& Of(std::size_t index, const Loop& loop) {
    if (trees_.empty()) trees_.resize(loops_);
    std::unique_ptr<EdgeBoxTree>& tree = trees_[index];
    if (!tree) tree = std::make_unique<EdgeBoxTree>(loop);
    return *tree;
  }
  const JointOnlyEdges* JointOnly() const { return jointOnly_; }

 private:
  std::size_t loops_;
  const JointOnlyEdges* jointOnly_;
  std::vector<std::unique_ptr<EdgeBoxTree>> trees_;
};

struct CachedTree {
  EdgeTreeCache* cache = nullptr;
  std::size_t index = 0;
};

// Whether e and the edge after it in the loop, both the loop's own, are shown to meet only at their
// joint: solved, such a pair would make no record. Inline, as a search of a long chain against
// itself asks it of nearly every edge.
[[gnu::always_inline]] inline bool MeetOnlyAtTheirJoint(const EdgeFacts& e, const EdgeFacts& f,
                                                        const Loop* loop) {
  return f.node == e.node->next && NeighboursMeetOnlyAtJoint(*e.edge, *f.edge) &&
         e.edge->owner == loop && f.edge->owner == loop;
}

// The pairs EdgeBoxTree::CrossingPairs names among the edges, in its order, where their boxes show
// that no edge comes within the margin of any but the three before it. Long runs of an offset or
// outline mostly head one way, so every box lies wholly beyond those of all edges two or more
// before it along some axis, which the extremes of those earlier boxes settle for all of them at
// once (a bound lowered by the margin rounds to no more than an edge's own, so a box clear of the
// bound is clear of the edge). Where a tiny edge, a corner arc between two lines, leaves the edge
// before it within the margin of the one after it, the extremes of the edges three or four before
// it settle the rest and the few between are met one by one, as the tree meets them. False,
// nothing written, where that does not hold for every edge. Given the loop the edges are of, an
// edge and the next shown to meet only at their joint are left out, as they would make no record:
// the walk over the pairs then passes over neither them nor their test again. A kind of its own,
// so the searches that leave out none carry nothing of it.
template <bool kPassOverJoints>
bool NearPairsAlongChain(const std::vector<EdgeFacts>& facts, double margin,
                         std::vector<std::pair<int, int>>& out, const Loop* loop) {
  const std::size_t n = facts.size();
  const auto boxOf = [&](std::size_t i) -> const Box2D& { return facts[i].edge->curve->box; };
  const auto clear = [margin](const Box2D& box, const Box2D& early) {
    return box.xmin - margin > early.xmax || early.xmin - margin > box.xmax ||
           box.ymin - margin > early.ymax || early.ymin - margin > box.ymax;
  };
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  constexpr Box2D kNone{kHuge, kHuge, -kHuge, -kHuge};
  // Whether the box is clear of the extremes of two boxes taken together, each side of them read
  // as the test comes to it.
  const auto clearOfBoth = [margin](const Box2D& box, const Box2D& early, const Box2D& more) {
    return box.xmin - margin > std::max(early.xmax, more.xmax) ||
           std::min(early.xmin, more.xmin) - margin > box.xmax ||
           box.ymin - margin > std::max(early.ymax, more.ymax) ||
           std::min(early.ymin, more.ymin) - margin > box.ymax;
  };
  // The extremes of the boxes of the edges two, and four or more, before the one at hand. The
  // latter are gathered lazily, only when an edge fails the first bound, so the edges that bound
  // settles pay nothing for them; with the box of the edge three before, they bound the edges
  // three or more before.
  Box2D early2 = kNone;
  Box2D early4 = kNone;
  std::size_t takenInto4 = 0;
  // A coordinate that is not a number would slip past the extremes, yet it keeps its pairs: the
  // sum of every box's coordinates tells of one at the end.
  double sum = 0.0;
  // The pairs of an edge with one three or two before it, by the later edge.
  std::vector<std::pair<int, int>> back;
  const auto keepIfNear = [&](std::size_t i, std::size_t j) {
    if (BoxesOverlapWithin(boxOf(i), boxOf(j), margin)) {
      back.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
  };
  for (std::size_t j = 2; j < n; ++j) {
    const Box2D& added = boxOf(j - 2);
    sum += (added.xmin + added.ymin) + (added.xmax + added.ymax);
    BoxAddBox(early2, added);
    const Box2D& box = boxOf(j);
    if (clear(box, early2)) continue;
    // Near the start, a bound over no edge at all leaves every earlier edge to be met one by one.
    if (j < 3) {
      keepIfNear(j - 2, j);
      continue;
    }
    for (; takenInto4 + 4 <= j; ++takenInto4) BoxAddBox(early4, boxOf(takenInto4));
    if (clearOfBoth(box, early4, boxOf(j - 3))) {
      keepIfNear(j - 2, j);
    } else if (j < 4 || clear(box, early4)) {
      keepIfNear(j - 3, j);
      keepIfNear(j - 2, j);
    } else {
      return false;
    }
  }
  if (std::isnan(sum)) return false;
  // In the tree's order: an edge with itself, with the next one, then with those further on.
  std::sort(back.begin(), back.end());
  out.clear();
  out.reserve(n + back.size());
  auto further = back.cbegin();
  for (std::size_t i = 0; i < n; ++i) {
    const Box2D& own = boxOf(i);
    if (CanCrossItself(*facts[i].edge) && BoxesOverlapWithin(own, own, margin)) {
      out.emplace_back(static_cast<int>(i), static_cast<int>(i));
    }
    if (i + 1 < n && BoxesOverlapWithin(own, boxOf(i + 1), margin) &&
        !(kPassOverJoints && MeetOnlyAtTheirJoint(facts[i], facts[i + 1], loop))) {
      out.emplace_back(static_cast<int>(i), static_cast<int>(i + 1));
    }
    if (further == back.cend() || further->first != static_cast<int>(i)) continue;
    for (; further != back.cend() && further->first == static_cast<int>(i); ++further) {
      out.push_back(*further);
    }
  }
  return true;
}

// An edge with a curve and its box, as a search between two loops pairs them off.
struct BoxedEdge {
  const ListNode<Edge>* node = nullptr;
  const Box2D* box = nullptr;
};

// Takes the box into the extremes, and its coordinates into `sum`, which turns out not a number
// where a coordinate is one (the comparisons would pass over it) or infinities of both signs meet.
inline void TakeExtremes(const Box2D& box, Box2D& extremes, double& sum) {
  sum += (box.xmin + box.ymin) + (box.xmax + box.ymax);
  if (box.xmin < extremes.xmin) extremes.xmin = box.xmin;
  if (box.ymin < extremes.ymin) extremes.ymin = box.ymin;
  if (box.xmax > extremes.xmax) extremes.xmax = box.xmax;
  if (box.ymax > extremes.ymax) extremes.ymax = box.ymax;
}

constexpr Box2D kNoExtremes{
    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

// The loop's edges with a curve whose boxes come within the margin of `bound`, in list order.
void EdgesNear(const Loop& loop, const Box2D& bound, double margin, std::vector<BoxedEdge>& out) {
  out.clear();
  for (const ListNode<Edge>* node = loop.edges.first(); node != nullptr; node = node->next) {
    if (node->data->curve == nullptr) continue;
    const Box2D& box = node->data->curve->box;
    if (BoxesOverlapWithin(box, bound, margin)) out.push_back({node, &box});
  }
}

// Pairs beyond this many for every edge of the two loops are left to the tree.
constexpr std::size_t kNearPairsPerEdge = 8;

// The pairs of an edge of a with an edge of b whose boxes come within the margin, in the order
// b's EdgeBoxTree names them (a's edges in list order, each with b's in list order), handed to
// visit. Two pieces of one offset mostly come near each other only where one ends and the next
// begins: the few edges of each that come near the other at all are paired off one by one for
// less than the tree costs. An edge box within the margin of another lies within it of every box
// holding that one (a bound lowered by the margin rounds to no more than the held box's own), so
// an edge of the longer loop away from the extremes of the shorter one's boxes meets none of them,
// and an edge of the shorter loop away from the extremes of the longer one's edges left meets none
// of those: no pair the tree names is passed over. False, nothing visited, where a box is not a
// number or the near edges are too many for this to pay.
template <typename Visit>
bool PairNearEdges(const Loop& a, const Loop& b, double margin, Visit visit) {
  const bool aShorter = a.edges.count() <= b.edges.count();
  const Loop& shorter = aShorter ? a : b;
  const Loop& longer = aShorter ? b : a;
  Box2D extremes = kNoExtremes;
  double sum = 0.0;
  for (const Edge* edge : shorter.edges) {
    if (edge->curve != nullptr) TakeExtremes(edge->curve->box, extremes, sum);
  }
  if (std::isnan(sum)) return false;
  std::vector<BoxedEdge> nearA;
  std::vector<BoxedEdge> nearB;
  std::vector<BoxedEdge>& nearShorter = aShorter ? nearA : nearB;
  std::vector<BoxedEdge>& nearLonger = aShorter ? nearB : nearA;
  EdgesNear(longer, extremes, margin, nearLonger);
  if (nearLonger.empty()) return true;
  extremes = kNoExtremes;
  for (const BoxedEdge& edge : nearLonger) TakeExtremes(*edge.box, extremes, sum);
  if (std::isnan(sum)) return false;
  EdgesNear(shorter, extremes, margin, nearShorter);
  const auto edges = static_cast<std::size_t>(a.edges.count() + b.edges.count());
  if (nearA.size() * nearB.size() > kNearPairsPerEdge * edges) return false;
  for (const BoxedEdge& e : nearA) {
    for (const BoxedEdge& f : nearB) {
      if (BoxesOverlapWithin(*f.box, *e.box, margin)) visit(e.node, f.node->data);
    }
  }
  return true;
}

bool NamedJointOnly(const JointOnlyEdges& jointOnly, const Edge* e) {
  return std::binary_search(jointOnly.begin(), jointOnly.end(), e);
}

// Whether the pair of e and f, both of the loop searched against itself, with f after e in its
// list, is one the search may pass over: f is the one after e and e is named, or e is the first
// edge and f the last, named, of a loop of three or more edges whose ends meet and which is taken
// for closed. The pair step would then find their meetings at the joint where the loop closes,
// which it reads as a joint when the loop's ends meet, and set the closed flag as it stands.
[[gnu::noinline]] bool PassesOverJoint(const JointOnlyEdges& jointOnly, const Loop& loop,
                                       const ListNode<Edge>* e, const ListNode<Edge>* f) {
  if (f == e->next) return NamedJointOnly(jointOnly, e->data);
  return e == loop.edges.first() && f == loop.edges.last() && e->next != f &&
         NamedJointOnly(jointOnly, f->data) && loop.closed && LoopEndsMeet(&loop);
}

// A cancelled run asks no more of a long list of pairs than a run of this many: the pairs of
// one loop's edges, and the pairs of loops each searched edge by edge, in their thousands cost a
// good part of a second. A run costs far more than its one question.
constexpr std::size_t kEdgePairsPerCancelCheck = 4096;
constexpr std::size_t kLoopPairsPerCancelCheck = 256;

int FindCrossings(Loop* a, Loop* b, int junctionFlags, bool whole, EdgeSearch search,
                  CachedTree treeOfB) {
  if (a == nullptr || b == nullptr) return 0;
  const KernelTolerances& tol = Tolerances();
  if (!BoxesOverlapMargin(a->box, b->box, tol.CoarseFactor() * tol.Coincidence())) return 0;
  // Named pairs are consecutive edges of one loop, met only when it is searched against itself
  // (which has no junction with itself): the pair step would solve them and record nothing.
  const JointOnlyEdges* const jointOnly =
      a == b && junctionFlags == 0 && !whole && treeOfB.cache != nullptr
          ? treeOfB.cache->JointOnly()
          : nullptr;
  // One scratch set of meetings for every pair: the solvers set the first `count` of them, and
  // nothing reads further.
  ArcMeetings meetings;
  // The end edges of both loops, read once for all their pairs.
  const Edge* const a_first = ListFirstData(a->edges);
  const Edge* const a_last = ListLastData(a->edges);
  const Edge* const b_first = ListFirstData(b->edges);
  const Edge* const b_last = ListLastData(b->edges);
  const auto pairOf = [&](const ListNode<Edge>* eNode, Edge* f) {
    Edge* e = eNode->data;
    EdgePair pair;
    pair.e = e;
    pair.f = f;
    pair.e_node = eNode;
    pair.a = a;
    pair.flags = junctionFlags;
    pair.e_first = e == a_first;
    pair.e_last = e == a_last;
    pair.f_first = f == b_first;
    pair.f_last = f == b_last;
    return pair;
  };
  const auto step = [&](const ListNode<Edge>* eNode, Edge* f) {
    EdgePair pair = pairOf(eNode, f);
    return EdgePairStep(pair, whole, search == EdgeSearch::kIndexed, meetings);
  };
  // A circle in two halves, searched for its joints, meets itself only there.
  if (a == b && a->edges.count() == 2 && junctionFlags == 0 && !whole &&
      search == EdgeSearch::kIndexed && LoopIsCircleInHalves(*a)) {
    return 0;
  }
  int count = 0;
  // Whole curves meet beyond their boxes, and a few edges are quicker to pair off one by one.
  if (search == EdgeSearch::kAllEdges || whole ||
      a->edges.count() * b->edges.count() <= kPairsTriedOneByOne) {
    for (ListNode<Edge>* e = a->edges.first(); e != nullptr; e = e->next) {
      ListNode<Edge>* f = a == b ? e : b->edges.first();
      for (; f != nullptr; f = f->next) {
        // Passed over before the pair is set up, as the pair step would drop it at once.
        if (f == e && !CanCrossItself(*e->data)) continue;
        if (!whole && ApartCurves(e->data, f->data)) continue;
        if (jointOnly != nullptr && PassesOverJoint(*jointOnly, *a, e, f)) continue;
        count += step(e, f->data);
      }
    }
    return count;
  }
  // Edges meet only where their boxes do: the tree of b's edges names the pairs worth trying, in
  // the order the pairs would be tried one by one. It is built only when a search needs it.
  std::optional<EdgeBoxTree> own;
  const auto treeOf = [&]() -> const EdgeBoxTree& {
    return treeOfB.cache != nullptr ? treeOfB.cache->Of(treeOfB.index, *b) : own.emplace(*b);
  };
  // Every pair step turns down two curves whose boxes lie farther apart than the coincidence
  // tolerance before solving anything (as ApartCurves does above), so pairs beyond it are never
  // named.
  const double margin = tol.Coincidence();
  if (a == b) {
    // A loop against itself: the tree walked against itself names the same pairs at once. Its
    // edges are those with curves in list order, so one list of facts serves both edges of a pair.
    std::vector<EdgeFacts> facts;
    facts.reserve(static_cast<std::size_t>(a->edges.count()));
    for (const ListNode<Edge>* node = a->edges.first(); node != nullptr; node = node->next) {
      if (node->data->curve != nullptr) facts.push_back(FactsOf(node, node->data));
    }
    // Every box meets itself, but an edge met with itself is named only as a polycurve.
    std::vector<std::pair<int, int>> pairs;
    // A closed chain comes back to its first edge, which every bound along the chain takes in.
    const bool comesBack =
        facts.size() >= 5 &&
        BoxesOverlapWithin(facts.front().edge->curve->box, facts.back().edge->curve->box, margin);
    // Without junctions or notes, the pairs meeting only at their joint are left out at once, and
    // the pairs left have been told already.
    bool jointsTold = junctionFlags == 0 && jointOnly == nullptr;
    if (comesBack || !(jointsTold ? NearPairsAlongChain<true>(facts, margin, pairs, a)
                                  : NearPairsAlongChain<false>(facts, margin, pairs, a))) {
      treeOf().CrossingPairs(margin, pairs);
      jointsTold = false;
    }
    if (jointOnly != nullptr) {
      // Taken out before the walk, so a search told of none pays nothing per pair.
      std::erase_if(pairs, [&](const std::pair<int, int>& pair) {
        const EdgeFacts& ef = facts[static_cast<std::size_t>(pair.first)];
        const EdgeFacts& ff = facts[static_cast<std::size_t>(pair.second)];
        return PassesOverJoint(*jointOnly, *a, ef.node, ff.node);
      });
    }
    ForEachUnlessCancelled(pairs, kEdgePairsPerCancelCheck, [&](const std::pair<int, int>& ij) {
      const EdgeFacts& ef = facts[static_cast<std::size_t>(ij.first)];
      const EdgeFacts& ff = facts[static_cast<std::size_t>(ij.second)];
      if (junctionFlags != 0) {
        count += step(ef.node, ff.edge);
        return;
      }
      if (!jointsTold && MeetOnlyAtTheirJoint(ef, ff, a)) return;
      // Without junctions no pair is concave, both edges have curves, and the tree names an edge
      // with itself only where it may cross itself.
      const bool solved = IntersectLinesAndArcs(*ef.edge->curve, *ff.edge->curve, 0, meetings);
      if (solved && OnlyJoints(ef, ff, a, meetings)) return;
      EdgePair pair = pairOf(ef.node, ff.edge);
      count += PairRecords(pair, false, solved, false, false, meetings);
    });
    return count;
  }
  if (PairNearEdges(*a, *b, margin,
                    [&](const ListNode<Edge>* e, Edge* f) { count += step(e, f); })) {
    return count;
  }
  const EdgeBoxTree& tree = treeOf();
  std::vector<int> near;
  for (const ListNode<Edge>* node = a->edges.first(); node != nullptr; node = node->next) {
    const Edge* e = node->data;
    if (e->curve == nullptr) continue;
    tree.Overlapping(e->curve->box, margin, near);
    for (const int j : near) count += step(node, tree.edge(j));
  }
  return count;
}

}  // namespace

int LoopsFindCrossings(Loop* a, Loop* b, int junctionFlags, bool whole, EdgeSearch search) {
  return FindCrossings(a, b, junctionFlags, whole, search, {});
}

namespace {

// A few loops are paired off one by one, as the tree of their boxes itself pairs a few boxes: no
// tree, and no lists of nodes, boxes and pairs, to build for them.
constexpr int kLoopsPairedOneByOne = 16;

// Whether each loop of a list is a loop of its own, or the loops are pieces of one chain in turn,
// each ending where the next starts.
enum class ListedLoops { kChainPieces, kApart };

// One pair of loops, q before or at r in list order, whose boxes come near.
void FindPairCrossings(const List<Loop>& loops, ListNode<Loop>* q, ListNode<Loop>* r,
                       bool joinedEnds, ListedLoops listed, EdgeTreeCache& edgeTrees,
                       std::size_t indexOfR) {
  // Two loops of their own that meet where one ends and the other starts touch or cross there like
  // anywhere else: taken for a chain's joint, the meeting would cut one of them away.
  const bool chain = listed == ListedLoops::kChainPieces;
  int flags = 0;
  if (chain && r == q->next) flags |= kJunctionNext;
  if (chain && q == loops.first() && r == loops.last() && q != r) {
    Point2D start;
    Point2D end;
    if (joinedEnds || (LoopStartPoint(q->data, start) && LoopEndPoint(r->data, end) &&
                       PointsCoincide(start, end))) {
      flags |= kJunctionWrap;
    }
  }
  FindCrossings(q->data, r->data, flags, false, EdgeSearch::kIndexed, {&edgeTrees, indexOfR});
}

}  // namespace

namespace {

void FindAll(const List<Loop>& loops, bool withSelf, bool joinedEnds,
             const std::vector<bool>* takesPart, const JointOnlyEdges* jointOnly,
             ListedLoops listed = ListedLoops::kChainPieces) {
  const KernelTolerances& tol = Tolerances();
  const double margin = (tol.CoarseFactor() + 1.0) * tol.Coincidence();
  const std::size_t count = static_cast<std::size_t>(loops.count());
  const auto leftOut = [&](std::size_t i) {
    return takesPart != nullptr && (i >= takesPart->size() || !(*takesPart)[i]);
  };
  // The search changes no edge list, and long loops take crossings all along them.
  CrossingOrderScope order;
  EdgeTreeCache edgeTrees(count, jointOnly);
  if (loops.count() <= kLoopsPairedOneByOne) {
    // Each loop with itself and those after it, in list order: the pairs, and their order, that
    // the tree below names.
    std::size_t i = 0;
    for (ListNode<Loop>* q = loops.first(); q != nullptr; q = q->next, ++i) {
      if (leftOut(i)) continue;
      std::size_t j = i;
      for (ListNode<Loop>* r = q; r != nullptr; r = r->next, ++j) {
        if (leftOut(j)) continue;
        if (!BoxesOverlapWithin(q->data->box, r->data->box, margin)) continue;
        if (r == q && !withSelf) continue;
        FindPairCrossings(loops, q, r, joinedEnds, listed, edgeTrees, j);
      }
    }
    return;
  }
  // Loops whose boxes are apart meet nowhere: a tree of the loop boxes names the pairs worth
  // trying, each loop with those after it in list order. A loop left out stands in the tree as a
  // box that comes near nothing: the tree's runs are cut by place alone and its pairs come ordered
  // by place, so the others' pairs are the same and in the same order, and none of its own is
  // named.
  std::vector<ListNode<Loop>*> nodes;
  std::vector<Box2D> boxes;
  nodes.reserve(count);
  boxes.reserve(count);
  for (ListNode<Loop>* q = loops.first(); q != nullptr; q = q->next) {
    boxes.push_back(leftOut(nodes.size()) ? kNoExtremes : q->data->box);
    nodes.push_back(q);
  }
  const BoxRunTree tree(std::move(boxes));
  std::vector<std::pair<int, int>> pairs;
  tree.OverlappingPairs(margin, pairs);
  ForEachUnlessCancelled(pairs, kLoopPairsPerCancelCheck, [&](const std::pair<int, int>& pair) {
    const auto [i, j] = pair;
    if (i == j && !withSelf) return;
    if (leftOut(static_cast<std::size_t>(i)) || leftOut(static_cast<std::size_t>(j))) return;
    FindPairCrossings(loops, nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(j)],
                      joinedEnds, listed, edgeTrees, static_cast<std::size_t>(j));
  });
}

}  // namespace

void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds) {
  FindAll(loops, withSelf, joinedEnds, nullptr, nullptr);
}

void LoopsFindCrossingsApart(const List<Loop>& loops) {
  FindAll(loops, false, false, nullptr, nullptr, ListedLoops::kApart);
}

void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds,
                           const std::vector<bool>& takesPart) {
  FindAll(loops, withSelf, joinedEnds, &takesPart, nullptr);
}

void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds,
                           const std::vector<bool>* takesPart, const JointOnlyEdges& jointOnly) {
  FindAll(loops, withSelf, joinedEnds, takesPart, &jointOnly);
}

}  // namespace marvane::hollowmill
