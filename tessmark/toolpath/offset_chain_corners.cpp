// Corner arcs: an arc of almost no radius put in where two elements meet at an outside corner,
// so that their offsets can be rolled round it; all corners are prepared before a pass, or one at
// a time where a join fails.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

#include "tessmark/geometry/intersections.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

namespace {

constexpr double kSmallestCornerOffset = 1e-4;

CornerKeyValues CornerKey(const ChainElement& a, const ChainElement& b) {
  CornerKeyValues key{};
  key[0] = a.Kind;
  key[10] = b.Kind;
  for (std::size_t k = 1; k < 10; ++k) {
    key[k] = a.D[k - 1];
    key[10 + k] = b.D[k - 1];
  }
  return key;
}

// The direction an element leaves its start and reaches its end, in degrees.
double StartDirection(const ChainElement& e) {
  if (e.Kind == ChainElementKind::kArc) return e.D[7] + 90 * Sign(e.D[6]);
  const ConstLineView line = LineOf(e);
  return DirectionDegrees(line.x2 - line.x1, line.y2 - line.y1);
}
double EndDirection(const ChainElement& e) {
  if (e.Kind == ChainElementKind::kArc) return e.D[8] + 90 * Sign(e.D[6]);
  const ConstLineView line = LineOf(e);
  return DirectionDegrees(line.x2 - line.x1, line.y2 - line.y1);
}

// The turn from direction `from` anticlockwise to `to`, in [0, 360).
double TurnFrom(double from, double to) {
  double turn = std::fmod(to - from, 360.0);
  if (turn < 0) turn += 360;
  return turn;
}

// Whether the hair of lines a (out to the tip) and b (back from it) stands on the side of the
// outline the distance `side` names, judged where the hair stands on the rest of the outline: at
// the end of the shorter line, on the longer one. There the side is the wedge swept from the
// direction the outline leaves the foot in back to the one it arrives from.
// Without a neighbour the hair's foot is a free end, and the tip stands out on either side.
bool HairOnSide(const ChainElement* before, const ChainElement& a, const ChainElement& b,
                const ChainElement* after, double side) {
  const ConstLineView out_line = LineOf(a);
  const ConstLineView back = LineOf(b);
  const double out_length = Distance(out_line.x1, out_line.y1, out_line.x2, out_line.y2);
  const double back_length = Distance(back.x1, back.y1, back.x2, back.y2);
  const double hair = StartDirection(a);
  const double same = 1e-9 * std::max(1.0, std::max(out_length, back_length));
  const bool foot_on_out = out_length > back_length - same;
  const bool foot_on_back = back_length > out_length - same;
  if ((foot_on_back && before == nullptr) || (foot_on_out && after == nullptr)) return true;
  const double arrive = foot_on_back ? EndDirection(*before) : hair;
  const double leave = foot_on_out ? StartDirection(*after) : hair + 180;
  const double to_hair = TurnFrom(leave, hair);
  const double to_arrival = TurnFrom(leave, arrive + 180);
  // An outline that runs on along the hair gives no wedge to judge by.
  constexpr double kParallel = 1e-6;
  if (std::min(to_hair, 360 - to_hair) < kParallel) return false;
  if (std::min(to_arrival, 360 - to_arrival) < kParallel) return false;
  if (std::fabs(to_hair - to_arrival) < kParallel) return false;
  return side > 0 ? to_hair < to_arrival : to_hair > to_arrival;
}

}  // namespace

// Whether lines a and b go out to a tip and come back along themselves: b starts where a ends and
// ends on a, behind the tip.
bool LinesOutAndBack(const ChainElement& a, const ChainElement& b, double tol) {
  if (a.Kind != ChainElementKind::kLine || b.Kind != ChainElementKind::kLine) return false;
  const ConstLineView out = LineOf(a);
  const ConstLineView back = LineOf(b);
  const double out_length = Distance(out.x1, out.y1, out.x2, out.y2);
  const double back_length = Distance(back.x1, back.y1, back.x2, back.y2);
  if (!(out_length > tol) || !(back_length > tol)) return false;
  if (Distance(out.x2, out.y2, back.x1, back.y1) > tol) return false;
  const double ux = (out.x2 - out.x1) / out_length, uy = (out.y2 - out.y1) / out_length;
  const double along = (back.x2 - out.x2) * ux + (back.y2 - out.y2) * uy;
  const double off = std::fabs((back.x2 - out.x2) * uy - (back.y2 - out.y2) * ux);
  return along < 0 && off <= tol;
}

