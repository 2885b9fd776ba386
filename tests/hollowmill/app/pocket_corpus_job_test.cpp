// Whole pocket jobs on figures other programs drew: every closed figure of the corpus files, with
// the figures nested in it as islands, read through the pocket boundary reader and machined with
// every strategy at a few tools scaled to the figure, then measured (pocket_job_check.h). The
// figures are also written again as another program would: turned by an odd angle, scaled from
// inches, mirrored, with coordinates rounded to a few decimals and arcs as many short lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "hollowmill/app/dxf_kernel_curves.h"
#include "hollowmill/app/pocket_boundary.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/dxf_test_support.h"
#include "tests/hollowmill/clearing/pocket_job_check.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;
using testing::Curves;

// A corner of an outline and the bulge of the segment that starts there.
struct Vertex {
  Point2D point;
  double bulge = 0.0;
};
using Outline = std::vector<std::vector<Vertex>>;

struct Figure {
  std::string name;
  Outline loops;  // the wall first, then the islands
};

// Every entity of an ASCII file moved to the layer the boundary lies on, as Tessmark writes it.
std::string OnBoundaryLayer(const std::string& bytes) {
  if (bytes.starts_with(kDxfBinarySentinel)) return bytes;
  std::string out;
  std::size_t at = 0;
  bool code = true;
  bool layer = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    const bool crlf = line.ends_with('\r');
    if (crlf) line.pop_back();
    if (!code && layer) line = "0";
    if (code) {
      const std::size_t first = line.find_first_not_of(" \t");
      layer = first != std::string::npos && line.substr(first) == "8";
    }
    out += line + (crlf ? "\r" : "") + (end < bytes.size() ? "\n" : "");
    code = !code;
    at = end + 1;
  }
  return out;
}

// The outline of an edge from its start: one bulged segment per half of its parameter range, so a
// full circle keeps both halves. The bulge is taken from the point a quarter of the way along the
// parameter, which on an arc does not run evenly with the angle: the arcs come out a little
// flatter than read, and meet in blunt corners, as another program's rewriting leaves them.
void AddEdge(const Edge* edge, std::vector<Vertex>& loop) {
  const CurveParam from = EdgeStartParam(edge);
  const CurveParam to = EdgeEndParam(edge);
  const auto at = [&](double u) {
    LoopPosition position;
    EdgePositionFromValue(const_cast<Edge*>(edge), from.t + (to.t - from.t) * u, position);
    Point2D p;
    EdgePointAt(edge, position.param, p);
    return p;
  };
  for (const double u : {0.0, 0.5}) {
    const Point2D s = at(u);
    const Point2D m = at(u + 0.25);
    const Point2D e = at(u + 0.5);
    const Point2D chord = e - s;
    const double c = std::hypot(chord.x, chord.y);
    const double cross = chord.x * (m.y - s.y) - chord.y * (m.x - s.x);
    // The sagitta over the half chord; positive where the arc runs counter-clockwise.
    const double bulge = c > 0.0 ? -2.0 * cross / (c * c) : 0.0;
    loop.push_back({s, std::abs(bulge) < 1e-12 ? 0.0 : bulge});
  }
}

// The text without its extrusion groups (210, 220, 230) and their values.
std::string WithoutExtrusion(const std::string& bytes) {
  std::string out;
  std::size_t at = 0;
  bool code = true;
  bool drop = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + at, end - at);
    if (code) {
      const std::size_t first = line.find_first_not_of(" \t");
      const std::string_view trimmed =
          first == std::string_view::npos ? std::string_view() : line.substr(first);
      drop = trimmed.starts_with("210") || trimmed.starts_with("220") || trimmed.starts_with("230");
      drop = drop && trimmed.substr(3).find_first_not_of(" \t\r") == std::string_view::npos;
    }
    if (!drop) out.append(bytes, at, end + 1 - at);
    code = !code;
    at = end + 1;
  }
  return out;
}

