#include "tessmark/toolpath/offset_clearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using offset_test::AddArc;
using offset_test::AddLine;
using offset_test::Started;

// The measures with every element of the other chain taken at every point: the grid of the fast
// measures must find each element that could decide a verdict, so the verdicts agree exactly.
namespace reference {

struct Span {
  bool Arc = false;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0, Cx = 0, Cy = 0, R = 0, From = 0, Sweep = 0;

  double Length() const { return Arc ? R * std::fabs(Sweep) : std::hypot(Ex - Sx, Ey - Sy); }
  void Direction(double t, double& dx, double& dy) const {
    if (!Arc) {
      dx = (Ex - Sx) / Length();
      dy = (Ey - Sy) / Length();
      return;
    }
    const double a = From + Sweep * t, turn = Sweep >= 0 ? 1 : -1;
    dx = -std::sin(a) * turn;
    dy = std::cos(a) * turn;
  }
  void At(double t, double& x, double& y) const {
    if (!Arc) {
      x = Sx + (Ex - Sx) * t;
      y = Sy + (Ey - Sy) * t;
      return;
    }
    const double a = From + Sweep * t;
    x = Cx + R * std::cos(a);
    y = Cy + R * std::sin(a);
  }
  double Distance(double x, double y) const {
    if (!Arc) {
      const double lx = Ex - Sx, ly = Ey - Sy, l2 = lx * lx + ly * ly;
      const double t = l2 > 0 ? std::clamp(((x - Sx) * lx + (y - Sy) * ly) / l2, 0.0, 1.0) : 0;
      return std::hypot(x - Sx - lx * t, y - Sy - ly * t);
    }
    double turn = std::atan2(y - Cy, x - Cx) - From;
    if (Sweep < 0) turn = -turn;
    turn = std::fmod(turn, 2 * M_PI);
    if (turn < 0) turn += 2 * M_PI;
    if (turn <= std::fabs(Sweep)) return std::fabs(std::hypot(x - Cx, y - Cy) - R);
    return std::min(std::hypot(x - Sx, y - Sy), std::hypot(x - Ex, y - Ey));
  }
};

std::vector<Span> SpansOf(const ChainArray& chain) {
  std::vector<Span> spans;
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    Span s;
    if (e.Kind == ChainElementKind::kLine) {
      s.Sx = e.D[1];
      s.Sy = e.D[2];
      s.Ex = e.D[4];
      s.Ey = e.D[5];
      if (s.Length() <= 0) continue;
    } else if (e.Kind == ChainElementKind::kArc) {
      s.Arc = true;
      s.Cx = e.D[3];
      s.Cy = e.D[4];
      s.R = std::fabs(e.D[6]);
      std::tie(s.Sx, s.Sy) = ArcStartPoint(e);
      std::tie(s.Ex, s.Ey) = ArcEndPoint(e);
      s.From = e.D[7] * M_PI / 180;
      double sweep = std::fmod((e.D[8] - e.D[7]) * (e.D[6] < 0 ? -1 : 1), 360.0);
      // Angles a whole turn apart to the last bit are a full circle.
      if (sweep <= 1e-9) sweep += 360;
      s.Sweep = sweep * M_PI / 180 * (e.D[6] < 0 ? -1 : 1);
      if (s.R <= 0) continue;
    } else {
      continue;
    }
    spans.push_back(s);
  }
  return spans;
}

double Nearest(const std::vector<Span>& spans, double x, double y) {
  double least = 1e300;
  for (const Span& s : spans) least = std::min(least, s.Distance(x, y));
  return least;
}

bool ComesNearer(const ChainArray& offset, const ChainArray& chain, double distance,
                 double tolerance) {
  const double least = std::fabs(distance) - tolerance;
  if (least <= 0) return false;
  const std::vector<Span> path = SpansOf(offset), wall = SpansOf(chain);
  if (path.empty() || wall.empty()) return false;
  for (const Span& s : path) {
    const int steps = std::min(static_cast<int>(std::ceil(s.Length() / (least / 4))) + 1, 100000);
    for (int k = 0; k <= steps; ++k) {
      double x, y;
      s.At(static_cast<double>(k) / steps, x, y);
      if (Nearest(wall, x, y) < least) return true;
    }
  }
  for (const Span& s : wall) {
    if (Nearest(path, s.Sx, s.Sy) < least || Nearest(path, s.Ex, s.Ey) < least) return true;
  }
  return false;
}

