#pragma once
// The main window frmMain: the menu bar and pop-up menu built from the menu table, the button bar
// with the tool panel, the toggle and tool buttons, the bottom strips, the prompt line and the
// coordinate box, and the drawing windows painted through their surfaces. Every entry and button
// goes to one CommandDispatch by its control name.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tessmark/commands/command_dispatch.h"
#include "tessmark/commands/command_state.h"
#include "tessmark/commands/menu_state.h"
#include "tessmark/files/drawing_loader.h"
#include "tessmark/files/thumbnails.h"
#include "tessmark/shell/main_window_layout.h"
#include "tessmark/shell/tessmark_session.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/qt_event_pump.h"

namespace marvane::tessmark::ui {

class frmMain;

// The menu switches applied to the window's actions.
class WindowMenuSwitches : public MenuSwitches {
 public:
  explicit WindowMenuSwitches(frmMain& window) : window_(window) {}
  void Enable(std::string_view entry, bool enabled) override;
  // Printing to a PDF file needs no installed printer, so there is always one to print on.
  bool PrinterInstalled() const override { return true; }

 private:
  frmMain& window_;
};

// What the drawing code asks of the command engine, answered from the command state.
class ShellRenderHost : public RenderHost {
 public:
  ShellRenderHost(TessmarkSession& session, CommandShell& shell, MenuSwitches* menus = nullptr)
      : session_(session), shell_(shell), menus_(menus) {}
  void DrawGridAndAxes() override;
  std::int32_t FirstPick() const override { return session_.Command.FirstPick; }
  std::int32_t SecondPick() const override { return session_.Command.SecondPick; }
  bool CandidatesOffered() const override { return session_.Command.CandidatePickMode; }
  int PickStep() const override { return session_.Command.nSelect; }
  bool ZoomWindowWaiting() const override {
    return session_.Command.Pick.WindowPickState == WindowPick::kCrossHair;
  }
  ScreenPoint LastMousePixel() const override {
    const PixelPoint& p = session_.Command.Pick.LastMousePixel;
    return {p.X, p.Y};
  }
  void ShowPrompt(const std::string& text) override {
    session_.Command.PromptText = text;
    shell_.ShowPrompt();
  }
  // Spline curves are drawn in the plate colour at every redraw.
  void DrawClosedSpline(const SplinePointArray& spline) override;
  void DrawOpenSpline(const SplinePointArray& spline, int first, int second) override;
  void EnableSplineMenus() override;

 private:
  TessmarkSession& session_;
  CommandShell& shell_;
  MenuSwitches* menus_;
};

class frmMain : public QMainWindow {
 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  TessmarkSession& Session() { return *session_; }
  CommandShell& Shell() { return shell_; }
  CommandDispatch& Dispatch() { return dispatch_; }
  WindowMenuSwitches& Menus() { return menu_switches_; }
  // Runs a menu entry, button or key by its control name; one without a command says so in the
  // prompt line under its caption, and gives false. While HoldingCommands says so nothing runs and
  // it gives false.
  bool RunControl(std::string_view name, const QString& caption);
  // True while a file is read into the drawing: the read turns the message loop for its progress
  // and Escape, and a command or a close chosen in one of those turns would act on half a drawing.
  std::function<bool()> HoldingCommands;
  // The caption the prompt line names a button by: its tooltip, else its text, else its name.
  static QString ButtonCaption(const QAbstractButton& button);

  // Control lookup by name, for the load step, the later commands and tests.
  QAction* MenuAction(std::string_view name) const;
  QMenu* TopMenu(std::string_view name) const;
  QAbstractButton* Button(std::string_view name) const;
  QWidget* Control(std::string_view name) const;
  // The names of every button, check box and option button of the window.
  std::vector<std::string> ButtonNames() const;
  DrawingView* DrawWindow() const { return draw_window_; }
  QLabel* MessageBox() const { return message_box_; }
  QLabel* MouseBox() const { return mouse_box_; }
  QMenu* PopupMenu() const { return TopMenu("mnuPopup"); }

