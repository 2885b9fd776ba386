/*
 * Links a hand-drawn toolpath to the main window, the command engine and chaining. The constructor
 * hands the engine a pointer to the path and two step callbacks, and fills the path's hooks with
 * window actions. A start goes through StartWith, which gives the path its drawing surface and
 * then runs a timer that polls the path until its Finished hook stops it. MakeChain turns a run of
 * stored lines into a chain through the shared pick state.
 */
#include "tessmark/ui/toolpath/hand_rough_wiring.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/ui/frame/drawing_view.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kWatchMilliseconds = 50;
// The view entries that would move the view under the tool while it is drawn.
constexpr const char* kViewMenus[] = {"mnuWZoomWindow", "mnuWScreenCentre", "mnuWGridValue"};

}  // namespace

// The callbacks placed in the engine and in the path capture this object, and the path works on
// the window's session, so window, engine and chains must outlive it.
HandRoughWiring::HandRoughWiring(frmMain& window, CommandEngine& engine, ChainContext& chains)
    : window_(window),
      engine_(engine),
      chains_(chains),
      path_(window.Session().Db, window.Session().View, window.Session().Command) {
  engine_.Hand = &path_;
  engine_.Steps.ToolDiameter = [this]() { return PanelDiameter(); };
  engine_.Steps.StartHandRough = [this](double diameter) { StartWith(diameter); };
  HandPathHooks& hooks = path_.Hooks;
  hooks.Beep = []() { QApplication::beep(); };
  hooks.ShowInformation = [this](const std::string& text, const std::string& title) {
    QMessageBox::information(&window_, platform::ToQString(title), platform::ToQString(text));
  };
  hooks.ShowPrompt = [this](const std::string& text) {
    window_.Session().Command.PromptText = text;
    window_.Shell().ShowPrompt();
  };
  hooks.EnableViewMenus = [this](bool enabled) {
    for (const char* name : kViewMenus) window_.Menus().Enable(name, enabled);
  };
  // The search reads its position from the shared pick state, so the cursor there is overwritten
  // first. A hit counts only if its index lies within the store and it is a point or a path line;
  // the answer is the pen position the pick left, not the cursor.
  hooks.NearestPoint = [this](double x, double y) -> std::optional<HandPoint> {
    PickState& pick = window_.Session().Command.Pick;
    pick.CursorX = x;
    pick.CursorY = y;
    const std::int32_t found = engine_.Picks.PickNearestPoint();
    DrawingDatabase& db = window_.Session().Db;
    if (found <= ElementStore::kEmptyCount || found > db.Store.Count) return std::nullopt;
    const std::int16_t type = db.Store.TypeAt(found);
    if (type != ElementType::kPoint && type != ElementType::kPathLine) return std::nullopt;
    return HandPoint{pick.Pen.X, pick.Pen.Y};
  };
  hooks.Redraw = [this]() { window_.RedrawDrawing(); };
  hooks.MakeChain = [this](std::int32_t first, std::int32_t last) { MakeChain(first, last); };
  // The watch stops before Ended is called, so a handler that starts a new drawing keeps its
  // timer.
  hooks.Finished = [this]() {
    watch_.stop();
    if (DrawingView* view = window_.DrawWindow()) view->update();
    if (Ended) Ended();
  };
  // The dialog's grid stands in for the drawing's own while the drawing runs.
  hooks.GridSpacing = [this]() { return window_.Session().Stored.Grid; };
  hooks.SetGridSpacing = [this](double spacing) {
    window_.Session().Stored.Grid = spacing;
    if (DrawingView* view = window_.DrawWindow()) view->update();
  };
  path_.WindowHeight = [this]() {
    DrawingView* view = window_.DrawWindow();
    return view != nullptr ? view->height() : 0;
  };
  watch_.setInterval(kWatchMilliseconds);
  connect(&watch_, &QTimer::timeout, this, [this]() { path_.CheckCommand(); });

  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register(DrawingKeyControls::kHandRoughKey, [this]() {
    path_.TakeBackLine();
    if (DrawingView* view = window_.DrawWindow()) view->update();
  });
}

// The engine's pointer is cleared only while it still refers to this path, but both step callbacks
// are dropped regardless, since they capture this object.
HandRoughWiring::~HandRoughWiring() {
  if (engine_.Hand == &path_) engine_.Hand = nullptr;
  engine_.Steps.ToolDiameter = nullptr;
  engine_.Steps.StartHandRough = nullptr;
}

double HandRoughWiring::PanelDiameter() const {
  auto* label = qobject_cast<QLabel*>(window_.Control("pnlDiameter"));
  return label != nullptr ? platform::Val(label->text().toStdString()) : 0;
}

bool HandRoughWiring::Start(const HandGrid& grid) {
  return StartWith(PanelDiameter(), grid);
}

// While a drawing runs, this returns true and ignores the new diameter and grid. The timer starts
// only after the path has accepted the start, so a refused one leaves nothing polling.
bool HandRoughWiring::StartWith(double diameter, const HandGrid& grid) {
  if (path_.Running()) return true;
  DrawingView* view = window_.DrawWindow();
  path_.Surface = view != nullptr ? &view->Surface() : nullptr;
  if (!path_.Start(diameter, grid)) return false;
  watch_.start();
  if (view != nullptr) view->setFocus();
  return true;
}

void HandRoughWiring::MakeChain(std::int32_t first, std::int32_t last) {
  DrawingDatabase& db = window_.Session().Db;
  CurrentElement line;
  db.LoadInto(first, line);
  ChainPickState& pick = chains_.Pick;
  pick.FoundElement = first;
  pick.Pen = {line.D[1], line.D[2], 0};
  pick.ChainEnd = {line.D[4], line.D[5], 0};
  pick.PickPointX = line.D[1];
  pick.PickPointY = line.D[2];
  pick.CtrlHeld = false;
  pick.AltHeld = false;
  // The lines run end to end from the first: the chain follows them as drawn, never choosing.
  const bool branch_mode = chains_.State.BranchMode;
  chains_.State.BranchMode = true;
  StartChain(chains_);
  // The follow ends when it has taken the last line.
  if (window_.Session().Command.ChainStarted) {
    // Skipped when StartChain did not start a chain; branch mode is still restored below.
    pick.FoundElement = last;
    // The second argument is 1 only if the last line is also the newest element: with last 45 it
    // is 1 for a count of 45 and 0 for 46.
    ChainFrom(chains_, last == db.Store.Count ? 1 : 0);
  }
  chains_.State.BranchMode = branch_mode;
  window_.Shell().UpdateMenusByCounts();
}

}  // namespace marvane::tessmark::ui
