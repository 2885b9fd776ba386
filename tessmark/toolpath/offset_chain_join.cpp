// The joining pass: each offset element is trimmed or extended to meet the next, failures drop
// an element or ask for a corner arc, and verification removes lines that turned back and arcs
// turned inside out.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "tessmark/geometry/intersections.h"
#include "tessmark/toolpath/offset_chain_rounding.h"
#include "tessmark/toolpath/offset_chain_run.h"
#include "tessmark/toolpath/segment_reach.h"

namespace marvane::tessmark::offset_run {

namespace {

constexpr double kTurnBackDegrees = 0.1;
constexpr double kTangentNudge = 1e-5;
// Two distances this near a share of their sum apart differ by rounding alone.
constexpr double kEquallyNear = 1e-9;
// How many places either side along the chain the walls that may close a dead end round a line
// lie: the far side two walls off, with a corner arc at each corner between.
constexpr int kDeadEndNeighbours = 6;

double LineDirectionDegrees(double x1, double y1, double x2, double y2) {
  double a = Round(DirectionDegrees(x2 - x1, y2 - y1), 3);
  if (a >= 360) a -= 360;
  return a;
}

// How far round from `from` to `to` in degrees, turning anticlockwise for a `way` of 1 and
// clockwise for -1: 0 up to below a whole turn.
double TurnAlong(double way, double from, double to) {
  return std::fmod(std::fmod(way * (to - from), 360.0) + 360.0, 360.0);
}

// Where two offset arcs' circles cross. Circles that cross at a glancing angle are taken as
// touching by the construction rule, which gives a point on the line of centres: a hair off
// both circles, yet up to the square root of the radius times that hair away from the true
// crossing along them. The arcs joined there would not meet: the next arc would start off its
// own circle. Where the circles do cross, the crossing on the side asked is found exactly.
IntersectionPoint OffsetCirclesCross(const Circle& first, const Circle& second, double apart,
                                     int side, const ConstructionTolerance& tolerance) {
  IntersectionPoint point = IntersectCircles(first, second, apart, side, tolerance);
  if (!point.Found() || apart >= first.R + second.R || apart <= std::fabs(first.R - second.R)) {
    return point;
  }
  const double a = (apart * apart + first.R * first.R - second.R * second.R) / (2 * apart);
  const double h = std::sqrt(std::max(0.0, first.R * first.R - a * a)) * (side > 0 ? 1 : -1);
  const double ux = (second.Cx - first.Cx) / apart;
  const double uy = (second.Cy - first.Cy) / apart;
  point.X = first.Cx + a * ux - h * uy;
  point.Y = first.Cy + a * uy + h * ux;
  return point;
}

// The smaller angle between two directions in degrees.
double AngleApart(double a, double b) {
  double diff = std::fmod(std::fabs(a - b), 360.0);
  if (diff > 180) diff = 360 - diff;
  return diff;
}

// Start and end brought to anticlockwise form, start in 0..360, end above it (a zero sweep is a
// full circle), as the drawing keeps arcs.
void NormaliseAngles(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  start = std::fmod(start, 360.0);
  end = std::fmod(end, 360.0);
  if (end < 0) end += 360;
  if (start < 0) start += 360;
  while (end < start) end += 360;
  if (RoundToSame(end, start, 3)) end += 360;
  while (RoundsToAtLeast(start, 360, 3) && RoundsToAtLeast(end, 360, 3)) {
    start -= 360;
    end -= 360;
  }
}

// The degrees an arc turns through in its own direction, in (0, 360].
double TurnOf(const ArcView& arc) {
  double turn = std::fmod(arc.r > 0 ? arc.end - arc.start : arc.start - arc.end, 360.0);
  if (turn <= 0) turn += 360;
  return turn;
}

// A line drawn tangent to an arc and written with few decimals passes the arc's circle by as much
// as the chaining tolerance, and its offset passes the offset circle by as much again. Within
// that, the circle's point nearest the line joins the two; farther, the pair needs a corner.
IntersectionPoint NearestTouch(const LineForm& line, const Circle& circle, double within) {
  IntersectionPoint point;
  const double a = line.R - line.P * circle.Cx + line.Q * circle.Cy;
  const double r = std::fabs(circle.R);
  if (!(std::fabs(a) - r <= within) || std::fabs(a) == 0) {
    point.State = ConstructionErrorCode::kLineMissesCircle;
    return point;
  }
  // The foot of the perpendicular from the centre lies a along the unit normal (P, -Q).
  const double scale = r / std::fabs(a) * a;
  point.X = circle.Cx + scale * line.P;
  point.Y = circle.Cy - scale * line.Q;
  return point;
}

// How far (x, y) lies from the line, either side.
double OffLine(const LineForm& line, double x, double y) {
  return std::fabs(line.R - line.P * x + line.Q * y);
}

// Of the two solutions, the one nearer to (x, y); nothing found when the first failed.
// `equally_near` tells whether both were found as near as each other, but for rounding.
IntersectionPoint Nearer(const IntersectionPoint& a, const IntersectionPoint& b, double x, double y,
                         bool& equally_near) {
  equally_near = false;
  if (!a.Found()) return b.Found() ? b : a;
  if (!b.Found()) return a;
  const double to_a = Distance(a.X, a.Y, x, y), to_b = Distance(b.X, b.Y, x, y);
  equally_near = std::fabs(to_a - to_b) <= kEquallyNear * (to_a + to_b);
  return to_b < to_a ? b : a;
}

// Whether (x, y), a point on the offset element's line or circle, lies on it before its end.
bool BeforeEnd(const OffsetElement& o, double x, double y) {
  if (o.Kind == ChainElementKind::kArc) {
    const ConstArcView arc = ArcOf(o);
    const double at = DirectionDegrees(x - arc.cx, y - arc.cy);
    double to = std::fmod(arc.r > 0 ? at - arc.start : arc.start - at, 360.0);
    if (to < 0) to += 360;
    double turn = std::fmod(arc.r > 0 ? arc.end - arc.start : arc.start - arc.end, 360.0);
    if (turn <= 0) turn += 360;
    return to < turn;
  }
  const ConstLineView line = LineOf(o);
  return (x - line.x2) * (line.x2 - line.x1) + (y - line.y2) * (line.y2 - line.y1) < 0;
}

// The least distance between the line element and the circle about (cx, cy) of radius r:
// nearness to a point is convex along a line, so the segment's nearest and farthest points from
// the centre bound the radii it passes through.
double SegmentToCircle(const ChainElement& element, double cx, double cy, double r) {
  const ConstLineView line = LineOf(element);
  const double nearest = ElementDistance(element, cx, cy);
  const double farthest =
      std::max(Distance(cx, cy, line.x1, line.y1), Distance(cx, cy, line.x2, line.y2));
  if (nearest <= r && r <= farthest) return 0;
  return std::min(std::fabs(nearest - r), std::fabs(farthest - r));
}

// A wall left out as it was drawn: a line merged away or turned back, or an arc dropped.
ChainElement AsDrawn(ChainElement e) {
  e.Kind = e.Kind == kMerged ? ChainElementKind::kLine : ChainElementKind::kArc;
  return e;
}

// The distance from (x, y) to the piece of offset line o from the joint (jx, jy) to its end, or
// from its start to the joint: the part of it the path keeps once the joint is made.
double KeptPartDistance(const OffsetElement& o, double jx, double jy, bool from_joint, double x,
                        double y) {
  const ConstLineView line = LineOf(o);
  ChainElement e{};
  e.Kind = ChainElementKind::kLine;
  e.D[1] = from_joint ? jx : line.x1;
  e.D[2] = from_joint ? jy : line.y1;
  e.D[4] = from_joint ? line.x2 : jx;
  e.D[5] = from_joint ? line.y2 : jy;
  return ElementDistance(e, x, y);
}

// The same for an offset arc: the piece of it from the joint to its end, or from its start to
// the joint.
double KeptArcDistance(const OffsetElement& o, double jx, double jy, bool from_joint, double x,
                       double y) {
  const ConstArcView arc = ArcOf(o);
  const double at = DirectionDegrees(jx - arc.cx, jy - arc.cy);
  const double from = from_joint ? at : arc.start, to = from_joint ? arc.end : at;
  const double radius = std::fabs(arc.r);
  const auto point = [&arc, radius](double degrees) {
    return std::pair<double, double>{arc.cx + radius * std::cos(Rad(degrees)),
                                     arc.cy + radius * std::sin(Rad(degrees))};
  };
  // Turns measured the way the arc runs.
  const double way = arc.r > 0 ? 1 : -1;
  const double sweep = std::fmod(way * (to - from) + 720, 360);
  const double turn = std::fmod(way * (DirectionDegrees(x - arc.cx, y - arc.cy) - from) + 720, 360);
  if (turn <= sweep) return std::fabs(Distance(arc.cx, arc.cy, x, y) - radius);
  const auto [sx, sy] = point(from);
  const auto [ex, ey] = point(to);
  return std::min(Distance(sx, sy, x, y), Distance(ex, ey, x, y));
}

double KeptDistance(const OffsetElement& o, double jx, double jy, bool from_joint, double x,
                    double y) {
  return o.Kind == ChainElementKind::kArc ? KeptArcDistance(o, jx, jy, from_joint, x, y)
                                          : KeptPartDistance(o, jx, jy, from_joint, x, y);
}

// Where a wall element starts or ends as drawn.
std::pair<double, double> WallPoint(const ChainElement& e, bool end) {
  if (e.Kind != ChainElementKind::kArc) {
    return end ? std::pair<double, double>{e.D[4], e.D[5]}
               : std::pair<double, double>{e.D[1], e.D[2]};
  }
  const double degrees = end ? e.D[8] : e.D[7];
  const double radius = std::fabs(e.D[6]);
  return {e.D[3] + radius * std::cos(Rad(degrees)), e.D[4] + radius * std::sin(Rad(degrees))};
}

}  // namespace

void OffsetRun::BuildLinks() {
  const std::size_t size = static_cast<std::size_t>(count_) + 3;
  links_.prev.Assign(size, 0);
  links_.next.Assign(size, 0);
  links_.joined.Assign(size, 0);
  links_.failed_once.Assign(size, 0);
  links_.warning_of.Assign(size, 0);
  links_.unjoined.Reset(static_cast<int>(size));
  links_.dirty.Reset(static_cast<int>(size));
  links_.closing_p = links_.closing_n = 0;
  links_.closing_warning = 0;
  int last = 0;
  links_.first_survivor = 0;
  for (int i = first_ + 1; i <= count_; ++i) {
    const std::int16_t kind = off_[At(i)].Kind;
    if (kind != ChainElementKind::kLine && kind != ChainElementKind::kArc) continue;
    if (last > 0) {
      SetNext(last, i);
      links_.unjoined.Insert(last);
    } else {
      links_.first_survivor = i;
    }
    SetPrev(i, last);
    links_.dirty.Insert(i);
    last = i;
  }
  links_.last_survivor = last;
}

void OffsetRun::Unlink(int i) {
  const int p = Prev(i);
  const int n = Next(i);
  links_.unjoined.Erase(i);
  links_.dirty.Erase(i);
  record_.max_touched = std::max(record_.max_touched, i);
  if (p > 0) {
    // p was joined, or failed, with i: never with n, which comes later.
    SetNext(p, n);
    links_.joined[At(p)] = links_.failed_once[At(p)] = 0;
    if (n > 0) {
      links_.unjoined.Insert(p);
    } else {
      links_.unjoined.Erase(p);
    }
  } else {
    links_.first_survivor = n;
  }
  if (n > 0) {
    SetPrev(n, p);
  } else {
    links_.last_survivor = p;
  }
  links_.prev[At(i)] = links_.next[At(i)] = 0;
}

std::pair<double, double> OffsetRun::OffsetStart(int i) const {
  const OffsetElement& o = off_[At(i)];
  if (o.Kind == ChainElementKind::kArc) {
    const ConstArcView arc = ArcOf(o);
    return {arc.cx + std::fabs(arc.r) * std::cos(Rad(arc.start)),
            arc.cy + std::fabs(arc.r) * std::sin(Rad(arc.start))};
  }
  const ConstLineView line = LineOf(o);
  return {line.x1, line.y1};
}

std::pair<double, double> OffsetRun::OffsetEnd(int i) const {
  const OffsetElement& o = off_[At(i)];
  if (o.Kind == ChainElementKind::kArc) {
    const ConstArcView arc = ArcOf(o);
    return {arc.cx + std::fabs(arc.r) * std::cos(Rad(arc.end)),
            arc.cy + std::fabs(arc.r) * std::sin(Rad(arc.end))};
  }
  const ConstLineView line = LineOf(o);
  return {line.x2, line.y2};
}

bool OffsetRun::TurnedBack(int i) const {
  const ConstLineView e = LineOf(Elem(i));
  const ConstLineView o = LineOf(off_[At(i)]);
  // A line whose offset shrank to a point has no direction left to compare: it vanished.
  if (Distance(o.x1, o.y1, o.x2, o.y2) < Tol() && Distance(e.x1, e.y1, e.x2, e.y2) >= Tol()) {
    return true;
  }
  // The directions are compared at three places; rounding moves each by half a unit at most,
  // so only a difference near the limit needs them rounded.
  const double apart = AngleApart(DirectionDegrees(e.x2 - e.x1, e.y2 - e.y1),
                                  DirectionDegrees(o.x2 - o.x1, o.y2 - o.y1));
  if (apart > kTurnBackDegrees + 0.002) return true;
  if (apart < kTurnBackDegrees - 0.002) return false;
  const double a = LineDirectionDegrees(e.x1, e.y1, e.x2, e.y2);
  const double b = LineDirectionDegrees(o.x1, o.y1, o.x2, o.y2);
  // Directions either side of 0 degrees are near, not 360 degrees apart.
  return AngleApart(a, b) > kTurnBackDegrees;
}

bool OffsetRun::InsideOut(int i) const {
  // The chain keeps an arc's signed radius in D6 and the angles it runs between in D7 and D8.
  const ChainElement& e = Elem(i);
  const ConstArcView o = ArcOf(off_[At(i)]);
  double s1 = e.D[7], e1 = e.D[8];
  if (e.D[6] < 0) std::swap(s1, e1);
  NormaliseAngles(s1, e1);
  double s2 = o.start, e2 = o.end;
  if (o.r < 0) std::swap(s2, e2);
  NormaliseAngles(s2, e2);
  // Past a full turn, the offset arc shrank to a sliver that normalising made a full circle.
  double sweep2 = e2 - s2;
  if (PassesFullTurn(sweep2)) sweep2 -= 360;
  const double sweep1 = e1 - s1;
  return std::fabs(sweep1 - sweep2) > 180 || RoundsToZero(sweep2 * std::fabs(o.r), 2);
}

// Whether line i, whose offset runs against that of line `by` and cannot meet it, lies wholly
// nearer the wall of `by` than the distance. Such a pair closes a dead end narrower than the tool
// once the element across its end turned back: a line whose offset lies inside that dead end has
// no place on the path, while one that runs on past it keeps its place. Lines running the same
// way with an arc left out between them are two steps whose rounded riser vanished, and the same
// holds.
bool OffsetRun::SqueezedOut(int i, int by, bool across_left_out) const {
  const ConstLineView a = LineOf(off_[At(i)]);
  const ConstLineView b = LineOf(off_[At(by)]);
  if (!across_left_out && (a.x2 - a.x1) * (b.x2 - b.x1) + (a.y2 - a.y1) * (b.y2 - b.y1) >= 0) {
    return false;
  }
  const double reach = std::fabs(d_) - Tol();
  // Nearness to a segment is convex along a line, so the offset's two ends decide for all of it.
  return ElementDistance(Elem(by), a.x1, a.y1) < reach &&
         ElementDistance(Elem(by), a.x2, a.y2) < reach;
}

// Of lines p and n, drawn out to a tip and back along themselves and cut sharp, those that lie
// wholly along the hair when its tip was not rolled round: the hair stands on the side away from
// the cut, where its offsets have no place. The longer line runs on beyond the hair's foot and
// keeps its place; lines of one length both go. {0, 0} when p and n are no such pair.
std::pair<int, int> OffsetRun::HairLinesLeftOut(int p, int n) const {
  if (!Sharp()) return {0, 0};
  const ChainElement& a = Elem(p);
  const ChainElement& b = Elem(n);
  if (!LinesOutAndBack(a, b, Tol())) return {0, 0};
  const double out_length = Distance(a.D[1], a.D[2], a.D[4], a.D[5]);
  const double back_length = Distance(b.D[1], b.D[2], b.D[4], b.D[5]);
  if (std::fabs(out_length - back_length) <= Tol()) return {p, n};
  return {out_length < back_length ? p : n, 0};
}

bool OffsetRun::IsCorner(int k) const {
  const ChainElement& e = Elem(k);
  return (e.Kind == ChainElementKind::kArc || e.Kind == kDropped) && IsCornerArcRadius(e.D[6]);
}

// Whether arc i, the last survivor of a closed chain whose every other element is a line, may be
// cut as its whole circle: the circle is concentric with the chain's arc at the distance, so it
// only needs to keep the distance from the lines. A narrow tab off a circle, cut inside, leaves
// just that circle once the tab's lines turn back. A corner arc put in where a side missed the
// arc is the corner point itself, which the circle keeps the distance from as well.
bool OffsetRun::WholeCircleClears(int i) const {
  const ConstArcView arc = ArcOf(off_[At(i)]);
  const double reach = std::fabs(d_) - Tol();
  for (int k = first_ + 1; k <= count_; ++k) {
    if (k == i) continue;
    const std::int16_t kind = Elem(k).Kind;
    if (IsCorner(k)) {
      const double apart = Distance(arc.cx, arc.cy, Elem(k).D[3], Elem(k).D[4]);
      if (std::fabs(apart - std::fabs(arc.r)) < reach) return false;
      continue;
    }
    if (kind == ChainElementKind::kArc || kind == kDropped) return false;
    if (kind != ChainElementKind::kLine && kind != kMerged) continue;
    if (SegmentToCircle(Elem(k), arc.cx, arc.cy, std::fabs(arc.r)) < reach) return false;
  }
  return true;
}

bool OffsetRun::EndsMeet(int i) const {
  const ConstArcView arc = ArcOf(off_[At(i)]);
  return RoundsToZero((arc.end - arc.start) * std::fabs(arc.r), 2);
}

bool OffsetRun::MayBeWholeCircle(int i) const {
  return closed_ && !ctx_.CornerCommand && WholeCircleClears(i);
}

// Whether line i's offset has no place for the cutter: every point of it lies nearer than the
// distance to a wall of the chain (a line, or its arc `arc`), as in a tab narrower than the tool,
// or beyond the ends of its own wall. Such a stretch past the wall's end only stands in for the
// corner round that end, where the cutter touches the end and not the line: at the mouth of a tab
// a little narrower than the tool the two feet leave room between them that is no line's.
// A stretch of room shorter than the tolerance is no room.
bool OffsetRun::NoRoomAlong(int i, int arc) const {
  const ConstLineView o = LineOf(off_[At(i)]);
  return NoRoomWithin(i, {o.x1, o.y1, o.x2, o.y2}, std::fabs(d_) + Tol(), arc);
}

// Whether line i's offset lies wholly nearer than the distance to the chain's walls, lines and
// arcs alike, as drawn whether or not their offsets are still standing, or beyond its own wall's
// ends. Its own wall stands at the distance itself and so is never nearer. Such a line is a side of
// a dead end narrower than the tool: the cutter can follow none of it.
bool OffsetRun::ShutIn(int i) const {
  const ConstLineView o = LineOf(off_[At(i)]);
  return NoRoomWithin(i, {o.x1, o.y1, o.x2, o.y2}, std::fabs(d_) - Tol(), -1);
}

// Line i's wall moved the distance to the side cut, neither trimmed nor stretched by any joint.
ReachSegment OffsetRun::WallOffset(int i) const {
  const ConstLineView wall = LineOf(Elem(i));
  const double length = Distance(wall.x1, wall.y1, wall.x2, wall.y2);
  if (!(length > 0)) return {wall.x1, wall.y1, wall.x2, wall.y2};
  // The wall's left normal, scaled by the signed distance.
  const double nx = -(wall.y2 - wall.y1) / length * d_, ny = (wall.x2 - wall.x1) / length * d_;
  return {wall.x1 + nx, wall.y1 + ny, wall.x2 + nx, wall.y2 + ny};
}

// Whether line i's wall offset lies wholly nearer than the distance to wall k alone: then i has
// no room beside its wall, whatever the other walls. Nearness to a wall is convex along a line, so
// the offset's two ends decide.
bool OffsetRun::WallOffsetNear(int i, int k) const {
  ChainElement wall = Elem(k);
  if (wall.Kind == kMerged) wall.Kind = ChainElementKind::kLine;
  if (wall.Kind == kDropped) wall.Kind = ChainElementKind::kArc;
  const ReachSegment o = WallOffset(i);
  const double reach = std::fabs(d_) - Tol();
  return ElementDistance(wall, o.x1, o.y1) < reach && ElementDistance(wall, o.x2, o.y2) < reach;
}

// Whether line i's wall offset lies wholly nearer than the distance to the walls about it: the
// side of a dead end narrower than the tool, which no joint can give a place on the path. The walls
// that close a dead end round a side are its neighbours along the chain, the far side, the end and
// the mouth's walls with the corner arcs between them; looking no farther keeps the question as
// quick on a long chain as on a short one, and a side crowded only by walls far along the chain
// counts as having room, as any line the joins trim.
bool OffsetRun::NoRoomBesideWall(int i) const {
  const ConstLineView wall = LineOf(Elem(i));
  if (!(Distance(wall.x1, wall.y1, wall.x2, wall.y2) > 0)) return false;
  return NoRoomWithin(i, WallOffset(i), std::fabs(d_) - Tol(), -1, kDeadEndNeighbours);
}

// The stretches of `segment`, line i's offset, nearer than `reach` to a wall, with those beyond
// its own wall's ends, cover it all: with `arc` 0 or above, the walls are the lines and that arc;
// below 0, every wall but its own. With `around` above 0, only the walls at most that many places
// before or after i along the chain count.
bool OffsetRun::NoRoomWithin(int i, const ReachSegment& segment, double reach, int arc,
                             int around) const {
  std::vector<std::pair<double, double>> near;
  const ConstLineView wall = LineOf(Elem(i));
  const double length = Distance(wall.x1, wall.y1, wall.x2, wall.y2);
  if (length > 0) {
    // How far along the wall the offset's ends stand, from the wall's start.
    const double ux = (wall.x2 - wall.x1) / length, uy = (wall.y2 - wall.y1) / length;
    const double s0 = (segment.x1 - wall.x1) * ux + (segment.y1 - wall.y1) * uy;
    const double s1 = (segment.x2 - wall.x1) * ux + (segment.y2 - wall.y1) * uy;
    if (s0 != s1) {
      // The parameters at which the offset passes the wall's start and end.
      const double at_start = s0 / (s0 - s1), at_end = (s0 - length) / (s0 - s1);
      const double low = std::min(at_start, at_end), high = std::max(at_start, at_end);
      if (low > 0) near.emplace_back(0, std::min(low, 1.0));
      if (high < 1) near.emplace_back(std::max(high, 0.0), 1);
    } else if (s0 < 0 || s0 > length) {
      near.emplace_back(0, 1);
    }
  }
  const auto take = [&](int k) {
    const std::int16_t kind = Elem(k).Kind;
    if (kind == ChainElementKind::kLine || kind == kMerged) {
      if (arc >= 0 || k != i) AppendStretchesWithin(Elem(k), segment, reach, near);
    } else if (arc < 0 && (kind == ChainElementKind::kArc || kind == kDropped)) {
      AppendStretchesWithin(AsDrawn(Elem(k)), segment, reach, near);
    }
  };
  const int elements = count_ - first_;
  if (around <= 0 || 2 * around + 1 >= elements) {
    for (int k = first_ + 1; k <= count_; ++k) take(k);
  } else {
    for (int step = -around; step <= around; ++step) {
      int k = i + step;
      if (k <= first_ || k > count_) {
        if (!closed_) continue;
        k += k <= first_ ? elements : -elements;
      }
      take(k);
    }
  }
  if (arc >= 0) AppendStretchesWithin(Elem(arc), segment, reach, near);
  return StretchesCover(near, Distance(segment.x1, segment.y1, segment.x2, segment.y2), Tol());
}

// Where line i's offset, carried on along its wall, meets element k's: the two crossings of an
// arc's circle, or the one of a line's, as lengths along the wall's direction scaled by the
// wall's length, from the wall's start. False when they do not meet.
bool OffsetRun::MeetsAlongWall(int i, int k, double& low, double& high) const {
  if (k <= 0) return false;
  const ConstLineView wall = LineOf(Elem(i));
  const double ux = wall.x2 - wall.x1, uy = wall.y2 - wall.y1;
  const double length = ux * ux + uy * uy;
  if (!(length > 0)) return false;
  const ReachSegment line = WallOffset(i);
  const OffsetElement& met = off_[At(k)];
  if (met.Kind == ChainElementKind::kArc) {
    const ConstArcView circle = ArcOf(met);
    const double cx = circle.cx - line.x1, cy = circle.cy - line.y1;
    const double across = (ux * cy - uy * cx) / std::sqrt(length);
    const double half = circle.r * circle.r - across * across;
    if (!(half > 0)) return false;
    const double along = ux * cx + uy * cy;
    low = along - std::sqrt(half * length);
    high = along + std::sqrt(half * length);
    return true;
  }
  if (met.Kind != ChainElementKind::kLine) return false;
  const ConstLineView other = LineOf(Elem(k));
  const double vx = other.x2 - other.x1, vy = other.y2 - other.y1;
  const double turn = ux * vy - uy * vx;
  if (std::fabs(turn) < Tol() * std::sqrt(length * (vx * vx + vy * vy))) return false;
  const ConstLineView moved = LineOf(met);
  const double qx = moved.x1 - line.x1, qy = moved.y1 - line.y1;
  low = high = (qx * vy - qy * vx) / turn * length;
  return true;
}

// Whether line i, turned back, keeps a stretch once the arcs turned inside out beside it go and
// it meets the elements beyond them instead: `before` the one beyond the arc before it, `after`
// the one beyond the arc after it, 0 where no such arc goes. It may have turned back only on its
// joint with such an arc, as the offset of a short line beside a bulge narrower than the tool,
// whose stretch between the rolls of the corners either side the arc's joint cut away. Either
// place where it may meet what lies beyond must leave it standing.
bool OffsetRun::OutlastsArcs(int i, int before, int after) const {
  const ConstLineView wall = LineOf(Elem(i));
  const ConstLineView o = LineOf(off_[At(i)]);
  const double ux = wall.x2 - wall.x1, uy = wall.y2 - wall.y1;
  const double length = ux * ux + uy * uy;
  // The end met by an arc that goes stands in for the wall's own end until it meets another.
  const double start = before > 0 ? 0 : (o.x1 - wall.x1) * ux + (o.y1 - wall.y1) * uy;
  const double end = after > 0 ? length : (o.x2 - wall.x1) * ux + (o.y2 - wall.y1) * uy;
  if (!(length > 0) || !(start < end)) return false;
  double low = 0, high = 0;
  if (after > 0 && !(MeetsAlongWall(i, after, low, high) && low > start)) return false;
  return before <= 0 || (MeetsAlongWall(i, before, low, high) && high < end);
}

// Whether arc i, turned inside out, keeps a stretch once the line turned back beside it goes and
// the arc meets `beyond`, the element past that line, instead: `after` when the line comes after
// the arc. The arc may have turned inside out only on its joint with that line, as the offset of
// a hollow arc beside a spike narrower than the tool, joined past the roll of the spike's near
// corner by the offset of the spike's far side. Every place where the arc's circle crosses what
// lies beyond must leave it a stretch within its wall's turn.
bool OffsetRun::OutlastsLine(int i, int beyond, bool after) const {
  const ChainElement& wall = Elem(i);
  const ConstArcView o = ArcOf(off_[At(i)]);
  if ((wall.D[6] > 0) != (o.r > 0)) return false;
  // Turns measured the way the arc runs.
  const double way = o.r > 0 ? 1 : -1;
  const auto turn = [way](double from, double to) { return TurnAlong(way, from, to); };
  double sweep = turn(wall.D[7], wall.D[8]);
  if (sweep <= 0) sweep = 360;
  const double radius = std::fabs(o.r);
  const double least = Tol() / radius * 180 / M_PI;
  // The joint that stays, and how much of the wall's turn lies past it towards the line. A joint
  // at the wall's own end, its angle written a turn apart and rounded the other way, lies a
  // whole turn on only by that rounding: it stands at the end.
  const double kept = after ? o.start : o.end;
  double placed = after ? turn(wall.D[7], kept) : turn(kept, wall.D[8]);
  if (placed > 360 - least) placed -= 360;
  if (placed > sweep) return false;
  const Circle circle{o.cx, o.cy, radius};
  const OffsetElement& next = off_[At(beyond)];
  int found = 0;
  bool clear = true;
  for (const int side : {1, -1}) {
    IntersectionPoint x;
    if (next.Kind == ChainElementKind::kArc) {
      const ConstArcView b = ArcOf(next);
      x = IntersectCircles(circle, Circle{b.cx, b.cy, std::fabs(b.r)}, side,
                           ctx_.IntersectionTolerance);
    } else if (next.Kind == ChainElementKind::kLine) {
      x = IntersectLineCircle(OffsetLineForm(beyond), circle, side, ctx_.IntersectionTolerance);
    } else {
      return false;
    }
    if (!x.Found()) continue;
    ++found;
    const double at = DirectionDegrees(x.X - o.cx, x.Y - o.cy);
    const double stretch = after ? turn(kept, at) : turn(at, kept);
    clear = clear && stretch > least && stretch <= sweep - placed + least;
  }
  return found > 0 && clear;
}

// The walls left out between p and n: those after p up to n, or, for the pair that closes the
// chain (p the last survivor, n the first), those after p to the chain's end and from its start
// up to n.
template <typename Each>
void OffsetRun::ForEachLeftOut(int p, int n, Each each) const {
  const bool wraps = p >= n;
  for (int k = p + 1; k <= (wraps ? count_ : n - 1); ++k) each(k);
  if (wraps) {
    for (int k = first_ + 1; k < n; ++k) each(k);
  }
}

// Whether (x, y) lies nearer than the distance to a wall left out between p and n, a line or an
// arc: a joint there would run the cutter into the dead end those walls close, or into the wall
// of an arc whose offset went.
bool OffsetRun::IntoLeftOutWall(int p, int n, double x, double y) const {
  const double reach = std::fabs(d_) - Tol();
  bool into = false;
  ForEachLeftOut(p, n, [&](int k) {
    const std::int16_t kind = Elem(k).Kind;
    into = into || ((kind == kMerged || kind == kDropped) &&
                    ElementDistance(AsDrawn(Elem(k)), x, y) < reach);
  });
  return into;
}

// Whether the walls left out between arcs p and n, the walls of one circle, all stand on the far
// side of that circle from the offset: every point of the offset's circle then keeps the distance
// from them, the gap between p's end and n's start included.
bool OffsetRun::MouthClear(int p, int n) const {
  const ChainElement& wall = Elem(p);
  const double cx = wall.D[3], cy = wall.D[4], r = std::fabs(wall.D[6]);
  const bool inward = std::fabs(ArcOf(off_[At(p)]).r) < r;
  bool clear = true, any = false;
  ForEachLeftOut(p, n, [&](int k) {
    any = true;
    const ChainElement& e = Elem(k);
    if (e.Kind != kMerged) {
      clear = false;
      return;
    }
    const double nearest = ElementDistance(e, cx, cy);
    const double farthest =
        std::max(Distance(cx, cy, e.D[1], e.D[2]), Distance(cx, cy, e.D[4], e.D[5]));
    clear = clear && (inward ? nearest >= r - Tol() : farthest <= r + Tol());
  });
  return any && clear;
}

// With sharp corners, elements p and n about to meet at (x, y) across walls left out between them:
// lines, or, for the ends of the walls left out alone, a line and an arc.
// An outside corner at either end of the walls left out makes its square with the offset of a
// wall that is gone, so the joint of p and n is no square of its: where the joint lies beyond the
// point at which the other line leaves the circle of the distance about that corner, the stretch
// of the other line's wall up to that point is never touched, though the tool reaches it without
// touching the corner. That corner is rolled, as the one path that reaches both walls there.
// True when a corner arc went in.
bool OffsetRun::RollsLeftOutCorner(int p, int n, double x, double y) {
  int first = 0, last = 0;
  ForEachLeftOut(p, n, [&first, &last](int k) {
    if (first == 0) first = k;
    last = k;
  });
  if (first == 0) return false;
  const double reach = std::fabs(d_);
  // How far along the line from (x1, y1) towards (x2, y2) the crossings with the circle of the
  // distance about (cx, cy) lie, and the joint: false when the line passes clear of the circle.
  const auto along = [reach, x, y](const auto& line, double cx, double cy, double& in, double& out,
                                   double& joint) {
    const double length = Distance(line.x1, line.y1, line.x2, line.y2);
    if (!(length > 0)) return false;
    const double ux = (line.x2 - line.x1) / length, uy = (line.y2 - line.y1) / length;
    const double fx = line.x1 - cx, fy = line.y1 - cy;
    const double b = fx * ux + fy * uy, c = fx * fx + fy * fy - reach * reach;
    const double disc = b * b - c;
    if (!(disc > 0)) return false;
    in = -b - std::sqrt(disc);
    out = -b + std::sqrt(disc);
    joint = (x - line.x1) * ux + (y - line.y1) * uy;
    return true;
  };
  const auto as_drawn = AsDrawn;
  const auto left_out = [this](int k) {
    return Elem(k).Kind == kMerged || Elem(k).Kind == kDropped;
  };
  double in = 0, out = 0, joint = 0;
  // The corner where p's wall ends, against n's line.
  const bool lines =
      Elem(p).Kind == ChainElementKind::kLine && Elem(n).Kind == ChainElementKind::kLine;
  if (lines && left_out(first)) {
    const auto wall = LineOf(Elem(p));
    if (along(LineOf(off_[At(n)]), wall.x2, wall.y2, in, out, joint) && joint > out + Tol() &&
        InsertCornerBetween(p, Elem(p), as_drawn(Elem(first)))) {
      return true;
    }
  }
  // The corner where n's wall starts, against p's line.
  if (lines && left_out(last)) {
    const auto wall = LineOf(Elem(n));
    if (along(LineOf(off_[At(p)]), wall.x1, wall.y1, in, out, joint) && joint < in - Tol() &&
        InsertCornerBetween(last, as_drawn(Elem(last)), Elem(n))) {
      return true;
    }
  }
  // Where every wall left out vanished at the distance, the tool meets nothing of them but their
  // ends: the kept part of either element, a line or an arc, passing nearer such an end than the
  // distance runs the cutter into a corner whose turn is sharp, and that corner is rolled as well.
  if (!LeftOutWallsVanished(p, n)) return false;
  const double near = reach - Tol();
  if (left_out(first)) {
    const auto [ex, ey] = WallPoint(Elem(p), true);
    if (KeptDistance(off_[At(n)], x, y, true, ex, ey) < near &&
        InsertCornerBetween(p, Elem(p), as_drawn(Elem(first)))) {
      return true;
    }
  }
  if (left_out(last)) {
    const auto [sx, sy] = WallPoint(Elem(n), false);
    if (KeptDistance(off_[At(p)], x, y, false, sx, sy) < near &&
        InsertCornerBetween(last, as_drawn(Elem(last)), Elem(n))) {
      return true;
    }
  }
  return false;
}

// Whether every wall left out between p and n is gone for the distance itself: a line merged
// away or turned back, or an arc of no more radius than the distance. An arc of more radius was
// dropped for a failed join, and its wall still stands where the tool reaches.
bool OffsetRun::LeftOutWallsVanished(int p, int n) const {
  bool vanished = true;
  ForEachLeftOut(p, n, [this, &vanished](int k) {
    const ChainElement& e = Elem(k);
    vanished = vanished &&
               (e.Kind == kMerged || (e.Kind == kDropped && std::fabs(e.D[6]) <= std::fabs(d_)));
  });
  return vanished;
}

// With sharp corners, offsets p and n that cannot meet across walls left out between them, all
// vanished: the corner where p's wall ends is rolled, else the one where n's wall starts. A corner
// arc between p and n as though they met would stand at n's start, where p's offset never comes;
// refused, n alone would be dropped and its wall left for the joint of p and the next to cut
// into. True when a corner arc went in.
bool OffsetRun::RollsLeftOutEnds(int p, int n) {
  if (!Sharp() || ctx_.CornerCommand) return false;
  int first = 0, last = 0;
  ForEachLeftOut(p, n, [&first, &last](int k) {
    if (first == 0) first = k;
    last = k;
  });
  if (first == 0 || !LeftOutWallsVanished(p, n)) return false;
  if (InsertCornerBetween(p, Elem(p), AsDrawn(Elem(first)))) return true;
  return InsertCornerBetween(last, AsDrawn(Elem(last)), Elem(n));
}

// Of two crossings, the one nearer (x, y), unless only the other keeps clear of the walls left
// out between p and n. Where the two walls meet at a cusp, one leaving the other tangentially and
// turning back, the crossings lie either side of (x, y) as near as each other: there the one
// that p reaches before its end is the joint, and the other would run p on past the cusp.
IntersectionPoint OffsetRun::ClearJoint(int p, int n, const IntersectionPoint& a,
                                        const IntersectionPoint& b, double x, double y) const {
  bool equally_near = false;
  IntersectionPoint joint = Nearer(a, b, x, y, equally_near);
  // One touching point found twice is as near as itself.
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  if (equally_near && dx * dx + dy * dy > Tol() * Tol()) {
    const OffsetElement& o = off_[At(p)];
    const bool a_before = BeforeEnd(o, a.X, a.Y), b_before = BeforeEnd(o, b.X, b.Y);
    if (a_before != b_before) joint = a_before ? a : b;
  }
  bool left_out = false;
  ForEachLeftOut(p, n, [&left_out](int) { left_out = true; });
  if (a.Found() && b.Found() && left_out) {
    const IntersectionPoint& other = joint.X == a.X && joint.Y == a.Y ? b : a;
    if (IntoLeftOutWall(p, n, joint.X, joint.Y) && !IntoLeftOutWall(p, n, other.X, other.Y)) {
      joint = other;
    }
  }
  return joint;
}

// The direction element i's offset runs in at (x, y), a point of its line or circle: a line
// runs its wall's way, which holds also while its offset is a point for the moment.
std::pair<double, double> OffsetRun::DirectionAt(int i, double x, double y) const {
  const OffsetElement& o = off_[At(i)];
  if (o.Kind == ChainElementKind::kArc) {
    const ConstArcView arc = ArcOf(o);
    if (arc.r > 0) return {-(y - arc.cy), x - arc.cx};
    return {y - arc.cy, -(x - arc.cx)};
  }
  const ConstLineView wall = LineOf(Elem(i));
  return {wall.x2 - wall.x1, wall.y2 - wall.y1};
}

// A corner arc is the circle of the distance about a point of the chain: what runs inside it
// comes nearer that point than the distance. Where p or n is one and the two cross twice, the
// element coming in keeps to the crossing where it reaches the circle and the element going on
// leaves from the one where it comes out, whichever lies nearer the ends as they stand. False
// when neither is a corner arc or the two touch at one point.
bool OffsetRun::CornerJoint(int p, int n, const IntersectionPoint& a, const IntersectionPoint& b,
                            IntersectionPoint& joint) const {
  if (!a.Found() || !b.Found()) return false;
  // Most elements touch the circle they meet: the crossings are one point.
  const double apart_x = a.X - b.X, apart_y = a.Y - b.Y;
  if (apart_x * apart_x + apart_y * apart_y < Tol() * Tol()) return false;
  const bool into = IsCorner(n);
  if (!into && !IsCorner(p)) return false;
  const ConstArcView corner = ArcOf(off_[At(into ? n : p)]);
  const auto [ux, uy] = DirectionAt(into ? p : n, a.X, a.Y);
  const bool a_enters = ux * (corner.cx - a.X) + uy * (corner.cy - a.Y) > 0;
  joint = a_enters == into ? a : b;
  return true;
}

// Of a line's two crossings with an arc, the clear one; a line that misses the arc by no more
// than the chaining tolerance touches it where they come nearest.
IntersectionPoint OffsetRun::LineArcJoint(int p, int n, const LineForm& line, const Circle& circle,
                                          double x, double y) const {
  const IntersectionPoint a = IntersectLineCircle(line, circle, 1, ctx_.IntersectionTolerance);
  const IntersectionPoint b = IntersectLineCircle(line, circle, -1, ctx_.IntersectionTolerance);
  IntersectionPoint joint;
  if (CornerJoint(p, n, a, b, joint)) return joint;
  joint = ClearJoint(p, n, a, b, x, y);
  if (!joint.Found()) joint = NearestTouch(line, circle, ctx_.ChainingTolerance);
  return joint;
}

// The line through offset line i. A joint at one end can land on the other end, where the offset
// of its wall's end stands until the next joint moves it: the line is then a point for the moment
// and takes its wall's direction.
LineForm OffsetRun::OffsetLineForm(int i) const {
  const ConstLineView o = LineOf(off_[At(i)]);
  const double dx = o.x2 - o.x1, dy = o.y2 - o.y1;
  if (dx * dx + dy * dy >= Tol() * Tol()) return MakeLineForm(o.x1, o.y1, o.x2, o.y2);
  const ConstLineView wall = LineOf(Elem(i));
  return MakeLineForm(o.x1, o.y1, o.x1 + (wall.x2 - wall.x1), o.y1 + (wall.y2 - wall.y1));
}

Outcome OffsetRun::JoinLines(int p, int n, bool closing) {
  const LineView a = LineOf(off_[At(p)]);
  const LineView b = LineOf(off_[At(n)]);
  const LineForm la = OffsetLineForm(p);
  const LineForm lb = OffsetLineForm(n);
  const IntersectionPoint joint = IntersectLines(la, lb, ctx_.IntersectionTolerance);
  double jx = a.x2, jy = a.y2;
  if (!joint.Found()) {
    // Where both lie inside, the whole figure is narrower than the tool: the joins go on as for
    // any parallel pair and the lines turn back. The pair that closes the chain is joined as it
    // stands, so that neither would turn back there: both go, as a chain may start on either side
    // of a dead end, or at its end.
    bool arc_left_out = false;
    ForEachLeftOut(p, n, [this, &arc_left_out](int k) {
      arc_left_out = arc_left_out || Elem(k).Kind == kDropped;
    });
    bool p_out = SqueezedOut(p, n, arc_left_out), n_out = SqueezedOut(n, p, arc_left_out);
    bool shut_in = false;
    const auto wall_p = LineOf(Elem(p));
    const auto wall_n = LineOf(Elem(n));
    if (!p_out && !n_out &&
        (wall_p.x2 - wall_p.x1) * (wall_n.x2 - wall_n.x1) +
                (wall_p.y2 - wall_p.y1) * (wall_n.y2 - wall_n.y1) <
            0) {
      // The sides of a dead end narrower than the tool whose ends still stand out of the other's
      // reach, where a join across the dead end's end or its mouth has yet to trim them: only the
      // whole of each offset, walls either side and its own wall's feet, shows it has no room.
      shut_in = ShutIn(p) && ShutIn(n);
      p_out = n_out = shut_in;
    }
    const std::pair<int, int> gone = (closing || shut_in) && p_out && n_out ? std::pair{p, n}
                                     : p_out != n_out ? std::pair{p_out ? p : n, 0}
                                                      : HairLinesLeftOut(p, n);
    // Two lines along one line, running the same way, join where the first ends: the sides of a
    // dead end between them went, and the wall either side of its mouth is one straight cut.
    const bool in_line = (a.x2 - a.x1) * (b.x2 - b.x1) + (a.y2 - a.y1) * (b.y2 - b.y1) > 0 &&
                         OffLine(la, b.x1, b.y1) < Tol() && OffLine(la, b.x2, b.y2) < Tol();
    if (closing && gone.first == 0 && !in_line) return Outcome::kJoined;
    if (gone.first != 0) {
      if (ctx_.CornerCommand) {
        ctx_.AbortFlag = -1;
        return Outcome::kStop;
      }
      for (const int k : {gone.first, gone.second}) {
        if (k == 0) continue;
        Drop(k, kMerged);
        Unlink(k);
      }
      return Outcome::kRestartJoin;
    }
  } else {
    jx = joint.X;
    jy = joint.Y;
    if (Sharp() && !ctx_.CornerCommand && RollsLeftOutCorner(p, n, jx, jy)) {
      return Outcome::kRestartOffset;
    }
  }
  double length = Distance(a.x1, a.y1, a.x2, a.y2);
  if (length == 0) length = 1e-6;
  const double z = a.z1 + (a.z2 - a.z1) * Distance(a.x1, a.y1, jx, jy) / length;
  a.x2 = jx;
  a.y2 = jy;
  a.z2 = z;
  b.x1 = jx;
  b.y1 = jy;
  b.z1 = z;
  Changed(p, true);
  Changed(n, false);
  // The chain's first line waits for the closing pair to join its start: until then a point is
  // no sign that it vanished, and the verification after the walk judges it. With sharp corners,
  // an arc before it may carry its start back past its wall's start, where the line leaves the
  // arc's offset circle round an outside corner: until then a turn back is no sign either. A line
  // before it meets it at the mitre of an outside corner, behind its start: the line waits where
  // from that mitre point it runs its wall's way to the joint, as the side of a tab chained from
  // that side; where it would still run back, the mitre does not save it.
  const int before_first = links_.last_survivor;
  const auto mitre_runs_on = [&] {
    if (before_first == p || off_[At(before_first)].Kind != ChainElementKind::kLine) return false;
    const IntersectionPoint mitre =
        IntersectLines(OffsetLineForm(before_first), OffsetLineForm(p), ctx_.IntersectionTolerance);
    if (!mitre.Found()) return false;
    const auto wall = LineOf(Elem(p));
    return (jx - mitre.X) * (wall.x2 - wall.x1) + (jy - mitre.Y) * (wall.y2 - wall.y1) > 0 &&
           Distance(mitre.X, mitre.Y, jx, jy) >= Tol();
  };
  const bool start_waits =
      closed_ && p == links_.first_survivor && links_.closing_p == 0 &&
      (Distance(a.x1, a.y1, a.x2, a.y2) < Tol() ||
       (Sharp() && before_first != p && off_[At(before_first)].Kind == ChainElementKind::kArc &&
        !IsCorner(before_first)) ||
       (Sharp() && mitre_runs_on()));
  if (!start_waits && TurnedBack(p)) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    // Both turned back at one joint: the joint lies past the far ends of both. Where n's wall has
    // no room beside it while p's has, n is a side of a dead end narrower than the tool that cut
    // p short, as the side of a shallow tab cuts its end wall: n goes and p meets what follows
    // n, as the rolls round the tab's mouth corners, with the stretch of the end wall between them.
    const int gone = Roll() && TurnedBack(n) && !WallOffsetNear(p, n) && !NoRoomBesideWall(p) &&
                             NoRoomBesideWall(n)
                         ? n
                         : p;
    Drop(gone, kMerged);
    Unlink(gone);
    return Outcome::kRestartJoin;
  }
  return Outcome::kJoined;
}

