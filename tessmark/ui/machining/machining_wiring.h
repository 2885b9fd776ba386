#pragma once
// Connects the machining operations to the main window: the machining-mode and extra-functions
// toggles of the bottom bar, the operation buttons of the machining bar, the tool panel's click
// that opens the tool library, the one-shot re-open timer, the Ok course every machining dialog
// shares, and the milling dialog, whose Ok runs that course through the machining driver into the
// toolpath file chosen by the toolpath file wiring.

#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {
class CommandEngine;
}

namespace marvane::tessmark::ui {

class frmMain;
class frmMill;
class frmTool;
class PocketWiring;
class DrillingWiring;
class OperationDialogs;
class frmToolPath;
class ToolpathFileWiring;
class DozoVireWiring;
struct OkCourse;

// How long a machining dialog stays hidden before it shows again after a Change Tool or a run.
inline constexpr int kReopenMilliseconds = 150;

class MachiningWiring {
 public:
  // The machining bar's buttons by the dialogs they open; DozoVire's, 7, is kDozoVireButton.
  static constexpr int kDrillButton = 1;
  static constexpr int kThreadButton = 2;
  static constexpr int kMillButton = 3;
  static constexpr int kPocketButton = 4;
  static constexpr int kStandardPocketButton = 5;
  static constexpr int kHandButton = 6;
  // Select Point of a machining dialog (a bar button number): the next pick in the drawing gives
  // its home point, and the dialog comes back.
  void SelectPoint(int dialog);
  // The Toolpath button outside a backplot: the toolpath setup window.
  void OpenSetup();
  MachiningWiring(frmMain& window, ToolpathFileWiring& toolpath_files,
                  settings::RegistrySettings registry);
  MachiningWiring(const MachiningWiring&) = delete;
  MachiningWiring& operator=(const MachiningWiring&) = delete;
  ~MachiningWiring();

  MachiningSession& Session() { return session_; }
  // The dialogs, made at their first use and kept hidden between uses.
  frmMill& MillDialog();
  frmTool& ToolDialog();
  // The tool panel's texts, and the session's folders and toolpath file from the program's state,
  // with the drawing colour the run gives back after each chain.
  ToolPanelTexts ReadPanel() const;
  void PrepareSession();
  // The pocket dialog and its hand-off to Hollowmill.
  PocketWiring& Pocket() { return *pocket_; }
  // The drilling dialog, the Drill Wizard and the old-style pocket.
  DrillingWiring& Drilling() { return *drilling_; }
  void FocusDrawing();
  // The thread milling, hand-rough and standard pocket dialogs.
  OperationDialogs& Operations() { return *operations_; }
  // The DozoVire dialog's wiring, made at its first use.
  DozoVireWiring& DozoVire();
  // Timer3: 150 ms, one shot; shows the tool dialog after a Change Tool and the active dialog
  // again.
  QTimer& ReopenTimer() { return timer3_; }

  // Plots a record file into the drawing before its acceptance question.
  std::function<void(const std::string& path)> PlotToolPath;

  bool ChangeToolRequested = false;
  bool PathOptionsLoaded = false;
  // The dialogs are shown as tabs of the setup window.
  bool DialogsDocked = false;
  // A Select Point waits for the pick in the drawing window.
  bool HomePickPending = false;

