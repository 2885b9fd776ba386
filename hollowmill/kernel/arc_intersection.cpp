#include "hollowmill/kernel/arc_intersection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "hollowmill/kernel/arc_pair_table.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// A range that leaves the arc itself, so that the whole circle must be solved.
bool ReachesComplement(double a, double b) {
  const double r = Tolerances().Resolution();
  return a < -r || b > 1.0 + r;
}

// Whether the window solver answered a meeting that stands off the line, inside the line's range
// [a, b]. The solver weighs the distance of the arc's end from the line against the arc's size, so
// where the line passes a few coincidence tolerances inside the end of an arc that runs along it,
// the two crossings there read as a touch at that end, and the loop the arc belongs to is never
// cut. Where a line passes an arc's end just beyond the tolerance, nearly along it, the end is
// taken for a root and the other root, read from what is left, lands where the two are still apart:
// a crossing pair where they never meet, whose tangents then tell a side that nothing changes. At
// an end of the line the meeting is the joint of two pieces of one chain, which the crossing search
// passes over, gap or not. Inline, as every line met with an arc in the crossing searches comes
// through here.
[[gnu::always_inline]] inline bool MeetingOffTheLine(const ArcMeetings& meetings,
                                                     const LineSegment& line, double a, double b) {
  const KernelTolerances& tol = Tolerances();
  for (int i = 0; i < meetings.count; ++i) {
    const ArcMeeting& m = meetings.at[static_cast<std::size_t>(i)];
    if (m.multiplicity != kMeetTangent && m.multiplicity != kMeetCrossing) continue;
    if (m.t2 <= a + tol.Resolution() || m.t2 >= b - tol.Resolution()) continue;
    // The meeting lies no farther from the line than from the line's own point at t2; within the
    // tolerance of that point it is on the line, and most meetings are, so only the others are
    // projected.
    const double dx = m.point.x - (line.start.x + m.t2 * (line.end.x - line.start.x));
    const double dy = m.point.y - (line.start.y + m.t2 * (line.end.y - line.start.y));
    const double c = tol.Coincidence();
    if (dx * dx + dy * dy <= 0.25 * c * c) continue;
    Point2D foot;
    PointProjectOnLine(line.start, line.end, m.point, &foot);
    if (PointDistance(m.point, foot) > tol.Coincidence()) return true;
  }
  return false;
}

// The place the parameter names on the arc: an end read as it stands, as the joints of chains of
// arcs meet there. Inline for the same reason as the test below.
[[gnu::always_inline]] inline Point2D PlaceOnArc(const ArcWindow& arc, double t, double r) {
  if (std::abs(t) <= r) return arc.start;
  if (std::abs(t - 1.0) <= r) return arc.end;
  Point2D p;
  ArcPointTangent(arc, t, &p, nullptr);
  return p;
}

// Whether the window solver answered a touch where the two arcs stand apart by more than the
// coincidence tolerance. It weighs that gap against the arcs' size, so two circles that cross
// within a few tenths of a millimetre of a shared place, or pass each other there, can read as
// touching: at the joints of two loops' half circles, say, where a grown hole crosses the wall
// moved in, and the hole is never cut into the wall. Inline, as every joint of a chain of arcs
// comes through here.
[[gnu::always_inline]] inline bool TouchApart(const ArcMeetings& meetings, const ArcWindow& first,
                                              const ArcWindow& second) {
  const KernelTolerances& tol = Tolerances();
  for (int i = 0; i < meetings.count; ++i) {
    const ArcMeeting& m = meetings.at[static_cast<std::size_t>(i)];
    if (m.multiplicity != kMeetTangent) continue;
    const Point2D p = PlaceOnArc(first, m.t1, tol.Resolution());
    const Point2D q = PlaceOnArc(second, m.t2, tol.Resolution());
    // Most touches are joints, whose ends agree far within the tolerance: no length is needed.
    if (PointDistanceL1(p, q) > tol.Coincidence() && PointDistance(p, q) > tol.Coincidence()) {
      return true;
    }
  }
  return false;
}

// The arc over the window, on the window's circle.
BulgeArc ArcOfWindow(const ArcWindow& window) {
  BulgeArc arc;
  static_cast<ArcWindow&>(arc) = window;
  return arc;
}

bool IsFullRange(double a, double b) {
  const KernelTolerances& tol = Tolerances();
  return tol.WithinResolution(a) && tol.SameParam(b, 2.0);
}

// Parameters that name the same point: equal, or the two ends of a full circle.
bool SameCircleParam(double u, double v) {
  const KernelTolerances& tol = Tolerances();
  return tol.SameParam(u, v) || tol.SameParam(std::abs(u - v), 2.0);
}

}  // namespace

// The pairs met so far under one set of tolerances.
struct ArcOverlapSharing::Table {
  // Where an end of one arc lies on the other: the end's point and, when found, its parameter
  // there.
  struct End {
    Point2D point;
    double found;
    bool ok;
  };

  // An arc over a range, as met by the overlap solver: where it lies and every bit of it.
  struct ArcOverRange {
    const BulgeArc* arc;
    ArcWindow window;
    double lo;
    double hi;
    bool degenerate;

