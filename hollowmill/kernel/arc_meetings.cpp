#include "hollowmill/kernel/arc_meetings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "hollowmill/kernel/arc_pair_table.h"
#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

Point2D PointAt(const ArcWindow& window, double t) {
  Point2D p;
  ArcPointTangent(window, t, &p, nullptr);
  return p;
}

struct Circle {
  Point2D centre;
  double radius = 0.0;
};

// The searches for crossings meet each arc against every neighbour in turn, and its circle is
// worked out from the window alone. Each thread keeps the circles met last in a small table keyed
// by every bit of the window, so a circle read back is the one the formulas give. Only windows
// with a circle are asked for, which an empty slot (no bulge) never matches.
class RecentCircles {
 public:
  Circle Get(const ArcWindow& window) {
    const std::uint64_t mixed =
        std::bit_cast<std::uint64_t>(window.start.x) ^ std::bit_cast<std::uint64_t>(window.end.y);
    Slot& slot = slots_[(mixed * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (!WindowsSameBits(slot.window, window)) {
      slot.window = window;
      slot.circle = {*ArcCentre(window), ArcRadiusFromChord(window)};
    }
    return slot.circle;
  }

 private:
  static constexpr int kSlotBits = 5;
  struct Slot {
    ArcWindow window;
    Circle circle;
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};

thread_local RecentCircles recent_circles;

}  // namespace

// The pairs solved so far under one set of tolerances.
struct CirclePlacementSharing::Table {
  // ArcParamOfPoint's answer over the whole circle, with its foot.
  struct Placement {
    bool known;
    bool ok;
    double t;
    Point2D foot;
  };
  // A candidate point and its placements on the pair's two arcs.
  struct Candidate {
    Point2D point;
    std::array<Placement, 2> on;
  };
  struct Side {
    const BulgeArc* arc;
    ArcWindow window;
    bool degenerate;

    bool Is(const BulgeArc& other) const {
      return arc == &other && WindowsSameBits(window, other) && degenerate == other.degenerate;
    }
  };
  // Trivially copied, so that the entries move in bulk as the table grows.
  struct Entry {
    const BulgeArc* FirstArc() const { return arcs[0].arc; }
    const BulgeArc* SecondArc() const { return arcs[1].arc; }

    std::array<Side, 2> arcs;
    int count;
    // Room for the candidates of the order met first; any further one is worked out each time.
    std::array<Candidate, 2> candidates;

    // The candidate with every bit of the point, made when new and there is room.
    Candidate* At(Point2D point) {
      for (int i = 0; i < count; ++i) {
        Candidate& c = candidates[static_cast<std::size_t>(i)];
        if (SameBits(c.point.x, point.x) && SameBits(c.point.y, point.y)) return &c;
      }
      if (count == static_cast<int>(candidates.size())) return nullptr;
      Candidate& made = candidates[static_cast<std::size_t>(count++)];
      made.point = point;
      made.on[0].known = false;
      made.on[1].known = false;
      return &made;
    }
  };

  static_assert(std::is_trivially_copyable_v<Entry>);
  // The entry of the pair and the side of `first` in it; a new one when the pair is new. It stays
  // in place until the next call.
  Entry& Find(const BulgeArc& first, const BulgeArc& second, std::size_t& firstSide) {
    firstSide = 0;
    Entry* met = pairs.Find(&first, &second, [&](const Entry& entry) {
      if (entry.arcs[0].Is(first) && entry.arcs[1].Is(second)) return true;
      if (!entry.arcs[0].Is(second) || !entry.arcs[1].Is(first)) return false;
      firstSide = 1;
      return true;
    });
    if (met != nullptr) return *met;
    Entry& made = pairs.Add();
    made.arcs = {Side{&first, first, first.degenerate}, Side{&second, second, second.degenerate}};
    made.count = 0;
    return made;
  }

  ArcPairTable<Entry> pairs;
};

namespace {

thread_local CirclePlacementSharing::Table* open_placement_table = nullptr;

// Two circles of distinct radii or centres against each other, both with a circle and neither
// degenerate.
ArcMeetings ProperCirclesIntersect(const BulgeArc& first, const BulgeArc& second) {
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  using Table = CirclePlacementSharing::Table;
  // ArcParamOfPoint over the whole circle, read back from the pair's entry when the candidate met
  // it before.
  const auto place = [](Table::Candidate* known, std::size_t side, const BulgeArc& arc, Point2D q,
                        double& t, Point2D& foot) {
    if (known == nullptr) return ArcParamOfPoint(arc, 0.0, 2.0, q, t, &foot);
    Table::Placement& p = known->on[side];
    if (!p.known) {
      p.known = true;
      p.ok = ArcParamOfPoint(arc, 0.0, 2.0, q, p.t, &p.foot);
    }
    t = p.t;
    foot = p.foot;
    return p.ok;
  };
  const Circle one = recent_circles.Get(first);
  const Circle two = recent_circles.Get(second);
  const Point2D c1 = one.centre;
  const Point2D c2 = two.centre;
  const double r1 = one.radius;
  const double r2 = two.radius;
  const Point2D d = c2 - c1;
  ArcMeetings meetings;
  if (PointIsZero(d)) {
    if (std::abs(r1 - r2) <= c0) meetings.count = kOneSupport;
    return meetings;
  }
  Table::Entry* kept = nullptr;
  std::size_t first_side = 0;
  if (open_placement_table != nullptr && open_placement_table->pairs.Fits(tol)) {
    kept = &open_placement_table->Find(first, second, first_side);
  }
  // Distances in units of |D|, so that the base point and the half chord need no square roots of
  // large numbers. The half chord's square is the radius squared less the base's distance squared,
  // both near (r / |D|)^2 for the circle they are measured from. From the larger of two circles of
  // very different size that is the small difference of two squares near 1, rounded (r1 / r2)^2
  // times as coarsely as from the smaller: a circle of radius 3 met with one of 500 then gives
  // crossings 1e-11 off both, beyond the coincidence tolerance at the kernel's own resolution, and
  // the two operands of a boolean, solving the pair in opposite orders, cut their edges at points
  // too far apart to chain. Past ten times
  // the size the smaller circle's centre is taken; below it both keep nearly every digit.
  struct Chord {
    Point2D base;
    double half = 0.0;
  };
  const auto chord_from = [](Point2D centre, Point2D towards, double own, double other) {
    const double g =
        1.0 / ((towards.x / own) * (towards.x / own) + (towards.y / own) * (towards.y / own));
    const double l = 1.0 / ((towards.x / other) * (towards.x / other) +
                            (towards.y / other) * (towards.y / other));
    const double k = (g + 1.0 - l) / 2.0;
    return Chord{centre + k * towards, g - k * k > 0.0 ? std::sqrt(g - k * k) : 0.0};
  };
  const Chord chord = r1 > 10.0 * r2 ? chord_from(c2, c1 - c2, r2, r1) : chord_from(c1, d, r1, r2);
  const Point2D base = chord.base;
  const double h = chord.half;
  const Point2D across{-d.y, d.x};
  // Where the circles touch, the half chord is 0 and the two candidates are mostly one point to the
  // last bit: its answers are taken once more instead of being worked out again.
  Point2D previous;
  bool added = false;
  ArcMeeting meeting;
  for (const double side : {1.0, -1.0}) {
    const Point2D candidate = base + (side * h) * across;
    if (side < 0.0 && SameBits(candidate.x, previous.x) && SameBits(candidate.y, previous.y)) {
      if (added) meetings.Add(meeting);
      continue;
    }
    previous = candidate;
    double t1 = 0.0;
    double t2 = 0.0;
    Point2D foot1;
    Point2D foot2;
    Table::Candidate* const known = kept != nullptr ? kept->At(candidate) : nullptr;
    if (!place(known, first_side, first, candidate, t1, foot1)) continue;
    if (!place(known, 1 - first_side, second, candidate, t2, foot2)) continue;
    if (!PointsCoincide(foot1, foot2)) continue;
    meeting = {t1, t2, PointMidpoint(foot1, foot2), kMeetCrossing, false};
    meetings.Add(meeting);
    added = true;
  }
  if (meetings.count == 2) {
    ArcMeeting& m0 = meetings.at[0];
    const ArcMeeting& m1 = meetings.at[1];
    if (PointsCoincide(m0.point, m1.point)) {
      // One touching point: the mean, except across the seam of a circle, where the parameter
      // near the start names it.
      const auto merge = [](double u, double v) {
        if (u < 0.5 && v > 1.5) return u;
        if (v < 0.5 && u > 1.5) return v;
        return (u + v) / 2.0;
      };
      m0 = {merge(m0.t1, m1.t1), merge(m0.t2, m1.t2), PointMidpoint(m0.point, m1.point),
            kMeetTangent, false};
      meetings.count = 1;
    } else {
      const double dist = VectorLength(d);
      const bool near = std::abs(dist - r1 - r2) <= c0 || std::abs(dist - r1 + r2) <= c0 ||
                        std::abs(dist + r1 - r2) <= c0;
      meetings.at[0].near_tangent = near;
      meetings.at[1].near_tangent = near;
    }
  }
  return meetings;
}

// Adds the meetings of two windows whose parameters are shifted by the given amounts, keeping only
// those strictly inside a shifted (complement) window.
void AddShiftedMeetings(ArcMeetings& meetings, const ArcWindow& first, double shift1,
                        const ArcWindow& second, double shift2) {
  const double r = Tolerances().Resolution();
  const ArcMeetings found = BulgeSegmentsIntersect(first, second);
  for (int i = 0; i < found.count; ++i) {
    ArcMeeting m = found.at[static_cast<std::size_t>(i)];
    if (shift1 > 0.0 && !(m.t1 > r && m.t1 < 1.0 - r)) continue;
    if (shift2 > 0.0 && !(m.t2 > r && m.t2 < 1.0 - r)) continue;
    m.t1 += shift1;
    m.t2 += shift2;
    meetings.Add(m);
  }
}

}  // namespace

CirclePlacementSharing::CirclePlacementSharing()
    : table_(std::make_unique<Table>()), outer_(open_placement_table) {
  open_placement_table = table_.get();
}

CirclePlacementSharing::~CirclePlacementSharing() {
  open_placement_table = outer_;
}

void ArcMeetingsSortByFirst(ArcMeetings& meetings) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < meetings.count; ++i) {
      auto& lo = meetings.at[static_cast<std::size_t>(i)];
      auto& hi = meetings.at[static_cast<std::size_t>(i + 1)];
      if (hi.t1 < lo.t1) {
        std::swap(lo, hi);
        swapped = true;
      }
    }
  }
}

