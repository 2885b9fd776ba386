#pragma once
// Hollowmill's one window, "Clearance View": the pocket boundary with its computed paths in a
// preview frame, the strategy radios, the tool diameter, step, angle and edge allowance edits with
// their buttons, the Out, Climb, OverCut and Show Solid boxes and Ok. Every change recomputes
// through the pocket job and rewrites the exchange files; the way the dialog ends leaves the status
// file Tessmark reads (Ok "0", the close box or a close request "97", no boundary "99", Escape
// none).
//
// The job runs on a thread of its own: the window stays alive meanwhile, shows a busy pointer and
// keeps the picture of the last result in the preview. A newer setting stops the running job and
// starts its own; Escape or closing stops it and drops its result, writing only what the way of
// ending writes; Ok waits for the newest job and takes its result.
//
// Controls are placed in dialog units (a quarter of the average character width across, an eighth
// of the character height down) of the dialog's font.

#include <QDialog>
#include <QPixmap>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "hollowmill/app/job_runner.h"
#include "hollowmill/app/job_view.h"
#include "hollowmill/app/pocket_dialog_logic.h"
#include "hollowmill/app/preview_drawing.h"
#include "hollowmill/app/ui/preview_painter.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace marvane::hollowmill::ui {

inline constexpr const char* kPocketErrorTitle = "Marvane Pocket Error";

class PocketDialog : public QDialog, private PocketDialogHost {
  Q_OBJECT

 public:
  // `folder` is the exchange folder (empty: the current folder); `calls` the clearing engine the
  // job calls.
  explicit PocketDialog(std::filesystem::path folder = {}, QWidget* parent = nullptr,
                        ClearingCalls& calls = EngineClearingCalls());
  ~PocketDialog() override;

  // Opens the dialog (reads the files, chooses Spiral, first recompute) and runs it modally when
  // it did not end while opening. The program's exit code.
  int Run();
  // The opening steps alone (Run does them first).
  void Open();
  bool Ended() const { return ended_; }
  int ExitCode() const { return exit_code_; }

  // Replaces the message box that tells why the boundary cannot be used or a file cannot be
  // written (tests answer it at once).
  void SetErrorMessage(std::function<void(QWidget*, const QString&)> show) {
    error_message_ = std::move(show);
  }

  // How long a recompute waits for its job before leaving it to end in the background (nothing:
  // as long as it takes); a short job then never shows the window busy.
  void SetJobPatience(std::optional<std::chrono::steady_clock::duration> patience);
  // Whether a job, wanted or stopped, is still running on the job's thread.
  bool JobStillRunning();
  // Waits for the running job and takes its result in, as its end would.
  void WaitForJob();

  PocketDialogLogic& Logic() { return logic_; }
  JobView* Job() { return job_ ? &*job_ : nullptr; }
  QWidget* Preview() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowBoundaryError(const std::string& message) override;
  void ShowWriteError(const std::string& message) override;
  void ShowError(const std::string& message);
  void EndDialog(int result) override;
  void ExitProgram(int code) override;
  void Repaint() override;
  void PostToWindow(std::function<void()> call) override;
  void JobBusy(bool busy) override;
  void done(int result) override;

  void BuildControls();
  void Connect();
  // Puts the logic's control values on screen.
  void SyncControls();
  // Runs a user action on the logic, then shows the result.
  void Act(const std::function<void()>& action);

  class PreviewFrame;

  std::filesystem::path folder_;
  ClearingCalls& calls_;
  GfxContext gfx_;
  PocketDialogLogic logic_;
  PreviewFrame* preview_ = nullptr;
  std::unique_ptr<WidgetWindow> preview_window_;
  std::optional<JobView> job_;
  JobRunner runner_;
  // The preview as the last result left it, painted while a job runs.
  QPixmap busy_preview_;
  std::function<void(QWidget*, const QString&)> error_message_;
  bool showing_error_ = false;
  bool ended_ = false;
  bool status_written_ = false;
  int exit_code_ = 0;

  QRadioButton* zigzag_ = nullptr;
  QRadioButton* spiral_ = nullptr;
  QRadioButton* unidirectional_ = nullptr;
  QLineEdit* angle_ = nullptr;
  QLineEdit* step_ = nullptr;
  QLineEdit* diameter_ = nullptr;
  QLineEdit* edge_ = nullptr;
  QLineEdit* finish_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* step_plus_ = nullptr;
  QPushButton* step_minus_ = nullptr;
  QPushButton* angle_plus_ = nullptr;
  QPushButton* angle_minus_ = nullptr;
  QCheckBox* show_uncut_ = nullptr;
  QComboBox* boundary_name_ = nullptr;
  QPushButton* icon_button_ = nullptr;
  QCheckBox* out_ = nullptr;
  QCheckBox* show_solid_ = nullptr;
  QCheckBox* climb_ = nullptr;
  QCheckBox* overcut_ = nullptr;
  QLabel* edit_refusal_ = nullptr;
};

}  // namespace marvane::hollowmill::ui
