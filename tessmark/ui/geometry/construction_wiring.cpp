/*
 * Carries questions from the click engine to modal value dialogs and the answers back to the
 * construction clicks. A step hook calls ShowSingle() or ShowDouble(), the typed text goes into
 * the engine's answers, and the way the dialog was closed decides which click method runs next.
 * The same object links corner rounding and hatching to the toolpath routines, which share one
 * offset context that lasts between calls. The destructor empties the engine steps, as the engine
 * is owned elsewhere.
 */
#include "tessmark/ui/geometry/construction_wiring.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

#include "platform/qt/qt_strings.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/toolpath/offset_copies.h"
#include "tessmark/toolpath/raster_fill.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/on_screen_keyboard.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

constexpr char kOptions[] = "Options";

}  // namespace

ConstructionWiring::ConstructionWiring(frmMain& window, CommandEngineWiring& engine,
                                       settings::RegistrySettings& registry)
    : QObject(&window), window_(window), engine_(engine.Engine()), registry_(registry) {
  TessmarkSession& session = window.Session();
  clicks_ = std::make_unique<ConstructionClicks>(engine_, session.Db, session.Command,
                                                 window.Shell(), engine.View());
  // Worked out once from the setting as it is now; a later change of the setting does not reach
  // the clicks from here.
  clicks_->Tolerance = ConstructionTolerance(session.Settings.ChainingTolerance);
  clicks_->Variables = session.ExpressionVariables;
  clicks_->ConnectTo(engine_);
  // Starting values for the hatch answers; whatever the engine held before is replaced.
  engine_.Remembered.HatchSpacing = 5;
  engine_.Remembered.HatchAngle = 45;

  // Both dialogs are built later, on first use, and both work on this one shared record, so its
  // hooks must be filled before a question can be asked.
  shared_.TextFocus = session.Settings.TextFocus;
  shared_.ShowKeyboard = [this]() { StartKeyboard(); };
  shared_.ReadSetting = [this](const std::string& section, const std::string& key) {
    return registry_.Read(section, key);
  };
  shared_.WriteSetting = [this](const std::string& section, const std::string& key,
                                const std::string& value) { registry_.Write(section, key, value); };
  shared_.FocusDrawingWindow = [this]() { window_.DrawWindow()->setFocus(); };

  engine_.Steps.ShowSingleValueDialog = [this](const ValueDialogRequest& request) {
    ShowSingle(request);
  };
  engine_.Steps.ShowDoubleValueDialog = [this](const ValueDialogRequest& request) {
    ShowDouble(request);
  };
  ConnectLinks();
}

// The engine belongs to CommandEngineWiring and may live longer than this object. Steps left in
// place would call into a destroyed wiring or its clicks.
ConstructionWiring::~ConstructionWiring() {
  engine_.Steps.ShowSingleValueDialog = nullptr;
  engine_.Steps.ShowDoubleValueDialog = nullptr;
  engine_.Steps.PointsAndLines = nullptr;
  engine_.Steps.CirclesAndCorners = nullptr;
  engine_.Steps.RunWithoutPick = nullptr;
}

void ConstructionWiring::ConnectLinks() {
  ConstructionHooks& links = clicks_->Hooks;
  links.RoundChainCorners = [this](int slot, double radius, bool corner, double inside_side) {
    // Without chains, or with slot 0, nothing is tried and the caller is told that no corner was
    // rounded.
    if (engine_.Chains == nullptr || slot == 0) return false;
    ChainContext& chains = *engine_.Chains;
    CommandState& command = window_.Session().Command;
    OffsetCopiesRequest request;
    request.TempFolder = chains.TempFolder;
    request.ChainNumber = slot;
    request.Step = radius;
    request.Fillet = true;
    request.RollCorners = true;
    request.CommandState = corner ? kCornerCommandState : 15;
    OffsetCopiesHooks hooks;
    hooks.ReleasePickedChain = [&chains](int n) {
      ReleaseChain(chains, static_cast<std::int16_t>(n));
    };
    const std::int16_t kept = command.nCommand;
    // Code 0 puts back the command that was running when the rounding began, so the offset does
    // not end it. With nCommand at 12, SetCommand(0) leaves 12 and SetCommand(30) sets 30.
    hooks.SetCommand = [&command, kept](int code) {
      command.nCommand = static_cast<std::int16_t>(code == 0 ? kept : code);
    };
    window_.DrawWindow()->setCursor(Qt::WaitCursor);
    // The fillet offsets to one side, twice as far back and then forward again; only the side
    // inside the corner keeps every element on the way, so it goes first, and the other side is
    // tried when the first one had to stop.
    OffsetCopiesResult result;
    // Zero counts as the positive side. With radius 3 and inside_side -0.5 the steps tried are -3
    // and then 3; with inside_side 0 they are 3 and then -3.
    const double first = inside_side < 0 ? -1.0 : 1.0;
    for (double side : {first, -first}) {
      request.Step = side * radius;
      // The offset context outlives the call, so flags left by the first side or an earlier job
      // would make this try look aborted.
      offset_.AbortFlag = 0;
      offset_.StopCode = 0;
      result = OffsetGeometry(window_.Session().Db, request, offset_, hooks);
      if (!result.Stopped && offset_.AbortFlag == 0) break;
    }
    window_.DrawWindow()->unsetCursor();
    window_.RedrawDrawing();
    // Judges the last side tried. A run that finished without reporting Released counts as a
    // failure too, though the loop does not try the other side for it.
    return !result.Stopped && offset_.AbortFlag == 0 && result.Released;
  };
  links.HatchChains = [this](double spacing, double angle) { return Hatch(spacing, angle); };
  links.WriteOption = [this](const std::string& key, const std::string& value) {
    registry_.Write(kOptions, key, value);
  };
  links.EnableHatchToLines = [this]() { window_.Menus().Enable("mnuDHatchToLines", true); };
  links.SetGridSpacing = [this](double spacing) { window_.ApplyGridSpacing(spacing); };
  engine_.Steps.RunWithoutPick = [this](int code) { clicks_->RunWithoutPick(code); };
}

