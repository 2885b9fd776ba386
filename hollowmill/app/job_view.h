#pragma once
// The pocket job: the one object between the pocket dialog and the clearing engine. It holds the
// boundary and clamp curves read from the boundary file, turns them into regions, offsets them by
// the tool, runs the profile pass and the chosen clearing strategy, finds the uncut regions,
// writes the path files and paints the preview.
//
// Files are written at the moments Tessmark relies on: the profile file at each offset
// recomputation, the edge and pocket files at every pocket computation (empty when there is no
// path, so an older path never goes out with newer options), the region file at every repaint
// request while uncut regions are shown (empty when none).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/app/preview_view.h"
#include "hollowmill/kernel/curve.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {

enum class PocketStrategy : int { kSpiral = 1, kUnidirectional = 2, kZigZag = 3 };

// Centre, spare, width, height, azimuth and polar angle the dialog builds its job view with.
inline constexpr ViewParams kJobViewParams{125, 100, 0, 400, 300, 0, 0};
inline constexpr double kJobFitMargin = 1.1;
// Boundaries whose box diagonal is at most this chain with the finer tolerance.
inline constexpr double kJobSmallBoundary = 10.0;
inline constexpr double kJobChainTolerance = 1e-4;
inline constexpr double kJobSmallChainTolerance = 1e-5;
// The tolerance the drawing program chains at unless told otherwise: it hands a chain over as
// closed when its ends miss by up to that much, so curves the job's own tolerance leaves over are
// chained again at it before the job gives up on them.
inline constexpr double kJobDrawingChainTolerance = 1e-3;

// Draw styles: boundary and clamps in their own colours for 1 (after the edge pass) and 2 (after
// the profile or pocket path).
inline constexpr int kJobStyleEdge = 1;
inline constexpr int kJobStylePath = 2;

// The job paints into its own preview view, which a dialog lends the window and client area.
class JobView {
 public:
  // `folder` is the exchange folder (empty: the current folder).
  JobView(GfxContext& gfx, const GfxWindow& window, ViewRect rect, std::filesystem::path folder,
          ClearingCalls& calls = EngineClearingCalls());

  void SetBoundary(std::vector<CurvePtr> curves) { boundary_ = std::move(curves); }
  void SetClamps(std::vector<CurvePtr> curves) { clamps_ = std::move(curves); }
  void SetShowUncut(bool on) { show_uncut_ = on; }
  void SetOut(bool on) { out_ = on; }
  void SetShowSolid(bool on) { show_solid_ = on; }
  void SetClimb(bool on) { climb_ = on; }
  void SetOverCut(bool on) { overcut_ = on; }
  bool ShowUncut() const { return show_uncut_; }
  bool Out() const { return out_; }
  bool ShowSolid() const { return show_solid_; }
  bool Climb() const { return climb_; }
  bool OverCut() const { return overcut_; }

  // Rebuilds the boundary regions and the tool-centre regions (moved inwards by
  // |tool radius + allowance|); drops every earlier result. A region whose tool-centre region is
  // too small to keep, while the tool fits into it, gets a point where the tool goes down.
  void ComputeOffset(double tool_radius, double allowance);
  // The profile pass around the tool-centre regions, written to the profile file. Where those
  // regions broke down the profile file is left empty.
  void ComputeProfile(double tool_radius);
  // The edge pass, the clearing path and the uncut regions; writes the edge and pocket files. Every
  // strategy ends with a plunge at each fit point, cut as a line of no length.
  void ComputePocket(double tool_radius, double step, PocketStrategy strategy, double angle);
  // Whether the last clearing broke down (its passes or a copy could not be made, the tool-centre
  // regions of it or of the profile lost part of their loops, or the uncut regions could not be
  // worked out) although there was a pocket to clear: its file then holds no clearing, which must
  // not pass for a result.
  bool ClearingFailed() const { return clearing_failed_; }

