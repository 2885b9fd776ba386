#include "hollowmill/clearing/loop_offset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/clearing/edge_nearest_index.h"
#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_circle_whole.h"
#include "hollowmill/clearing/offset_deep_sieve.h"
#include "hollowmill/clearing/offset_pieces.h"
#include "hollowmill/clearing/offset_point_valid.h"
#include "hollowmill/clearing/offset_vanishing.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loops_nearest_index.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/thread_scratch.h"
#include "hollowmill/kernel/tolerances.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

namespace {

// From this many edges on, the index of a turned source is made from the edges its turn notes;
// below, the walks over the loop cost less than the arrays.
constexpr std::int32_t kIndexFromTurnEdges = 64;

// Turns the source round for a left offset and back again whatever way the call ends. Given
// somewhere to note them, the turn notes the source's edges as they stood, for its index.
class ReversedWhile {
 public:
  ReversedWhile(Loop& loop, bool reverse, std::vector<Edge*>* before)
      : loop_(loop), reversed_(reverse) {
    if (!reversed_) return;
    if (before != nullptr) {
      LoopReverseNoting(&loop_, *before);
    } else {
      LoopReverse(&loop_);
    }
  }
  ~ReversedWhile() { Restore(); }
  void Restore() {
    if (reversed_) LoopReverse(&loop_);
    reversed_ = false;
  }
  ReversedWhile(const ReversedWhile&) = delete;
  ReversedWhile& operator=(const ReversedWhile&) = delete;