Outcome OffsetRun::JoinLineArc(int p, int n) {
  const LineView a = LineOf(off_[At(p)]);
  const ArcView b = ArcOf(off_[At(n)]);
  const LineForm line = MakeLineForm(a.x1, a.y1, a.x2, a.y2);
  const Circle circle{b.cx, b.cy, std::fabs(b.r)};
  const IntersectionPoint joint = LineArcJoint(p, n, line, circle, a.x2, a.y2);
  if (!joint.Found()) return Outcome::kUnjoined;
  // A corner arc already rolls the corner it stands for.
  if (Sharp() && !ctx_.CornerCommand && !IsCorner(n) &&
      RollsLeftOutCorner(p, n, joint.X, joint.Y)) {
    return Outcome::kRestartOffset;
  }
  a.x2 = joint.X;
  a.y2 = joint.Y;
  double angle = DirectionDegrees(joint.X - b.cx, joint.Y - b.cy);
  if (b.end > 360) angle += 360;
  b.start = angle;
  Changed(p, true);
  Changed(n, false);
  if (EndsMeet(n)) {
    // Both ends at one point: the arc shrank to nothing, or its ends met round its whole circle
    // as the lines of a tab narrower than the tool went. The verification tells the two apart.
    if (MayBeWholeCircle(n)) return Outcome::kJoined;
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    // A line that touches the circle only behind its own start, as a line whose offset is tangent
    // to the arc's circle at the arc's far end, turned back itself: it goes, and the element
    // before it meets the arc, which keeps its length. The chain's first line, whose start waits
    // for the closing pair, has no direction to judge by yet: it goes when its wall has no room
    // beside it at all.
    const bool waits = closed_ && p == links_.first_survivor && links_.closing_p == 0;
    if (waits ? NoRoomBesideWall(p) : TurnedBack(p)) {
      Drop(p, kMerged);
      Unlink(p);
      return Outcome::kRestartJoin;
    }
    Drop(n, kDropped);
    Unlink(n);
  }
  return Outcome::kJoined;
}