// A hair on the other side of an outline is no wall the tool reaches, and an offset rolled round
// its tip and its foot would curl back across the path; its lines are taken out of the chain
// before the corners are prepared. The shorter goes, the longer keeps the part that runs on past
// the hair's foot; lines of one length both go. A chain that is the hair alone, or whose hair
// stands on the side cut, keeps it.
bool LeaveOutHairsAway(ChainArray& chain, int first, bool closed, double side, double tol) {
  if (first + 1 > chain.Count) return false;
  std::vector<ChainElement> run(chain.Count - first);
  for (int i = first + 1; i <= chain.Count; ++i) {
    run[static_cast<std::size_t>(i - first - 1)] = chain[i];
  }
  bool changed = false;
  bool start_moved = false;
  for (std::size_t i = 0; run.size() > 2 && i < run.size();) {
    const std::size_t m = run.size();
    const std::size_t k = i + 1 < m ? i + 1 : 0;
    if ((k == 0 && !closed) || !LinesOutAndBack(run[i], run[k], tol)) {
      ++i;
      continue;
    }
    const ChainElement* before = i > 0 ? &run[i - 1] : closed ? &run[m - 1] : nullptr;
    const std::size_t after_at = (k + 1) % m;
    const ChainElement* after = (k + 1 < m || closed) ? &run[after_at] : nullptr;
    if (HairOnSide(before, run[i], run[k], after, side)) {
      ++i;
      continue;
    }
    ChainElement& a = run[i];
    ChainElement& b = run[k];
    const double out_length = Distance(a.D[1], a.D[2], a.D[4], a.D[5]);
    const double back_length = Distance(b.D[1], b.D[2], b.D[4], b.D[5]);
    std::vector<std::size_t> gone;
    if (std::fabs(out_length - back_length) <= tol) {
      gone = {i, k};
    } else if (out_length > back_length) {
      a.D[4] = b.D[4];
      a.D[5] = b.D[5];
      a.D[6] = b.D[6];
      gone = {k};
    } else {
      b.D[1] = a.D[1];
      b.D[2] = a.D[2];
      b.D[3] = a.D[3];
      gone = {i};
    }
    std::sort(gone.begin(), gone.end());
    start_moved = start_moved || gone.front() == 0 || k == 0;
    for (auto g = gone.rbegin(); g != gone.rend(); ++g) {
      run.erase(run.begin() + static_cast<std::ptrdiff_t>(*g));
    }
    changed = true;
    // The elements round the joint left behind may make a hair of their own.
    i = i > 0 ? std::min(i - 1, run.size()) : 0;
  }
  if (!changed) return false;
  for (std::size_t j = 0; j < run.size(); ++j) chain[first + 1 + static_cast<int>(j)] = run[j];
  chain.Count = first + static_cast<int>(run.size());
  if (start_moved && closed) {
    // A closed chain starts where its last element ends.
    const ChainElement& last = run.back();
    const double x = last.Kind == ChainElementKind::kArc ? last.D[1] : last.D[4];
    const double y = last.Kind == ChainElementKind::kArc ? last.D[2] : last.D[5];
    ChainElement& start = chain[first];
    start.D[1] = start.D[4] = x;
    start.D[2] = start.D[5] = y;
    chain.ChainStartX = chain.ChainEndX = x;
    chain.ChainStartY = chain.ChainEndY = y;
  }
  return true;
}

