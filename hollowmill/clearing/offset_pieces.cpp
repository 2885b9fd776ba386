#include "hollowmill/clearing/offset_pieces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "hollowmill/clearing/offset_deep_sieve.h"
#include "hollowmill/clearing/point_answers.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_pieces.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

bool IsCap(const Edge* edge) {
  return edge != nullptr && (edge->flags & kEdgeCap) != 0;
}

bool Has(const CrossingVertex* v, std::int32_t bits) {
  return (v->flags & bits) != 0;
}

enum class Side { kUnknown, kInvalid, kValid };

// The validity test with its answers kept. Where two vertices sit on one edge, the sample after
// the first and the sample before the second are the very same point (the middle of the stretch
// between them, worked out from the same two parameters), and a lookup costs a nearest-edge search.
// Points are matched by their bits, so a kept answer is exactly the one the test would give again.
// With kKeepAll, for offsets of many pieces, every answer is kept rather than the last only: their
// stretches are sampled again further on too, where their ends are judged from both sides. The
// offsets of few pieces, most of them, are a kind of their own and carry nothing of the table.
template <bool kKeepAll>
class RememberedValidity {
 public:
  explicit RememberedValidity(const OffsetValidity& validity) : validity_(validity) {}
  RememberedValidity(const RememberedValidity&) = delete;
  RememberedValidity& operator=(const RememberedValidity&) = delete;

  bool Valid(Point2D point) {
    const std::uint64_t x = std::bit_cast<std::uint64_t>(point.x);
    const std::uint64_t y = std::bit_cast<std::uint64_t>(point.y);
    if (!held_ || x != x_ || y != y_) {
      if constexpr (kKeepAll) {
        // An answer read back from the table says nothing of the order.
        orderFree_ = false;
        valid_ = kept_.Answer(point, [&] { return validity_.Valid(point, orderFree_); });
      } else {
        valid_ = validity_.Valid(point, orderFree_);
      }
      held_ = true;
      x_ = x;
      y_ = y;
    }
    return valid_;
  }
  // Whether the last answer is free of the source's order.
  bool OrderFree() const { return orderFree_; }

 private:
  struct None {};

  const OffsetValidity& validity_;
  bool held_ = false;
  bool valid_ = false;
  bool orderFree_ = false;
  std::uint64_t x_ = 0;
  std::uint64_t y_ = 0;
  [[no_unique_address]] std::conditional_t<kKeepAll, PointAnswers, None> kept_;
};

bool NearParam(const CurveParam& a, const CurveParam& b, double within) {
  return std::abs(a.t - b.t) <= within;
}

// Before a vertex on a cap, or where a cap ends just before it, the offset turns round an end of
// an open source, which is always at the distance.
bool BeforeIsCap(const CrossingVertex* v) {
  const Edge* edge = v->edge;
  if (IsCap(edge)) return true;
  const double tol = Tolerances().Coincidence();
  if (NearParam(v->param, EdgeStartParam(edge), tol) && IsCap(EdgePrev(edge))) return true;
  return NearParam(v->param, EdgeEndParam(edge), tol) && IsCap(EdgeNext(edge));
}

// The side of a crossing that its turn calls valid lies at the distance from the two sources of
// the pieces crossing there; a third source nearer than the distance to the crossing makes the
// stretch beyond invalid all the same. With `checkTurns`, a stretch the turn calls valid is kept
// only where its sample lies at the distance too. A sample that passes within the tolerance
// leaves the turn's answer standing: only a stretch lying clearly too near the source is dropped.
template <typename Remembered>
Side TestBefore(ListNode<CrossingVertex>* node, Remembered& validity, bool checkTurns) {
  CrossingVertex* v = node->data;
  if (Has(v, kCrossBeforeInvalid)) return Side::kInvalid;
  if (BeforeIsCap(v)) return Side::kValid;
  const bool turned = Has(v, kCrossBeforeValid);
  if (turned && !checkTurns) return Side::kValid;
  Point2D sample;
  if (!CrossingPointBefore(node, sample)) return turned ? Side::kValid : Side::kUnknown;
  return validity.Valid(sample) ? Side::kValid : Side::kInvalid;
}

template <typename Remembered>
Side TestAfter(ListNode<CrossingVertex>* node, Remembered& validity, bool checkTurns) {
  CrossingVertex* v = node->data;
  if (Has(v, kCrossAfterInvalid)) return Side::kInvalid;
  const bool turned = Has(v, kCrossAfterValid);
  if (turned && !checkTurns) return Side::kValid;
  Point2D sample;
  if (!CrossingPointAfter(node, sample)) return turned ? Side::kValid : Side::kUnknown;
  return validity.Valid(sample) ? Side::kValid : Side::kInvalid;
}

