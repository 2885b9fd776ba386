#include "hollowmill/app/job_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

constexpr double kClampDistanceFactor = 0.5;
constexpr double kLeadFactor = 0.2;

List<Curve> ListOf(const std::vector<CurvePtr>& curves) {
  List<Curve> list;
  for (const CurvePtr& curve : curves) list.InsertAfter(list.last(), curve.get());
  return list;
}

// The swept angle of an arc edge in its running sense: in (0, 2 pi] counter-clockwise,
// [-2 pi, 0) clockwise; a full turn when start and end coincide.
double RunningSweep(const PocketEdge& edge) {
  const double a0 = std::atan2(edge.start.y - edge.centre.y, edge.start.x - edge.centre.x);
  const double a1 = std::atan2(edge.end.y - edge.centre.y, edge.end.x - edge.centre.x);
  const double turn = 2.0 * std::numbers::pi;
  const bool closed = PointsCoincide(edge.start, edge.end);
  double sweep = a1 - a0;
  if (edge.sense * edge.direction > 0) {
    while (sweep <= 0.0) sweep += turn;
    if (closed) sweep = turn;
  } else {
    while (sweep >= 0.0) sweep -= turn;
    if (closed) sweep = -turn;
  }
  return sweep;
}

// Where the tool stands after the path's last move; nothing for an empty path.
std::optional<Point2D> PathEndPoint(const PocketPath& path) {
  for (auto move = path.moves.rbegin(); move != path.moves.rend(); ++move) {
    if (move->kind == PocketMoveKind::kContour) {
      if (!move->loop.edges.empty()) return move->loop.edges.back().end;
    } else if (move->to) {
      return move->to;
    } else if (move->from) {
      return move->from;
    }
  }
  return std::nullopt;
}

// The tool going down at each point and up again: a line of no length between, so that the pocket
// file holds a cut there whichever way it is written.
void AppendPlunges(const std::vector<Point2D>& points, PocketPath& path) {
  for (const Point2D point : points) {
    PocketMove rapid;
    rapid.kind = PocketMoveKind::kRapidLink;
    rapid.from = PathEndPoint(path);
    rapid.to = point;
    path.moves.push_back(rapid);
    PocketMove plunge;
    plunge.kind = PocketMoveKind::kPlunge;
    plunge.from = point;
    path.moves.push_back(plunge);
    PocketMove cut;
    cut.kind = PocketMoveKind::kContour;
    PocketEdge still;
    still.start = point;
    still.end = point;
    cut.loop.edges.push_back(still);
    path.moves.push_back(cut);
    PocketMove retract;
    retract.kind = PocketMoveKind::kRetract;
    retract.from = point;
    path.moves.push_back(retract);
  }
}

}  // namespace

JobView::JobView(GfxContext& gfx, const GfxWindow& window, ViewRect rect,
                 std::filesystem::path folder, ClearingCalls& calls)
    : preview_(gfx, window, rect, kJobViewParams), folder_(std::move(folder)), calls_(calls) {}

void JobView::ResetResults() {
  fit_points_.clear();
  tool_centre_.reset();
  boundary_regions_.reset();
  uncut_.reset();
  path_.reset();
  open_outline_gap_.reset();
}