bool OffsetRun::CornerArcBetween(const ChainElement& a, const ChainElement& b, ChainElement& arc,
                                 bool* half_turn) const {
  if (half_turn != nullptr) *half_turn = false;
  double in = 0;
  double out = 0;
  if (a.Kind == ChainElementKind::kArc) {
    in = a.D[8] + 90 * Sign(a.D[6]);
    if (in > 360) in -= 360;
  } else {
    const ConstLineView line = LineOf(a);
    in = DirectionDegrees(line.x2 - line.x1, line.y2 - line.y1);
  }
  double cx = 0, cy = 0, cz = 0;
  if (b.Kind == ChainElementKind::kArc) {
    out = b.D[7] + 90 * Sign(b.D[6]);
    std::tie(cx, cy) = ArcStartPoint(b);
    cz = b.D[5];
  } else {
    const ConstLineView line = LineOf(b);
    out = DirectionDegrees(line.x2 - line.x1, line.y2 - line.y1);
    cx = line.x1;
    cy = line.y1;
    cz = line.z1;
  }
  // fmod rather than repeated steps of 360: angles read from a file may be huge.
  double turn = std::fmod(out - in, 360.0);
  if (turn < 0) turn += 360;
  // Rounded to one place the turn is 0 or 360 only within a tenth of a degree of them, and
  // rounded to three it can reach 180 only from close by.
  if (turn < 0.1 || turn > 359.9) {
    const double turn1 = Round(turn, 1);
    if (turn1 == 0 || turn1 == 360) return false;
  }
  const double turn3 = std::fabs(turn - 180) < 0.002 ? Round(turn, 3) : turn;
  if (half_turn != nullptr) *half_turn = turn3 == 180;
  double rho = turn3 > 180 ? -kCornerArcRadius : kCornerArcRadius;
  if (turn3 == 180) {
    const bool a_arc = a.Kind == ChainElementKind::kArc;
    const bool b_arc = b.Kind == ChainElementKind::kArc;
    // A line that comes back along itself has its tip outside whichever side is cut: the offsets
    // of the two are rolled round the tip.
    if (a_arc == b_arc) {
      rho = -kCornerArcRadius * Sign(roll_);
    } else {
      rho = -kCornerArcRadius * Sign(a_arc ? a.D[6] : b.D[6]);
    }
  }
  if (Sign(rho) == Sign(roll_)) return false;
  double start = in + 90 * Sign(roll_);
  double end = out + 90 * Sign(roll_);
  if (rho < 0 && start < end) end -= 360;
  if (rho > 0 && end < start) end += 360;
  for (int guard = 0; end - start > 360 && guard < 8; ++guard) end -= 360;
  for (int guard = 0; start - end > 360 && guard < 8; ++guard) start -= 360;
  for (int guard = 0; start >= 360 && end >= 360 && guard < 8; ++guard) {
    start -= 360;
    end -= 360;
  }
  arc = ChainElement{};
  arc.Kind = ChainElementKind::kArc;
  arc.Attribute = b.Attribute;
  arc.D = {0, cx, cy, cx, cy, cz, rho + kCornerArcNudge, start, end};
  return true;
}

void OffsetRun::PrepareCorners() {
  bool copied = false;
  if (CopiesFirstForPreparation()) {
    chain_[chain_.Count + 1] = chain_[first_ + 1];
    ++chain_.Count;
    copied = true;
  }
  // One pass into a new run of elements: inserting each arc by moving the rest of the chain up
  // would take time growing with the square of the chain's length.
  int count = chain_.Count;
  std::vector<ChainElement> run;
  run.reserve(static_cast<std::size_t>(chain_.Count - first_) * 2);
  int j = first_ + 1;
  if (j <= chain_.Count) run.push_back(chain_[j++]);
  bool preparing = true;
  // A joint takes one arc; the bound keeps elements whose arcs never meet (huge or broken
  // numbers) from asking for arcs without end.
  const int most = 2 * chain_.Count + 100;
  for (; j <= chain_.Count; ++j) {
    const ChainElement& b = chain_[j];
    while (preparing) {
      if (count >= most || run.back().Kind < 0 || b.Kind < 0) {
        preparing = false;
        break;
      }
      // The neighbours of the corner's two elements, round the end of a closed chain.
      const ChainElement* before = run.size() >= 2 ? &run[run.size() - 2]
                                   : copied        ? &chain_[chain_.Count - 1]
                                                   : nullptr;
      const ChainElement* after = j + 1 <= chain_.Count ? &chain_[j + 1]
                                  : copied              ? &chain_[first_ + 2]
                                                        : nullptr;
      ChainElement arc;
      if (!PreparedCornerArc(before, run.back(), b, after, arc)) break;
      run.push_back(arc);
      ++count;
    }
    run.push_back(b);
  }
  // The array grows to take the arcs: without one, two offsets that do not meet at an outside
  // corner are joined by dropping the second, and the joint then cuts into the wall between.
  chain_.GrowToHold(count);
  for (std::size_t k = 0; k < run.size(); ++k) chain_[first_ + 1 + static_cast<int>(k)] = run[k];
  chain_.Count = count;
  if (copied) --chain_.Count;
}