Outcome OffsetRun::JoinArcLine(int p, int n) {
  const ArcView a = ArcOf(off_[At(p)]);
  const LineView b = LineOf(off_[At(n)]);
  const LineForm line = OffsetLineForm(n);
  const Circle circle{a.cx, a.cy, std::fabs(a.r)};
  const IntersectionPoint joint = LineArcJoint(p, n, line, circle, b.x1, b.y1);
  if (!joint.Found()) return Outcome::kUnjoined;
  // A corner arc already rolls the corner it stands for.
  if (Sharp() && !ctx_.CornerCommand && !IsCorner(p) &&
      RollsLeftOutCorner(p, n, joint.X, joint.Y)) {
    return Outcome::kRestartOffset;
  }
  b.x1 = joint.X;
  b.y1 = joint.Y;
  b.z1 = a.z;
  double angle = DirectionDegrees(joint.X - a.cx, joint.Y - a.cy);
  if (a.end > 360) angle += 360;
  a.end = angle;
  Changed(p, true);
  Changed(n, false);
  // Both ends of the arc at one point, and the line turned back: the line's offset touches the
  // arc's circle only beyond its own end, as a line beside a notch whose offset is tangent to the
  // arc's circle at the arc's start. The line goes and the arc meets what follows it.
  if (EndsMeet(p) && TurnedBack(n)) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    Drop(n, kMerged);
    Unlink(n);
    return Outcome::kRestartJoin;
  }
  return Outcome::kJoined;
}

