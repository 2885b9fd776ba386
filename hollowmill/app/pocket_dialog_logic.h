#pragma once
// What the pocket dialog does, apart from the window: the values and states of its controls, the
// strategy choice, the recompute that reads the edits, runs the job and rewrites the options file,
// the step and angle buttons, and the ways the dialog ends with their status files.
//
// The window mirrors `PocketControls` on screen and reports each user action to the matching
// `On...` operation; what only a window can do (a message box, ending, repainting) it does for the
// logic through `PocketDialogHost`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hollowmill/app/job_runner.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/app/pocket_job_run.h"
#include "hollowmill/app/pocket_options.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {

struct PocketControls {
  // Edit texts.
  std::string angle;
  std::string step;
  std::string diameter;
  std::string edge_allowance;
  std::string finish_allowance;  // hidden
  std::string boundary_name;     // hidden combo box

  // Radio buttons and check boxes.
  bool spiral = false;
  bool zigzag = false;
  bool unidirectional = false;
  bool out = false;
  bool climb = false;
  bool overcut = false;
  bool show_solid = false;
  bool show_uncut = false;  // hidden

  // Enabled states.
  bool out_enabled = true;
  bool climb_enabled = true;
  bool overcut_enabled = true;
  bool step_controls_enabled = true;   // step edit and its buttons, diameter edit, Show Uncut
  bool angle_controls_enabled = true;  // angle edit and its buttons
  bool ok_enabled = true;

  // Why a typed value is refused (a number that is not finite, or a step the chosen strategy
  // refuses), shown in the dialog; empty when all are taken.
  std::string edit_refusal;
  // Shown when the last clearing broke down; empty when it cleared the pocket or had nothing to
  // clear. Either refusal holds Ok back, the step's shown first.
  std::string clearing_refusal;

  // The refusal the dialog shows; empty when there is none.
  const std::string& ShownRefusal() const {
    return edit_refusal.empty() ? clearing_refusal : edit_refusal;
  }
};

// Dialog states written in the options file's last field.
inline constexpr int kDialogStateAccepted = 0;
inline constexpr int kDialogStateOpening = 1;
inline constexpr int kDialogStateStrategy = 2;
inline constexpr int kDialogStateNoBoundary = 99;

inline constexpr double kStepUpFactor = 1.125;
inline constexpr double kStepDownFactor = 0.8888888888888888;
inline constexpr double kDegreesToRadians = 0.0174532925199433;
inline constexpr double kRadiansToDegrees = 57.29577951308231;
inline constexpr double kAngleNudge = 0.08726646259971647;  // five degrees
// The step stands at this while the step or the diameter is 0 (written back as 0).
inline constexpr double kNoStepPlaceholder = 32767.0;

// Exit codes: the options file could not be read; an exchange file could not be written.
inline constexpr int kExitNoOptions = 1;
inline constexpr int kExitWriteFailed = 2;
// Ok would hand Tessmark a pocket file without a clearing, so it waits for other settings.
inline constexpr std::string_view kClearingFailedMessage =
    "No passes clear this pocket: try another angle, step or strategy.";
// Ok would report success with nothing cut: the boundary curves closed no area that the clamps
// leave, so the user is told where to look instead.
inline constexpr std::string_view kNoPocketMessage =
    "The boundary closes no pocket: look on layer \"0\" for gaps, open ends or crossing lines, "
    "or for clamps over all of it.";
// Ok would report success with nothing cut: the tool is wider than every pocket of the boundary,
// all of which is left uncut.
inline constexpr std::string_view kToolFitsNowhereMessage =
    "The tool fits nowhere in this pocket, so nothing would be cut: choose a smaller tool "
    "diameter.";
// Ok would cut through a wall whose outline a gap leaves open; the user is told where it is.
std::string OpenOutlineMessage(Point2D gap);
// Ok would hand Tessmark passes made for a tool of no size, or of a size below nothing, which a
// strategy may still lay out against the walls.
inline constexpr std::string_view kToolRefusedMessage = "The tool diameter must be greater than 0.";
inline constexpr std::string_view kWriteFailedMessage =
    "The pocket files cannot be written in the exchange folder!";

class PocketDialogHost {
 public:
  virtual ~PocketDialogHost() = default;
  // Why the boundary (or the options) cannot be used, titled "Marvane Pocket Error", OK only;
  // "The Boundary file could not be found!" when it is missing. A close request while it is open
  // reaches `OnClosed` and must end the message at once.
  virtual void ShowBoundaryError(const std::string& message) = 0;
  // An exchange file could not be written; the program ends with a failure after it.
  virtual void ShowWriteError(const std::string& message) = 0;
  // Ends the dialog with the result (the window's own cancel ends it without a call here).
  virtual void EndDialog(int result) = 0;
  // Ends the program at once with the exit code.
  virtual void ExitProgram(int code) = 0;
  // The controls changed and the preview must be painted again.
  virtual void Repaint() = 0;
  // Calls `call` on the window's thread once the events before it are handled; any thread may
  // ask. Needed only with a job runner.
  virtual void PostToWindow(std::function<void()> call) { call(); }
  // A job started running on the runner (true) or its result came in (false): the window shows
  // that it is busy, and paints no result of the job meanwhile.
  virtual void JobBusy(bool /*busy*/) {}
};