void MarkBefore(CrossingVertex* v, Side side) {
  if (side == Side::kInvalid)
    v->flags = (v->flags & ~(kCrossPlain | kCrossBeforeInvalid)) | kCrossBeforeInvalid;
  if (side == Side::kValid)
    v->flags = (v->flags & ~(kCrossPlain | kCrossBeforeValid)) | kCrossBeforeValid;
}

void MarkAfter(CrossingVertex* v, Side side) {
  if (side == Side::kInvalid) v->flags = (v->flags & ~kCrossPlain) | kCrossAfterInvalid;
  if (side == Side::kValid) v->flags = (v->flags & ~kCrossPlain) | kCrossAfterValid;
}

template <typename Remembered>
void ClassifyVertex(Loop& piece, ListNode<CrossingVertex>* node, Remembered& validity,
                    bool checkTurns) {
  CrossingVertex* v = node->data;
  if (Has(v, kCrossDropped)) return;
  // A stretch shared with another piece: the partner's end of it is judged from one side only.
  if (v->partner != nullptr && Has(v, kCrossSharedStart)) v->partner->flags = kCrossOppositeFirst;
  if (v->partner != nullptr && Has(v, kCrossSharedEnd)) v->partner->flags = kCrossOppositeSecond;
  if (Has(v, kCrossOppositeFirst)) {
    MarkBefore(v, TestBefore(node, validity, checkTurns));
    return;
  }
  if (Has(v, kCrossOppositeSecond)) {
    MarkAfter(v, TestAfter(node, validity, checkTurns));
    return;
  }
  if (piece.closed && piece.crossings.count() == 1) {
    CrossingMarkUsed(v, false);
    return;
  }
  const Side before = TestBefore(node, validity, checkTurns);
  const Side after = TestAfter(node, validity, checkTurns);
  MarkBefore(v, before);
  MarkAfter(v, after);
  if (before != Side::kUnknown && before == after) CrossingMarkUsed(v, false);
}

const Edge* FirstUncapped(const Loop& piece) {
  for (const Edge* edge : piece.edges) {
    if (!IsCap(edge)) return edge;
  }
  return nullptr;
}

const Edge* LastUncapped(const Loop& piece) {
  for (ListNode<Edge>* node = piece.edges.last(); node != nullptr; node = node->prev) {
    if (!IsCap(node->data)) return node->data;
  }
  return nullptr;
}

// Every piece gets a vertex where its offset begins and where it ends, saying whether the piece is
// valid there, so the stretches to and from its ends can be judged like any other.
template <typename Remembered>
void AddEndVertices(Loop& piece, Remembered& validity, JudgedEnds* judged) {
  const auto judge = [&](Point2D p) {
    const bool valid = validity.Valid(p);
    if (judged != nullptr && validity.OrderFree()) judged->push_back({p, valid});
    return valid;
  };
  const double res = Tolerances().Resolution();
  // A closed piece ends where it starts: the judgement made at its start stands for its end.
  std::optional<bool> startValid;
  if (Edge* first = const_cast<Edge*>(FirstUncapped(piece))) {
    const CrossingVertex* v = ListFirstData(piece.crossings);
    const CurveParam start = EdgeStartParam(first);
    if (v == nullptr || v->edge != first || !NearParam(v->param, start, res)) {
      // The vertex takes the point judged, which is the one it would work out.
      Point2D p;
      const bool placed = EdgePointAt(first, start, p);
      const bool valid = !placed || judge(p);
      if (piece.closed) startValid = valid;
      CrossingInsert(first, start, nullptr, {}, valid ? kCrossAfterValid : kCrossAfterInvalid,
                     placed ? &p : nullptr);
    }
  }
  if (Edge* last = const_cast<Edge*>(LastUncapped(piece))) {
    const CrossingVertex* v = ListLastData(piece.crossings);
    const CurveParam end = EdgeEndParam(last);
    if (v == nullptr || v->edge != last || !NearParam(v->param, end, res)) {
      Point2D p;
      const bool placed = !startValid && EdgePointAt(last, end, p);
      const bool valid = startValid ? *startValid : !placed || judge(p);
      CrossingInsert(last, end, nullptr, {}, valid ? kCrossBeforeValid : kCrossBeforeInvalid,
                     placed ? &p : nullptr);
    }
  }
}