Outcome OffsetRun::JoinArcs(int p, int n, bool closing) {
  OffsetElement& from = off_[At(p)];
  OffsetElement& to = off_[At(n)];
  const ArcView a = ArcOf(from);
  const ArcView b = ArcOf(to);
  const double apart = Distance(a.cx, a.cy, b.cx, b.cy);
  if (apart < Tol()) {
    const bool merge = !closing && ctx_.FirstElementIndex == 0 && !FirstTaperPass() &&
                       from.Attribute != ChainAttribute::kStopTag &&
                       to.Attribute != ChainAttribute::kStopTag;
    if (!merge) {
      // Arcs of one circle whose ends ran past each other, as the sides of a dead end narrower
      // than the tool between them went, meet where the second starts: the path follows the
      // circle once, not back over the overlap. Ends short of each other meet there as well where
      // the circle keeps the distance from the dead end's walls: it bridges the mouth.
      const auto [ax, ay] = OffsetEnd(p);
      const auto [bx, by] = OffsetStart(n);
      if (Sign(a.r) == Sign(b.r) && std::fabs(a.r - b.r) < Tol() &&
          Distance(ax, ay, bx, by) >= Tol() &&
          ((BeforeEnd(from, bx, by) && BeforeEnd(to, ax, ay)) || MouthClear(p, n))) {
        double angle = std::fmod(b.start, 360.0);
        if (angle < 0) angle += 360;
        if (a.start > angle && a.r > 0) angle += 360;
        a.end = angle;
        Changed(p, true);
      }
      return Outcome::kJoined;
    }
    // Concentric arcs become one, ending where the second ended (the chain keeps an arc's end
    // point in D1, D2 and its end angle in D8).
    // Two halves of a circle drawn about centres a hair apart meet again past the whole turn by
    // as much: within the tolerance along the arc, the merged arc is the full circle, not a
    // circle and a sliver that reads as an arc turned inside out.
    const double excess = TurnOf(a) + TurnOf(b) - 360;
    const bool full_circle = excess > 0 && Rad(excess) * std::fabs(a.r) < Tol();
    a.end = b.end;
    Elem(p).D[1] = Elem(n).D[1];
    Elem(p).D[2] = Elem(n).D[2];
    Elem(p).D[8] = Elem(n).D[8];
    if (full_circle) {
      const double turn = a.r > 0 ? 360 : -360;
      a.end = a.start + turn;
      Elem(p).D[8] = Elem(p).D[7] + turn;
    }
    from.Attribute = to.Attribute;
    Elem(p).Attribute = Elem(n).Attribute;
    Changed(p, true);
    Decided(p);
    Drop(n, kDropped);
    Unlink(n);
    return Outcome::kRestartJoin;
  }
  Circle first{a.cx, a.cy, std::fabs(a.r)};
  Circle second{b.cx, b.cy, std::fabs(b.r)};
  const auto solve = [&]() {
    const IntersectionPoint one =
        OffsetCirclesCross(first, second, apart, 1, ctx_.IntersectionTolerance);
    const IntersectionPoint other =
        OffsetCirclesCross(first, second, apart, -1, ctx_.IntersectionTolerance);
    IntersectionPoint corner_joint;
    if (CornerJoint(p, n, one, other, corner_joint)) return corner_joint;
    const double ex = a.cx + first.R * std::cos(Rad(a.end));
    const double ey = a.cy + first.R * std::sin(Rad(a.end));
    return ClearJoint(p, n, one, other, ex, ey);
  };
  IntersectionPoint joint = solve();
  if (joint.State == ConstructionErrorCode::kTangencyImpossible) {
    // Circles that nearly touch: the smaller radius is nudged out, then in.
    double& smaller = first.R <= second.R ? first.R : second.R;
    smaller += kTangentNudge;
    joint = solve();
    if (!joint.Found()) {
      smaller -= 2 * kTangentNudge;
      joint = solve();
    }
  }
  if (!joint.Found()) return Outcome::kUnjoined;
  // A corner arc already rolls the corner it stands for.
  if (Sharp() && !ctx_.CornerCommand && !IsCorner(p) && !IsCorner(n) &&
      RollsLeftOutCorner(p, n, joint.X, joint.Y)) {
    return Outcome::kRestartOffset;
  }
  double angle = DirectionDegrees(joint.X - a.cx, joint.Y - a.cy);
  if (a.start > angle && a.r > 0) angle += 360;
  a.end = angle;
  b.start = DirectionDegrees(joint.X - b.cx, joint.Y - b.cy);
  Changed(p, true);
  Changed(n, false);
  return Outcome::kJoined;
}