 private:
  Loop& loop_;
  bool reversed_;
};

// Below this many edges a source's pieces note the pairs of offsets that meet only where they
// were cut back, so that their crossing search need not solve them again; a long source's pieces
// are searched by a tree that names few such pairs for what the notes would cost.
constexpr std::int32_t kJointNotesBelowEdges = 64;

// The pieces, and in `jointOnly` (sorted) their edges known to meet the next one only at their
// joint. Pieces of unequal distances are joined afterwards, which may move their ends: then none
// is noted. Given `sieve`, where nothing is noted, the pieces it leaves out as too deep are freed
// as they are made.
bool MakePieces(const Loop& source, double magnitude, double effective, const OffsetSpec* spec,
                std::vector<OffsetChain>& pieces, JointOnlyEdges& jointOnly,
                DeepPieceSieve* sieve) {
  const bool joinsUnequal = OffsetSpecHasEntries(spec) && effective > 0.0;
  const bool notes = !joinsUnequal && source.edges.count() < kJointNotesBelowEdges;
  if (!OffsetLoopPieces(source, magnitude, spec, pieces, notes ? &jointOnly : nullptr,
                        notes ? nullptr : sieve)) {
    return false;
  }
  if (joinsUnequal) OffsetJoinUnequalPieces(pieces, source.closed, spec);
  std::sort(jointOnly.begin(), jointOnly.end());
  return true;
}

// The answer judged for the point, matched by its bits; none when it was not judged.
std::optional<bool> JudgedAnswer(const JudgedEnds& judged, Point2D point) {
  for (const JudgedEnd& end : judged) {
    if (SameBits(end.point.x, point.x) && SameBits(end.point.y, point.y)) return end.valid;
  }
  return std::nullopt;
}

// Whether the point lies at the distance from the source as it is given back: the answer judged
// for it where there is one, else the validity, made when first needed.
bool ResultPointValid(Loop& source, double distance, const OffsetSpec* spec,
                      std::optional<OffsetValidity>& validity, const JudgedEnds& judged,
                      Point2D point) {
  const std::optional<bool> answer = JudgedAnswer(judged, point);
  if (answer) return *answer;
  if (!validity) validity.emplace(source, distance, spec);
  return validity->Valid(point);
}

// An open result of a closed source that belongs to the offset: the source's offset has no ends,
// so such a stretch is one the joins failed to close. One whose start lies nearer the source than
// the distance is a remnant the offset leaves out anyway.
bool IsLostStretch(Loop& source, double distance, const OffsetSpec* spec,
                   std::optional<OffsetValidity>& validity, const JudgedEnds& judged,
                   const Loop& loop) {
  Point2D start;
  return LoopLength(&loop, nullptr, nullptr) > OffsetCleaningGap() &&
         LoopStartPoint(&loop, start) &&
         ResultPointValid(source, distance, spec, validity, judged, start);
}

// Two stretches that meet at one crossing of two pieces have their ends worked out each on its own
// curve, to the parameter resolution: on an arc of 75 m radius they lie 1e-7 apart where the
// coincidence tolerance is far finer. Ends this many times the resolution times the size of their
// curves apart are taken for one point, up to the given share of the offset distance.
constexpr double kRoundingReachFactor = 10.0;
constexpr double kRoundingReachShareOfDistance = 1e-3;

double RoundingScale(const Edge* edge, Point2D at) {
  double scale = std::max({1.0, std::abs(at.x), std::abs(at.y)});
  double radius = 0.0;
  if (edge != nullptr && edge->curve != nullptr && CurveArcRadius(*edge->curve, radius)) {
    scale = std::max(scale, radius);
  }
  return scale;
}

// How far a's end may lie from b's start for the two to be taken as meeting; negative when either
// has no ends.
double RoundingGap(const Loop& a, const Loop& b, double distance, double& reach) {
  Point2D end;
  Point2D start;
  if (!LoopEndPoint(&a, end) || !LoopStartPoint(&b, start)) return -1.0;
  const double scale = std::max(RoundingScale(ListLastData(a.edges), end),
                                RoundingScale(ListFirstData(b.edges), start));
  reach = std::max(OffsetCleaningGap(),
                   std::min(kRoundingReachFactor * Tolerances().Resolution() * scale,
                            kRoundingReachShareOfDistance * distance));
  return PointDistance(end, start);
}

// Joins the lost stretches whose ends lie within rounding of one another, and closes those that
// come round to their own start. Only stretches the offset would otherwise lose are touched, so an
// offset that closed by itself is left exactly as it was made.
void JoinRoundedStretches(Loop& source, double distance, const OffsetSpec* spec,
                          std::optional<OffsetValidity>& validity, const JudgedEnds& judged,
                          List<Loop>& made) {
  std::vector<Loop*> lost;
  for (Loop* loop : made) {
    if (!loop->closed && IsLostStretch(source, distance, spec, validity, judged, *loop)) {
      lost.push_back(loop);
    }
  }
  const double magnitude = std::abs(distance);
  for (std::size_t i = 0; i < lost.size(); ++i) {
    Loop* a = lost[i];
    if (a == nullptr) continue;
    for (;;) {
      double reach = 0.0;
      const double own = RoundingGap(*a, *a, magnitude, reach);
      if (own >= 0.0 && own <= reach) {
        LoopTryClose(a, reach);
        break;
      }
      std::size_t nearest = lost.size();
      double best = 0.0;
      for (std::size_t j = 0; j < lost.size(); ++j) {
        if (j == i || lost[j] == nullptr) continue;
        const double gap = RoundingGap(*a, *lost[j], magnitude, reach);
        if (gap >= 0.0 && gap <= reach && (nearest == lost.size() || gap < best)) {
          nearest = j;
          best = gap;
        }
      }
      if (nearest == lost.size()) break;
      Loop* b = lost[nearest];
      lost[nearest] = nullptr;
      LoopJoin(a, b);
      for (ListNode<Loop>* node = made.first(); node != nullptr; node = node->next) {
        if (node->data == b) {
          made.Erase(node);
          break;
        }
      }
      LoopFree(b);
      if (a->closed) break;
    }
  }
}

// Whether some open stretch holds a place of the offset that the closed results leave out: a
// place at the distance from the source, farther than the tolerance's slack from them. A
// stretch running along them all the way, or away from them only where it strays nearer the
// source than the distance, is a second run of the offset those loops carry, not a stretch of it
// lost: offsets of a wall of many tiny arcs lie within the resolution of one another over long
// runs, and their pieces join into such doubles beside the loop that closes.
bool SomeStretchLost(Loop& source, double distance, const OffsetSpec* spec,
                     std::optional<OffsetValidity>& validity, const JudgedEnds& judged,
                     const std::vector<LoopPtr>& stretches, const List<Loop>& closed) {
  if (stretches.empty()) return false;
  if (closed.empty()) return true;
  const KernelTolerances& tol = Tolerances();
  const double slack = 3.0 * std::max(tol.Coincidence(), tol.Resolution());
  const LoopsNearestIndex index(closed);
  const auto carried = [&](Point2D point) {
    return index.HasPlaceWithin(point, true, slack) ||
           !ResultPointValid(source, distance, spec, validity, judged, point);
  };
  for (const LoopPtr& stretch : stretches) {
    if (!LoopEdgeSamplesAll(*stretch, carried)) return true;
  }
  return false;
}

// Keeps the results that belong to the offset and gives them their ties to the source; the
// validity, made when first needed where it is not given, tests the source as it is given back at
// the distance. A result starting where a piece's end was judged takes that answer: it was free of
// the source's order, and the source was judged turned round at the distance negated, or as it
// stands at the same distance. `lost` is set where stretches of the offset were lost, and those
// stretches go to `lostStretches`.
void FilterResults(Loop& source, double distance, const OffsetSpec* spec,
                   std::optional<OffsetValidity>& validity, const JudgedEnds& judged, bool reversed,
                   List<Loop>& made, List<Loop>& out, bool& lost,
                   std::vector<LoopPtr>& lostStretches) {
  Loop* root = source.source != nullptr ? source.source : &source;
  if (source.closed) JoinRoundedStretches(source, distance, spec, validity, judged, made);
  // Held apart until the closed results are known; an empty vector costs nothing to set up.
  std::vector<LoopPtr> stretches;
  const std::int32_t before = out.count();
  while (!made.empty()) {
    LoopPtr loop(ListFirstData(made));
    ListPopFront(made);
    Point2D start;
    if (source.closed && !loop->closed) {
      if (IsLostStretch(source, distance, spec, validity, judged, *loop)) {
        stretches.push_back(std::move(loop));
      }
      continue;
    }
    if (LoopStartPoint(loop.get(), start) &&
        !ResultPointValid(source, distance, spec, validity, judged, start)) {
      continue;
    }
    LoopCloseGaps(loop.get(), OffsetCleaningGap());
    loop->source = root;
    loop->flags |= source.flags & ~kLoopOwnNotes;
    if (reversed) LoopReverse(loop.get());
    if (ListAppend(out, loop.get()) != nullptr) loop.release();
  }
  if (stretches.empty()) return;
  // The results this call appended, the ones the stretches may run along.
  List<Loop> results;
  ListNode<Loop>* node = out.last();
  for (std::int32_t n = out.count() - before; n > 0 && node != nullptr; --n, node = node->prev) {
    ListAppend(results, node->data);
  }
  if (SomeStretchLost(source, distance, spec, validity, judged, stretches, results)) {
    lost = true;
    for (LoopPtr& stretch : stretches) lostStretches.push_back(std::move(stretch));
  }
  ListClear(results);
}

}  // namespace