// The figures of a corpus file as the pocket window chains them: each region a figure. They are
// read with the extrusion groups taken out: issue42.dxf draws the corners and holes of its plate
// mirrored, and read in the drawing's own axes they cross its edges and run out into a point,
// shapes that once made the clearing and the uncut parts go wrong and that these jobs keep.
std::vector<Figure> FiguresOf(const fs::path& file) {
  std::string bytes;
  if (platform::ReadWholeFile(file, bytes)) return {};
  const PocketBoundaryLoad load = LoadBoundaryBytes(OnBoundaryLayer(WithoutExtrusion(bytes)));
  if (!load.problem.empty()) return {};
  const OwnedCurves curves = DxfCurvesToKernel(load.curves.boundary);
  Box2D box{1e300, 1e300, -1e300, -1e300};
  for (const Curve* curve : curves) BoxAddBox(box, curve->box);
  const double tolerance =
      std::hypot(box.xmax - box.xmin, box.ymax - box.ymin) <= 10.0 ? 1e-5 : 1e-4;
  OwnedRegions regions;
  const List<Curve> clamps;
  if (RegionsFromCurves(curves, clamps, 0.0, tolerance, regions) <= 0) return {};
  std::vector<Figure> figures;
  for (const Region* region : regions) {
    Figure figure{file.filename().string() + " figure " + std::to_string(figures.size()), {}};
    for (const Loop* loop : region->loops) {
      figure.loops.emplace_back();
      for (const Edge* edge : loop->edges) AddEdge(edge, figure.loops.back());
    }
    figures.push_back(std::move(figure));
  }
  return figures;
}

// ---- Writing a figure again as another program would ----

Outline Moved(const Outline& outline, const std::function<Point2D(Point2D)>& move, bool mirrors) {
  Outline out = outline;
  for (std::vector<Vertex>& loop : out) {
    for (Vertex& v : loop) {
      v.point = move(v.point);
      if (mirrors) v.bulge = -v.bulge;
    }
  }
  return out;
}

double Rounded(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// Every bulged segment as short lines, each at most a twelfth of its arc; corners rounded.
Outline AsLines(const Outline& outline, int decimals) {
  Outline out;
  for (const std::vector<Vertex>& loop : outline) {
    out.emplace_back();
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vertex& v = loop[i];
      const Point2D e = loop[(i + 1) % loop.size()].point;
      const int n = v.bulge == 0.0 ? 1 : 12;
      const double sweep = 4.0 * std::atan(v.bulge);
      const Point2D chord = e - v.point;
      const double c = std::hypot(chord.x, chord.y);
      for (int k = 0; k < n; ++k) {
        Point2D p = v.point;
        if (k > 0) {
          // The point k/n of the way round the arc, from its centre.
          const double radius = c / (2.0 * std::sin(0.5 * sweep));
          const Point2D mid = 0.5 * (v.point + e);
          const Point2D normal{-chord.y / c, chord.x / c};
          const Point2D centre = mid + radius * std::cos(0.5 * sweep) * normal;
          const double a0 = std::atan2(v.point.y - centre.y, v.point.x - centre.x);
          const double a = a0 + sweep * k / n;
          p = centre + std::abs(radius) * Point2D{std::cos(a), std::sin(a)};
        }
        out.back().push_back({{Rounded(p.x, decimals), Rounded(p.y, decimals)}, 0.0});
      }
    }
  }
  return out;
}

Outline RoundedTo(const Outline& outline, int decimals) {
  return Moved(
      outline,
      [decimals](Point2D p) {
        return Point2D{Rounded(p.x, decimals), Rounded(p.y, decimals)};
      },
      false);
}