// Layer and colour are those current at the moment of hatching. The drawing is redrawn in either
// case, but the result is true only when at least one hatch line was stored.
bool ConstructionWiring::Hatch(double spacing, double angle) {
  if (engine_.Chains == nullptr) return false;
  ChainArray chains;
  RasterFillRequest request;
  request.TempFolder = engine_.Chains->TempFolder;
  request.HatchMode = true;
  request.HatchSpacing = spacing;
  request.HatchAngle = angle;
  request.HatchLayer = window_.Session().Db.Layers.CurrentLayer;
  request.HatchColour = window_.Session().Db.Layers.CurrentColour;
  const RasterFillResult result = HatchChains(chains, window_.Session().Db, request, offset_);
  window_.RedrawDrawing();
  return result.HatchLinesStored > 0;
}

void ConstructionWiring::StartKeyboard() {
  ShowKeyboard(window_.Session());
}

// The dialog is kept between questions, so when a request brings no first value the text from the
// last use stays in the box.
void ConstructionWiring::ShowSingle(const ValueDialogRequest& request) {
  if (!single_) single_ = std::make_unique<frmSingle>(shared_, &window_);
  if (request.FocusValueBox) shared_.LastValueDialog = 0;
  single_->setWindowTitle(ToQString(request.Caption));
  single_->Label()->setText(ToQString(request.FirstLabel));
  if (request.FirstValue) single_->Text1()->setText(ToQString(*request.FirstValue));
  CommandState& command = window_.Session().Command;
  command.SingleInputMode = static_cast<std::int16_t>(request.Mode);
  const DialogOutcome outcome = single_->ShowModal(request.Mode);
  std::string text = single_->Text1()->text().toStdString();
  // Stored before the outcome is looked at, so the engine has the typed text even after a cancel,
  // and the click methods below can already find it there.
  engine_.Answers.SingleText = text;
  switch (outcome) {
    case DialogOutcome::kOk:
      clicks_->SingleOk(text);
      // The box receives the text as it stands after SingleOk. That call can lead to another
      // question through the same hook, and closing that one by its close box destroys the dialog,
      // hence the test.
      if (single_) single_->Text1()->setText(ToQString(text));
      break;
    case DialogOutcome::kCancel:
      clicks_->SingleCancel();
      break;
    case DialogOutcome::kEscape:
      clicks_->SingleClosed();
      break;
    case DialogOutcome::kClosed:
      // Escape and the close box mean the same to the clicks; they differ only in that the close
      // box also drops the dialog and its typed text.
      clicks_->SingleClosed();
      // The close box unloads the window: the next use loads it afresh.
      single_.reset();
      break;
  }
  window_.DrawWindow()->update();
}

void ConstructionWiring::ShowDouble(const ValueDialogRequest& request) {
  if (!double_) double_ = std::make_unique<frmDouble>(shared_, &window_);
  if (request.FocusValueBox) shared_.LastValueDialog = 0;
  double_->setWindowTitle(ToQString(request.Caption));
  double_->Label1()->setText(ToQString(request.FirstLabel));
  double_->Label2()->setText(ToQString(request.SecondLabel));
  if (request.FirstValue) double_->Text1()->setText(ToQString(*request.FirstValue));
  if (request.SecondValue) double_->Text2()->setText(ToQString(*request.SecondValue));
  // Set on every showing, because the same dialog is reused and an earlier question may have left
  // the second box disabled.
  double_->Text2()->setEnabled(request.SecondBoxEnabled);
  double_->Label2()->setEnabled(request.SecondBoxEnabled);
  CommandState& command = window_.Session().Command;
  command.DoubleInputMode = static_cast<std::int16_t>(request.Mode);
  const DialogOutcome outcome = double_->ShowModal(request.Mode);
  std::string first = double_->Text1()->text().toStdString();
  std::string second = double_->Text2()->text().toStdString();
  engine_.Answers.FirstText = first;
  engine_.Answers.SecondText = second;
  switch (outcome) {
    case DialogOutcome::kOk:
      clicks_->DoubleOk(first, second);
      // As in ShowSingle(), a follow-up question may have unloaded the dialog by now.
      if (double_) {
        double_->Text1()->setText(ToQString(first));
        double_->Text2()->setText(ToQString(second));
      }
      break;
    case DialogOutcome::kCancel:
      clicks_->DoubleCancel();
      break;
    // Unlike the one-value dialog, Escape and the close box tell the clicks nothing; only OK and
    // Cancel do.
    case DialogOutcome::kEscape:
      break;
    case DialogOutcome::kClosed:
      double_.reset();
      break;
  }
  window_.DrawWindow()->update();
}

}  // namespace marvane::tessmark::ui