// A line wall run on past a mitred outside corner, by the distance times the tangent of half
// the turn, and the two walls of that corner.
struct MitreRun {
  double X, Y, Ux, Uy, Length;
  std::size_t A, B;
};

// Every outside corner of the wall between two elements that meet, turning less than the mitre
// limit allows, gives a run past it of each line of the two.
std::vector<MitreRun> MitreRunsOf(const std::vector<Span>& wall, double reach, double side) {
  std::vector<MitreRun> runs;
  for (std::size_t i = 0; i < wall.size(); ++i) {
    const std::size_t j = (i + 1) % wall.size();
    const Span &a = wall[i], &b = wall[j];
    if (wall.size() < 2 || std::hypot(a.Ex - b.Sx, a.Ey - b.Sy) > 1e-3) continue;
    double ax, ay, bx, by;
    a.Direction(1, ax, ay);
    b.Direction(0, bx, by);
    const double across = ax * by - ay * bx;
    const double turn = std::atan2(std::fabs(across), ax * bx + ay * by);
    if (across * side >= 0 || std::cos(turn / 2) * kMitreLimit < 1) continue;
    const double length = reach * std::tan(turn / 2);
    if (!a.Arc) runs.push_back({a.Ex, a.Ey, ax, ay, length, i, j});
    if (!b.Arc) runs.push_back({b.Sx, b.Sy, -bx, -by, length, i, j});
  }
  return runs;
}

// Whether (x, y) lies nearer than reach, square off, to a run past a corner not of wall `own`.
bool BehindARun(const std::vector<MitreRun>& runs, std::size_t own, double x, double y,
                double reach) {
  for (const MitreRun& r : runs) {
    if (r.A == own || r.B == own) continue;
    const double along = (x - r.X) * r.Ux + (y - r.Y) * r.Uy;
    const double across = std::fabs(r.Ux * (y - r.Y) - r.Uy * (x - r.X));
    if (along > 0 && along <= r.Length && across < reach * (1 - 1e-9)) return true;
  }
  return false;
}

// The wall is sampled a half distance apart: a stretch left uncut between two samples is missed,
// which the fast measure finds; what it finds is checked as a point by UncutPoint.
bool LeavesWallUncut(const ChainArray& offset, const ChainArray& chain, double distance,
                     double allowance, CornerReach corners = CornerReach::kRolled) {
  const double reach = std::fabs(distance);
  if (reach <= 0) return false;
  const std::vector<Span> path = SpansOf(offset), wall = SpansOf(chain);
  if (wall.empty()) return false;
  if (path.empty()) return true;
  const double side = distance > 0 ? 1 : -1;
  const std::vector<MitreRun> runs =
      corners == CornerReach::kMitred ? MitreRunsOf(wall, reach, side) : std::vector<MitreRun>{};
  for (const Span& s : wall) {
    const std::size_t own = static_cast<std::size_t>(&s - wall.data());
    const int steps = std::min(static_cast<int>(std::ceil(s.Length() / (reach / 2))) + 1, 100000);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      double x, y, dx, dy;
      s.At(t, x, y);
      s.Direction(t, dx, dy);
      const double qx = x - side * dy * reach, qy = y + side * dx * reach;
      if (Nearest(wall, qx, qy) < reach * (1 - 1e-9)) continue;
      if (BehindARun(runs, own, qx, qy, reach)) continue;
      if (Nearest(path, qx, qy) > allowance) return true;
    }
  }
  return false;
}

// Whether (x, y), taken by every element, lies one distance off a wall, no nearer any wall, and
// farther than the allowance from the offset: a point the fast measure reports left uncut.
bool UncutPoint(const ChainArray& offset, const ChainArray& chain, double distance,
                double allowance, double x, double y) {
  const double reach = std::fabs(distance);
  const double wall = Nearest(SpansOf(chain), x, y), path = Nearest(SpansOf(offset), x, y);
  return wall >= reach * (1 - 1e-9) && wall <= reach * (1 + 1e-9) && path > allowance;
}

// The fast verdict against the sampled one: every stretch the samples find uncut the fast
// measure finds, and each point it reports is checked element by element.
void ExpectUncutAgrees(const ChainArray& offset, const ChainArray& chain, double distance,
                       double allowance, const std::string& what,
                       CornerReach corners = CornerReach::kRolled) {
  const bool sampled = LeavesWallUncut(offset, chain, distance, allowance, corners);
  std::pair<double, double> where{0, 0};
  const bool fast =
      OffsetClearance(offset, chain, distance).LeavesWallUncut(allowance, &where, corners);
  EXPECT_EQ(OffsetLeavesWallUncut(offset, chain, distance, allowance, corners), fast) << what;
  if (sampled) {
    EXPECT_TRUE(fast) << what;
  }
  if (fast) {
    EXPECT_TRUE(UncutPoint(offset, chain, distance, allowance, where.first, where.second))
        << what << ": " << where.first << ", " << where.second;
  }
}

}  // namespace reference