Curves CurvesOf(const Outline& outline) {
  Curves curves;
  for (const std::vector<Vertex>& loop : outline) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vertex& v = loop[i];
      const Point2D e = loop[(i + 1) % loop.size()].point;
      if (PointDistance(v.point, e) == 0.0) continue;
      curves.push_back(v.bulge == 0.0 ? CurveNewLine(v.point, e)
                                      : CurveNewArcBulge(v.point, e, v.bulge));
    }
  }
  return curves;
}

struct Variant {
  std::string name;
  std::function<Outline(const Outline&)> make;
};

std::vector<Variant> Variants() {
  const double turn = 17.3 * std::numbers::pi / 180.0;
  return {
      {"as read", [](const Outline& o) { return o; }},
      {"turned 17.3 degrees",
       [turn](const Outline& o) {
         return Moved(
             o,
             [turn](Point2D p) {
               return Point2D{p.x * std::cos(turn) - p.y * std::sin(turn),
                              p.x * std::sin(turn) + p.y * std::cos(turn)};
             },
             false);
       }},
      {"scaled by 25.4",
       [](const Outline& o) {
         return Moved(
             o, [](Point2D p) { return 25.4 * p; }, false);
       }},
      {"mirrored",
       [](const Outline& o) {
         return Moved(
             o,
             [](Point2D p) {
               return Point2D{-p.x, p.y};
             },
             true);
       }},
      {"rounded to 3 decimals", [](const Outline& o) { return RoundedTo(o, 3); }},
      {"arcs as lines to 4 decimals", [](const Outline& o) { return AsLines(o, 4); }},
  };
}

Box2D BoxOf(const Outline& outline) {
  Box2D box{1e300, 1e300, -1e300, -1e300};
  for (const std::vector<Vertex>& loop : outline) {
    for (const Vertex& v : loop) {
      box.xmin = std::min(box.xmin, v.point.x);
      box.ymin = std::min(box.ymin, v.point.y);
      box.xmax = std::max(box.xmax, v.point.x);
      box.ymax = std::max(box.ymax, v.point.y);
    }
  }
  return box;
}

// Whether the tool fits somewhere in the pocket: a point a hair more than its radius from every
// wall; false when none lies even a hair less than its radius off; nothing when it is too close to
// tell on the grid.
std::optional<bool> ToolFits(const testing::JobOutcome& job, double radius) {
  Box2D box{1e300, 1e300, -1e300, -1e300};
  for (Region* region : job.pocket) {
    for (Loop* loop : region->loops) {
      LoopUpdateBox(loop);
      BoxAddBox(box, loop->box);
    }
  }
  const double h = std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 200.0;
  double widest = 0.0;
  for (double x = box.xmin + 0.5 * h; x < box.xmax; x += h) {
    for (double y = box.ymin + 0.5 * h; y < box.ymax; y += h) {
      if (!testing::InsideAny(job.pocket, {x, y}, false)) continue;
      widest = std::max(widest, testing::DistanceToRegions(job.pocket, {x, y}));
    }
  }
  if (widest > radius * 1.01) return true;
  if (widest + 2.0 * h < radius * 0.99) return false;
  return std::nullopt;
}

// The plate of POLI-ALL210_12.DXF holds rows of islands level with one another, which the
// parallel strategies' cells do not part at every angle; only the spiral is measured there.
bool HasLevelIslands(std::string_view file) {
  return file == "POLI-ALL210_12.DXF";
}

class PocketCorpusJobs : public ::testing::TestWithParam<std::tuple<double, const char*>> {};