  // Fits the view to the curves (margin 1.1) and picks the chaining tolerance.
  void Fit();
  // Paints one pass on the device: the passes, then the boundary and clamps over them, then the
  // uncut regions while shown.
  void Redraw(GfxDevice* device);
  // The uncut regions into the region file while they are shown (empty when there are none).
  void WriteRegionFile();
  // The first file write that failed since the last call, for the user; nothing when all worked.
  platform::FileError TakeWriteError() { return std::exchange(write_error_, std::nullopt); }

  // From now on the path files are kept in memory, in the order written, instead of going out: a
  // job on another thread hands them over whole once it ended, or not at all. Files kept already
  // stay, each replaced by a newer write of it: a job whose result nobody took leaves the profile
  // of the offsets that the next job goes on from.
  void HoldWrites() {
    if (!held_writes_) held_writes_.emplace();
  }
  // Writes the kept files in their order and goes back to writing at once.
  void ReleaseWrites();
  // Forgets the kept files and goes back to writing at once.
  void DropWrites() { held_writes_.reset(); }
  // Frees every result (regions, path, uncut regions), as a cancelled job leaves none; the engine's
  // records go on the thread that made them.
  void DropResults() { ResetResults(); }

  double ChainTolerance() const { return chain_tolerance_; }
  int DrawStyle() const { return draw_style_; }
  double SwathWidth() const { return swath_width_; }
  bool HasToolCentreRegions() const { return tool_centre_.has_value(); }
  const std::vector<Point2D>& FitPoints() const { return fit_points_; }
  bool HasBoundaryRegions() const { return boundary_regions_.has_value(); }
  // Where the boundary leaves an outline open by a gap, found by the last ComputeOffset, which then
  // kept no regions; nothing when it leaves none.
  const std::optional<Point2D>& OpenOutlineGap() const { return open_outline_gap_; }
  const std::optional<JobToolPath>& ToolPath() const { return path_; }
  const std::optional<JobRegionList>& UncutRegions() const { return uncut_; }
  const PreviewView& Preview() const { return preview_; }

 private:
  void ResetResults();
  std::optional<JobToolPath> RunProfile(double tool_radius);
  void WritePathFile(std::string_view name, bool omit_plunge, bool reverse);
  // The uncut regions of the boundary regions for the job's tool, kept when worked out; the
  // engine's code (kClearingNoRegion without boundary regions).
  int ComputeUncut(const JobPocketSettings& job);
  void NoteWrite(platform::FileError error);
  void DrawPath(const PocketPath& path);
  void DrawEdge(const PocketEdge& edge);
  void DrawRegions(const std::vector<PocketRegion>& regions);

  PreviewView preview_;
  std::filesystem::path folder_;
  ClearingCalls& calls_;
  double swath_width_ = 0.0;
  int draw_style_ = kJobStyleEdge;
  std::vector<CurvePtr> boundary_;
  std::vector<CurvePtr> clamps_;
  std::optional<JobRegionList> tool_centre_;
  std::optional<JobRegionList> boundary_regions_;
  std::optional<JobToolPath> path_;
  std::optional<JobRegionList> uncut_;
  // Where the tool goes down in regions whose tool-centre region is too small to be kept.
  std::vector<Point2D> fit_points_;
  std::optional<Point2D> open_outline_gap_;
  bool show_uncut_ = true;
  bool show_solid_ = true;
  bool climb_ = false;
  bool overcut_ = false;
  bool out_ = true;
  bool clearing_failed_ = false;
  // Whether the last ComputeOffset's regions, and those the profile was made from, broke down.
  bool offset_broke_down_ = false;
  bool profile_broke_down_ = false;
  double chain_tolerance_ = kJobChainTolerance;
  platform::FileError write_error_;
  struct HeldWrite {
    std::string_view name;
    std::string records;
  };
  std::optional<std::vector<HeldWrite>> held_writes_;
};

}  // namespace marvane::hollowmill