// A closed path through the corners, or an open one without the closing side.
ChainArray Path(const std::vector<std::pair<double, double>>& corners, bool closed) {
  ChainArray path = Started(corners[0].first, corners[0].second);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    AddLine(path, corners[i - 1].first, corners[i - 1].second, corners[i].first, corners[i].second);
  }
  if (closed) {
    AddLine(path, corners.back().first, corners.back().second, corners[0].first, corners[0].second);
  }
  return path;
}

// A circle from one angle to another, anticlockwise; clockwise with a negative radius.
ChainArray Circle(double r, double from = 0, double to = 360) {
  const double a = from * M_PI / 180;
  ChainArray circle = Started(std::fabs(r) * std::cos(a), std::fabs(r) * std::sin(a));
  AddArc(circle, 0, 0, r, from, to);
  return circle;
}

// The slot of length 10 and radius 3 about the line from (0, 3) to (10, 3), anticlockwise, and
// its offset by `by` to the left (inside when positive).
ChainArray SlotAround(double by) {
  const double r = 3 - by;
  ChainArray slot = Started(0, 3 - r);
  AddLine(slot, 0, 3 - r, 10, 3 - r);
  AddArc(slot, 10, 3, r, 270, 450);
  AddLine(slot, 10, 3 + r, 0, 3 + r);
  AddArc(slot, 0, 3, r, 90, 270);
  return slot;
}

TEST(OffsetClearance, MeasuresOffsetsAgainstTheirChains) {
  const ChainArray square = offset_test::Square(10);
  struct Case {
    const char* Name;
    ChainArray Chain;
    ChainArray Offset;
    double Distance;
    bool Nearer;
    bool Uncut;
  };
  const Case cases[] = {
      {"square inside", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true), 2, false, false},
      {"square outside, sharp", square, Path({{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}, true), -2,
       false, false},
      {"a side run too near", square, Path({{2, 1}, {8, 1}, {8, 8}, {2, 8}}, true), 2, true, true},
      {"a corner cut across", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {-2, 5}}, false), 2,
       true, true},
      {"a short run too near outside", square, Path({{2, -1.5}, {8, -1.5}}, false), -2, true, true},
      {"the top side left out", square, Path({{2, 2}, {8, 2}, {8, 8}}, false), 2, false, true},
      {"the wrong side", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true), -2, false, true},
      {"slot inside", SlotAround(0), SlotAround(1), 1, false, false},
      {"slot outside", SlotAround(0), SlotAround(-1), -1, false, false},
      {"circle inside", Circle(5), Circle(3), 2, false, false},
      {"circle a half too far in", Circle(5), Circle(2.5), 2, false, true},
      {"circle too near", Circle(5), Circle(3.5), 2, true, true},
      // Turned drawings leave angles whose difference passes a whole turn in the last bit.
      {"circle inside, angles a turn and a bit apart", Circle(5), Circle(3, 162.7, 522.7), 2, false,
       false},
      {"circle inside clockwise, angles a turn and a bit apart", Circle(5),
       Circle(-3, 522.7, 162.7), 2, false, false},
  };
  ASSERT_GT(522.7 - 162.7, 360.0);
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetComesNearer(c.Offset, c.Chain, c.Distance, 1e-3), c.Nearer) << c.Name;
    EXPECT_EQ(OffsetLeavesWallUncut(c.Offset, c.Chain, c.Distance, 0.3), c.Uncut) << c.Name;
    EXPECT_EQ(reference::ComesNearer(c.Offset, c.Chain, c.Distance, 1e-3), c.Nearer) << c.Name;
    EXPECT_EQ(reference::LeavesWallUncut(c.Offset, c.Chain, c.Distance, 0.3), c.Uncut) << c.Name;
  }
}