double OffsetCleaningGap() {
  return Tolerances().CoarseFactor() * Tolerances().Coincidence();
}

namespace {

// LoopOffset once, with the offset settings as given; `lost` is set where stretches of the offset
// were lost.
bool LoopOffsetOnce(Loop& source, double distance, const OffsetSpec* spec, List<Loop>& out,
                    bool& lost, std::vector<LoopPtr>& lostStretches) {
  LoopCloseGaps(&source, OffsetCleaningGap());
  const double effective = OffsetSpecEffective(distance, spec);
  if (std::abs(effective) <= Tolerances().Coincidence()) {
    Loop* copy = LoopCopy(&source);
    if (copy == nullptr) return false;
    if (ListAppend(out, copy) == nullptr) {
      LoopFree(copy);
      return false;
    }
    return true;
  }
  if ((spec == nullptr || spec->foreseeVanishing) && OffsetVanishesInside(source, distance, spec)) {
    return true;
  }
  const bool reversed = effective < 0.0;
  const double magnitude = std::abs(distance);
  OwnedLoops made;
  std::optional<OffsetValidity> restored;
  ThreadScratch<JudgedEnds> judgedScratch;
  JudgedEnds& judged = judgedScratch.value;
  {
    const bool noted = reversed && source.edges.count() >= kIndexFromTurnEdges;
    std::vector<Edge*> before;
    ReversedWhile turn(source, reversed, noted ? &before : nullptr);
    ThreadScratch<std::vector<OffsetChain>> scratch;
    std::vector<OffsetChain>& pieces = scratch.value;
    ThreadScratch<JointOnlyEdges> notesScratch;
    JointOnlyEdges& jointOnly = notesScratch.value;
    // The pieces are judged at the magnitude: their answers serve the results only where that is
    // the distance they are tested at, the source turned round for a negative one.
    JudgedEnds* judgedEnds = nullptr;
    if ((reversed ? -distance : distance) == magnitude && !OffsetSpecHasEntries(spec)) {
      judgedEnds = &judged;
    }
    const bool leaveOutDeep = spec == nullptr || spec->leaveOutDeepPieces;
    // A long source's pieces are judged against a validity made before them, so those that lie
    // too deep are left out as they are made rather than made into loops to be freed unsearched.
    std::optional<OffsetValidity> ahead;
    if (noted) {
      // The results are judged against the source as it is given back and the pieces against it
      // as it stands now: the same edges in the other order, so one tree of the edges the turn
      // noted serves both, and the loop is not walked again.
      ahead.emplace(EdgeNearestIndex::Turned(EdgeBoxTree(std::move(before))), magnitude, spec);
    } else if (!reversed && source.edges.count() >= kIndexFromTurnEdges) {
      ahead.emplace(source, magnitude, spec);
    }
    std::optional<DeepPieceSieve> sieve;
    if (ahead && leaveOutDeep && source.closed && !OffsetSpecHasEntries(spec)) {
      sieve.emplace(*ahead);
    }
    if (!MakePieces(source, magnitude, effective, spec, pieces, jointOnly,
                    sieve ? &*sieve : nullptr)) {
      return false;
    }
    const bool circleWhole =
        spec == nullptr || (spec->takeCircleOffsetsWhole && spec->takeUncrossedPiecesWhole &&
                            !OffsetSpecHasEntries(spec));
    bool enclosesMuch = false;
    bool judgedAll = true;
    if (circleWhole &&
        OffsetCircleTakenWhole(source, magnitude, pieces, judgedEnds, &enclosesMuch)) {
      // The validity for the results is made only if one of them asks for it.
    } else if (ahead) {
      judgedAll = OffsetPiecesValidate(pieces, source.closed, *ahead, leaveOutDeep, &jointOnly,
                                       judgedEnds, sieve ? &sieve->Places() : nullptr) >= 0;
      // The results are judged against the source as it is given back: the same index, turned
      // back where the source was turned.
      EdgeNearestIndex index = std::move(*ahead).TakeIndex();
      restored.emplace(noted ? std::move(index).TurnedBack() : std::move(index), distance, spec);
    } else if (!reversed) {
      // Nothing is turned, so the pieces and the results are judged against one index.
      OffsetValidity validity(source, magnitude, spec);
      judgedAll = OffsetPiecesValidate(pieces, source.closed, validity, leaveOutDeep, &jointOnly,
                                       judgedEnds) >= 0;
      restored.emplace(std::move(validity).TakeIndex(), distance, spec);
    } else {
      judgedAll =
          OffsetPiecesValidate(pieces, source.closed, OffsetValidity(source, magnitude, spec),
                               leaveOutDeep, &jointOnly, judgedEnds) >= 0;
    }
    // A cancelled run's pieces were left unjudged: nothing is made of them.
    if (!judgedAll) return false;
    // The chains go as soon as their valid stretches are joined, so the joins may take their edges.
    for (OffsetChain& piece : pieces) piece.loop->edgesSpent = true;
    const bool assembled = OffsetPiecesAssemble(
        pieces, made, spec == nullptr || spec->takeWholeLoopsOver, enclosesMuch);
    pieces.clear();
    if (!assembled) return false;
  }
  FilterResults(source, distance, spec, restored, judged, reversed, made, out, lost, lostStretches);
  return true;
}

}  // namespace