TEST_P(PocketCorpusJobs, KeepInsideCoverAndReportTheirUncutParts) {
  const auto [resolution, name] = GetParam();
  const fs::path folder = testing_dxf::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  std::optional<TolerancesScope> scope;
  if (resolution > 0.0) scope.emplace(resolution);
  const std::vector<Figure> figures = FiguresOf(folder / name);
  ASSERT_FALSE(figures.empty()) << name;
  int refused = 0;
  int jobs = 0;
  int turn = 0;
  const std::vector<testing::Settings> all = testing::AllSettings();
  for (std::size_t f = 0; f < figures.size(); ++f) {
    const Figure& figure = figures[f];
    for (const Variant& variant : Variants()) {
      const Outline outline = variant.make(figure.loops);
      const Box2D box = BoxOf(outline);
      const Curves curves = CurvesOf(outline);
      // A tool of 1, 3 or 6, in turn, against a figure 100 across, each with its own step.
      const double size = std::sqrt((box.xmax - box.xmin) * (box.ymax - box.ymin)) / 100.0;
      const std::pair<double, double> tools[] = {{1.0, 0.8}, {3.0, 1.2}, {6.0, 4.2}};
      const auto [diameter, step] = tools[turn % 3];
      const testing::Tool tool{0.5 * diameter * size, step * size};
      // The spiral both ways; the parallel strategies at the four angles in turn.
      const std::size_t parallel = 3 + 2 * (turn++ % 4);
      for (const std::size_t s : {std::size_t{0}, std::size_t{1}, parallel, parallel + 1}) {
        const testing::Settings& setting = all[s];
        if (setting.strategy != testing::Strategy::kSpiral && HasLevelIslands(name)) continue;
        testing::JobOutcome job;
        testing::RunJob(curves, tool, setting, job);
        ++jobs;
        // A broken shrink, the clearing's own failure codes or uncut regions that could not be
        // worked out: the window refuses the job.
        if (!job.centresMade || job.uncutCode == 0 ||
            (!job.centres.empty() && (job.clearingCode == 0 || job.clearingCode == -4))) {
          ++refused;
          continue;
        }
        std::optional<bool> fits = ToolFits(job, tool.radius);
        if (!fits) fits = !job.centres.empty() || !job.fitPoints.empty();
        testing::Findings findings;
        testing::CheckJob(job, tool, *fits, false, findings);
        for (const std::string& fault : findings.faults) {
          ADD_FAILURE() << figure.name << ", " << variant.name << ", tool " << 2.0 * tool.radius
                        << " step " << tool.step << ", " << testing::StrategyName(setting.strategy)
                        << " angle " << setting.angle << (setting.out ? " out" : "") << ": "
                        << fault;
        }
      }
    }
  }
  RecordProperty("jobs", jobs);
  RecordProperty("refused", refused);
}

// The plate of POLI-ALL210_12.DXF scaled from inches, with a tool of 36.576: along a wall the
// opening's line runs a fraction of the kernel's coincidence tolerance off it, and the subtraction
// lost a strip of the uncut parts, reporting about half of them. The parts must add up to what a
// grid finds the tool leaves.
TEST(PocketCorpusUncut, ThePoliPlateScaledFromInchesReportsAllItsUncutParts) {
  const fs::path folder = testing_dxf::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const std::vector<Figure> figures = FiguresOf(folder / "POLI-ALL210_12.DXF");
  ASSERT_FALSE(figures.empty());
  const Outline outline = Moved(
      figures[0].loops, [](Point2D p) { return 25.4 * p; }, false);
  const testing::Tool tool{18.288, 29.26};
  testing::JobOutcome job;
  testing::RunJob(CurvesOf(outline), tool, {}, job);
  ASSERT_EQ(job.uncutCode, 1);
  Box2D box = BoxOf(outline);
  double unreached = 0.0;
  for (Region* region : job.pocket) {
    unreached += testing::UnreachedArea(*region, tool.radius, {box}, 2.0);
  }
  EXPECT_NEAR(RegionsArea(job.uncut), unreached, 0.05 * unreached);
}