// Moves one element of the offset by up to `by` (a line's ends, an arc's centre), or drops it.
void Perturb(ChainArray& offset, std::mt19937& random, double by) {
  if (offset.Count < 3) return;
  std::uniform_int_distribution<int> pick(2, offset.Count);
  std::uniform_real_distribution<double> shift(-by, by);
  const int i = pick(random);
  ChainElement& e = offset[i];
  if (random() % 4 == 0) {
    e.Kind = ChainElementKind::kMove;
  } else if (e.Kind == ChainElementKind::kLine) {
    const double dx = shift(random), dy = shift(random);
    e.D[1] += dx;
    e.D[2] += dy;
    e.D[4] += dx + shift(random) / 4;
    e.D[5] += dy + shift(random) / 4;
  } else if (e.Kind == ChainElementKind::kArc) {
    e.D[3] += shift(random);
    e.D[4] += shift(random);
  }
}

// Star outlines of lines and arcs, each offset properly and then with an element moved by up to
// the distance: the fast measures, alone and sharing their grids, answer as the reference does
// (the reach: every stretch its samples find uncut is found, and each point found is checked),
// and both answers occur for both measures.
TEST(OffsetClearance, AgreesWithEveryElementTakenOnPerturbedStars) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> unit(0, 1);
  int nearer[2] = {0, 0}, uncut[2] = {0, 0};
  for (int round = 0; round < 160; ++round) {
    const int corners = 8 + static_cast<int>(random() % 200);
    const double inner = 10 + 20 * unit(random), outer = inner + 5 + 30 * unit(random);
    const ChainArray wall = offset_test::Star(random, corners, inner, outer, 0.4);
    const double size = 0.3 + 3 * unit(random);
    const double distance = round % 2 == 0 ? size : -size;
    ChainArray offset = wall;
    OffsetContext context =
        offset_test::Context(round % 3 == 0 ? CornerCode::kSharp : CornerCode::kRoll);
    context.Params[OperationParams::kToolDiameter] = 2 * size;
    double d = distance;
    OffsetChain(offset, d, context);
    if (round % 4 != 0) Perturb(offset, random, size * (round % 4));
    const double allowance = 1e-3 + 0.15 * size;
    const bool near = reference::ComesNearer(offset, wall, distance, 1e-3);
    const bool left = OffsetLeavesWallUncut(offset, wall, distance, allowance);
    ++nearer[near];
    ++uncut[left];
    EXPECT_EQ(OffsetComesNearer(offset, wall, distance, 1e-3), near) << round;
    reference::ExpectUncutAgrees(offset, wall, distance, allowance, std::to_string(round));
    if (round % 3 == 0) {
      reference::ExpectUncutAgrees(offset, wall, distance, allowance,
                                   std::to_string(round) + " mitred", CornerReach::kMitred);
    }
    OffsetClearance shared(offset, wall, distance);
    EXPECT_EQ(shared.ComesNearer(1e-3), near) << round;
    EXPECT_EQ(shared.LeavesWallUncut(allowance), left) << round;
  }
  EXPECT_GT(nearer[0], 10);
  EXPECT_GT(nearer[1], 10);
  EXPECT_GT(uncut[0], 10);
  EXPECT_GT(uncut[1], 10);
}

// The plain figures a profile cuts most (a square, a slot, a circle in two arcs, a circle in 48
// lines, a rectangle with tiny corner segments), offset both ways by tools small and large with
// rolled and sharp corners, as made and with an element moved: fast and reference agree (the
// reach as on the stars).
TEST(OffsetClearance, AgreesWithEveryElementTakenOnPlainFigures) {
  ChainArray circle = Started(25, 7.5);
  AddArc(circle, 7.5, 7.5, 17.5, 0, 180);
  AddArc(circle, 7.5, 7.5, 17.5, 180, 360);
  ChainArray polygon = Started(20, 0);
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * M_PI * i / 48, b = 2 * M_PI * (i + 1) / 48;
    AddLine(polygon, 20 * std::cos(a), 20 * std::sin(a), 20 * std::cos(b), 20 * std::sin(b));
  }
  const ChainArray tiny = Path({{0, 0},
                                {30, 0},
                                {30.01, 0.01},
                                {30.01, 20},
                                {30, 20.01},
                                {0, 20.01},
                                {-0.01, 20},
                                {-0.01, 0.01}},
                               true);
  const ChainArray figures[] = {offset_test::Square(20), offset_test::Slot(30, 8), circle, polygon,
                                tiny};
  std::mt19937 random(7);
  int verdicts[2] = {0, 0};
  for (const ChainArray& figure : figures) {
    for (const double distance : {0.3, -0.3, 2.0, -2.0, 6.0, -6.0}) {
      for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
        for (int moved = 0; moved < 3; ++moved) {
          ChainArray offset = figure;
          OffsetContext context = offset_test::Context(corner);
          context.Params[OperationParams::kToolDiameter] = 2 * std::fabs(distance);
          double d = distance;
          OffsetChain(offset, d, context);
          if (moved > 0) Perturb(offset, random, std::fabs(distance) * moved);
          const double allowance = 1e-3 + 0.15 * std::fabs(distance);
          const bool near = reference::ComesNearer(offset, figure, distance, 1e-3);
          const bool left = OffsetLeavesWallUncut(offset, figure, distance, allowance);
          ++verdicts[near || left];
          const std::string what =
              std::to_string(distance) + " " + std::to_string(corner) + " " + std::to_string(moved);
          EXPECT_EQ(OffsetComesNearer(offset, figure, distance, 1e-3), near) << what;
          reference::ExpectUncutAgrees(offset, figure, distance, allowance, what);
          if (corner == CornerCode::kSharp) {
            reference::ExpectUncutAgrees(offset, figure, distance, allowance, what + " mitred",
                                         CornerReach::kMitred);
          }
        }
      }
    }
  }
  EXPECT_GT(verdicts[0], 10);
  EXPECT_GT(verdicts[1], 10);
}