bool RunSameWay(const CrossingVertex* v, const CrossingVertex* w) {
  Point2D tv;
  Point2D tw;
  return EdgeTangentAt(v->edge, v->param, tv) && EdgeTangentAt(w->edge, w->param, tw) &&
         VectorDot(tv, tw) > 0.0;
}

// Two pieces running the same way along a shared stretch come out of the crossing search as the
// ends of an opposite-way overlap. Read so, neither piece would keep the stretch; marked as the
// ends of a same-way stretch on the first piece met, that piece keeps it and the other is cut
// round it.
void MarkSameWayOverlaps(const List<Loop>& loops) {
  constexpr std::int32_t kOpposite = kCrossOppositeFirst | kCrossOppositeSecond;
  constexpr std::int32_t kShared = kCrossSharedStart | kCrossSharedEnd;
  for (Loop* loop : loops) {
    for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
         node = node->next) {
      CrossingVertex* v = node->data;
      ListNode<CrossingVertex>* next = node->next;
      if (next == nullptr || !Has(v, kOpposite) || v->partner == nullptr) continue;
      CrossingVertex* w = next->data;
      if (!Has(w, kOpposite) || w->partner == nullptr || Has(v->partner, kShared) ||
          w->partner->edge->owner != v->partner->edge->owner || !RunSameWay(v, v->partner)) {
        continue;
      }
      v->flags = (v->flags & ~kOpposite) | kCrossSharedStart;
      w->flags = (w->flags & ~kOpposite) | kCrossSharedEnd;
      node = next;
    }
  }
}

// The pieces of those given that are left out of the crossing search as too deep (see
// DeepPieceSieve). Empty when none is.
std::vector<bool> PiecesLeftOut(const std::vector<OffsetChain>& pieces,
                                const OffsetValidity& validity) {
  DeepPieceSieve sieve(validity);
  std::vector<bool> leftOut;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (sieve.Deep(pieces[i].loop->box)) {
      if (leftOut.empty()) leftOut.assign(pieces.size(), false);
      leftOut[i] = true;
    }
  }
  return leftOut;
}

// A closed piece that nothing crosses, of more than one edge and without caps, is one stretch from
// its start round to its end, kept when it is valid at its start as its end vertices would say:
// then it is kept whole. Otherwise the vertices go on, the answer at the start remembered.
template <typename Remembered>
bool KeepWhole(const Loop& piece, Remembered& validity, JudgedEnds* judged) {
  if (!piece.closed || !piece.crossings.empty() || piece.edges.count() < 2) return false;
  Edge* first = LoopFirstEdge(&piece);
  Edge* last = LoopLastEdge(&piece);
  if (IsCap(first) || IsCap(last)) return false;
  Point2D p;
  if (!EdgePointAt(first, EdgeStartParam(first), p) || !validity.Valid(p)) return false;
  if (judged != nullptr && validity.OrderFree()) judged->push_back({p, true});
  return true;
}

// A cancelled run judges no more than this many pieces further: tens of thousands of pieces
// crossing each other all along take a second to judge.
constexpr std::size_t kPiecesPerCancelCheck = 256;

// Every vertex judged valid or not on either side, and the pieces' ends given vertices saying so,
// but for the pieces kept whole where `wholePieces` allows. `checkTurns` as for TestAfter. A
// cancelled run leaves the judging part done and answers false.
template <typename Remembered>
bool JudgeStretches(std::vector<OffsetChain>& pieces, Remembered& remembered, JudgedEnds* judged,
                    bool wholePieces, bool checkTurns) {
  const bool vertices =
      ForEachUnlessCancelled(pieces, kPiecesPerCancelCheck, [&](OffsetChain& piece) {
        Loop* loop = piece.loop.get();
        for (ListNode<CrossingVertex>* node = loop->crossings.first(); node != nullptr;
             node = node->next) {
          ClassifyVertex(*loop, node, remembered, checkTurns);
        }
      });
  if (!vertices) return false;
  return ForEachUnlessCancelled(pieces, kPiecesPerCancelCheck, [&](OffsetChain& piece) {
    piece.keptWhole = wholePieces && KeepWhole(*piece.loop, remembered, judged);
    if (!piece.keptWhole) AddEndVertices(*piece.loop, remembered, judged);
  });
}