ArcMeetings LineCircleIntersect(const LineSegment& line, const BulgeArc& arc) {
  const std::optional<Point2D> centre = ArcCentre(arc);
  if (!centre) {
    ArcMeetings meetings = BulgeSegmentLineIntersect(arc, line);
    ArcMeetingsSwapSides(meetings);
    return meetings;
  }
  ArcMeetings meetings;
  const Point2D direction = line.end - line.start;
  const double length = VectorLength(direction);
  if (length == 0.0) return meetings;
  const double c0 = Tolerances().Coincidence();
  const double radius = ArcRadiusFromChord(arc);
  Point2D foot;
  PointProjectOnLine(line.start, line.end, *centre, &foot);
  const double dist = PointDistance(foot, *centre);
  const double gap = radius - dist;
  if (gap < -c0) return meetings;
  const double offset = gap > 0.0 ? std::sqrt(radius * radius - dist * dist) / length : 0.0;
  const Point2D ahead = foot + offset * direction;
  const Point2D behind = foot - offset * direction;
  const auto add = [&](Point2D point, std::int32_t multiplicity, bool near) {
    double t = 0.0;
    if (!ArcParamOfPoint(arc, 0.0, 2.0, point, t)) return;
    meetings.Add({PointProjectOnLine(line.start, line.end, point), t, point, multiplicity, near});
  };
  if (PointDistance(ahead, behind) > c0) {
    const bool near = gap < c0;
    add(ahead, kMeetCrossing, near);
    add(behind, kMeetCrossing, near);
  } else {
    add(PointMidpoint(ahead, behind), kMeetTangent, false);
  }
  return meetings;
}

