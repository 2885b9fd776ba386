#pragma once
// Whole pocket jobs run and measured as the pocket window's job runs them: the boundary curves
// chained into regions, shrunk by the tool radius (a plunge where the tool fits but the shrunk
// region is too small to keep), the profile pass, one clearing strategy and the uncut regions.
// `CheckJob` measures a job rather than comparing it with a stored answer: no tool centre comes
// closer to a wall or island than the tool radius, the tool swept along the profile and the
// clearing reaches every point of the pocket outside the uncut regions, the uncut regions lie in
// the pocket where the tool never reaches, and the moves follow one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/clearing/profile_job.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/clearing/tool_fit_point.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/spiral_test_support.h"

namespace marvane::hollowmill::testing {

// Loose boundary curves, as the reader hands them to the job.
using Curves = std::vector<CurvePtr>;

struct Tool {
  double radius = 3.0;
  double step = 2.4;
};

// ---- Running the job ----

enum class Strategy { kSpiral, kZigZag, kOneWay };

inline const char* StrategyName(Strategy s) {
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
  // Where the tool goes down in regions whose tool-centre region is too small to keep.
  std::vector<Point2D> fitPoints;
};

// As the window's job: the regions, the centre regions and their copy kept for the uncut parts,
// the profile, the strategy and the uncut regions.
inline void RunJob(const Curves& curves, const Tool& tool, const Settings& settings,
                   JobOutcome& job) {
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
      ToolFit fit;
      if (job.centres.count() == before && RegionToolFitPoint(*region, tool.radius, fit)) {
        job.fitPoints.push_back(fit.point);
        ListAppend(kept[i], ToolFitRegion(fit));
      }
      shrunk.push_back(&kept[i]);
    } else {
      job.centresMade = false;
      shrunk.push_back(nullptr);
    }
    ++i;
  }
  if (job.centres.empty() && job.fitPoints.empty()) return;
  const ProfileJobPtr profile(ProfileJobNew());
  ProfileJobSetOffset(profile.get(), 0.0);
  ProfileJobSetSecondDistance(profile.get(), 0.0);
  ProfileJobSetLeadLength(profile.get(), 0.2 * tool.radius);
  ProfileJobSetLeadType(profile.get(), kLeadPerpendicular);
  ProfileJobSetDirection(profile.get(), 0);
  job.profileCode = job.centres.empty()
                        ? kProfileDone
                        : ProfileChains(&job.centres, nullptr, *profile, job.profile);

  const PocketJobPtr pocketJob(PocketJobNew());
  PocketJobSetStep(pocketJob.get(), tool.step);
  PocketJobSetToolRadius(pocketJob.get(), tool.radius);
  PocketJobSetAngle(pocketJob.get(), settings.angle);
  PocketJobSetOverCut(pocketJob.get(), settings.overcut ? 1 : 0);
  PocketJobSetOut(pocketJob.get(), settings.out ? 1 : 0);
  PocketJobSetClimb(pocketJob.get(), 0);
  job.clearingCode = 1;
  if (!job.centres.empty()) {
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
  }
  // As the window: every strategy goes down at each fit point.
  if (job.clearingCode == 1) {
    for (const Point2D& point : job.fitPoints) PathAddPlunge(job.clearing, &point);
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

inline double SegmentDistance(const Segment& s, Point2D p) {
  const Point2D d = s.b - s.a;
  const double len2 = d.x * d.x + d.y * d.y;
  double t = len2 > 0.0 ? ((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return PointDistance(p, s.a + t * d);
}

// Points along the edges of a loop, close enough that the chords stay within a thousandth of the
// spacing of their curves.
inline void SampleLoop(const Loop& loop, double spacing,
                       std::vector<std::vector<Point2D>>& polylines) {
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

// The tool centre's track along the cutting moves of a path: contours, feed links and the points
// where the tool goes down (plunges and re-entries).
inline std::vector<std::vector<Point2D>> CuttingTrack(const ToolPath& path, double spacing) {
  std::vector<std::vector<Point2D>> track;
  for (const PathMove* move : path.moves) {
    if (move->kind == MoveKind::kFeedLink) {
      const auto& link = std::get<MoveLinkData>(move->data);
      if (link.has_from && link.has_to) track.push_back({link.from, link.to});
    } else if (move->kind == MoveKind::kContour) {
      SampleLoop(*std::get<LoopPtr>(move->data), spacing, track);
    } else if (move->kind == MoveKind::kPlunge || move->kind == MoveKind::kEnter) {
      const auto& point = std::get<MovePointData>(move->data);
      if (point.has_point) track.push_back({point.point});
    }
  }
  return track;
}

// The distance from the point to the tool centre's track along the cutting moves, measured to the
// contours' own curves: the sampled track's chords cut inside arcs by up to their sagitta.
inline double DistanceToTrack(const ToolPath& path, Point2D p) {
  double best = std::numeric_limits<double>::infinity();
  for (const PathMove* move : path.moves) {
    if (move->kind == MoveKind::kFeedLink) {
      const auto& link = std::get<MoveLinkData>(move->data);
      if (link.has_from && link.has_to) {
        best = std::min(best, SegmentDistance({link.from, link.to}, p));
      }
    } else if (move->kind == MoveKind::kContour) {
      const double d = LoopDistanceToPoint(std::get<LoopPtr>(move->data).get(), p);
      if (d >= 0.0) best = std::min(best, d);
    } else if (move->kind == MoveKind::kPlunge) {
      const auto& point = std::get<MovePointData>(move->data);
      if (point.has_point) best = std::min(best, PointDistance(point.point, p));
    }
  }
  return best;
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

inline bool InsideAny(const List<Region>& regions, Point2D p, bool onCounts) {
  for (const Region* region : regions) {
    const int side = RegionClassifyPoint(region, p);
    if (side == kPointInside || (onCounts && side == kPointOnBoundary)) return true;
  }
  return false;
}

inline double DistanceToRegions(const List<Region>& regions, Point2D p) {
  double best = std::numeric_limits<double>::infinity();
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) {
      const double d = LoopDistanceToPoint(loop, p);
      if (d >= 0.0) best = std::min(best, d);
    }
  }
  return best;
}

// The area of the pocket the tool cannot reach, counted on a grid of the given spacing over the
// boxes: points of the pocket farther than the radius from every tool centre, that is from the
// region shrunk by it. Worked out without subtracting any region.
inline double UnreachedArea(Region& pocket, double radius, const std::vector<Box2D>& boxes,
                            double h) {
  OwnedRegions centres;
  EXPECT_TRUE(RegionOffset(pocket, -radius, nullptr, centres));
  double area = 0.0;
  for (const Box2D& box : boxes) {
    for (double x = box.xmin + 0.5 * h; x < box.xmax; x += h) {
      for (double y = box.ymin + 0.5 * h; y < box.ymax; y += h) {
        if (RegionClassifyPoint(&pocket, {x, y}) != kPointInside) continue;
        bool reached = false;
        for (const Region* centre : centres) {
          reached = reached || RegionClassifyPoint(centre, {x, y}) == kPointInside;
          for (const Loop* loop : centre->loops) {
            const double d = LoopDistanceToPoint(loop, {x, y});
            reached = reached || (d >= 0.0 && d <= radius);
          }
        }
        if (!reached) area += h * h;
      }
    }
  }
  return area;
}

struct Findings {
  std::vector<std::string> faults;
  void Note(const std::string& text) { faults.push_back(text); }
};

inline void CheckJob(const JobOutcome& job, const Tool& tool, bool fits, bool mayRefuse,
                     Findings& findings) {
  const double r = tool.radius;
  const double slack = std::max(1e-6, 10.0 * Tolerances().Coincidence());
  // Codes: the clearing either made a path or said why not.
  if (job.regionsCode <= 0 || (job.centres.empty() && job.fitPoints.empty())) {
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
  // Passes or rings a step apart leave every point within half a step of one, so a point may lie
  // beyond the tool's reach only where the step is wider than the tool.
  const double allowed = std::max(0.0, 0.5 * tool.step - r) + slack;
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
        // Reached: it must not lie within an uncut region, rims aside. The sampled track only
        // picks the points; the path's own curves decide.
        if (d < worstReach && InsideAny(job.uncut, p, false) &&
            DistanceToRegions(job.uncut, p) > slack) {
          const double reach =
              std::min(DistanceToTrack(job.clearing, p), DistanceToTrack(job.profile, p));
          if (reach < std::min(worstReach, r - slack)) {
            worstReach = reach;
            reachAt = p;
          }
        }
        continue;
      }
      if (d - r <= worstMiss) continue;
      // Not reached: it must lie within an uncut region or on its rim. The sampled track's chords
      // cut inside arcs; the path's own curves measure the miss.
      if (InsideAny(job.uncut, p, true) || DistanceToRegions(job.uncut, p) <= 10 * slack) continue;
      const double miss =
          std::min(DistanceToTrack(job.clearing, p), DistanceToTrack(job.profile, p)) - r;
      if (miss <= std::max(worstMiss, -slack)) continue;
      worstMiss = miss;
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

// The spiral inwards, outwards and with overcut, and the parallel strategies at four angles.
inline std::vector<Settings> AllSettings() {
  std::vector<Settings> settings = {{Strategy::kSpiral, 0.0, false, false},
                                    {Strategy::kSpiral, 0.0, true, false},
                                    {Strategy::kSpiral, 0.0, false, true}};
  for (const double angle : {0.0, std::numbers::pi / 2, std::numbers::pi / 4, 0.3}) {
    settings.push_back({Strategy::kZigZag, angle, false, false});
    settings.push_back({Strategy::kOneWay, angle, false, false});
  }
  return settings;
}

// Runs the job with the setting and reports every fault CheckJob finds, under the given name. With
// uncutMayFail, a job whose uncut regions could not be worked out has said so, which the window
// reads as a refusal, and is not measured further.
inline void ExpectSoundJob(const std::string& name, const Curves& curves, const Tool& tool,
                           bool fits, bool mayRefuse, const Settings& setting,
                           bool uncutMayFail = false) {
  JobOutcome job;
  RunJob(curves, tool, setting, job);
  if (uncutMayFail && job.uncutCode == 0) return;
  Findings findings;
  CheckJob(job, tool, fits, setting.strategy != Strategy::kSpiral && mayRefuse, findings);
  for (const std::string& fault : findings.faults) {
    ADD_FAILURE() << name << ", " << StrategyName(setting.strategy) << " angle " << setting.angle
                  << (setting.out ? " out" : "") << (setting.overcut ? " overcut" : "") << ": "
                  << fault;
  }
}

}  // namespace marvane::hollowmill::testing