// A plate 2 by 1.5, drawn anticlockwise, with a notch 0.6 deep from (2, 0.6) to (2, 1) in its
// right side: the arms beside the notch (0.6 and 0.5 high) are narrower than the tool of 0.75,
// which reaches the bottom side up to x = 1.1 and the top side up to 1.0464, where it touches the
// notch's corners. A path squared off at x = 1.025 leaves a stretch of either side uncut, 0.075 and
// 0.021 long, narrower than the walls' samples a half distance apart; a path rolled round the
// corners leaves nothing.
// A rectangle 40 by 30 drawn anticlockwise with a feature w wide at the middle of its top side,
// standing up to y = top (a tab, or a notch seen from inside) or down to it.
ChainArray RectangleWith(double w, double top) {
  const double h = w / 2;
  return Path({{0, 0},
               {40, 0},
               {40, 30},
               {20 + h, 30},
               {20 + h, top},
               {20 - h, top},
               {20 - h, 30},
               {0, 30}},
              true);
}

// A circle of radius 10 about the origin, anticlockwise, with a feature w wide at its top
// reaching to y = top: out past the circle, or in towards the centre.
ChainArray CircleWith(double w, double top) {
  const double h = w / 2, base = std::sqrt(100 - h * h);
  const double side = std::atan2(base, h) * 180 / M_PI;
  ChainArray chain = Started(-h, base);
  AddArc(chain, 0, 0, 10, 180 - side, 360 + side);
  AddLine(chain, h, base, h, top);
  AddLine(chain, h, top, -h, top);
  AddLine(chain, -h, top, -h, base);
  return chain;
}

ChainArray SharpOffset(const ChainArray& chain, double distance) {
  ChainArray offset = chain;
  OffsetContext context = offset_test::Context(CornerCode::kSharp);
  double d = distance;
  OffsetChain(offset, d, context);
  return offset;
}