void JobView::ComputeOffset(double tool_radius, double allowance) {
  ResetResults();
  offset_broke_down_ = false;
  const List<Curve> curves = ListOf(boundary_);
  const List<Curve> clamps = ListOf(clamps_);
  const double clamp_distance = kClampDistanceFactor * tool_radius;
  JobRegionList regions;
  int code = calls_.RegionsFromCurves(curves, clamps, clamp_distance, chain_tolerance_, regions);
  // A wall whose joints miss by more than the job's tolerance is left over: the islands inside it
  // would be cleared as pockets of their own, or with no island there is no pocket at all. Chained
  // again at the drawing program's tolerance the walls are taken when every curve then goes into a
  // loop; otherwise the first chaining stands, since curves left over at both may be strays that
  // belong to no wall.
  if ((code == kCurvesLeftOver || code == kCurvesNoRegion) &&
      chain_tolerance_ < kJobDrawingChainTolerance) {
    JobRegionList again;
    if (calls_.RegionsFromCurves(curves, clamps, clamp_distance, kJobDrawingChainTolerance,
                                 again) == kCurvesAllUsed &&
        calls_.RegionCount(again) > 0) {
      regions = std::move(again);
      code = kCurvesAllUsed;
    }
  }
  // Curves left over beside the regions that nearly close are an outline left open by a gap: the
  // wall it draws would be lost, and an island with it cut through or a plate's inside cut as a
  // pocket of its own, so the job keeps no regions and the dialog names the gap.
  if (code == kCurvesLeftOver) {
    open_outline_gap_ =
        calls_.OpenOutlineGap(curves, std::max(chain_tolerance_, kJobDrawingChainTolerance));
    if (open_outline_gap_) return;
  }
  if (code <= 0 || calls_.RegionCount(regions) == 0) return;
  calls_.RegionSetEdgeSide1(regions);
  const double distance = -std::abs(tool_radius + allowance);
  JobRegionList moved;
  for (std::size_t i = 0; i < calls_.RegionCount(regions); ++i) {
    const std::size_t before = calls_.RegionCount(moved);
    const bool offset = calls_.RegionOffset(regions, i, distance, moved);
    // A cancelled job keeps nothing: an offset it cut short is no reason to look for a fit point,
    // and the regions offset so far go with it.
    if (RunCancelRequested()) return;
    if (!offset) {
      offset_broke_down_ = true;
    } else if (calls_.RegionCount(moved) == before) {
      if (const std::optional<Point2D> point = calls_.ToolFitPoint(regions, i, distance)) {
        fit_points_.push_back(*point);
      }
    }
  }
  boundary_regions_ = std::move(regions);
  if (calls_.RegionCount(moved) > 0) tool_centre_ = std::move(moved);
}

std::optional<JobToolPath> JobView::RunProfile(double tool_radius) {
  swath_width_ = 0.0;
  JobProfileSettings job;
  job.offset = 0.0;
  job.second_distance = swath_width_;
  job.lead_length = kLeadFactor * tool_radius;
  job.lead_type = 1;
  job.direction = 0;
  JobToolPath path;
  if (calls_.ProfileChains(*tool_centre_, job, path) != kClearingDone) return std::nullopt;
  return path;
}

void JobView::WritePathFile(std::string_view name, bool omit_plunge, bool reverse) {
  std::string records =
      path_ ? JobWritePath(&path_->plain, omit_plunge, reverse, out_) : std::string();
  if (held_writes_) {
    std::erase_if(*held_writes_, [&](const HeldWrite& held) { return held.name == name; });
    held_writes_->push_back({name, std::move(records)});
    return;
  }
  NoteWrite(WritePocketRecordFile(folder_, name, records));
}

void JobView::ReleaseWrites() {
  if (!held_writes_) return;
  const std::vector<HeldWrite> held = std::move(*held_writes_);
  held_writes_.reset();
  for (const HeldWrite& write : held) {
    NoteWrite(WritePocketRecordFile(folder_, write.name, write.records));
  }
}

void JobView::NoteWrite(platform::FileError error) {
  if (error && !write_error_) write_error_ = std::move(error);
}

void JobView::ComputeProfile(double tool_radius) {
  profile_broke_down_ = offset_broke_down_;
  // A profile round regions that lost part of their loops would leave part of the wall uncut.
  if (!tool_centre_ || offset_broke_down_) {
    // Nothing to machine: the file still changes, so an older profile never goes out.
    path_.reset();
    WritePathFile(kProfileFileName, true, climb_);
    return;
  }
  path_ = RunProfile(tool_radius);
  draw_style_ = kJobStylePath;
  WritePathFile(kProfileFileName, true, climb_);
}