// Figure 4 of issue42.dxf with its coordinates rounded to 3 decimals, cut by the spiral with a
// tool of 0.0878 at a step of 0.0702 at the kernel's own tolerances: its small arcs cross far
// larger ones, and where the two operands of the uncut step's subtraction place those crossings
// apart, a part the tool misses by 0.0034 drops out of the uncut regions. Every point the tool
// misses must lie in them.
TEST(PocketCorpusUncut, IssueFortyTwoFigureFourRoundedReportsAllItsUncutParts) {
  const fs::path folder = testing_dxf::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const std::vector<Figure> figures = FiguresOf(folder / "issue42.dxf");
  ASSERT_GT(figures.size(), 4u);
  const Outline outline = RoundedTo(figures[4].loops, 3);
  const Box2D box = BoxOf(outline);
  const double size = std::sqrt((box.xmax - box.xmin) * (box.ymax - box.ymin)) / 100.0;
  const testing::Tool tool{0.5 * size, 0.8 * size};
  testing::JobOutcome job;
  testing::RunJob(CurvesOf(outline), tool, {}, job);
  ASSERT_EQ(job.uncutCode, 1);
  testing::Findings findings;
  testing::CheckJob(job, tool, true, false, findings);
  for (const std::string& fault : findings.faults) ADD_FAILURE() << fault;
}

// Figure 3 of issue42.dxf, a plate coming to a point, scaled from inches and cut by the spiral
// with a tool of 13.38 at a step of 9.37. The rings stop short of the point, and small loops reach
// on into it where the rings' reach leaves a part; those parts come of subtractions of a long arc
// cut by the tool's small round reach. At the kernel's own tolerances as at the window's, the
// spiral makes the same moves, and on a grid two units apart every point of the plate outside its
// uncut parts lies within the tool's reach.
TEST(PocketCorpusSpiral, IssueFortyTwoFigureThreeScaledCutsIntoItsPoint) {
  const fs::path folder = testing_dxf::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const std::vector<Figure> figures = FiguresOf(folder / "issue42.dxf");
  ASSERT_GT(figures.size(), 3u);
  const Outline outline = Moved(
      figures[3].loops, [](Point2D p) { return 25.4 * p; }, false);
  const Box2D box = BoxOf(outline);
  const double size = std::sqrt((box.xmax - box.xmin) * (box.ymax - box.ymin)) / 100.0;
  const testing::Tool tool{3.0 * size, 4.2 * size};
  for (const bool out : {false, true}) {
    std::int32_t moves[2] = {0, 0};
    for (const int set : {0, 1}) {
      SCOPED_TRACE(::testing::Message()
                   << (out ? "out, " : "in, ") << (set == 0 ? "kernel's tolerances" : "window's"));
      std::optional<TolerancesScope> scope;
      if (set == 1) scope.emplace(1e-5);
      testing::JobOutcome job;
      testing::RunJob(CurvesOf(outline), tool, {testing::Strategy::kSpiral, 0.0, out, false}, job);
      ASSERT_EQ(job.clearingCode, 1);
      ASSERT_EQ(job.uncutCode, 1);
      moves[set] = job.clearing.moves.count();
      double worst = 0.0;
      Point2D worstAt;
      for (double y = box.ymin + 1.0; y < box.ymax; y += 2.0) {
        for (double x = box.xmin + 1.0; x < box.xmax; x += 2.0) {
          if (!testing::InsideAny(job.pocket, {x, y}, false) ||
              testing::InsideAny(job.uncut, {x, y}, true)) {
            continue;
          }
          const double miss = testing::DistanceToTrack(job.clearing, {x, y}) - tool.radius;
          if (miss > worst) {
            worst = miss;
            worstAt = {x, y};
          }
        }
      }
      EXPECT_LE(worst, 1e-6) << "at (" << worstAt.x << ", " << worstAt.y << ")";
    }
    EXPECT_EQ(moves[0], moves[1]) << (out ? "out" : "in");
  }
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndFiles, PocketCorpusJobs,
                         ::testing::Combine(::testing::Values(0.0, 1e-5),
                                            ::testing::Values("POLI-ALL210_12.DXF",
                                                              "openscad_export.dxf", "emptyR12.dxf",
                                                              "issue42.dxf")));

}  // namespace
}  // namespace marvane::hollowmill