bool OffsetRun::InsertCornerAfter(int p, int n) {
  return InsertCornerBetween(p, Elem(p), Elem(n));
}

// Puts the corner arc between the elements a and b after position p. They need not be the chain's
// own elements, so that a caller can hand in an element left out of the chain (whose kind holds
// the mark it was left out with) as a copy under the kind it had.
bool OffsetRun::InsertCornerBetween(int p, const ChainElement& a, const ChainElement& b) {
  if (corners_.inserts_left <= 0) return false;
  ChainElement arc;
  if (!CornerArcBetween(a, b, arc)) return false;
  // A corner arc that did not cure the failing corner (it was dropped again, for instance when the
  // elements between p and n had vanished) would be followed by another and another, each costing
  // a whole new pass: a corner gets one arc, then the failure takes its other way out.
  if (!corners_.tried.insert(CornerKey(a, b)).second) return false;
  --corners_.inserts_left;
  chain_.GrowToHold(count_ + 1);
  if (!loaded_) LoadChain();
  elems_.Insert(At(p + 1), arc);
  ++count_;
  record_.inserted_at = p + 1;
  return true;
}

// Rolled, every outside corner is prepared. Sharp, a corner is kept as the mitre point where the
// offsets meet, unless that point lies beyond the mitre limit; at a half-turn between two lines
// they never meet, and the shortest path that reaches the tip is the roll round it.
bool OffsetRun::PreparedCornerArc(const ChainElement* before, const ChainElement& a,
                                  const ChainElement& b, const ChainElement* after,
                                  ChainElement& arc) const {
  if (Roll()) return CornerArcBetween(a, b, arc);
  bool half_turn = false;
  if (!CornerArcBetween(a, b, arc, &half_turn)) return false;
  // The corner arc sweeps the turn of the outside corner.
  const double turn = std::min(std::fabs(arc.D[8] - arc.D[7]), 360.0);
  if (!half_turn && std::cos(Rad(turn) / 2) * kMitreLimit < 1) return true;
  const bool lines = a.Kind == ChainElementKind::kLine && b.Kind == ChainElementKind::kLine;
  if (!half_turn || !lines) return false;
  // A hair on a closed outline that stands on the other side would be rolled round into a loop
  // that folds back across the offset; a chain that is the hair alone stands out on both sides.
  return (closed_ && count_ - first_ == 2) || HairOnSide(before, a, b, after, roll_);
}

bool OffsetRun::PreparesCorners(bool prepare) const {
  return prepare && !chain_.CornerPreparationDone && (Roll() || Sharp()) &&
         std::fabs(d_) > kSmallestCornerOffset;
}

bool OffsetRun::CopiesFirstForPreparation() const {
  return closed_ && first_ + 1 <= count_;
}

// Whether preparing the corners as they stand would add an arc. The preparation stops at the
// first dropped element, so after a first pass this mostly looks at a short stretch.
bool OffsetRun::PreparationAddsArc() const {
  const bool copied = CopiesFirstForPreparation();
  const int last = count_ + (copied ? 1 : 0);
  const auto element = [&](int j) -> const ChainElement& {
    return copied && j == last ? Elem(first_ + 1) : Elem(j);
  };
  if (first_ + 1 > last) return false;
  for (int j = first_ + 2; j <= last; ++j) {
    const ChainElement& a = element(j - 1);
    const ChainElement& b = element(j);
    if (a.Kind < 0 || b.Kind < 0) return false;
    const ChainElement* before = j - 2 > first_ ? &element(j - 2)
                                 : copied       ? &element(last - 1)
                                                : nullptr;
    const ChainElement* after = j + 1 <= last ? &element(j + 1)
                                : copied      ? &element(first_ + 2)
                                              : nullptr;
    ChainElement arc;
    if (PreparedCornerArc(before, a, b, after, arc)) return true;
  }
  return false;
}

}  // namespace marvane::tessmark::offset_run