  // The drawing window's pick for a dialog's Select Point.
  void ConnectPicks(CommandEngine& engine);
  // The setup window while it is loaded.
  frmToolPath* SetupWindow() { return setup_.get(); }
  // Shows the loaded setup window modally again, with its docked panel as the user left it.
  void ShowSetup();
  // Hides the setup window while a docked dialog's course runs without it.
  void HideActive();
  // Makes `button`'s dialog the active one and makes sure a toolpath file is open; when none can
  // be, the drawing keeps the focus and the dialog stays shut.
  bool OpenDialogFor(int button);
  // A dialog's Change Tool: the dialog goes, and Timer3 shows the tool dialog and then the dialog
  // again.
  void RequestToolChange();
  // A dialog's Cancel: the dialog goes and no command or selection stays pending.
  void CancelDialog();
  // Shows an operation dialog modally over the session's temporary folder.
  template <typename Dialog>
  void ShowModal(Dialog& dialog) {
    dialog.TempFolder = session_.TempFolder;
    dialog.ShowChangeTool(ChangeToolShown());
    dialog.exec();
  }
  // In the setup style the tool is edited in the setup window, not through Change Tool.
  bool ChangeToolShown() const;
  // The Ok course every machining dialog runs; `course` holds what is the dialog's own.
  void RunOk(const OkCourse& course);

 private:
  friend class OperationDialogs;
  friend class HandDialogWiring;
  friend class ThreadDialogWiring;
  friend class StandardPocketWiring;
  // A machining bar button's dialog: what opens it from the bar, what shows it again when
  // Timer3 runs out, and what takes the point a Select Point picked and brings the dialog back.
  // Without a re-show the dialog's own wiring shows it again; without a pick the active dialog
  // is shown again as it stands.
  struct OperationRoute {
    int Button = 0;
    std::function<void()> Open;
    std::function<void()> Reshow;
    std::function<void(const std::array<std::string, 3>& home)> Pick;
  };
  std::vector<OperationRoute> OperationRoutes();
  // The route of a button, null for the hidden buttons 8 and 9.
  const OperationRoute* RouteOf(int button) const;
  void ToggleMachiningMode();
  void ToggleExtraFunctions();
  void OperationButton(int number);
  void OpenMill();
  void MillOk();
  // What the Ok course reads from the main window, the tool window and the toolpath file.
  FrameInputs CurrentFrame();
  void ReopenTick();
  void ShowToolDialog();
  void SetPanel(const ToolPanelTexts& panel, int type);
  void SetPanelNumber(const std::string& number);
  void ShowPrompt(const std::string& text);
  void ReshowActive();
  bool HomePicked(double x, double y, double z);
  void ShowPanel(const ToolPanelTexts& panel, int type);
  // The setup window's dialogs by their section names: the panel it docks, the window the panel
  // goes back to, and the activation of the docked panel (false for a dialog not among them).
  QWidget* DockablePanel(std::string_view dialog);
  QWidget* DockableWindow(std::string_view dialog);
  bool ActivateDocked(std::string_view dialog);
  // The painted pictures of the machining bar, the mode toggle and the tool panel.
  void ShowPictures();
  // The machining session's hooks into the drawing: the current colour back to the one the run
  // began with, and the backplot's shown toolpath taken down with the drawing's current point
  // given as the tool's position (nothing when no toolpath is on show).
  void RestoreDrawingColour();
  std::optional<std::array<double, 3>> TakeShownToolpathEnd();

  frmMain& window_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings registry_;
  MachiningSession session_;
  QTimer timer3_;
  std::unique_ptr<frmMill> mill_;
  std::unique_ptr<frmTool> tool_;
  std::unique_ptr<PocketWiring> pocket_;
  std::unique_ptr<DrillingWiring> drilling_;
  std::unique_ptr<OperationDialogs> operations_;
  std::unique_ptr<frmToolPath> setup_;
  std::unique_ptr<DozoVireWiring> dozovire_;
  CommandEngine* engine_ = nullptr;
  // Double-clicks on the tool panel's boxes open the tool library.
  std::unique_ptr<QObject> panel_clicks_;
  std::unique_ptr<QObject> panel_frame_click_;
  // The engine's count of Select Point starts when this window's began.
  int home_request_ = 0;
  // The colour for new elements when the last run was prepared.
  std::optional<std::int16_t> run_colour_;
  // The dialog Timer3 shows again: the machining bar's button number, 0 for none.
  int active_dialog_ = 0;
  std::vector<OperationRoute> routes_;
};

}  // namespace marvane::tessmark::ui