  // Applies what the load step settled: captions and tooltips from the texts, the style layout,
  // the shown and hidden entries, the tool panel values and the stored window geometry.
  void ApplyStartup(bool points_program_present);
  void ApplyRecentFiles(const std::vector<std::string>& captions);
  // Hides entries with empty captions and a separator right after such an entry.
  void HideEmptyMenuEntries();
  // The whole drawing again: elements, grid and axes.
  void RedrawDrawing();
  // Places the drawing window, the button bar and the bottom rows.
  void ArrangeMainWindow();
  // The drawing loader the load step and File > New use: the drawing files' once they are wired.
  DrawingLoader& Loader() { return *loader_; }
  void SetLoader(DrawingLoader* loader) { loader_ = loader; }
  // The hidden view the thumbnails of saved drawings are drawn in.
  ImageSurface& ThumbnailSurface() { return thumbnail_surface_; }

  // A resize restarts this 50 ms timer; only its timeout redraws, so a series of resizes redraws
  // once. The load step suppresses resizes while it applies the stored geometry.
  QTimer& RedrawTimer() { return redraw_timer_; }
  ResizeTracker& Resizes() { return resize_tracker_; }
  int DeferredRedraws() const { return deferred_redraws_; }
  // The mouse button last pressed on the button bar: 1 left, 2 right. The login and settings
  // dialogs set 2 and call ButtonBarDoubleClick to move the bar.
  int ButtonBarMouseButton = 0;
  // Moves the button bar to the other side when the last button pressed on it was the right one.
  void ButtonBarDoubleClick();
  // Closes the bottom strips and sends the bottom panel back behind the drawing window.
  void ResetToolBarPanels();
  // The progress bar over the coordinate read-out: at value of maximum, and hidden.
  void ShowProgress(int value, int maximum);
  void HideProgress();
  // Selects the XY or ISO button as its pop-up entry does; the button's command follows.
  void SelectView(ViewChoice choice);
  // Shows a view choice on the XY and ISO buttons and the pop-up entries without running it: a
  // drawing read with its own view angles keeps them.
  void ShowViewChoice(ViewChoice choice);
  // The layer button shows the current layer's name and the colour bar its colour.
  void ShowCurrentLayer();
  // The grid spacing the Grid Spacing dialog accepted.
  void ApplyGridSpacing(double value);
  // Stores the AutoFit check ("0" on, "1" off) after each toggle.
  std::function<void(bool checked)> StoreAutoFit;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  void BuildButtonBar();
  void BuildBottomStrip();
  void WireShell();
  // The element routines reach the window, the menus and the command state through these.
  void ConnectStoreHooks();
  // The Geometry Error box of a construction error code; the command restarts at its first pick.
  void ReportConstructionError(int code);
  void RegisterOwnCommands();
  QToolButton* MakeButton(QWidget* parent, const std::string& name, const QString& caption);
  void ApplyCaptions();
  void ApplyTooltips();
  void OnDrawingKey(QKeyEvent* event);
  void OnDrawingKeyRelease(QKeyEvent* event);
  void RegisterKeyCommands();
  void RegisterViewCommands();
  void OnWindowResize();
  void DeferredRedraw();
  // The strip buttons packed against the end facing the two fixed bottom buttons.
  void PackStripButtons(bool bar_left);

  std::unique_ptr<TessmarkSession> session_;
  QtEventPump pump_;
  WindowMenuSwitches menu_switches_;
  CommandShell shell_;
  ShellRenderHost links_;
  CommandDispatch dispatch_;
  std::unique_ptr<DrawingLoader> default_loader_;
  std::unique_ptr<ShellMessages> messages_;
  std::unique_ptr<MachiningBarButtons> machining_bar_;
  DrawingLoader* loader_ = nullptr;

  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<std::string, QMenu*, std::less<>> menus_;
  std::map<std::string, QAbstractButton*, std::less<>> buttons_;
  std::map<std::string, QWidget*, std::less<>> controls_;

  QWidget* central_ = nullptr;
  DrawingView* draw_window_ = nullptr;
  ImageSurface preview_surface_{320, 240};
  ImageSurface thumbnail_surface_{kThumbnailWidth, kThumbnailHeight};
  QFrame* button_bar_ = nullptr;
  QFrame* pnl_tool_ = nullptr;
  QFrame* icon_panel_ = nullptr;
  QFrame* tool_panel_ = nullptr;
  QFrame* tb_ = nullptr;
  QFrame* tb_show_ = nullptr;
  QFrame* tb_function_ = nullptr;
  QLabel* message_box_ = nullptr;
  QLabel* mouse_box_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QTimer redraw_timer_;
  ResizeTracker resize_tracker_;
  int deferred_redraws_ = 0;
};

}  // namespace marvane::tessmark::ui
