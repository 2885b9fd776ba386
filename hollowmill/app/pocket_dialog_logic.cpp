/*
 * Every choice, tick or button but Show Uncut ends in Recompute, which reads the edit texts,
 * refuses values that cannot be used and hands the rest to the job as one request. The first
 * Recompute also loads the boundary and the options through LoadBoundary. The job runs at once or
 * on the runner; either way FinishJob takes its result, sets the refusal that holds Ok back and
 * only then writes the options file. While a job is in the background its JobView belongs to the
 * runner's thread, so the setters go through IdleJob and the request carries their values instead.
 * A failed write goes through Written, which sets exiting_, and callers must return at once when
 * it gives false.
 */
#include "hollowmill/app/pocket_dialog_logic.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "hollowmill/app/c_numbers.h"
#include "hollowmill/app/dxf_kernel_curves.h"
#include "hollowmill/app/pocket_boundary.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/app/pocket_job_run.h"
#include "hollowmill/app/pocket_options.h"
#include "hollowmill/app/pocket_status.h"
#include "hollowmill/clearing/pocket_job.h"

namespace marvane::hollowmill {
namespace {

constexpr std::size_t kEditTextLimit = 511;

// The kernel curves of the boundary file's curves, each owned once.
std::vector<CurvePtr> KernelCurves(const std::vector<DxfCurve>& curves) {
  // Disown gives up ownership of the raw pointers, so each one has to go straight into a CurvePtr
  // or nothing would free it.
  std::vector<CurvePtr> owned;
  for (Curve* curve : DxfCurvesToKernel(curves).Disown()) owned.emplace_back(curve);
  return owned;
}

}  // namespace

std::string OpenOutlineMessage(Point2D gap) {
  // %.3f writes a huge coordinate out digit by digit; snprintf then cuts the message short instead
  // of running past the buffer.
  char text[200];
  std::snprintf(text, sizeof text,
                "An outline on layer \"0\" is left open by a gap near (%.3f, %.3f): close it, or "
                "the wall it draws would be cut through.",
                gap.x, gap.y);
  return text;
}

double EditNumber(const std::string& text) {
  // Text after the number is ignored, so "6.5 mm" reads as 6.5 and an empty edit as 0.
  return ParseDoublePrefix(std::string_view(text).substr(0, kEditTextLimit)).value;
}

PocketDialogLogic::PocketDialogLogic(std::filesystem::path folder, PocketDialogHost& host,
                                     JobView* job)
    : folder_(std::move(folder)), host_(host), job_(job) {}

void PocketDialogLogic::Open() {
  // With the error code overload a folder that cannot be read counts as "no file" instead of
  // throwing. The name then stays empty, and LoadBoundary reports the boundary as missing.
  std::error_code error;
  if (std::filesystem::is_regular_file(ExchangePath(folder_, kBoundaryFileName), error)) {
    controls_.boundary_name = std::string(kBoundaryFileName);
  }
  controls_.show_uncut = true;
  // Must come last: it runs the first recompute, which needs the boundary name already set.
  SelectSpiral();
}

void PocketDialogLogic::SetDiameterText(std::string text) {
  controls_.diameter = std::move(text);
  dirty_ = true;
}

void PocketDialogLogic::SetEdgeAllowanceText(std::string text) {
  controls_.edge_allowance = std::move(text);
  dirty_ = true;
}

void PocketDialogLogic::EnableStepControls(bool enable) {
  controls_.step_controls_enabled = enable;
  // Reads the zigzag flag, so Select sets the radio flags before calling this. Unidirectional also
  // needs the angle, and Select enables it separately afterwards.
  controls_.angle_controls_enabled = enable && controls_.zigzag;
}

void PocketDialogLogic::Select(PocketStrategy strategy) {
  controls_.spiral = strategy == PocketStrategy::kSpiral;
  controls_.zigzag = strategy == PocketStrategy::kZigZag;
  controls_.unidirectional = strategy == PocketStrategy::kUnidirectional;
  // Only in this state does Recompute check the edits and run the job.
  state_ = kDialogStateStrategy;
  strategy_ = strategy;
  dirty_ = true;
  EnableStepControls(true);
  const bool spiral = strategy == PocketStrategy::kSpiral;
  // Only the spiral can run from the inside out, and only it cuts the corner residue.
  controls_.out_enabled = spiral;
  // Each choice of a strategy resets Out, even choosing Spiral again after Out was unticked; Climb
  // keeps its value.
  controls_.out = spiral;
  if (JobView* job = IdleJob()) job->SetOut(controls_.out);
  controls_.overcut_enabled = spiral;
  controls_.climb_enabled = true;
  if (strategy == PocketStrategy::kUnidirectional) controls_.angle_controls_enabled = true;
  Recompute();
}

void PocketDialogLogic::SelectSpiral() {
  Select(PocketStrategy::kSpiral);
}
void PocketDialogLogic::SelectZigZag() {
  Select(PocketStrategy::kZigZag);
}
void PocketDialogLogic::SelectUnidirectional() {
  Select(PocketStrategy::kUnidirectional);
}

// False only when the program is ending for want of options. A refused boundary returns true, so
// that Recompute goes on in state 99 and still writes the options line with that state.
bool PocketDialogLogic::LoadBoundary() {
  PocketBoundaryLoad load;
  if (controls_.boundary_name.empty()) {
    load.missing = true;
    load.problem = std::string(kBoundaryMissingMessage);
  } else {
    load = LoadBoundaryFile(folder_);
  }
  if (!load.problem.empty()) {
    RefuseBoundary(load.problem);
    return true;
  }
  if (job_) {
    job_->SetBoundary(KernelCurves(load.curves.boundary));
    job_->SetClamps(KernelCurves(load.curves.clamps));
    job_->Fit();
    const std::optional<PocketOptionValues> options = ReadOptionsFile(folder_);
    if (!options) {
      // Set before the host is called, so that anything it triggers on the way out finds the logic
      // already exiting and writes nothing more.
      exiting_ = true;
      host_.ExitProgram(AbandonForMissingOptions(folder_));
      return false;
    }
    // Checked before any edit is filled, so refused options never reach the controls.
    if (const std::string problem = OptionsProblem(*options); !problem.empty()) {
      RefuseBoundary(problem);
      return true;
    }
    const PocketOptionTexts texts = OptionTextsFrom(*options);
    SetDiameterText(texts.diameter);
    // Assigned directly, because SetStepText would check the edits while only some of them are
    // filled; Recompute checks them all together afterwards.
    controls_.step = texts.step;
    controls_.angle = texts.angle;
    SetEdgeAllowanceText(texts.edge_allowance);
    controls_.finish_allowance = texts.finish_allowance;
    controls_.show_solid = true;
    controls_.climb = true;
    job_->SetShowSolid(true);
    job_->SetClimb(true);
    // Cleared only after a full load into a job. After a refusal, or without a job, the next
    // recompute reads the files again.
    reload_ = false;
    host_.Repaint();
  }
  return true;
}

void PocketDialogLogic::RefuseBoundary(const std::string& message) {
  // The state goes first: a close request while the message is open still leaves state 99.
  state_ = kDialogStateNoBoundary;
  host_.ShowBoundaryError(message);
  // If the dialog was closed while the message was open, OnClosed has already written its status,
  // which must not be overwritten.
  if (!closed_ && !Written(WritePocketStatus(folder_, PocketStatus::kBoundaryMissing))) return;
  host_.EndDialog(0);
}

bool PocketDialogLogic::CheckEdits() {
  controls_.edit_refusal.clear();
  // A number that is not one would go into every file Tessmark reads back.
  const PocketOptionValues typed{EditNumber(controls_.diameter), EditNumber(controls_.step),
                                 EditNumber(controls_.angle), EditNumber(controls_.edge_allowance),
                                 EditNumber(controls_.finish_allowance)};
  if (const std::optional<std::string_view> field = NotFiniteField(typed)) {
    controls_.edit_refusal = "The " + std::string(*field) + " is not a finite number.";
  } else if (strategy_ == PocketStrategy::kSpiral) {
    const double diameter = EditNumber(controls_.diameter);
    const double step = EditNumber(controls_.step);
    // A step or diameter of 0 stands for "no step" and is never handed to the strategy as such.
    if (step != 0.0 && diameter != 0.0 &&
        PocketCheckStep(step, diameter / 2.0) == PocketStepCheck::kStepTooSmall) {
      controls_.edit_refusal = std::string(kPocketStepRefusedMessage);
    }
  }
  // clearing_refusal is left alone here: a valid edit does not lift the refusal of the last job,
  // only the next job's result does.
  RefreshOk();
  return !controls_.edit_refusal.empty();
}

void PocketDialogLogic::RefreshOk() {
  controls_.ok_enabled = controls_.ShownRefusal().empty();
}

void PocketDialogLogic::SetStepText(std::string text) {
  controls_.step = std::move(text);
  CheckEdits();
}

bool PocketDialogLogic::Written(const platform::FileError& error) {
  // An empty error means the write succeeded.
  if (!error) return true;
  // Only the first failure shows a message and ends the program; later ones just return false.
  if (!exiting_) {
    exiting_ = true;
    // Tessmark would take a missing status for success and machine whatever older files lie
    // there; abandoning is told to it where the folder still lets anything through.
    (void)WritePocketStatus(folder_, PocketStatus::kBoundaryMissing);
    (void)WriteOptionsFile(folder_, OptionsLineFor(0, 0, 0, 0, 0, kPocketStateAbandoned));
    host_.ShowWriteError(std::string(kWriteFailedMessage) + "\n" + *error);
    host_.ExitProgram(kExitWriteFailed);
  }
  return false;
}

void PocketDialogLogic::Recompute() {
  if (exiting_) return;
  if (reload_ && !LoadBoundary()) return;
  // LoadBoundary also returns true when RefuseBoundary failed to write its status, and the program
  // is then already ending.
  if (exiting_) return;

  double edge = EditNumber(controls_.edge_allowance);
  const double finish = EditNumber(controls_.finish_allowance);
  // The edge allowance is never less than the finish allowance: with 0.2 typed and a finish of
  // 0.5, the edge becomes 0.5 in the edit too. A NaN fails the comparison and is left for
  // CheckEdits to refuse.
  if (edge <= finish) {
    edge = finish;
    // Rewriting the edit with the same text would redo the offsets for nothing.
    std::string text = CutDecimals(finish, 4);
    if (text != controls_.edge_allowance) SetEdgeAllowanceText(std::move(text));
  }

  // A refused value writes nothing: the files of the last accepted values stay for Tessmark.
  if (state_ == kDialogStateStrategy && CheckEdits()) {
    host_.Repaint();
    return;
  }

  const double diameter = EditNumber(controls_.diameter);
  double step = EditNumber(controls_.step);
  // With diameter 10 and step 0 the job gets 32767, far above the radius of 5, while the options
  // file gets 0. A diameter of 0 likewise has the step written as 0, whatever was typed.
  if (step == 0.0 || diameter == 0.0) step = kNoStepPlaceholder;
  const double radius = diameter / 2.0;

  // Passes no further apart than the radius turn the corner cut off: with diameter 10, a step of 5
  // unticks and greys it, a step of 5.1 leaves the tick as it is.
  if (step <= radius) {
    controls_.overcut = false;
    if (JobView* job = IdleJob()) job->SetOverCut(false);
    controls_.overcut_enabled = false;
  } else {
    controls_.overcut_enabled = true;
    // Zig-zag keeps the tick and the job's flag, only the box is greyed.
    if (strategy_ == PocketStrategy::kZigZag) controls_.overcut_enabled = false;
  }

  const double angle = EditNumber(controls_.angle);
  const double angle_radians = angle * kDegreesToRadians;

  const double written_step = step == kNoStepPlaceholder ? 0.0 : step;
  const PocketOptionsLine options =
      OptionsLineFor(diameter, written_step, angle, edge, finish, state_);
  if (state_ == kDialogStateStrategy && job_) {
    PocketJobRequest request;
    request.offsets_stale = dirty_;
    request.tool_radius = radius;
    request.finish_allowance = finish;
    request.edge_allowance = edge;
    request.step = step;
    request.angle = angle_radians;
    request.strategy = strategy_;
    request.out = controls_.out;
    request.climb = controls_.climb;
    request.overcut = controls_.overcut;
    request.show_solid = controls_.show_solid;
    // The request has taken the flag over. If this job is stopped before its offsets stand,
    // offsets_made_ carries that to the next run.
    dirty_ = false;
    // Kept until the result is in, because the edits may have changed by then; a newer recompute
    // replaces it along with the job.
    finishing_ = {diameter, options};
    StartJob(request);
    return;
  }
  // Reached without a job or outside the strategy state, such as after a refused boundary, when
  // the line goes out with state 99.
  if (!Written(WriteOptionsFile(folder_, options))) return;
  RepaintAll();
}

void PocketDialogLogic::StartJob(const PocketJobRequest& request) {
  const std::uint64_t generation = ++generation_;
  if (runner_ == nullptr) {
    RunPocketJob(*job_, request, offsets_made_);
    FinishJob();
    return;
  }
  // Told once for a run of jobs that replace one another; OnJobEnded gives the single matching
  // false.
  if (!job_running_) host_.JobBusy(true);
  job_running_ = true;
  JobView* job = job_;
  runner_->Start([this, job, request, generation](const std::stop_token& stop) {
    // A job stopped for a newer one (or for the dialog's end) hands nothing back.
    if (!RunPocketJob(*job, request, offsets_made_, stop)) return;
    // OnJobEnded changes the controls and calls the host, so it has to run on the window's thread.
    host_.PostToWindow([this, generation] { OnJobEnded(generation); });
  });
  // A job that ends within the patience is finished here. The call it posted arrives later with
  // the same number, finds job_running_ false and does nothing.
  if (runner_->WaitIdle(patience_)) OnJobEnded(generation);
}

void PocketDialogLogic::OnJobEnded(std::uint64_t generation) {
  // Only the newest job is shown and written, and once.
  if (generation != generation_ || !job_running_ || stopped_) return;
  // Cleared before FinishJob, so that IdleJob gives the job back for the region file and a waiting
  // Ok does not wait again.
  job_running_ = false;
  host_.JobBusy(false);
  FinishJob();
}

void PocketDialogLogic::StopJob() {
  stopped_ = true;
  ok_pending_ = false;
  if (runner_ != nullptr) runner_->StopAll();
}

void PocketDialogLogic::FinishJob() {
  job_->SetShowUncut(controls_.show_uncut);
  job_->ReleaseWrites();
  if (!Written(job_->TakeWriteError())) return;
  const double diameter = finishing_.diameter;
  // The first reason that applies wins, so a diameter of 0 is reported before an open outline. The
  // negated comparison also catches NaN. A tool with no centre region still fits if the job has
  // fit points.
  controls_.clearing_refusal = !(diameter > 0.0) ? std::string(kToolRefusedMessage)
                               : job_->OpenOutlineGap()
                                   ? OpenOutlineMessage(*job_->OpenOutlineGap())
                               : !job_->HasBoundaryRegions() ? std::string(kNoPocketMessage)
                               : job_->ClearingFailed()      ? std::string(kClearingFailedMessage)
                               : !job_->HasToolCentreRegions() && job_->FitPoints().empty()
                                   ? std::string(kToolFitsNowhereMessage)
                                   : std::string();
  RefreshOk();
  // Written even when the result is refused; a refusal only holds Ok back.
  if (!Written(WriteOptionsFile(folder_, finishing_.options))) return;
  RepaintAll();
  // The waiting Ok is used up whatever happens: OnOk drops it if the result was refused or a write
  // failed.
  if (std::exchange(ok_pending_, false)) OnOk();
}

void PocketDialogLogic::RepaintAll() {
  if (exiting_) return;
  // The region file follows the job's result, which a running job has not made yet.
  if (JobView* job = IdleJob()) {
    job->WriteRegionFile();
    if (!Written(job_->TakeWriteError())) return;
  }
  host_.Repaint();
}

void PocketDialogLogic::OnEnter() {
  Recompute();
  RepaintAll();
}

// The factors are 9/8 and 8/9, so plus takes 4 to 4.5 and minus brings it back, apart from the cut
// to three decimals. A step of 0 stays 0.
void PocketDialogLogic::ScaleStep(bool up) {
  const double step = EditNumber(controls_.step) * (up ? kStepUpFactor : kStepDownFactor);
  controls_.step = CutDecimals(step, 3);
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::NudgeAngle(bool up) {
  const double radians = EditNumber(controls_.angle) * kDegreesToRadians;
  // One press turns 45 degrees to 50 or 40; the angle is not wrapped at a full turn.
  const double turned = (up ? radians + kAngleNudge : radians - kAngleNudge) * kRadiansToDegrees;
  controls_.angle = CutDecimals(turned, 1);
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::OnOut(bool checked) {
  controls_.out = checked;
  if (JobView* job = IdleJob()) job->SetOut(checked);
  if (!checked) {
    // Unticking Out unticks Climb as well; ticking Out again does not bring it back.
    controls_.climb = false;
    if (JobView* job = IdleJob()) job->SetClimb(false);
  }
  // The direction of every written contour depends on Out and Climb, the profile's too.
  dirty_ = true;
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::OnClimb(bool checked) {
  controls_.climb = checked;
  if (JobView* job = IdleJob()) job->SetClimb(checked);
  dirty_ = true;
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::OnShowSolid(bool checked) {
  controls_.show_solid = checked;
  if (JobView* job = IdleJob()) job->SetShowSolid(checked);
  // The offsets do not depend on this tick, so dirty_ is not set and they can be reused.
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::OnOverCut(bool checked) {
  controls_.overcut = checked;
  if (JobView* job = IdleJob()) job->SetOverCut(checked);
  // Recompute takes the tick away again if the step is no larger than the tool radius.
  Recompute();
  RepaintAll();
}

void PocketDialogLogic::OnShowUncut(bool checked) {
  controls_.show_uncut = checked;
  if (JobView* job = IdleJob()) job->SetShowUncut(checked);
  // Needs no new job; if one is running, FinishJob passes the tick on when it ends.
  RepaintAll();
}

void PocketDialogLogic::OnOk() {
  if (exiting_ || !controls_.ok_enabled) return;
  // Ok takes the newest settings' result: it waits for their job and is asked again at its end.
  if (job_running_) {
    ok_pending_ = true;
    return;
  }
  state_ = kDialogStateAccepted;
  if (!Written(WritePocketStatus(folder_, PocketStatus::kAccepted))) return;
  host_.EndDialog(0);
}

void PocketDialogLogic::OnClosed() {
  // Set even when exiting, and before the write, because RefuseBoundary may be waiting in its
  // message and looks at it next.
  closed_ = true;
  if (exiting_) return;
  (void)Written(WritePocketStatus(folder_, PocketStatus::kClosed));
}

}  // namespace marvane::hollowmill