// The stretches of the pieces between their crossings judged, once the crossings are found; false
// when the run is cancelled first.
bool JudgePieces(std::vector<OffsetChain>& pieces, const List<Loop>& loops,
                 const OffsetValidity& validity, JudgedEnds* judged) {
  std::size_t untilCheck = kPiecesPerCancelCheck;
  for (Loop* loop : loops) {
    if (--untilCheck == 0) {
      if (RunCancelRequested()) return false;
      untilCheck = kPiecesPerCancelCheck;
    }
    while (!LoopDedupCrossings(loop)) {
    }
  }
  if (RunCancelRequested()) return false;
  MarkSameWayOverlaps(loops);
  if (RunCancelRequested()) return false;
  const bool wholePieces = validity.Spec() == nullptr || validity.Spec()->takeUncrossedPiecesWhole;
  const bool checkTurns = validity.Spec() != nullptr && validity.Spec()->checkTurnedSides;
  if (pieces.size() >= kDeepPiecesFrom) {
    RememberedValidity<true> remembered(validity);
    return JudgeStretches(pieces, remembered, judged, wholePieces, checkTurns);
  }
  RememberedValidity<false> remembered(validity);
  return JudgeStretches(pieces, remembered, judged, wholePieces, checkTurns);
}

}  // namespace

int OffsetPiecesValidate(std::vector<OffsetChain>& pieces, bool sourceClosed,
                         const OffsetValidity& validity, bool leaveOutDeep,
                         const JointOnlyEdges* jointOnly, JudgedEnds* judged,
                         const std::vector<std::size_t>* leftOutEarly) {
  if (jointOnly != nullptr && jointOnly->empty()) jointOnly = nullptr;
  const std::size_t early = leftOutEarly != nullptr ? leftOutEarly->size() : 0;
  const std::size_t made = pieces.size() + early;
  // Each piece left out early stands in its place as an empty loop that takes no part, so the
  // others keep their neighbours and their places in the search.
  LoopPtr standIn(early > 0 ? LoopNew(nullptr) : nullptr);
  List<Loop> loops;
  std::vector<bool> standsIn;
  if (early > 0) standsIn.assign(made, false);
  for (std::size_t place = 0, next = 0, nextEarly = 0; place < made; ++place) {
    if (nextEarly < early && (*leftOutEarly)[nextEarly] == place) {
      ListAppend(loops, standIn.get());
      standsIn[place] = true;
      ++nextEarly;
    } else {
      ListAppend(loops, pieces[next++].loop.get());
    }
  }
  std::vector<bool> leftOut;
  if (leaveOutDeep && sourceClosed && made >= kDeepPiecesFrom &&
      !OffsetSpecHasEntries(validity.Spec())) {
    leftOut = PiecesLeftOut(pieces, validity);
  }
  int leftOutCount = 0;
  if (leftOut.empty() && early == 0) {
    if (jointOnly != nullptr) {
      LoopsFindAllCrossings(loops, true, sourceClosed, nullptr, *jointOnly);
    } else {
      LoopsFindAllCrossings(loops, true, sourceClosed);
    }
  } else {
    // Taking part, by place among all the pieces made; left out, by index among those given.
    std::vector<bool> takesPart(made, true);
    for (std::size_t place = 0, i = 0; place < made; ++place) {
      if (early > 0 && standsIn[place]) {
        takesPart[place] = false;
        continue;
      }
      if (!leftOut.empty() && leftOut[i]) takesPart[place] = false;
      ++i;
    }
    if (jointOnly != nullptr) {
      LoopsFindAllCrossings(loops, true, sourceClosed, &takesPart, *jointOnly);
    } else {
      LoopsFindAllCrossings(loops, true, sourceClosed, takesPart);
    }
    // The pieces left out are done with: they meet nothing and keep nothing.
    std::size_t kept = 0;
    ListNode<Loop>* node = loops.first();
    for (std::size_t place = 0, i = 0; place < made; ++place) {
      ListNode<Loop>* next = node->next;
      if (early > 0 && standsIn[place]) {
        loops.Erase(node);
      } else {
        if (!leftOut.empty() && leftOut[i]) {
          loops.Erase(node);
        } else {
          if (kept != i) pieces[kept] = std::move(pieces[i]);
          ++kept;
        }
        ++i;
      }
      node = next;
    }
    leftOutCount = static_cast<int>(made - kept);
    pieces.resize(kept);
  }
  // A cancelled run's pieces are thrown away unjudged, only freed of their crossings.
  const bool judgedAll = !RunCancelRequested() && JudgePieces(pieces, loops, validity, judged);
  for (Loop* loop : loops) LoopPurgeCrossings(loop, false);
  return judgedAll ? leftOutCount : -1;
}