void JobView::ComputePocket(double tool_radius, double step, PocketStrategy strategy,
                            double angle) {
  clearing_failed_ = profile_broke_down_ || offset_broke_down_;
  JobPocketSettings job;
  job.step = step;
  job.tool_radius = tool_radius;
  if ((!tool_centre_ && fit_points_.empty()) || offset_broke_down_) {
    path_.reset();
    uncut_.reset();
    WritePathFile(kEdgeFileName, true, climb_);
    // A tool that fits nowhere clears nothing, and all of the pocket is left for the user to see
    // as uncut: an empty path alone would pass for a pocket with nothing to cut.
    if (!offset_broke_down_ && ComputeUncut(job) == kClearingCopyFailed) clearing_failed_ = true;
    WritePathFile(kPocketFileName, false, false);
    return;
  }
  path_.reset();
  if (tool_centre_) path_ = RunProfile(tool_radius);
  uncut_.reset();
  draw_style_ = kJobStyleEdge;
  WritePathFile(kEdgeFileName, true, climb_);

  swath_width_ = show_solid_ ? 2.0 * tool_radius : 0.0;
  job.angle = angle;
  job.overcut = overcut_;
  job.out = out_;
  job.climb = climb_;
  // Cut inside-out the contours run as made; outside-in they are turned unless climbing.
  const bool reverse = out_ ? climb_ : !climb_;

  JobToolPath path;
  int code = kClearingDone;
  if (tool_centre_) {
    switch (strategy) {
      case PocketStrategy::kSpiral:
        code = calls_.PocketSpiral(*tool_centre_, job, path);
        break;
      case PocketStrategy::kUnidirectional:
        code = calls_.PocketOneWay(*tool_centre_, job, path);
        break;
      case PocketStrategy::kZigZag:
        code = calls_.PocketZigZag(*tool_centre_, job, path);
        break;
    }
  }
  // Regions with nothing else to clear still take their plunges.
  if (!fit_points_.empty() && code != kClearingDone && code != kClearingNoPasses &&
      code != kClearingCopyFailed) {
    path.plain.moves.clear();
    code = kClearingDone;
  }
  path_.reset();
  if (code == kClearingDone) {
    AppendPlunges(fit_points_, path.plain);
    path_ = std::move(path);
  }
  // The other codes say there was nothing to clear, which an empty pocket file tells truly.
  clearing_failed_ = clearing_failed_ || code == kClearingNoPasses || code == kClearingCopyFailed;

  // A cancelled job keeps nothing, so the uncut parts are not worth finding.
  if (RunCancelRequested()) return;
  // Without the parts the tool cannot reach, the path would pass for the whole pocket cleared.
  if (ComputeUncut(job) == kClearingCopyFailed) {
    clearing_failed_ = true;
    path_.reset();
  }
  draw_style_ = kJobStylePath;
  WritePathFile(kPocketFileName, false, reverse);
}

int JobView::ComputeUncut(const JobPocketSettings& job) {
  if (!boundary_regions_) return kClearingNoRegion;
  JobRegionList uncut;
  const int code = calls_.UncutRegionsCompute(*boundary_regions_, job, uncut);
  if (code == kClearingDone) uncut_ = std::move(uncut);
  return code;
}

void JobView::Fit() {
  // The box starts from the first curve's own: a fixed inside-out start would hold on to its
  // corners for a drawing lying beyond them and fit the view to empty space.
  std::optional<Box2D> curves_box;
  for (const std::vector<CurvePtr>* curves : {&boundary_, &clamps_}) {
    for (const CurvePtr& curve : *curves) {
      if (curves_box) {
        BoxAddBox(*curves_box, curve->box);
      } else {
        curves_box = curve->box;
      }
    }
  }
  // Without curves the view looks at the origin, at the smallest size it keeps.
  const Box2D box = curves_box.value_or(Box2D{1.0, 1.0, -1.0, -1.0});
  preview_.FitBox(box, kJobFitMargin);
  const double dx = box.xmax - box.xmin;
  const double dy = box.ymax - box.ymin;
  // An empty box (no curves) is inside out: it counts as large.
  const bool empty = !curves_box;
  chain_tolerance_ = !empty && std::sqrt(dx * dx + dy * dy) <= kJobSmallBoundary
                         ? kJobSmallChainTolerance
                         : kJobChainTolerance;
}

void JobView::WriteRegionFile() {
  if (!show_uncut_) return;
  const std::string records = uncut_ ? JobWriteRegionList(uncut_->plain) : std::string();
  NoteWrite(WritePocketRecordFile(folder_, kRegionFileName, records));
}

