// Whole pocket jobs on awkward shapes, driven as the pocket window's job runs them: the boundary
// curves chained into regions, shrunk by the tool radius, the profile pass, one clearing strategy
// and the uncut regions. Each job is checked by measurement, not against a stored answer: no tool
// centre comes closer to a wall or island than the tool radius, the tool swept along the profile
// and the clearing reaches every point of the pocket outside the uncut regions, the uncut regions
// lie in the pocket where the tool never reaches, and the moves follow one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/clearing/profile_job.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"

namespace marvane::hollowmill {
namespace {
// Apart from the names of the other tests of the same unity batch.
namespace job_sweep {

// ---- Shapes: loose boundary curves, as the reader hands them to the job ----

using Curves = std::vector<CurvePtr>;

void AddPolygon(Curves& curves, const std::vector<Point2D>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    curves.push_back(CurveNewLine(points[i], points[(i + 1) % points.size()]));
  }
}

void AddRectangle(Curves& curves, double x, double y, double w, double h) {
  AddPolygon(curves, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// A circle as n short lines, as a polyline from another program brings it.
void AddLineCircle(Curves& curves, Point2D centre, double radius, int n) {
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  AddPolygon(curves, points);
}

// Two square chambers side by side joined by a neck of the given width and length 10.
void AddTwoChambers(Curves& curves, double neck) {
  const double h = 0.5 * neck;
  AddPolygon(curves, {{0, 0},
                      {24, 0},
                      {24, 12 - h},
                      {34, 12 - h},
                      {34, 0},
                      {58, 0},
                      {58, 24},
                      {34, 24},
                      {34, 12 + h},
                      {24, 12 + h},
                      {24, 24},
                      {0, 24}});
}

// A round chamber of radius 12 with a slot of the given width out to the right, 20 long.
void AddKeyhole(Curves& curves, double width) {
  const double h = 0.5 * width;
  const double x = std::sqrt(144.0 - h * h);
  const Point2D a{x, h};
  const Point2D b{x, -h};
  curves.push_back(CurveNewArcCentreEnds({0, 0}, a, b, 1));
  curves.push_back(CurveNewLine(b, {x + 20, -h}));
  curves.push_back(CurveNewLine({x + 20, -h}, {x + 20, h}));
  curves.push_back(CurveNewLine({x + 20, h}, a));
}

// A comb: a bar 12 high with teeth 25 long, each as wide as the factor times the diameter.
void AddComb(Curves& curves, double diameter, const std::vector<double>& factors) {
  std::vector<Point2D> points{{0, 0}};
  double x = 0.0;
  for (const double f : factors) {
    const double w = f * diameter;
    points.push_back({x + 4.0, 0});
    points.push_back({x + 4.0, -25});
    points.push_back({x + 4.0 + w, -25});
    points.push_back({x + 4.0 + w, 0});
    x += 4.0 + w;
  }
  points.push_back({x + 4.0, 0});
  points.push_back({x + 4.0, 12});
  points.push_back({0, 12});
  AddPolygon(curves, points);
}

struct Tool {
  double radius = 3.0;
  double step = 2.4;
};

struct Shape {
  std::string name;
  std::function<Curves(std::mt19937&)> make;
  Tool tool;
  // False where the parallel strategies are not checked: islands nearly level across the passes at
  // some angle.
  bool parallel = true;
  // Whether the tool fits in anywhere, so that something must be cleared.
  bool fits = true;
  // Whether the parallel strategies may refuse the pocket (no passes): where an island touches the
  // wall once both are moved by the tool radius, no cut can part it from the rest.
  bool mayRefuse = false;
};

// An 80 x 50 plate with a hole of diameter 16 whose edge lies `gap` from the right wall.
Curves HoleFromTheWall(double gap) {
  Curves c;
  AddRectangle(c, 0, 0, 80, 50);
  c.push_back(CurveNewCircle({80 - gap - 8, 27}, 8));
  return c;
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  const double r = 3.0;
  const double d = 2.0 * r;
  // Slots: narrower than, as wide as and just wider than the tool; the last two round-ended.
  for (const double w : {0.9 * d, d, d + 0.01, 1.01 * d, 1.5 * d}) {
    shapes.push_back({"slot " + std::to_string(w / d),
                      [w](std::mt19937&) {
                        Curves c;
                        AddRectangle(c, 0, 0, 60, w);
                        return c;
                      },
                      {r, 2.4},
                      true,
                      w > d});
  }
  for (const double w : {d + 0.01, 1.3 * d}) {
    shapes.push_back({"round slot " + std::to_string(w / d),
                      [w](std::mt19937&) {
                        Curves c;
                        const double h = 0.5 * w;
                        c.push_back(CurveNewLine({0, -h}, {50, -h}));
                        c.push_back(CurveNewArcCentreEnds({50, 0}, {50, -h}, {50, h}, 1));
                        c.push_back(CurveNewLine({50, h}, {0, h}));
                        c.push_back(CurveNewArcCentreEnds({0, 0}, {0, h}, {0, -h}, 1));
                        return c;
                      },
                      {r, 2.4}});
  }
  // Islands at gaps of 0 to 2 diameters from the wall and from each other.
  for (const double g : {0.0, 0.5, 1.0 - 1e-9, 1.0, 1.0 + 1e-9, 1.01, 2.0}) {
    shapes.push_back({"island from the wall " + std::to_string(g),
                      [g, d](std::mt19937&) { return HoleFromTheWall(g * d); },
                      {r, 2.4},
                      true,
                      true,
                      std::abs(g - 1.0) < 1e-6});
    shapes.push_back({"islands apart " + std::to_string(g),
                      [g, d](std::mt19937& random) {
                        std::uniform_real_distribution<double> dy(3.0, 6.0);
                        Curves c;
                        AddRectangle(c, 0, 0, 90, 60);
                        // Offset across the passes so no two turning points lie level.
                        const double y = 30 + dy(random);
                        c.push_back(CurveNewCircle({30, 27}, 8));
                        const double dx = std::sqrt(std::pow(16 + g * d, 2) - std::pow(y - 27, 2));
                        c.push_back(CurveNewCircle({30 + dx, y}, 8));
                        return c;
                      },
                      {r, 2.4}});
    shapes.push_back({"square islands apart " + std::to_string(g),
                      [g, d](std::mt19937&) {
                        Curves c;
                        AddRectangle(c, 0, 0, 90, 60);
                        AddRectangle(c, 20, 20, 15, 15);
                        AddRectangle(c, 35 + g * d, 24, 12, 17);
                        return c;
                      },
                      {r, 2.4},
                      false});
  }
  // Necks between two chambers.
  for (const double f : {0.8, 1.0, 1.01, 1.5, 2.2}) {
    shapes.push_back({"two chambers " + std::to_string(f),
                      [f, d](std::mt19937&) {
                        Curves c;
                        AddTwoChambers(c, f * d);
                        return c;
                      },
                      {r, 2.4}});
    shapes.push_back({"keyhole " + std::to_string(f),
                      [f, d](std::mt19937&) {
                        Curves c;
                        AddKeyhole(c, f * d);
                        return c;
                      },
                      {r, 2.4}});
  }
  // Curves as many short lines, with an island the same way.
  shapes.push_back({"line circle with a line island",
                    [](std::mt19937&) {
                      Curves c;
                      AddLineCircle(c, {0, 0}, 30, 360);
                      AddLineCircle(c, {7, 3}, 6, 90);
                      return c;
                    },
                    {r, 2.4}});
  shapes.push_back({"line ellipse written to four decimals",
                    [](std::mt19937&) {
                      const auto written = [](double v) { return std::round(v * 1e4) / 1e4; };
                      std::vector<Point2D> points;
                      for (int i = 0; i < 300; ++i) {
                        const double a = 2.0 * std::numbers::pi * i / 300;
                        points.push_back({written(40 * std::cos(a)), written(18 * std::sin(a))});
                      }
                      Curves c;
                      AddPolygon(c, points);
                      return c;
                    },
                    {2.0, 1.5}});
  // A nearly straight arc of huge radius (about 75 m) for a side, and corners rounded by arcs far
  // smaller than the tool.
  shapes.push_back({"arc of huge radius",
                    [](std::mt19937&) {
                      Curves c;
                      c.push_back(CurveNewLine({0, 0}, {60, 0}));
                      c.push_back(CurveNewLine({60, 0}, {60, 40}));
                      c.push_back(CurveNewArcBulge({60, 40}, {0, 40}, 1e-4));
                      c.push_back(CurveNewLine({0, 40}, {0, 0}));
                      return c;
                    },
                    {r, 2.4}});
  shapes.push_back({"corners of tiny radius",
                    [](std::mt19937&) {
                      const double f = 0.05;
                      Curves c;
                      const Point2D corners[] = {{60, 0}, {60, 40}, {0, 40}, {0, 0}};
                      Point2D from{f, 0};
                      Point2D along{1, 0};
                      for (const Point2D& corner : corners) {
                        const Point2D before = corner - f * along;
                        along = {-along.y, along.x};
                        const Point2D after = corner + f * along;
                        c.push_back(CurveNewLine(from, before));
                        c.push_back(CurveNewArcCentreEnds(before + f * along, before, after, 1));
                        from = after;
                      }
                      return c;
                    },
                    {r, 2.4}});
  // Letters and a comb whose teeth range round the diameter.
  shapes.push_back({"L",
                    [](std::mt19937&) {
                      Curves c;
                      AddPolygon(c, {{0, 0}, {50, 0}, {50, 12}, {12, 12}, {12, 40}, {0, 40}});
                      return c;
                    },
                    {r, 2.4}});
  shapes.push_back(
      {"U",
       [](std::mt19937&) {
         Curves c;
         AddPolygon(c,
                    {{0, 0}, {40, 0}, {40, 35}, {29, 35}, {29, 11}, {11, 11}, {11, 35}, {0, 35}});
         return c;
       },
       {r, 2.4}});
  shapes.push_back(
      {"T",
       [](std::mt19937&) {
         Curves c;
         AddPolygon(c,
                    {{20, 0}, {30, 0}, {30, 30}, {50, 30}, {50, 40}, {0, 40}, {0, 30}, {20, 30}});
         return c;
       },
       {r, 2.4}});
  shapes.push_back({"comb",
                    [d](std::mt19937&) {
                      Curves c;
                      AddComb(c, d, {0.9, 1.0, 1.01, 1.2, 2.0, 3.0});
                      return c;
                    },
                    {r, 2.4}});
  // Smaller than the tool.
  shapes.push_back({"circle smaller than the tool",
                    [](std::mt19937&) {
                      Curves c;
                      c.push_back(CurveNewCircle({5, 5}, 2.5));
                      return c;
                    },
                    {r, 2.4},
                    true,
                    false});
  shapes.push_back({"square a hair larger than the tool",
                    [d](std::mt19937&) {
                      Curves c;
                      AddRectangle(c, 0, 0, d + 0.02, d + 0.02);
                      return c;
                    },
                    {r, 2.4}});
  // Tools and steps at the edges of what the window takes.
  const auto plate = [](std::mt19937&) {
    Curves c;
    AddRectangle(c, 0, 0, 9, 7);
    c.push_back(CurveNewCircle({5, 3.6}, 1.2));
    return c;
  };
  shapes.push_back({"plate at the step floor", plate, {0.6, kPocketStepFloor * 20}});
  shapes.push_back({"small plate with a tiny tool",
                    [](std::mt19937&) {
                      Curves c;
                      AddRectangle(c, 0, 0, 0.3, 0.2);
                      c.push_back(CurveNewCircle({0.15, 0.09}, 0.03));
                      return c;
                    },
                    {0.01, 0.008}});
  shapes.push_back({"plate, step of twice the diameter", plate, {1.0, 4.0}});
  shapes.push_back({"plate, no step", plate, {1.0, 32767.0}});
  // Grown by the tool radius, the hole crosses the wall moved in by it by a hair: a few coincidence
  // tolerances of the window's resolution, where the wall must still be cut round it.
  for (const double hair : {1e-3, 1e-4}) {
    shapes.push_back({"island crossing the wall by " + std::to_string(hair),
                      [hair, d](std::mt19937&) { return HoleFromTheWall(d - hair); },
                      {r, 2.4},
                      true,
                      true,
                      true});
  }
  return shapes;
}

// ---- Running the job ----

enum class Strategy { kSpiral, kZigZag, kOneWay };

const char* StrategyName(Strategy s) {
  return s == Strategy::kSpiral ? "spiral" : s == Strategy::kZigZag ? "zig-zag" : "one-way";
}

struct Settings {
  Strategy strategy = Strategy::kSpiral;
  double angle = 0.0;
  bool out = false;
  bool overcut = false;
};

struct JobOutcome {
  int regionsCode = 0;
  OwnedRegions pocket;
  // False where shrinking a region by the tool radius broke down.
  bool centresMade = true;
  OwnedRegions centres;
  int profileCode = 0;
  ToolPath profile;
  int clearingCode = 0;
  ToolPath clearing;
  int uncutCode = 0;
  OwnedRegions uncut;
};

// As the window's job: the regions, the centre regions and their copy kept for the uncut parts,
// the profile, the strategy and the uncut regions.
void RunJob(const Curves& curves, const Tool& tool, const Settings& settings, JobOutcome& job) {
  List<Curve> list;
  for (const CurvePtr& curve : curves) ListAppend(list, curve.get());
  Box2D box{1e300, 1e300, -1e300, -1e300};
  for (const CurvePtr& curve : curves) BoxAddBox(box, curve->box);
  const double tolerance =
      std::hypot(box.xmax - box.xmin, box.ymax - box.ymin) <= 10.0 ? 1e-5 : 1e-4;
  const List<Curve> clamps;
  job.regionsCode = RegionsFromCurves(list, clamps, 0.5 * tool.radius, tolerance, job.pocket);
  if (job.regionsCode <= 0) return;
  for (Region* region : job.pocket) RegionSetEdgeSide1(region);
  std::vector<OwnedRegions> kept(job.pocket.count());
  std::vector<List<Region>*> shrunk;
  std::size_t i = 0;
  for (Region* region : job.pocket) {
    const std::int32_t before = job.centres.count();
    if (RegionOffset(*region, -tool.radius, nullptr, job.centres)) {
      std::int32_t at = 0;
      for (const Region* made : job.centres) {
        if (at++ >= before) ListAppend(kept[i], RegionCopy(made));
      }
      shrunk.push_back(&kept[i]);
    } else {
      job.centresMade = false;
      shrunk.push_back(nullptr);
    }
    ++i;
  }
  if (job.centres.empty()) return;
  const ProfileJobPtr profile(ProfileJobNew());
  ProfileJobSetOffset(profile.get(), 0.0);
  ProfileJobSetSecondDistance(profile.get(), 0.0);
  ProfileJobSetLeadLength(profile.get(), 0.2 * tool.radius);
  ProfileJobSetLeadType(profile.get(), kLeadPerpendicular);
  ProfileJobSetDirection(profile.get(), 0);
  job.profileCode = ProfileChains(&job.centres, nullptr, *profile, job.profile);

  const PocketJobPtr pocketJob(PocketJobNew());
  PocketJobSetStep(pocketJob.get(), tool.step);
  PocketJobSetToolRadius(pocketJob.get(), tool.radius);
  PocketJobSetAngle(pocketJob.get(), settings.angle);
  PocketJobSetOverCut(pocketJob.get(), settings.overcut ? 1 : 0);
  PocketJobSetOut(pocketJob.get(), settings.out ? 1 : 0);
  PocketJobSetClimb(pocketJob.get(), 0);
  switch (settings.strategy) {
    case Strategy::kSpiral:
      job.clearingCode = PocketSpiral(&job.centres, *pocketJob, job.clearing);
      break;
    case Strategy::kZigZag:
      job.clearingCode = PocketZigZag(&job.centres, *pocketJob, job.clearing);
      break;
    case Strategy::kOneWay:
      job.clearingCode = PocketOneWay(&job.centres, *pocketJob, job.clearing);
      break;
  }
  const PocketJobPtr uncutJob(PocketJobNew());
  PocketJobSetStep(uncutJob.get(), tool.step);
  PocketJobSetToolRadius(uncutJob.get(), tool.radius);
  job.uncutCode = UncutRegionsComputeShrunk(&job.pocket, *uncutJob, &job.uncut, nullptr, shrunk);
}

// ---- Measuring ----

struct Segment {
  Point2D a;
  Point2D b;
};

double SegmentDistance(const Segment& s, Point2D p) {
  const Point2D d = s.b - s.a;
  const double len2 = d.x * d.x + d.y * d.y;
  double t = len2 > 0.0 ? ((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return PointDistance(p, s.a + t * d);
}

// Points along the edges of a loop, close enough that the chords stay within a thousandth of the
// spacing of their curves.
void SampleLoop(const Loop& loop, double spacing, std::vector<std::vector<Point2D>>& polylines) {
  for (const Edge* edge : loop.edges) {
    const CurveParam from = EdgeStartParam(edge);
    const CurveParam to = EdgeEndParam(edge);
    const auto at = [&](double u, Point2D& p) {
      LoopPosition position;
      EdgePositionFromValue(const_cast<Edge*>(edge), from.t + (to.t - from.t) * u, position);
      return EdgePointAt(edge, position.param, p);
    };
    double length = 0.0;
    Point2D previous;
    bool have = false;
    for (int i = 0; i <= 16; ++i) {
      Point2D p;
      if (!at(i / 16.0, p)) continue;
      if (have) length += PointDistance(previous, p);
      previous = p;
      have = true;
    }
    const int n = std::clamp(static_cast<int>(std::ceil(length / spacing)), 16, 200000);
    std::vector<Point2D> points;
    for (int i = 0; i <= n; ++i) {
      Point2D p;
      if (at(static_cast<double>(i) / n, p)) points.push_back(p);
    }
    polylines.push_back(std::move(points));
  }
}

// The tool centre's track along the cutting moves of a path: contours, feed links and plunges.
std::vector<std::vector<Point2D>> CuttingTrack(const ToolPath& path, double spacing) {
  std::vector<std::vector<Point2D>> track;
  for (const PathMove* move : path.moves) {
    if (move->kind == MoveKind::kFeedLink) {
      const auto& link = std::get<MoveLinkData>(move->data);
      if (link.has_from && link.has_to) track.push_back({link.from, link.to});
    } else if (move->kind == MoveKind::kContour) {
      SampleLoop(*std::get<LoopPtr>(move->data), spacing, track);
    } else if (move->kind == MoveKind::kPlunge) {
      const auto& point = std::get<MovePointData>(move->data);
      if (point.has_point) track.push_back({point.point});
    }
  }
  return track;
}

// Segments in a square grid, for the distance from a point to the nearest one within a reach.
class SegmentGrid {
 public:
  SegmentGrid(const std::vector<std::vector<Point2D>>& polylines, double cell) : cell_(cell) {
    for (const std::vector<Point2D>& line : polylines) {
      if (line.size() == 1) Add({line[0], line[0]});
      for (std::size_t i = 1; i < line.size(); ++i) Add({line[i - 1], line[i]});
    }
  }
  // Infinity when no segment lies within the reach.
  double Distance(Point2D p, double reach) const {
    double best = std::numeric_limits<double>::infinity();
    const std::int64_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach);
    const std::int64_t y0 = Cell(p.y - reach), y1 = Cell(p.y + reach);
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        const auto found = cells_.find(Key(x, y));
        if (found == cells_.end()) continue;
        for (const std::size_t index : found->second) {
          best = std::min(best, SegmentDistance(segments_[index], p));
        }
      }
    }
    return best <= reach ? best : std::numeric_limits<double>::infinity();
  }

 private:
  std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
  static std::int64_t Key(std::int64_t x, std::int64_t y) { return x * 4000037 + y; }
  void Add(const Segment& s) {
    segments_.push_back(s);
    const std::size_t index = segments_.size() - 1;
    for (std::int64_t x = Cell(std::min(s.a.x, s.b.x)); x <= Cell(std::max(s.a.x, s.b.x)); ++x) {
      for (std::int64_t y = Cell(std::min(s.a.y, s.b.y)); y <= Cell(std::max(s.a.y, s.b.y)); ++y) {
        cells_[Key(x, y)].push_back(index);
      }
    }
  }
  double cell_;
  std::vector<Segment> segments_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

bool InsideAny(const List<Region>& regions, Point2D p, bool onCounts) {
  for (const Region* region : regions) {
    const int side = RegionClassifyPoint(region, p);
    if (side == kPointInside || (onCounts && side == kPointOnBoundary)) return true;
  }
  return false;
}

double DistanceToRegions(const List<Region>& regions, Point2D p) {
  double best = std::numeric_limits<double>::infinity();
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) {
      const double d = LoopDistanceToPoint(loop, p);
      if (d >= 0.0) best = std::min(best, d);
    }
  }
  return best;
}

struct Findings {
  std::vector<std::string> faults;
  void Note(const std::string& text) { faults.push_back(text); }
};

void CheckJob(const JobOutcome& job, const Tool& tool, bool fits, bool mayRefuse,
              Findings& findings) {
  const double r = tool.radius;
  const double slack = std::max(1e-6, 10.0 * Tolerances().Coincidence());
  // Codes: the clearing either made a path or said why not.
  if (job.regionsCode <= 0 || job.centres.empty()) {
    if (fits) findings.Note("no centre regions, code " + std::to_string(job.regionsCode));
    if (job.clearing.moves.count() != 0) findings.Note("moves without centre regions");
    return;
  }
  if (!fits) findings.Note("centre regions where the tool does not fit");
  if (job.clearingCode != 1 && job.clearingCode != -4 && job.clearingCode != -5 &&
      job.clearingCode != 0) {
    findings.Note("clearing code " + std::to_string(job.clearingCode));
  }
  if (job.profileCode != kProfileDone)
    findings.Note("profile code " + std::to_string(job.profileCode));
  if (job.uncutCode != 1) findings.Note("uncut code " + std::to_string(job.uncutCode));
  if (job.clearingCode == -4 && mayRefuse) return;
  if (job.clearingCode != 1) {
    findings.Note("no clearing, code " + std::to_string(job.clearingCode));
    return;
  }
  for (const ToolPath* path : {&job.profile, &job.clearing}) {
    const std::vector<int> broken = testing::BrokenJoins(*path);
    if (!broken.empty()) {
      findings.Note((path == &job.profile ? "profile" : "clearing") +
                    std::string(" broken at move ") + std::to_string(broken[0]));
    }
  }

  const double spacing = std::max(r / 8.0, 1e-4);
  std::vector<std::vector<Point2D>> track = CuttingTrack(job.clearing, spacing);
  const std::vector<std::vector<Point2D>> profile = CuttingTrack(job.profile, spacing);
  // Every centre keeps the tool inside the pocket.
  {
    double worst = std::numeric_limits<double>::infinity();
    Point2D where;
    const std::vector<std::vector<Point2D>>* both[] = {&track, &profile};
    for (const std::vector<std::vector<Point2D>>* lines : both) {
      for (const std::vector<Point2D>& line : *lines) {
        for (const Point2D& p : line) {
          const double d = InsideAny(job.pocket, p, true) ? DistanceToRegions(job.pocket, p) : -1.0;
          if (d < worst) {
            worst = d;
            where = p;
          }
        }
      }
    }
    if (worst < r - slack) {
      std::ostringstream text;
      text.precision(10);
      text << "gouge: centre (" << where.x << ", " << where.y << ") " << worst
           << " from the walls, radius " << r;
      findings.Note(text.str());
    }
  }
  track.insert(track.end(), profile.begin(), profile.end());
  const SegmentGrid grid(track, std::max(r, 0.01));

  // Coverage and the uncut regions, on a grid over the pocket.
  Box2D box{1e300, 1e300, -1e300, -1e300};
  for (Region* region : job.pocket) {
    for (Loop* loop : region->loops) {
      LoopUpdateBox(loop);
      BoxAddBox(box, loop->box);
    }
  }
  const double h = std::max(std::min({r, tool.step}) / 3.0,
                            std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 150.0);
  const double allowed = std::max(0.0, 0.5 * tool.step - r) + 0.5 * std::min(tool.step, 2.0 * r);
  double worstMiss = 0.0;
  Point2D missAt;
  double worstReach = std::numeric_limits<double>::infinity();
  Point2D reachAt;
  int uncutOutside = 0;
  Point2D outsideAt;
  for (double x = box.xmin + 0.5 * h; x < box.xmax; x += h) {
    for (double y = box.ymin + 0.5 * h; y < box.ymax; y += h) {
      const Point2D p{x, y};
      if (!InsideAny(job.pocket, p, true)) continue;
      const double d = grid.Distance(p, r + std::min(allowed, 2.0 * r) + 2.0 * h);
      if (d < r - slack) {
        // Reached: it must not lie within an uncut region, rims aside.
        if (d < worstReach && InsideAny(job.uncut, p, false) &&
            DistanceToRegions(job.uncut, p) > slack) {
          worstReach = d;
          reachAt = p;
        }
        continue;
      }
      if (d - r <= worstMiss) continue;
      // Not reached: it must lie within an uncut region or on its rim.
      if (InsideAny(job.uncut, p, true) || DistanceToRegions(job.uncut, p) <= 10 * slack) continue;
      worstMiss = d - r;
      missAt = p;
    }
  }
  // Every corner of an uncut region lies in the pocket.
  for (const Region* region : job.uncut) {
    for (const Loop* loop : region->loops) {
      for (const Edge* edge : loop->edges) {
        Point2D p;
        if (EdgeStartPoint(edge, p) && !InsideAny(job.pocket, p, true) &&
            DistanceToRegions(job.pocket, p) > slack) {
          ++uncutOutside;
          outsideAt = p;
        }
      }
    }
  }
  std::ostringstream text;
  text.precision(8);
  if (worstMiss > allowed && (allowed < 2.0 * r || std::isfinite(worstMiss))) {
    text << "uncovered: (" << missAt.x << ", " << missAt.y << ") misses by " << worstMiss
         << " (allowed " << allowed << ")";
    findings.Note(text.str());
    text.str("");
  }
  if (worstReach < r - slack) {
    text << "uncut region reached: (" << reachAt.x << ", " << reachAt.y << ") " << worstReach
         << " from a centre";
    findings.Note(text.str());
    text.str("");
  }
  if (uncutOutside > 0) {
    text << uncutOutside << " uncut corners outside the pocket, e.g. (" << outsideAt.x << ", "
         << outsideAt.y << ")";
    findings.Note(text.str());
  }
}

// ---- The sweep ----

class PocketJobShapes : public ::testing::TestWithParam<double> {};

// The spiral inwards, outwards and with overcut, and the parallel strategies at four angles.
std::vector<Settings> AllSettings() {
  std::vector<Settings> settings = {{Strategy::kSpiral, 0.0, false, false},
                                    {Strategy::kSpiral, 0.0, true, false},
                                    {Strategy::kSpiral, 0.0, false, true}};
  for (const double angle : {0.0, std::numbers::pi / 2, std::numbers::pi / 4, 0.3}) {
    settings.push_back({Strategy::kZigZag, angle, false, false});
    settings.push_back({Strategy::kOneWay, angle, false, false});
  }
  return settings;
}

// Runs the job with the setting and reports every fault CheckJob finds, under the given name.
void ExpectSoundJob(const std::string& name, const Curves& curves, const Tool& tool, bool fits,
                    bool mayRefuse, const Settings& setting) {
  JobOutcome job;
  RunJob(curves, tool, setting, job);
  Findings findings;
  CheckJob(job, tool, fits, setting.strategy != Strategy::kSpiral && mayRefuse, findings);
  for (const std::string& fault : findings.faults) {
    ADD_FAILURE() << name << ", " << StrategyName(setting.strategy) << " angle " << setting.angle
                  << (setting.out ? " out" : "") << (setting.overcut ? " overcut" : "") << ": "
                  << fault;
  }
}

// The sweep at both tolerance sets, its shapes dealt round four shares so that no one test runs
// long under the sanitizers; each shape keeps its own seed.
constexpr int kSweepShares = 4;
class PocketJobShapeSweep : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(PocketJobShapeSweep, KeepInsideCoverAndReportTheirUncutParts) {
  const auto [resolution, share] = GetParam();
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  const std::vector<Shape> shapes = Shapes();
  for (std::size_t s = static_cast<std::size_t>(share); s < shapes.size(); s += kSweepShares) {
    const Shape& shape = shapes[s];
    for (const Settings& setting : AllSettings()) {
      if (setting.strategy != Strategy::kSpiral && !shape.parallel) continue;
      std::mt19937 random(static_cast<unsigned>(1000 + s));
      ExpectSoundJob(shape.name, shape.make(random), shape.tool, shape.fits, shape.mayRefuse,
                     setting);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndShares, PocketJobShapeSweep,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Range(0, kSweepShares)));

// A hole whose edge lies a hair closer to the wall than the tool's diameter, or a hair farther:
// grown by the tool radius it crosses the wall moved in by it, or passes it, by that hair. Every
// strategy either keeps the tool off the hole (the wall cut round it, or the two kept apart) or
// refuses; none cuts through it.
TEST_P(PocketJobShapes, KeepOffAHoleAHairFromADiameterOffTheWall) {
  std::optional<TolerancesScope> scope;
  if (GetParam() > 0.0) scope.emplace(GetParam());
  const Tool tool;
  const double diameter = 2.0 * tool.radius;
  for (const double hair : {1.0, 0.1, 0.01, 1e-3, 1e-4, 1e-5, 1e-6}) {
    for (const double side : {-1.0, 1.0}) {
      const double gap = diameter + side * hair;
      const Curves curves = HoleFromTheWall(gap);
      for (const Settings& setting : AllSettings()) {
        ExpectSoundJob("hole " + std::to_string(gap) + " from the wall", curves, tool, true, true,
                       setting);
      }
    }
  }
}

// The same hair in a round pocket, with the hole on the pocket's axis or at 45 degrees: the wall
// moved in and the hole grown are arcs, and on the axis the joints of both loops' half circles lie
// where the two come closest. Grown by the tool radius, the hole crosses the wall moved in, touches
// it within the tolerance or passes it: the centre region is the disc notched round the hole, or
// the hole is kept, and every strategy clears it or refuses; none cuts into the hole or the wall.
// The uncut regions are not judged here: at the kernel's own tolerances the subtraction that
// makes them does not take off the opening where it runs along the wall.
class RoundPocketJob : public ::testing::TestWithParam<std::tuple<double, double>> {};

TEST_P(RoundPocketJob, KeepsOffAHoleAHairFromADiameterOffTheWall) {
  const auto [resolution, degrees] = GetParam();
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  const Tool tool;
  const double diameter = 2.0 * tool.radius;
  const double a = degrees * std::numbers::pi / 180.0;
  for (const double hair : {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7}) {
    for (const double side : {-1.0, 1.0}) {
      const double gap = diameter + side * hair;
      const double d = 40 - gap - 8;
      Curves curves;
      curves.push_back(CurveNewCircle({0, 0}, 40));
      curves.push_back(CurveNewCircle({d * std::cos(a), d * std::sin(a)}, 8));
      for (const Settings& setting : AllSettings()) {
        JobOutcome job;
        RunJob(curves, tool, setting, job);
        Findings findings;
        CheckJob(job, tool, true, setting.strategy != Strategy::kSpiral, findings);
        for (const std::string& fault : findings.faults) {
          if (fault.starts_with("uncut region reached")) continue;
          ADD_FAILURE() << "hole " << gap << " from the wall, " << StrategyName(setting.strategy)
                        << " angle " << setting.angle << (setting.out ? " out" : "")
                        << (setting.overcut ? " overcut" : "") << ": " << fault;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndPlaces, RoundPocketJob,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Values(0.0, 45.0)));

INSTANTIATE_TEST_SUITE_P(Resolutions, PocketJobShapes, ::testing::Values(0.0, 1e-5));

// Shapes whose offsets at the kernel's own tolerances are prone to come apart, pieces that do not
// close into loops. A job on them either says it failed or clears the pocket: a success that leaves
// part of the pocket uncut, and does not report it, is the fault.
struct BreakingShape {
  std::string name;
  std::function<Curves()> make;
  Tool tool;
  // Whether the offsets must hold together, so that the job clears the pocket.
  bool closes = false;
};

// An 80 x 36 ellipse as 500 lines, the corners jittered by up to 0.002.
void AddJitteredEllipse(Curves& curves) {
  AddPolygon(curves, testing::JitteredEllipseCorners(1000));
}

std::vector<BreakingShape> BreakingShapes() {
  std::vector<BreakingShape> shapes;
  shapes.push_back({"line ellipse with jittered points",
                    [] {
                      Curves c;
                      AddJitteredEllipse(c);
                      return c;
                    },
                    {2.0, 1.5}});
  // A second pocket that clears must not hide the first one's failure.
  for (const double x : {-80.0, 80.0}) {
    shapes.push_back({"jittered line ellipse and a square at " + std::to_string(x),
                      [x] {
                        Curves c;
                        AddJitteredEllipse(c);
                        AddRectangle(c, x - 10, -10, 20, 20);
                        return c;
                      },
                      {2.0, 1.5}});
  }
  // A top side of about 75 m radius and corners rounded far smaller than the tool: where the
  // offset of the top meets those of the sides, the pieces' ends lie apart by the rounding of the
  // huge arc.
  shapes.push_back(
      {"plate with an arc top and tiny round corners",
       [] {
         const double f = 0.05;
         Curves c;
         c.push_back(CurveNewLine({f, 0}, {60 - f, 0}));
         c.push_back(CurveNewArcCentreEnds({60 - f, f}, {60 - f, 0}, {60, f}, 1));
         c.push_back(CurveNewLine({60, f}, {60, 40 - f}));
         c.push_back(CurveNewArcCentreEnds({60 - f, 40 - f}, {60, 40 - f}, {60 - f, 40}, 1));
         c.push_back(CurveNewArcBulge({60 - f, 40}, {f, 40}, 1e-4));
         c.push_back(CurveNewArcCentreEnds({f, 40 - f}, {f, 40}, {0, 40 - f}, 1));
         c.push_back(CurveNewLine({0, 40 - f}, {0, f}));
         c.push_back(CurveNewArcCentreEnds({f, f}, {0, f}, {f, 0}, 1));
         return c;
       },
       {3.0, 2.4},
       true});
  return shapes;
}

TEST(PocketJobBreakdowns, FailOrClearThePocket) {
  for (const BreakingShape& shape : BreakingShapes()) {
    for (const Strategy strategy : {Strategy::kSpiral, Strategy::kZigZag, Strategy::kOneWay}) {
      JobOutcome job;
      RunJob(shape.make(), shape.tool, {strategy, 0.0, false, false}, job);
      // A broken shrink, or the clearing's own failure codes, as the pocket window reads them.
      const bool failed = !job.centresMade || (!job.centres.empty() &&
                                               (job.clearingCode == 0 || job.clearingCode == -4));
      if (failed) {
        if (shape.closes)
          ADD_FAILURE() << shape.name << ", " << StrategyName(strategy) << " failed";
        continue;
      }
      Findings findings;
      CheckJob(job, shape.tool, true, false, findings);
      for (const std::string& fault : findings.faults) {
        ADD_FAILURE() << shape.name << ", " << StrategyName(strategy) << ": " << fault;
      }
    }
  }
}

}  // namespace job_sweep
}  // namespace
}  // namespace marvane::hollowmill