    bool Is(const BulgeArc& other, double from, double to) const {
      return arc == &other && WindowsSameBits(window, other) && SameBits(lo, from) &&
             SameBits(hi, to) && degenerate == other.degenerate;
    }
  };

  struct Entry {
    Entry(const BulgeArc& one, double x, double a, const BulgeArc& two, double b, double c)
        : first{&one, one, x, a, one.degenerate}, second{&two, two, b, c, two.degenerate} {}

    const BulgeArc* FirstArc() const { return first.arc; }
    const BulgeArc* SecondArc() const { return second.arc; }

    ArcOverRange first;
    ArcOverRange second;
    // Bit i set: ends[i] is worked out; the others are never read.
    unsigned known = 0;
    // The ends of the first on the second, then those of the second on the first.
    std::array<End, 4> ends{};
  };

  // The entry of the pair, as met before in either order (`swapped` when the other way round), or
  // a new one with nothing worked out. It stays in place until the next call.
  Entry& Find(const BulgeArc& first, double x, double a, const BulgeArc& second, double b, double c,
              bool& swapped) {
    swapped = false;
    Entry* met = pairs.Find(&first, &second, [&](const Entry& entry) {
      if (entry.first.Is(first, x, a) && entry.second.Is(second, b, c)) return true;
      if (!entry.first.Is(second, b, c) || !entry.second.Is(first, x, a)) return false;
      swapped = true;
      return true;
    });
    return met != nullptr ? *met : pairs.Add(first, x, a, second, b, c);
  }

  ArcPairTable<Entry> pairs;
};

namespace {

thread_local ArcOverlapSharing::Table* open_overlap_table = nullptr;

ArcOverlapSharing::Table::End PlaceEndOn(const BulgeArc& owner, double own, const BulgeArc& other,
                                         double lo, double hi) {
  ArcOverlapSharing::Table::End end{{}, 0.0, false};
  ArcPointTangentAt(owner, own, &end.point, nullptr);
  end.ok = ArcParamOfPoint(other, lo, hi, end.point, end.found);
  return end;
}

}  // namespace

ArcOverlapSharing::ArcOverlapSharing()
    : table_(std::make_unique<Table>()), outer_(open_overlap_table) {
  open_overlap_table = table_.get();
}

ArcOverlapSharing::~ArcOverlapSharing() {
  open_overlap_table = outer_;
}

ArcMeetings SegmentArcIntersect(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                                double c, double d, bool /*force*/) {
  ArcMeetings meetings;
  SegmentArcMeetings(segment, a, b, arc, c, d, false, meetings);
  return meetings;
}

void SegmentArcMeetings(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                        double c, double d, bool arcFirst, ArcMeetings& meetings) {
  const auto wholeCircle = [&] {
    meetings = LineCircleIntersect(segment, arc);
    if (meetings.count < 0) return;
    ArcMeetingsKeepWithin(meetings, a, b, c, d);
    if (arcFirst) ArcMeetingsSwapSides(meetings);
  };
  if (ReachesComplement(c, d)) {
    wholeCircle();
    return;
  }
  // The window solver names the arc first; the range test keeps the same meetings whichever side
  // comes first, so they are turned round only when the line is to come first.
  BulgeSegmentLineIntersect(arc, segment, meetings);
  if (meetings.count < 0) return;
  // The circle solver weighs that gap in lengths.
  if (MeetingOffTheLine(meetings, segment, a, b)) {
    wholeCircle();
    return;
  }
  if (arcFirst) {
    ArcMeetingsKeepWithin(meetings, c, d, a, b);
    return;
  }
  ArcMeetingsSwapSides(meetings);
  ArcMeetingsKeepWithin(meetings, a, b, c, d);
}

ArcMeetings BulgeSegmentLineMeetings(const ArcWindow& segment, const LineSegment& line) {
  ArcMeetings meetings;
  BulgeSegmentLineIntersect(segment, line, meetings);
  if (meetings.count <= 0 || !MeetingOffTheLine(meetings, line, 0.0, 1.0)) return meetings;
  meetings = LineCircleIntersect(line, ArcOfWindow(segment));
  if (meetings.count < 0) return meetings;
  ArcMeetingsSwapSides(meetings);
  constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  ArcMeetingsKeepWithin(meetings, 0.0, 1.0, -kUnlimited, kUnlimited);
  return meetings;
}

ArcMeetings BulgeSegmentsMeetings(const ArcWindow& first, const ArcWindow& second) {
  ArcMeetings meetings = BulgeSegmentsIntersect(first, second);
  if (meetings.count <= 0 || !TouchApart(meetings, first, second)) return meetings;
  meetings = CircleCircleIntersect(ArcOfWindow(first), ArcOfWindow(second));
  if (meetings.count < 0) return meetings;
  ArcMeetingsKeepWithin(meetings, 0.0, 1.0, 0.0, 1.0);
  return meetings;
}