namespace {

// The stretches of an offset piece worth keeping: from a vertex where the piece turns valid to the
// next where it turns invalid, and the ends of stretches shared with another piece.
bool OffsetRule(const CrossingVertex* a, const CrossingVertex* b) {
  if (a->edge == b->edge && std::abs(a->param.t - b->param.t) <= Tolerances().Resolution()) {
    return false;
  }
  return (Has(a, kCrossAfterValid) && Has(b, kCrossBeforeValid)) ||
         (Has(a, kCrossAfterValid) && Has(b, kCrossSharedStart)) ||
         (Has(a, kCrossSharedEnd) && Has(b, kCrossBeforeValid)) ||
         (Has(a, kCrossAfterValid) && Has(b, kCrossOppositeFirst)) ||
         (Has(a, kCrossOppositeSecond) && Has(b, kCrossBeforeValid)) ||
         (Has(a, kCrossSharedStart) && Has(b, kCrossSharedEnd));
}

bool ContinuesInto(const Loop& a, const Loop& b) {
  const double reach = 1000.0 * Tolerances().Coincidence();
  Point2D end;
  Point2D endTangent;
  Point2D start;
  Point2D startTangent;
  if (!LoopEndPointTangent(&a, end, endTangent) ||
      !LoopStartPointTangent(&b, start, startTangent)) {
    return false;
  }
  if (PointDistance(end, start) > reach) return false;
  const auto ua = VectorNormalize(endTangent);
  const auto ub = VectorNormalize(startTangent);
  return ua && ub && std::abs(VectorCross(*ua, *ub)) <= reach;
}

}  // namespace

bool OffsetPiecesAssemble(std::vector<OffsetChain>& pieces, List<Loop>& out, bool takeOver,
                          bool enclosesMuch) {
  if (takeOver && pieces.size() == 1 && pieces.front().keptWhole) {
    // The one stretch is the whole piece: where joining it would move the piece over whole, the
    // piece's own record becomes the loop.
    Loop* loop = pieces.front().loop.get();
    Edge* first = LoopFirstEdge(loop);
    Edge* last = LoopLastEdge(loop);
    Piece* stretch = PieceNew({first, EdgeStartParam(first)}, {last, EdgeEndParam(last)});
    // Where the piece's edges cannot all be taken so, those taken are left as the joining leaves
    // them.
    const bool whole =
        stretch != nullptr && PieceWholeLoop(*stretch) != nullptr && LoopTakeWholeInPlace(*loop);
    if (whole) {
      PieceTakeOverWholeLoop(*stretch);
      Loop* made = pieces.front().loop.release();
      if (!enclosesMuch) {
        PiecesHandOnLoop(made, out, nullptr, false, true);
      } else if (ListAppend(out, made) == nullptr) {
        // Handed on as PiecesHandOnLoop hands on a closed loop enclosing more than the tolerance.
        LoopFree(made);
      }
    }
    PieceFree(stretch);
    if (whole) return true;
  }
  List<Piece> stretches;
  for (const OffsetChain& piece : pieces) {
    if (!piece.keptWhole) {
      LoopCollectPieces(piece.loop.get(), OffsetRule, stretches);
    } else {
      // The stretch between the end vertices the piece would have had.
      Edge* first = LoopFirstEdge(piece.loop.get());
      Edge* last = LoopLastEdge(piece.loop.get());
      Piece* stretch = PieceNew({first, EdgeStartParam(first)}, {last, EdgeEndParam(last)});
      if (stretch != nullptr && ListAppend(stretches, stretch) == nullptr) PieceFree(stretch);
    }
  }
  List<Loop> made;
  // The areas measured here go with the loops: resolving their crossings measures the loops that
  // nothing crossed again.
  PiecesJoinIntoLoops(stretches, made, nullptr, false, true);
  for (ListNode<Loop>* node = made.first(); node != nullptr && node->next != nullptr;) {
    Loop* a = node->data;
    Loop* b = node->next->data;
    if (a->closed || b->closed || !ContinuesInto(*a, *b)) {
      node = node->next;
      continue;
    }
    LoopJoin(a, b);
    made.Erase(node->next);
    LoopFree(b);
  }
  ListSplice(out, made);
  return true;
}

}  // namespace marvane::hollowmill