bool OffsetStretchesCarried(const Loop& source, double distance, const OffsetSpec* spec,
                            const std::vector<LoopPtr>& stretches, const List<Loop>& loops,
                            std::int32_t from) {
  std::vector<EdgeNearestIndex> closed;
  for (ListNode<Loop>* node = ListNodeAt(loops, from); node != nullptr; node = node->next) {
    if (node->data->closed) closed.emplace_back(*node->data);
  }
  if (closed.empty()) return false;
  const OffsetValidity validity(source, distance, spec);
  const double reach = OffsetCleaningGap();
  for (const LoopPtr& stretch : stretches) {
    for (const Edge* edge : stretch->edges) {
      Point2D middle;
      if (!EdgeMidPoint(edge, middle)) return false;
      if (!validity.Valid(middle)) continue;
      const bool carried = std::any_of(closed.begin(), closed.end(), [&](const auto& index) {
        NearestPlace place;
        return index.Nearest(middle, place) && place.distance <= reach;
      });
      if (!carried) return false;
    }
  }
  return true;
}

bool LoopOffset(Loop& source, double distance, const OffsetSpec* spec, List<Loop>& out,
                bool* brokeDown) {
  if (source.edges.empty()) return false;
  const std::int32_t before = out.count();
  bool lost = false;
  std::vector<LoopPtr> lostStretches;
  if (!LoopOffsetOnce(source, distance, spec, out, lost, lostStretches)) return false;
  OffsetSpec again;
  const OffsetSpec* used = spec;
  // A cancelled run loses stretches where its crossing search stopped; it is thrown away whole.
  if (lost && (spec == nullptr || !spec->meetOverlappingLines) && !RunCancelRequested()) {
    // Neighbouring lines whose offsets overlap by less than the tolerance, but by more than their
    // parameters tell apart, come out of the crossing search as a stretch shared the wrong way
    // round and break the offset there; and where many nearly parallel offsets cross within a
    // hair of one another, a crossing's turn may call valid a stretch that another source's
    // offset leaves outside. Made again with such overlaps met in their middle and such stretches
    // sampled, the offset closes. Offsets that closed the first time stay exactly as they were
    // made.
    again = spec != nullptr ? *spec : OffsetSpec{};
    again.meetOverlappingLines = true;
    again.checkTurnedSides = true;
    ListFreeFrom(out, before, LoopFree);
    lost = false;
    lostStretches.clear();
    used = &again;
    if (!LoopOffsetOnce(source, distance, used, out, lost, lostStretches)) return false;
  }
  if (lost && brokeDown != nullptr &&
      !OffsetStretchesCarried(source, distance, used, lostStretches, out, before)) {
    *brokeDown = true;
  }
  return true;
}

}  // namespace marvane::hollowmill