ArcMeetings CircleCircleIntersect(const BulgeArc& first, const BulgeArc& second) {
  if (!first.degenerate && !second.degenerate && ArcHasCircle(first) && ArcHasCircle(second)) {
    return ProperCirclesIntersect(first, second);
  }
  ArcMeetings meetings = BulgeSegmentsIntersect(first, second);
  if (meetings.count < 0) return meetings;
  const std::optional<ArcWindow> rest1 = ArcComplement(first);
  const std::optional<ArcWindow> rest2 = ArcComplement(second);
  if (rest1) AddShiftedMeetings(meetings, *rest1, 1.0, second, 0.0);
  if (rest2) AddShiftedMeetings(meetings, first, 0.0, *rest2, 1.0);
  if (rest1 && rest2) AddShiftedMeetings(meetings, *rest1, 1.0, *rest2, 1.0);
  return meetings;
}

ArcMeetings BulgeSegmentsIntersect(const ArcWindow& first, const ArcWindow& second) {
  const KernelTolerances& tol = Tolerances();
  const double c0 = tol.Coincidence();
  // The segment with the longer chord is substituted into the implicit equation of the other.
  const bool first_substituted =
      VectorL1Norm(first.end - first.start) > VectorL1Norm(second.end - second.start);
  const ArcWindow& sa = first_substituted ? first : second;
  const ArcWindow& sb = first_substituted ? second : first;
  ArcMeetings meetings;

  const double a = sa.bulge;
  const double b = sb.bulge;
  const double s_a = 2.0 * a / (1.0 + a * a);
  const double c_a = 1.0 - a * s_a;
  const double s_b = 2.0 * b / (1.0 + b * b);
  const double c_b = 1.0 - b * s_b;
  const Point2D e_raw = sb.end - sb.start;
  const double v = std::hypot(VectorL1Norm(sa.end - sa.start), VectorL1Norm(e_raw));
  if (v <= c0) return meetings;
  const Point2D p = (1.0 / v) * (sa.start - sb.start);
  const Point2D q = (1.0 / v) * (sa.end - sb.start);
  const Point2D e = (1.0 / v) * e_raw;
  const double ee = VectorDot(p, p);
  const double hh = VectorDot(p, q);
  const double ii = VectorCross(p, q);
  const double jj = VectorDot(q, q);
  const double kk = VectorDot(p, e);
  const double ll = VectorCross(p, e);
  const double mm = VectorDot(q, e);
  const double nn = VectorCross(q, e);
  const double k0 = s_b * (ee - kk) + c_b * ll;
  const double k1 = (s_b * (2.0 * (hh * c_a + ii * s_a) - c_a * (kk + mm) + s_a * (nn - ll)) +
                     c_b * (c_a * (ll + nn) + s_a * (mm - kk))) /
                    2.0;
  const double k2 = s_b * (jj - mm) + c_b * nn;
  const Roots roots = SolveBernsteinQuadratic(k0, k1, k2);

  if (roots.count < 0) {
    const std::optional<Point2D> ca = ArcCentre(sa);
    const std::optional<Point2D> cb = ArcCentre(sb);
    if (ca && cb) {
      if (PointsCoincide(*ca, *cb) &&
          std::abs(ArcRadiusFromChord(sa) - ArcRadiusFromChord(sb)) <= c0) {
        meetings.count = kOneSupport;
      }
      return meetings;
    }
    const Point2D da = sa.end - sa.start;
    const Point2D db = sb.end - sb.start;
    const Point2D gap = sa.start - sb.start;
    const double cross = VectorCross(da, db);
    const double la = VectorLength(da);
    const double lb = VectorLength(db);
    if (std::abs(cross) <= la * c0) {
      if (std::abs(VectorCross(da, gap)) <= la * c0) meetings.count = kOneSupport;
    } else if (std::abs(cross) <= lb * c0) {
      if (std::abs(VectorCross(db, gap)) <= lb * c0) meetings.count = kOneSupport;
    }
    return meetings;
  }

  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const double t = roots.t[ui];
    if (t < 0.0 || t > 1.0) continue;
    const Point2D point = PointAt(sa, t);
    double u = 0.0;
    if (!ArcProjectPoint(sb, point, u)) continue;
    ArcMeeting m{t, u, point, roots.mult[ui], false};
    if (!first_substituted) std::swap(m.t1, m.t2);
    meetings.Add(m);
  }
  return meetings;
}