bool OffsetRun::OffsetWithinArcWall(int i, int k) const {
  const ConstArcView o = ArcOf(off_[At(i)]);
  const ChainElement& wall = Elem(k);
  const double wall_way = wall.D[6] > 0 ? 1 : -1;
  double wall_turn = TurnAlong(wall_way, wall.D[7], wall.D[8]);
  if (wall_turn <= 0) wall_turn = 360;
  const double way = o.r > 0 ? 1 : -1;
  const double half = TurnAlong(way, o.start, o.end) / 2;
  for (const double at : {o.start, o.start + way * half, o.end}) {
    const double x = o.cx + std::fabs(o.r) * std::cos(Rad(at));
    const double y = o.cy + std::fabs(o.r) * std::sin(Rad(at));
    const double from_centre = Distance(wall.D[3], wall.D[4], x, y);
    if (std::fabs(from_centre - std::fabs(wall.D[6])) >= std::fabs(d_)) return false;
    const double seen = DirectionDegrees(x - wall.D[3], y - wall.D[4]);
    if (TurnAlong(wall_way, wall.D[7], seen) > wall_turn) return false;
  }
  return true;
}

int OffsetRun::InnerOfNestedOffsets(int p, int n) const {
  if (IsCorner(p) || IsCorner(n)) return n;
  const ConstArcView a = ArcOf(off_[At(p)]);
  const ConstArcView b = ArcOf(off_[At(n)]);
  const double apart = Distance(a.cx, a.cy, b.cx, b.cy);
  const bool p_within = apart + std::fabs(a.r) < std::fabs(b.r);
  const bool n_within = apart + std::fabs(b.r) < std::fabs(a.r);
  if (p_within == n_within) return n;
  const int inner = p_within ? p : n;
  const int outer = p_within ? n : p;
  const double outer_offset = std::fabs(p_within ? b.r : a.r);
  return outer_offset > std::fabs(Elem(outer).D[6]) && OffsetWithinArcWall(inner, outer) ? inner
                                                                                         : n;
}