void JobView::DrawEdge(const PocketEdge& edge) {
  if (!edge.is_arc || edge.sense == 0) {
    if (const CurvePtr line = CurveNewLine(edge.start, edge.end)) preview_.DrawCurve(*line);
    return;
  }
  const double sweep = RunningSweep(edge);
  if (std::abs(sweep) < 2.0 * std::numbers::pi) {
    if (const CurvePtr arc = CurveNewArcBulge(edge.start, edge.end, std::tan(sweep / 4.0))) {
      preview_.DrawCurve(*arc);
    }
    return;
  }
  // A full circle: two half circles through the opposite point.
  const Point2D middle = edge.centre + (-1.0) * (edge.start - edge.centre);
  const double bulge = sweep > 0.0 ? 1.0 : -1.0;
  if (const CurvePtr first = CurveNewArcBulge(edge.start, middle, bulge))
    preview_.DrawCurve(*first);
  if (const CurvePtr second = CurveNewArcBulge(middle, edge.end, bulge))
    preview_.DrawCurve(*second);
}

void JobView::DrawRegions(const std::vector<PocketRegion>& regions) {
  for (const PocketRegion& region : regions) {
    for (const PocketLoop& loop : region.loops) {
      for (const PocketEdge& edge : loop.edges) DrawEdge(edge);
    }
  }
}

void JobView::DrawPath(const PocketPath& path) {
  GfxContext& gfx = preview_.Gfx();
  // The band is the swath at the view's own scale, so that a strip the passes leave uncut shows
  // white between them and none shows where they overlap.
  const double s = preview_.PixelsPerUnit() * swath_width_;
  // A wide cut is a grey band with a cyan core; a thin one a single lime line.
  const auto solid = [&](const auto& draw) {
    gfx.SetLineStyle(kGfxSolid);
    if (s > 2.0) {
      gfx.SetColor(kGfxGrey, s);
      draw();
      gfx.SetColor(kGfxCyan, s - 2.0);
      draw();
    } else {
      gfx.SetColor(kGfxLime, 0.0);
      draw();
    }
  };
  for (const PocketMove& move : path.moves) {
    switch (move.kind) {
      case PocketMoveKind::kFeedLink:
        if (move.from && move.to) {
          solid([&] {
            preview_.MoveTo(*move.from);
            preview_.DrawSegment(*move.to);
          });
        }
        break;
      case PocketMoveKind::kContour:
        for (const PocketEdge& edge : move.loop.edges) solid([&] { DrawEdge(edge); });
        break;
      case PocketMoveKind::kRapidLink:
        if (move.from && move.to && s <= 2.0) {
          gfx.SetColor(kGfxGrey, 0.0);
          gfx.SetLineStyle(kGfxDashed);
          preview_.MoveTo(*move.from);
          preview_.DrawSegment(*move.to);
          gfx.SetLineStyle(kGfxSolid);
        }
        break;
      default:
        break;
    }
  }
}

void JobView::Redraw(GfxDevice* device) {
  if (!preview_.valid()) return;
  GfxContext& gfx = preview_.Gfx();
  gfx.Begin(&preview_.Window(), device);
  preview_.DrawFrame();
  preview_.ClipBegin();
  gfx.Clear(kGfxWhite);
  gfx.SetLineStyle(kGfxSolid);
  if (path_) DrawPath(path_->plain);
  // Over the passes: a band as wide as the tool reaches the wall it runs along, and would hide it.
  const bool own_colours = draw_style_ == kJobStyleEdge || draw_style_ == kJobStylePath;
  gfx.SetLineStyle(own_colours ? kGfxSolid : kGfxDashed);
  gfx.SetColor(own_colours ? kGfxRed : kGfxGrey, 0.0);
  for (const CurvePtr& curve : boundary_) preview_.DrawCurve(*curve);
  gfx.SetColor(own_colours ? kGfxBlue : kGfxGrey, 0.0);
  for (const CurvePtr& curve : clamps_) preview_.DrawCurve(*curve);
  gfx.SetLineStyle(kGfxSolid);
  if (uncut_ && show_uncut_) {
    gfx.SetColor(kGfxMaroon, 0.0);
    DrawRegions(uncut_->plain);
  }
  preview_.ClipEnd();
  gfx.End();
}

}  // namespace marvane::hollowmill