ArcMeetings BulgeSegmentLineIntersect(const ArcWindow& segment, const LineSegment& line) {
  ArcMeetings meetings;
  BulgeSegmentLineIntersect(segment, line, meetings);
  return meetings;
}

Roots BulgeSegmentLineRoots(const ArcWindow& segment, const LineSegment& line) {
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  if (!BulgeSegmentLineCoefficients(segment, line, b0, b1, b2)) return Roots{};
  return SolveBernsteinQuadratic(b0, b1, b2);
}

void BulgeSegmentLineIntersect(const ArcWindow& segment, const LineSegment& line,
                               ArcMeetings& meetings) {
  meetings.count = 0;
  const Roots roots = BulgeSegmentLineRoots(segment, line);
  if (roots.count < 0) {
    ArcMeetingsAddSegmentMeetings(meetings, SegmentsOverlap(LineSegment{segment.start, segment.end},
                                                            0.0, 1.0, line, 0.0, 1.0));
    return;
  }
  const double r = Tolerances().Resolution();
  for (int i = 0; i < roots.count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const double t = roots.t[ui];
    if (t < -r || t > 1.0 + r) continue;
    const Point2D point = PointAt(segment, t);
    meetings.Add(
        {t, PointProjectOnLine(line.start, line.end, point), point, roots.mult[ui], false});
  }
}

}  // namespace marvane::hollowmill