Outcome OffsetRun::Failure(int p, int n, bool closing, bool line_missed, int& warning) {
  const bool p_arc = off_[At(p)].Kind == ChainElementKind::kArc;
  const bool n_arc = off_[At(n)].Kind == ChainElementKind::kArc;
  if (!line_missed) {
    // Two circles without a crossing: the offsets of two hollow arcs part at the outside corner
    // between them. The pair that closes the chain is such a corner as much as any other, and
    // dropping its second arc instead would run the first one's offset across the corner.
    warning = 2;
    if (RollsLeftOutEnds(p, n) || InsertCornerAfter(p, n)) {
      return Outcome::kRestartCorners;
    }
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    // The chain's first element has its start joined by the pair that closes the chain: until
    // then it keeps its place, and the second arc goes as it would without a nested circle.
    const int gone = p == links_.first_survivor && !closing ? n : InnerOfNestedOffsets(p, n);
    Drop(gone, kDropped);
    Unlink(gone);
    return Outcome::kRestartJoin;
  }
  warning = 1;
  // A line missing an arc's offset meets it round the corner between them, the pair that closes
  // the chain as much as any other: left unjoined, the path would jump across that corner.
  if (RollsLeftOutEnds(p, n) || InsertCornerAfter(p, n)) return Outcome::kRestartOffset;
  // The arc of the closing pair goes as any other whose offset a line misses: the chain's first or
  // last element is no more sure of its place than the rest, and kept, the path jumps across from
  // the line's end to the arc's.
  if (closing && ctx_.ChainZMode) return Outcome::kUnjoined;
  if (ctx_.ChainZMode) {
    if (ctx_.CornerCommand) {
      ctx_.AbortFlag = -1;
      return Outcome::kStop;
    }
    if (p_arc) {
      Drop(p, kDropped);
      Unlink(p);
    }
    if (n_arc) {
      Drop(n, kDropped);
      Unlink(n);
    }
    return Outcome::kRestartJoin;
  }
  const bool drop_p = p_arc && off_[At(n)].Attribute != ChainAttribute::kOwnZ && !chain_.ChainOwnZ;
  const bool drop_n = n_arc && off_[At(n)].Attribute != ChainAttribute::kOwnZ;
  if ((drop_p || drop_n) && ctx_.CornerCommand) {
    ctx_.AbortFlag = -1;
    return Outcome::kStop;
  }
  if (drop_p) {
    Drop(p, kDropped);
    Unlink(p);
  }
  if (drop_n) {
    Drop(n, kDropped);
    Unlink(n);
  }
  if (closing) return drop_p || drop_n ? Outcome::kRestartJoin : Outcome::kUnjoined;
  return Outcome::kResumeBefore;
}

