#pragma once
// What the pocket dialog does, apart from the window: the values and states of its controls, the
// strategy choice, the recompute that reads the edits, runs the job and rewrites the options file,
// the step and angle buttons, and the ways the dialog ends with their status files.
//
// The window mirrors `PocketControls` on screen and reports each user action to the matching
// `On...` operation; what only a window can do (a message box, ending, repainting) it does for the
// logic through `PocketDialogHost`.

#include <filesystem>
#include <string>

#include "hollowmill/app/job_view.h"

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

class PocketDialogHost {
 public:
  virtual ~PocketDialogHost() = default;
  // "The Boundary file could not be found!" titled "Marvane Pocket Error", OK only.
  virtual void ShowBoundaryMissing() = 0;
  // Ends the dialog with the result (the window's own cancel ends it without a call here).
  virtual void EndDialog(int result) = 0;
  // Ends the program at once with the exit code.
  virtual void ExitProgram(int code) = 0;
  // The controls changed and the preview must be painted again.
  virtual void Repaint() = 0;
};

class PocketDialogLogic {
 public:
  // `folder` is the exchange folder (empty: the current folder). The job may be null (nothing is
  // computed or painted then).
  PocketDialogLogic(std::filesystem::path folder, PocketDialogHost& host, JobView* job);

  // The job made once the window exists.
  void AttachJob(JobView* job) { job_ = job; }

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
  void SetAngleText(std::string text) { controls_.angle = std::move(text); }
  void SetStepText(std::string text) { controls_.step = std::move(text); }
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
  // Ok: status "0" and the dialog ends.
  void OnOk();
  // The close box (or the main program's close request), after the dialog has ended: status "97".
  void OnClosed();

 private:
  void Select(PocketStrategy strategy);
  void EnableStepControls(bool enable);
  bool LoadBoundary();
  void ScaleStep(bool up);
  void NudgeAngle(bool up);
  void RepaintAll();

  std::filesystem::path folder_;
  PocketDialogHost& host_;
  JobView* job_;
  PocketControls controls_;
  int state_ = kDialogStateOpening;
  PocketStrategy strategy_ = PocketStrategy::kSpiral;
  bool reload_ = true;
  bool dirty_ = true;
  bool exiting_ = false;
};

// The number at the start of an edit's text (at most 511 characters read; no number gives 0).
double EditNumber(const std::string& text);

}  // namespace marvane::hollowmill