// Sharp offsets by a tool of 6 past features the tool cannot enter, or enters only by rolling
// round the corners of their mouths: the offset runs each wall on to its mitre point and leaves
// the reach round those corners uncut (up to 0.6 from the path) beside the walls near them, which
// the mitred measure does not ask for. Paths that do leave a wall short stay uncut however the
// corners are measured.
TEST(OffsetClearance, SharpPathsAreMeasuredWithTheirMitres) {
  const double allowance = 1e-3 + 0.15 * 3;
  const struct {
    const char* What;
    ChainArray Chain;
    ChainArray Offset;
    double Distance;
    bool RolledUncut, MitredUncut;
  } cases[] = {
      {"a notch 8 wide and 1 deep cut inside, sharp", RectangleWith(8, 31),
       SharpOffset(RectangleWith(8, 31), 3), 3, true, false},
      {"a tab 4 wide standing 1 cut outside, sharp", RectangleWith(4, 31),
       SharpOffset(RectangleWith(4, 31), -3), -3, true, false},
      {"a mouth 5 wide and 1 deep cut inside, bridged", RectangleWith(5, 31),
       SharpOffset(RectangleWith(5, 31), 3), 3, true, false},
      {"a circle's mouth 4 wide and 0.7 deep cut inside, bridged", CircleWith(4, 10.5),
       SharpOffset(CircleWith(4, 10.5), 3), 3, true, false},
      {"a tab 4 wide standing 1.8 into a circle cut inside, sharp", CircleWith(4, 8),
       SharpOffset(CircleWith(4, 8), 3), 3, true, false},
      {"a notch 8 wide and 5 deep bridged", RectangleWith(8, 35),
       SharpOffset(RectangleWith(8, 30), 3), 3, true, true},
      {"a tab 4 wide standing 1 passed 1 above its end", RectangleWith(4, 31),
       SharpOffset(RectangleWith(4, 32), -3), -3, true, true},
      {"a circle's mouth 8 wide and 3 deep bridged", CircleWith(8, 12),
       SharpOffset(Circle(10, 90, 450), 3), 3, true, true},
      {"a notch 8 wide and 1 deep cut inside, 0.6 short of its end", RectangleWith(8, 31),
       SharpOffset(RectangleWith(8, 30.4), 3), 3, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(OffsetComesNearer(c.Offset, c.Chain, 3, 1e-3)) << c.What;
    EXPECT_EQ(OffsetLeavesWallUncut(c.Offset, c.Chain, c.Distance, allowance), c.RolledUncut)
        << c.What;
    EXPECT_EQ(OffsetLeavesWallUncut(c.Offset, c.Chain, c.Distance, allowance, CornerReach::kMitred),
              c.MitredUncut)
        << c.What;
    EXPECT_EQ(
        reference::LeavesWallUncut(c.Offset, c.Chain, c.Distance, allowance, CornerReach::kMitred),
        c.MitredUncut)
        << c.What;
  }
}

TEST(OffsetClearance, AStretchOfWallShorterThanHalfTheDistanceLeftUncutIsFound) {
  const ChainArray plate =
      Path({{0, 0}, {2, 0}, {2, 0.6}, {1.4, 0.6}, {1.4, 1}, {2, 1}, {2, 1.5}, {0, 1.5}}, true);
  const double r = 0.375;
  const double bottom = 1.4 - std::sqrt(r * r - 0.225 * 0.225);  // 1.1
  const double top = 1.4 - std::sqrt(r * r - 0.125 * 0.125);     // 1.0464
  const ChainArray squared = Path({{r, r}, {1.025, r}, {1.025, 1.125}, {r, 1.125}}, true);
  ChainArray rolled = Started(r, r);
  AddLine(rolled, r, r, bottom, r);
  AddArc(rolled, 1.4, 0.6, -r, std::atan2(-0.225, bottom - 1.4) * 180 / M_PI + 360, 180);
  AddLine(rolled, 1.025, 0.6, 1.025, 1);
  AddArc(rolled, 1.4, 1, -r, 180, std::atan2(0.125, top - 1.4) * 180 / M_PI);
  AddLine(rolled, top, 1.125, r, 1.125);
  AddLine(rolled, r, 1.125, r, r);
  // The bottom side run on to where the tool touches the corner, the top one squared as before.
  ChainArray run_on = squared;
  run_on[2].D[4] = bottom;
  const struct {
    const char* What;
    const ChainArray& Offset;
    double Allowance;
    bool Uncut;
  } cases[] = {
      {"squared, the least allowance", squared, 1e-3, true},
      {"squared, short of the bottom stretch's depth", squared, 0.07, true},
      {"squared, past the bottom stretch's depth", squared, 0.08, false},
      {"the bottom side run on, the top squared", run_on, 1e-3, true},
      {"the bottom side run on, past the top stretch's depth", run_on, 0.022, false},
      {"rolled round both corners", rolled, 1e-3, false},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(OffsetComesNearer(c.Offset, plate, r, 1e-6)) << c.What;
    EXPECT_EQ(OffsetLeavesWallUncut(c.Offset, plate, r, c.Allowance), c.Uncut) << c.What;
  }
}

// A wall's small rounding bulging toward a straight path: the bottom of a circle of 0.05, its ends
// well clear of the path, lies g nearer the path than the distance of 1. Wherever it stands along
// the path, between two of its points or on one, it is found exactly when g passes the tolerance
// of 1e-3: the path's points an eighth of a unit either side of it keep the distance.
TEST(OffsetClearance, ARoundingThatBulgesTowardThePathBetweenItsPointsIsFound) {
  ChainArray path = Started(0, 0);
  AddLine(path, 0, 0, 10, 0);
  const struct {
    double Gouge;
    bool Nearer;
  } cases[] = {{0.0009, false}, {0.0011, true}, {0.005, true}, {0.02, true}};
  for (const auto& c : cases) {
    for (int place = 0; place <= 16; ++place) {
      const double x = 4.8 + 0.025 * place;
      ChainArray wall = Started(0, 0);
      AddArc(wall, x, 1 + 0.05 - c.Gouge, 0.05, 200, 340);
      EXPECT_EQ(OffsetComesNearer(path, wall, 1, 1e-3), c.Nearer) << c.Gouge << " at " << x;
      EXPECT_EQ(OffsetComesNearer(path, wall, -1, 1e-3), c.Nearer) << c.Gouge << " at " << x;
    }
  }
}

// One element of a path against one element of a wall, each a line or an arc, their least
// distance known: apart at their inner points (along a common normal), at an end of one, or 0
// where they cross. The measure says nearer for a distance a hair above it and not for one a hair
// below.
TEST(OffsetClearance, AnElementsLeastDistanceFromAWallElementDecides) {
  const auto line = [](double x1, double y1, double x2, double y2) {
    ChainArray c = Started(x1, y1);
    AddLine(c, x1, y1, x2, y2);
    return c;
  };
  const auto arc = [](double cx, double cy, double r, double from, double to) {
    ChainArray c = Started(0, 0);
    AddArc(c, cx, cy, r, from, to);
    return c;
  };
  const struct {
    const char* What;
    ChainArray Path, Wall;
    double Apart;
  } cases[] = {
      {"lines crossing", line(0, 0, 4, 4), line(0, 4, 4, 0), 0},
      {"parallel lines", line(0, 0, 4, 0), line(1, 2, 3, 2), 2},
      {"lines end to side", line(0, 0, 4, 0), line(2, 1.5, 2, 7), 1.5},
      {"a line below an arc's bottom", line(-3, 0, 3, 0), arc(0, 5, 1, 180, 360), 4},
      {"a line below an arc's top, clockwise", line(-3, 0, 3, 0), arc(0, 5, -1, 180, 0), 5},
      {"a line across an arc", line(-3, 5.8, 3, 5.8), arc(0, 5, 1, 45, 135), 0},
      {"an arc bulging to a line's end", line(3, -2, 3, 2), arc(0, 0, 1, -60, 60), 2},
      {"arcs facing", arc(0, 0, 1, -90, 90), arc(5, 0, 1, 90, 270), 3},
      {"arcs turned away", arc(0, 0, 1, 90, 270), arc(5, 0, 1, -90, 90), 5},
      {"arcs crossing", arc(0, 0, 1, -90, 90), arc(1.5, 0, 1, 90, 270), 0},
      {"arcs about one centre", arc(0, 0, 1, 0, 90), arc(0, 0, 3, 45, 180), 2},
      {"arcs about one centre, turned apart", arc(0, 0, 1, 0, 90), arc(0, 0, 3, 180, 270),
       std::sqrt(10.0)},
      {"an arc inside a circle", arc(0, 0, -1, 360, 0), arc(0.5, 0, 3, 0, 360), 1.5},
  };
  for (const auto& c : cases) {
    const double tolerance = 1e-3;
    EXPECT_TRUE(OffsetComesNearer(c.Path, c.Wall, c.Apart + tolerance + 1e-6, tolerance)) << c.What;
    EXPECT_TRUE(OffsetComesNearer(c.Wall, c.Path, c.Apart + tolerance + 1e-6, tolerance))
        << c.What << ", the other way";
    if (c.Apart == 0) continue;
    EXPECT_FALSE(OffsetComesNearer(c.Path, c.Wall, c.Apart + tolerance - 1e-6, tolerance))
        << c.What;
    EXPECT_FALSE(OffsetComesNearer(c.Wall, c.Path, c.Apart + tolerance - 1e-6, tolerance))
        << c.What << ", the other way";
  }
}

// The first and last points of a chain's path.
std::pair<double, double> PathStart(const ChainArray& path) {
  const ChainElement& e = path[2];
  if (e.Kind == ChainElementKind::kArc) return ArcStartPoint(e);
  return {e.D[1], e.D[2]};
}
std::pair<double, double> PathEnd(const ChainArray& path) {
  const ChainElement& e = path[path.Count];
  if (e.Kind == ChainElementKind::kArc) return ArcEndPoint(e);
  return {e.D[4], e.D[5]};
}

// A rectangle 10 by 5 drawn open from (0, 0) anticlockwise, its last side stopping short of the
// start or running on past it by less than the distance, offset 1 inside with either corner style:
// the offset's first side starts on the last side's wall and its last side ends on the first side's
// wall. Both ends are cut back to (1, 1), where they keep the distance; nothing else moves, and the
// start element follows the path's new start.
TEST(OffsetEnds, AnOpenChainsEndsAreCutBackWhereTheyKeepTheDistance) {
  for (const double last_y : {0.5, -0.5, -0.9}) {
    for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
      ChainArray chain = Path({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, last_y}}, false);
      MarkChainEnds(chain);
      ChainArray offset = chain;
      OffsetContext context = offset_test::Context(corner);
      context.Params[OperationParams::kToolDiameter] = 2;
      double d = 1;
      OffsetChain(offset, d, context);
      const std::string what = std::to_string(last_y) + " " + std::to_string(corner);
      ASSERT_TRUE(OffsetComesNearer(offset, chain, 1, 1e-6)) << what;
      const int count = offset.Count;
      ASSERT_TRUE(TrimOffsetEnds(offset, chain, 1, 1e-3)) << what;
      EXPECT_EQ(offset.Count, count) << what;
      EXPECT_FALSE(OffsetComesNearer(offset, chain, 1, 1e-9)) << what;
      EXPECT_FALSE(OffsetLeavesWallUncut(offset, chain, 1, 1e-3)) << what;
      const auto [sx, sy] = PathStart(offset);
      const auto [ex, ey] = PathEnd(offset);
      EXPECT_NEAR(sx, 1, 1e-9) << what;
      EXPECT_NEAR(sy, 1, 1e-9) << what;
      EXPECT_NEAR(ex, 1, 1e-9) << what;
      EXPECT_NEAR(ey, 1, 1e-9) << what;
      EXPECT_EQ(offset[1].D[1], sx) << what;
      EXPECT_EQ(offset[1].D[2], sy) << what;
      // Trimmed once, the ends keep the distance: a second call has nothing to cut.
      EXPECT_FALSE(TrimOffsetEnds(offset, chain, 1, 1e-3)) << what;
    }
  }
}