Outcome OffsetRun::Join(int p, int n, bool closing) {
  const bool p_arc = off_[At(p)].Kind == ChainElementKind::kArc;
  const bool n_arc = off_[At(n)].Kind == ChainElementKind::kArc;
  Outcome outcome;
  if (!p_arc && !n_arc) {
    outcome = JoinLines(p, n, closing);
  } else if (!p_arc) {
    outcome = JoinLineArc(p, n);
  } else if (!n_arc) {
    outcome = JoinArcLine(p, n);
  } else {
    outcome = JoinArcs(p, n, closing);
  }
  if (outcome != Outcome::kUnjoined) return outcome;
  int warning = 0;
  outcome = Failure(p, n, closing, !(p_arc && n_arc), warning);
  if (closing) {
    links_.closing_warning = warning;
  } else {
    links_.warning_of[At(p)] = warning;
  }
  return outcome;
}

int OffsetRun::NextUnjoined(int from) const {
  if (ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange) {
    return links_.unjoined.NextFrom(from);
  }
  // The plain walk: every surviving element in turn, skipping pairs joined already.
  for (int i = std::max(from, 1); i <= count_; ++i) {
    const std::int16_t kind = off_[At(i)].Kind;
    if (i <= first_ || (kind != ChainElementKind::kLine && kind != ChainElementKind::kArc)) {
      continue;
    }
    if (Next(i) > 0 && !links_.joined[At(i)]) return i;
  }
  return 0;
}