class PocketDialogLogic {
 public:
  // `folder` is the exchange folder (empty: the current folder). The job may be null (nothing is
  // computed or painted then).
  PocketDialogLogic(std::filesystem::path folder, PocketDialogHost& host, JobView* job);

  // The job made once the window exists.
  void AttachJob(JobView* job) { job_ = job; }
  // From now on every recompute runs the job on the runner (without one: on the calling thread),
  // waiting up to `patience` for it (nothing: as long as it takes) before leaving it to end in the
  // background; its result comes back through the host's PostToWindow.
  void AttachRunner(JobRunner* runner,
                    std::optional<std::chrono::steady_clock::duration> patience) {
    runner_ = runner;
    patience_ = patience;
  }
  // A job runs on the runner whose result is not in yet: the job must not be touched meanwhile.
  bool JobRunning() const { return job_running_; }
  // The dialog ends: the running job is stopped and its result, whenever it comes, is dropped.
  void StopJob();
  // The result of the job of that number came in (through the host's PostToWindow).
  void OnJobEnded(std::uint64_t generation);

  PocketControls& Controls() { return controls_; }
  const PocketControls& Controls() const { return controls_; }
  int State() const { return state_; }
  PocketStrategy Strategy() const { return strategy_; }
  bool Dirty() const { return dirty_; }
  bool ReloadBoundary() const { return reload_; }
  // True once the program was asked to end (a missing options file).
  bool Exiting() const { return exiting_; }

  // The dialog opens: finds the boundary file, ticks Show Uncut Regions and chooses Spiral, which
  // runs the first recompute.
  void Open();

  void SelectSpiral();
  void SelectZigZag();
  void SelectUnidirectional();
  void Recompute();

  // Typing in an edit: the text is kept; tool diameter and edge allowance mark the offsets stale.
  // A step the strategy refuses is told at once and holds Ok back; so is any value that is not a
  // finite number, once the dialog recomputes.
  void SetAngleText(std::string text) { controls_.angle = std::move(text); }
  void SetStepText(std::string text);
  void SetDiameterText(std::string text);
  void SetEdgeAllowanceText(std::string text);

  // Enter, and an edit losing the focus: recompute and repaint; the dialog stays open.
  void OnEnter();
  void OnStepPlus() { ScaleStep(true); }
  void OnStepMinus() { ScaleStep(false); }
  void OnAnglePlus() { NudgeAngle(true); }
  void OnAngleMinus() { NudgeAngle(false); }
  void OnOut(bool checked);
  void OnClimb(bool checked);
  void OnShowSolid(bool checked);
  void OnOverCut(bool checked);
  void OnShowUncut(bool checked);
  // Ok: status "0" and the dialog ends; nothing while the step is refused. While a job runs, Ok
  // waits for its result and is taken then, unless that result holds Ok back.
  void OnOk();
  // The close box (or the main program's close request): status "97". When it comes while a
  // boundary error is being shown, the options line still goes out in state 99, so that Tessmark
  // abandons the pocket whichever way it answers the "97".
  void OnClosed();

 private:
  void Select(PocketStrategy strategy);
  void EnableStepControls(bool enable);
  bool LoadBoundary();
  // Ends the dialog for a boundary or options file that cannot be used.
  void RefuseBoundary(const std::string& message);
  // Refreshes the edits' refusal and Ok; true when a typed value is refused.
  bool CheckEdits();
  // Ok is enabled while nothing is refused.
  void RefreshOk();
  // False (and the program ends with a failure) when the write failed.
  bool Written(const platform::FileError& error);
  void ScaleStep(bool up);
  void NudgeAngle(bool up);
  void RepaintAll();
  // Runs the job for the request, on the runner when there is one.
  void StartJob(const PocketJobRequest& request);
  // What a recompute does with the job's result: writes its files, tells why Ok is held back,
  // writes the options, repaints, and takes an Ok that waited.
  void FinishJob();
  // The job when no job runs on the runner, else null.
  JobView* IdleJob() const { return job_running_ ? nullptr : job_; }

  std::filesystem::path folder_;
  PocketDialogHost& host_;
  JobView* job_;
  JobRunner* runner_ = nullptr;
  std::optional<std::chrono::steady_clock::duration> patience_;
  // Numbers the jobs started; only the newest one's result counts.
  std::uint64_t generation_ = 0;
  bool job_running_ = false;
  bool ok_pending_ = false;
  bool stopped_ = false;
  // Read and written only by the job's work, on the runner's thread: whether the job's offsets
  // stand (a stopped job leaves none).
  bool offsets_made_ = false;
  // What the recompute that started the job writes once its result is in.
  struct Finishing {
    double diameter = 0.0;
    PocketOptionsLine options;
  };
  Finishing finishing_;
  PocketControls controls_;
  int state_ = kDialogStateOpening;
  PocketStrategy strategy_ = PocketStrategy::kSpiral;
  bool reload_ = true;
  bool dirty_ = true;
  bool exiting_ = false;
  bool closed_ = false;
};

// The number at the start of an edit's text (at most 511 characters read; no number gives 0).
double EditNumber(const std::string& text);

}  // namespace marvane::hollowmill