ArcMeetings ArcsIntersect(const BulgeArc& first, double a, double b, const BulgeArc& second,
                          double c, double d, bool force) {
  // Either range reaching into its complement needs the whole circles; the windows alone would
  // miss meetings on the complement.
  const bool wholeCircles = ReachesComplement(a, b) || ReachesComplement(c, d);
  ArcMeetings meetings =
      wholeCircles ? CircleCircleIntersect(first, second) : BulgeSegmentsIntersect(first, second);
  // The circle solver weighs that gap in lengths.
  if (!wholeCircles && TouchApart(meetings, first, second)) {
    meetings = CircleCircleIntersect(first, second);
  }
  if (meetings.count == kOneSupport) {
    meetings = force ? ArcMeetings{} : ArcsOverlap(first, a, b, second, c, d);
    return meetings;
  }
  ArcMeetingsKeepWithin(meetings, a, b, c, d);
  return meetings;
}

ArcMeetings ArcsOverlap(const BulgeArc& first, double x, double a, const BulgeArc& second, double b,
                        double c) {
  const double r = Tolerances().Resolution();
  const bool full1 = IsFullRange(x, a);
  const bool full2 = IsFullRange(b, c);
  ArcMeetings meetings;

  // The four ends on the other arc (x and a on the second, b and c on the first), worked out when
  // first asked for, or read back from the open sharing table, where a pair met the other way round
  // holds the same ends in the other order.
  std::array<ArcOverlapSharing::Table::End, 4> own_ends;  // read only once worked out
  unsigned own_known = 0;
  ArcOverlapSharing::Table::End* ends = own_ends.data();
  unsigned* known = &own_known;
  std::size_t flip = 0;
  if (open_overlap_table != nullptr && open_overlap_table->pairs.Fits(Tolerances())) {
    bool swapped = false;
    ArcOverlapSharing::Table::Entry& entry =
        open_overlap_table->Find(first, x, a, second, b, c, swapped);
    ends = entry.ends.data();
    known = &entry.known;
    flip = swapped ? 2 : 0;
  }

  // A meeting of an end of one arc with the other; the found parameter decides whether it is the
  // end of a shared stretch or a mere touch.
  const auto offer = [&](std::size_t which, double own, const BulgeArc& owner,
                         const BulgeArc& other, double lo, double hi, bool ownIsFirst) {
    const std::size_t slot = which ^ flip;
    if ((*known & (1u << slot)) == 0) {
      ends[slot] = PlaceEndOn(owner, own, other, lo, hi);
      *known |= 1u << slot;
    }
    const ArcOverlapSharing::Table::End& end = ends[slot];
    if (!end.ok) return;
    const Point2D point = end.point;
    const double found = end.found;
    const bool inside = std::abs(found - lo) > r && std::abs(found - hi) > r;
    const std::int32_t multiplicity = full1 || full2 || inside ? kMeetOverlapEnd : kMeetTouching;
    const double t1 = ownIsFirst ? own : found;
    const double t2 = ownIsFirst ? found : own;
    if (multiplicity == kMeetTouching) {
      for (int i = 0; i < meetings.count; ++i) {
        const ArcMeeting& earlier = meetings.at[static_cast<std::size_t>(i)];
        if (SameCircleParam(earlier.t1, t1) && SameCircleParam(earlier.t2, t2)) return;
      }
    }
    meetings.Add({t1, t2, point, multiplicity, false});
  };

  offer(0, x, first, second, b, c, true);
  offer(1, a, first, second, b, c, true);
  if (full1 && full2 && meetings.count == 2) {
    // The two circles coincide whole: the start of one meets the start of the other, the end the
    // end.
    ArcMeeting& last = meetings.at[1];
    if (SameCircleParam(last.t2, b)) last.t2 = c;
    ArcMeetingsSortByFirst(meetings);
    return meetings;
  }
  offer(2, b, second, first, x, a, false);
  offer(3, c, second, first, x, a, false);

  if (meetings.count == 2) {
    ArcMeeting& m0 = meetings.at[0];
    ArcMeeting& m1 = meetings.at[1];
    const KernelTolerances& tol = Tolerances();
    const auto pairs = [&](double first_end, double second_end, double other_first_end,
                           double other_second_end) {
      return tol.SameParam(m0.t1, first_end) && tol.SameParam(m0.t2, second_end) &&
             tol.SameParam(m1.t1, other_first_end) && tol.SameParam(m1.t2, other_second_end);
    };
    // Ends meeting ends: the two arcs are the same arc, run the same way or (as the common edge of
    // two neighbouring regions) the other way round, unless they are the two arcs into which
    // those ends cut the circle, which only touch. The middle of the first tells.
    const auto same_arc = [&]() {
      Point2D middle;
      ArcPointTangentAt(first, (x + a) / 2.0, &middle, nullptr);
      double t = 0.0;
      return ArcParamOfPoint(second, b, c, middle, t);
    };
    if (m0.multiplicity == kMeetTouching && m1.multiplicity == kMeetTouching &&
        (pairs(x, b, a, c) || pairs(x, c, a, b)) && same_arc()) {
      m0.multiplicity = kMeetOverlapEnd;
      m1.multiplicity = kMeetOverlapEnd;
    }
  }
  ArcMeetingsSortByFirst(meetings);
  return meetings;
}

}  // namespace marvane::hollowmill