Outcome OffsetRun::JoinAndVerify(bool build_links, int from) {
  if (build_links) BuildLinks();
  while (true) {
    const int p = NextUnjoined(from);
    if (p > 0) {
      const int n = Next(p);
      const int before = Prev(p);
      const bool failed_before = links_.failed_once[At(p)] != 0;
      ++record_.event;
      if (record_.visits.empty() || p > record_.visits.back().Position)
        record_.visits.push_back({p, record_.event});
      // A walked pair may leave marks on p (a failed join) that a local restart must clear.
      record_.max_touched = std::max(record_.max_touched, p);
      if (++pairs_since_status_ >= kStatusEveryPairs && !ctx_.SweepRows && !chain_.ChainOwnZ) {
        pairs_since_status_ = 0;
        ++counter_;
        if (!StatusPoint()) return Outcome::kStop;
      }
      const Outcome outcome = Join(p, n, false);
      switch (outcome) {
        case Outcome::kJoined:
          // A join that dropped n leaves p a new neighbour to join later.
          if (Next(p) == n) {
            links_.joined[At(p)] = 1;
            links_.unjoined.Erase(p);
          }
          from = p + 1;
          break;
        case Outcome::kUnjoined:
          from = p + 1;
          break;
        case Outcome::kResumeBefore:
          if (failed_before) {
            from = p + 1;
          } else {
            // Once n is dropped, p has not failed with its new neighbour.
            if (Next(p) == n) links_.failed_once[At(p)] = 1;
            from = before > 0 ? before : p;
          }
          break;
        case Outcome::kRestartJoin:
          from = first_ + 1;
          break;
        default:
          return outcome;
      }
      continue;
    }
    // The closing pair, once every other pair was walked.
    if (closed_ && links_.first_survivor > 0 && links_.last_survivor != links_.first_survivor &&
        !(links_.closing_p == links_.last_survivor && links_.closing_n == links_.first_survivor)) {
      ctx_.OpenChain = 0;
      const int last = links_.last_survivor;
      const int first = links_.first_survivor;
      if (record_.closing_saved_at == 0) {
        record_.closing_saved_at = first;
        record_.closing_saved = off_[At(first)];
      }
      record_.closing_now = true;
      const Outcome outcome = Join(last, first, true);
      record_.closing_now = false;
      if (outcome == Outcome::kJoined) {
        links_.closing_p = last;
        links_.closing_n = first;
        links_.closing_warning = 0;
      } else if (outcome == Outcome::kRestartJoin) {
        from = first_ + 1;
        continue;
      } else if (outcome != Outcome::kUnjoined) {
        return outcome;
      } else {
        // Not joinable as it stands: not tried again until something changes.
        links_.closing_p = last;
        links_.closing_n = first;
      }
    }
    // Verification: lines that turned back and arcs turned inside out are removed.
    bool marked = false;
    std::vector<int> to_check;
    if (ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange) {
      // Only what changed since it was last verified can fail now.
      for (int i = links_.dirty.NextFrom(0); i > 0; i = links_.dirty.NextFrom(i + 1)) {
        to_check.push_back(i);
        links_.dirty.Erase(i);
      }
    } else {
      for (int i = links_.first_survivor; i > 0; i = Next(i)) {
        to_check.push_back(i);
      }
      links_.dirty.Reset(links_.dirty.Size());
    }
    // An arc left alone in a closed chain, its neighbours gone as the sides of a dead end
    // narrower than the tool, has its ends run past each other round its circle, or short of
    // each other with nothing left to join them: it is the whole circle or nothing.
    int alone = closed_ && links_.first_survivor == links_.last_survivor &&
                        links_.first_survivor > 0 &&
                        off_[At(links_.first_survivor)].Kind == ChainElementKind::kArc &&
                        !IsCorner(links_.first_survivor)
                    ? links_.first_survivor
                    : 0;
    if (alone > 0) {
      const auto [sx, sy] = OffsetStart(alone);
      const auto [ex, ey] = OffsetEnd(alone);
      // A circle drawn whole closes on itself already.
      if (Distance(sx, sy, ex, ey) < Tol()) alone = 0;
    }
    if (alone > 0 && std::find(to_check.begin(), to_check.end(), alone) == to_check.end()) {
      to_check.push_back(alone);
    }
    std::vector<int> bad;
    for (const int i : to_check) {
      const std::int16_t kind = off_[At(i)].Kind;
      if (kind == ChainElementKind::kLine
              ? TurnedBack(i)
              : kind == ChainElementKind::kArc &&
                    (InsideOut(i) || ((EndsMeet(i) || i == alone) && MayBeWholeCircle(i)))) {
        bad.push_back(i);
      }
    }
    // An arc whose joints ran past its own start because every line of a closed chain turned back
    // is the one survivor left: its ends meet round the whole circle.
    int whole_circle = 0;
    if (closed_ && !ctx_.CornerCommand && !bad.empty()) {
      int arcs = 0;
      for (const int i : bad) {
        if (off_[At(i)].Kind == ChainElementKind::kArc && !IsCorner(i)) {
          ++arcs;
          whole_circle = i;
        }
      }
      if (arcs != 1 || !MayBeWholeCircle(whole_circle)) whole_circle = 0;
      // The lines still standing must have no room for the cutter: the circle is all there is.
      std::vector<int> shut_in;
      for (int i = links_.first_survivor; i > 0 && whole_circle > 0; i = Next(i)) {
        if (i == whole_circle || std::find(bad.begin(), bad.end(), i) != bad.end()) continue;
        // A corner arc standing between walls that all go is the circle's to replace too.
        if (!IsCorner(i) && !NoRoomAlong(i, whole_circle)) whole_circle = 0;
        shut_in.push_back(i);
      }
      if (whole_circle > 0) bad.insert(bad.end(), shut_in.begin(), shut_in.end());
    }
    // A line that turned back next to an arc turned inside out waits for the arc to go where it
    // keeps a stretch once it meets what lies beyond the arc.
    if (whole_circle == 0 && bad.size() > 1) {
      std::vector<int> sorted = bad;
      if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
      const auto is_bad_arc = [this, &sorted](int k) {
        return k > 0 && off_[At(k)].Kind == ChainElementKind::kArc && !IsCorner(k) &&
               std::binary_search(sorted.begin(), sorted.end(), k);
      };
      const bool wraps = closed_ && links_.first_survivor != links_.last_survivor;
      std::vector<int> now;
      for (const int i : bad) {
        bool waits = false;
        if (off_[At(i)].Kind == ChainElementKind::kLine) {
          const int before =
              Prev(i) > 0 || !wraps || i != links_.first_survivor ? Prev(i) : links_.last_survivor;
          const int after =
              Next(i) > 0 || !wraps || i != links_.last_survivor ? Next(i) : links_.first_survivor;
          const bool arc_before = is_bad_arc(before), arc_after = is_bad_arc(after);
          if (arc_before || arc_after) {
            const auto beyond = [&](int k, bool forward) {
              const int m = forward ? Next(k) : Prev(k);
              if (m > 0 || !wraps) return m;
              return forward ? links_.first_survivor : links_.last_survivor;
            };
            waits = OutlastsArcs(i, arc_before ? beyond(before, false) : 0,
                                 arc_after ? beyond(after, true) : 0);
          }
        }
        if (!waits) now.push_back(i);
      }
      bad = std::move(now);
    }
    // With rolled corners, a line that turned back beside a side of a dead end narrower than the
    // tool, turned back as well, waits for that side to go: met then by what follows the side, as
    // the roll round a shallow mouth's far corner, it keeps the stretch of the dead end's end wall
    // that the tool reaches between the mouth's rolls.
    if (Roll() && whole_circle == 0 && bad.size() > 1) {
      // The walk lists what it checks in chain order, so the list is mostly sorted already.
      std::vector<int> sorted = bad;
      if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
      const auto is_bad_line = [this, &sorted](int k) {
        return k > 0 && off_[At(k)].Kind == ChainElementKind::kLine &&
               std::binary_search(sorted.begin(), sorted.end(), k);
      };
      std::vector<int> now;
      for (const int i : bad) {
        bool waits = false;
        if (off_[At(i)].Kind == ChainElementKind::kLine) {
          const bool wraps = closed_ && links_.first_survivor != links_.last_survivor;
          const int before =
              Prev(i) > 0 || !wraps || i != links_.first_survivor ? Prev(i) : links_.last_survivor;
          const int after =
              Next(i) > 0 || !wraps || i != links_.last_survivor ? Next(i) : links_.first_survivor;
          for (const int k : {before, after}) {
            waits = waits || (is_bad_line(k) && !WallOffsetNear(i, k) && NoRoomBesideWall(k) &&
                              !NoRoomBesideWall(i));
          }
        }
        if (!waits) now.push_back(i);
      }
      bad = std::move(now);
    }
    // An arc turned inside out next to a line that turned back and goes this round waits for the
    // line to go where it keeps a stretch once it meets what lies beyond the line: a hollow arc
    // beside a spike narrower than the tool keeps the stretch the tool reaches between the rolls
    // of the corners either side of the spike's far side.
    if (whole_circle == 0 && bad.size() > 1) {
      std::vector<int> sorted = bad;
      if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
      const auto is_bad = [&sorted](int k) {
        return k > 0 && std::binary_search(sorted.begin(), sorted.end(), k);
      };
      const bool wraps = closed_ && links_.first_survivor != links_.last_survivor;
      const auto step = [this, wraps](int k, bool forward) {
        const int m = forward ? Next(k) : Prev(k);
        if (m > 0 || !wraps) return m;
        return forward ? (k == links_.last_survivor ? links_.first_survivor : 0)
                       : (k == links_.first_survivor ? links_.last_survivor : 0);
      };
      const auto going_line = [this, &is_bad](int k) {
        return is_bad(k) && off_[At(k)].Kind == ChainElementKind::kLine;
      };
      std::vector<int> now;
      for (const int i : bad) {
        bool waits = false;
        if (off_[At(i)].Kind == ChainElementKind::kArc && !IsCorner(i)) {
          const int before = step(i, false), after = step(i, true);
          const bool line_before = going_line(before), line_after = going_line(after);
          if (line_before != line_after) {
            const int beyond = step(line_after ? after : before, line_after);
            waits =
                beyond > 0 && beyond != i && !is_bad(beyond) && OutlastsLine(i, beyond, line_after);
          }
        }
        if (!waits) now.push_back(i);
      }
      bad = std::move(now);
    }
    for (const int i : bad) {
      const std::int16_t kind = off_[At(i)].Kind;
      if (i == whole_circle) {
        const ArcView a = ArcOf(off_[At(i)]);
        // A join past the end may have carried the start a turn on.
        a.start = std::fmod(a.start, 360.0);
        if (a.start < 0) a.start += 360;
        a.end = a.start + (a.r > 0 ? 360 : -360);
        Changed(i, true);
        continue;
      }
      if (ctx_.CornerCommand) {
        ctx_.AbortFlag = -1;
        return Outcome::kStop;
      }
      Drop(i, kind == ChainElementKind::kLine ? kMerged : kDropped);
      Unlink(i);
      marked = true;
    }
    if (!marked) {
      if (ctx_.TaperPassState == kTaperPassDue && !trails_.Opened) {
        trails_.Opened = true;
        trails_.Text = "0\r\n";
        ctx_.TaperPassState = 0;
        WriteTrails();
      }
      break;
    }
    from = first_ + 1;
  }
  // A closed chain left as one arc, a circle drawn whole or the circle its walls gave way to, has
  // no closing pair to join, yet it closes on itself as surely and is cut round and round.
  const int lone = links_.first_survivor;
  if (closed_ && lone > 0 && lone == links_.last_survivor &&
      off_[At(lone)].Kind == ChainElementKind::kArc) {
    const auto [sx, sy] = OffsetStart(lone);
    const auto [ex, ey] = OffsetEnd(lone);
    if (Distance(sx, sy, ex, ey) < Tol()) ctx_.OpenChain = 0;
  }
  // A pair left unjoined is reported to the acceptance question.
  for (int i = links_.first_survivor; i > 0; i = Next(i)) {
    if (Next(i) > 0 && !links_.joined[At(i)]) {
      const int warning = links_.warning_of[At(i)];
      if (ctx_.OffsetWarning == 0 || warning == 1) ctx_.OffsetWarning = warning == 0 ? 2 : warning;
    }
  }
  if (closed_ && links_.first_survivor > 0 && links_.last_survivor != links_.first_survivor &&
      links_.closing_warning != 0) {
    if (ctx_.OffsetWarning == 0 || links_.closing_warning == 1)
      ctx_.OffsetWarning = links_.closing_warning;
  }
  return Outcome::kJoined;
}

}  // namespace marvane::tessmark::offset_run