// A line that comes back at a sharp angle and runs into a circle round which the chain then
// turns once, as another program drew it, offset on the side outside the circle: the line's offset
// meets the circle's, and the circle's ends on the line's wall. The end is cut back on the arc to
// where it keeps the distance from the line; the whole of the path keeps it from every element.
TEST(OffsetEnds, AnArcEndingOnTheChainsOwnWallIsCutBackAlongTheArc) {
  for (const double corner : {CornerCode::kRoll, CornerCode::kSharp}) {
    ChainArray chain = Started(3.5, 1.5);
    AddLine(chain, 3.5, 1.5, 3.625, 1.5);
    AddLine(chain, 3.625, 1.5, 2.0, 0.7);
    AddArc(chain, 2.0, 0.75, 0.05, 270, 360);
    AddArc(chain, 1.75, 0.75, -0.3, 360, 180);
    AddArc(chain, 1.75, 0.75, -0.3, 180, 0);
    MarkChainEnds(chain);
    ChainArray offset = chain;
    OffsetContext context = offset_test::Context(corner);
    context.Params[OperationParams::kToolDiameter] = 0.2175;
    double d = 0.10875;
    OffsetChain(offset, d, context);
    ASSERT_TRUE(OffsetComesNearer(offset, chain, 0.10875, 1e-6)) << corner;
    ASSERT_TRUE(TrimOffsetEnds(offset, chain, 0.10875, 1e-3)) << corner;
    EXPECT_FALSE(OffsetComesNearer(offset, chain, 0.10875, 1e-9)) << corner;
    EXPECT_FALSE(OffsetLeavesWallUncut(offset, chain, 0.10875, 1e-3)) << corner;
    ASSERT_EQ(offset[offset.Count].Kind, ChainElementKind::kArc) << corner;
    // The end lies on the circle's offset, one distance from the line.
    const auto [ex, ey] = PathEnd(offset);
    EXPECT_NEAR(std::hypot(ex - 1.75, ey - 0.75), 0.40875, 1e-9) << corner;
    const double ux = -1.625 / std::hypot(1.625, 0.8), uy = -0.8 / std::hypot(1.625, 0.8);
    EXPECT_NEAR(std::fabs((ex - 2.0) * uy - (ey - 0.7) * ux), 0.10875, 1e-9) << corner;
  }
}

}  // namespace
}  // namespace marvane::tessmark
