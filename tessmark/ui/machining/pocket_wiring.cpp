/*
 * Runs a pocket operation from its dialog to the toolpath file. Ok writes an options line and the
 * boundary of the drawing's chains into an exchange folder, starts Hollowmill and polls until it
 * ends, then converts the paths it left into a record file. Once the user accepts, the records are
 * copied into the toolpath file, and a second pass for the edge allowance may be offered. The
 * steps share the session's machining context, the drawing's abort flag and the pending stepover
 * of a repeat, so their order matters.
 */
#include "tessmark/ui/machining/pocket_wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include "platform/number_forms.h"
#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/machining/pocket_acceptance.h"
#include "tessmark/machining/pocket_conversion.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/toolpath/backplot_draw.h"
#include "tessmark/toolpath/pocket_writers.h"
#include "tessmark/toolpath/toolpath_acceptance.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/drilling_wiring.h"
#include "tessmark/ui/machining/frm_new_pocket.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/operation_dialogs.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

// The region read back after acceptance goes on this layer, in the layer's own colour.
constexpr int kRegionLayer = 9;
// Used twice in a polling round, as the limit for handling events and as the sleep after it, so a
// round normally takes 20 to 40 ms.
constexpr int kWaitMilliseconds = 20;
const QString kMachiningTitle = "Machining";

bool Ask(QWidget* parent, const std::string& text, const QString& title) {
  return QMessageBox::question(parent, title, platform::ToQString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

PocketAnswer AskThreeWay(QWidget* parent, const std::string& text, const QString& title) {
  const auto answer =
      QMessageBox::question(parent, title, platform::ToQString(text),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return PocketAnswer::kYes;
  if (answer == QMessageBox::No) return PocketAnswer::kNo;
  // Whatever is neither Yes nor No, such as closing the box, counts as Cancel.
  return PocketAnswer::kCancel;
}

std::string Shown(double value) {
  return FormatValue(value, false, 1);
}

// While Hollowmill runs, Escape in any of this program's windows asks the hand-off to stop.
class EscapeWatch : public QObject {
 public:
  // The filter is installed for exactly the life of this object, so a local one is taken off on
  // whichever return leaves its scope.
  explicit EscapeWatch(bool& abort) : abort_(abort) { qApp->installEventFilter(this); }
  ~EscapeWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      abort_ = true;
      // Returning true consumes the key press, so the focused widget does not react to it as well.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Refers to the flag that AbortRequested reads, so the flag must outlive the watch.
  bool& abort_;
};

}  // namespace

PocketWiring::PocketWiring(frmMain& window, MachiningWiring& machining,
                           ToolpathFileWiring& toolpath_files, settings::RegistrySettings& registry)
    : window_(window),
      machining_(machining),
      toolpath_files_(toolpath_files),
      registry_(registry) {}

PocketWiring::~PocketWiring() = default;

bool PocketWiring::ProgramAvailable() const {
  // The same lookup in the data folder that HandOff makes before it starts the program.
  return FindPocketProgram(platform::ResolvePath(window_.Session().Paths.data_folder)).has_value();
}

// The returned hooks hold references to `in` and `drawing`, so both must live until the conversion
// has returned. HandOff keeps them as locals of the same scope.
PocketConversionHooks PocketWiring::ConversionHooks(const PocketConversionInputs& in,
                                                    BackplotDrawing& drawing) {
  PocketConversionHooks hooks;
  hooks.AbortRequested = [this]() { return AbortRequested(); };
  hooks.YieldEvents = []() { QCoreApplication::processEvents(); };
  hooks.ShowPrompt = [this](const std::string& text) { ShowPrompt(text); };
  hooks.ShowWarning = [this](const std::string& text, const std::string& title) {
    ShowWarning(text, title);
  };
  hooks.AskYesNoCancel = [this](const std::string& text, const std::string& title) {
    return AskThreeWay(&window_, text, platform::ToQString(title));
  };
  // A straight link between two points is blocked when a corridor of this half width around it
  // meets the boundary; the obstacles are read at call time from `in`.
  hooks.LinkBlocked = [&in](double ax, double ay, double bx, double by) {
    return TestLinkCollision(ax, ay, bx, by, in.CorridorHalfWidth, in.Boundary).Blocked;
  };
  hooks.DrawMove = [&drawing](const PlotElement& move) { drawing.Draw(move); };
  return hooks;
}

RegionImportHooks PocketWiring::RegionHooks() {
  RegionImportHooks hooks;
  hooks.AbortRequested = [this]() { return AbortRequested(); };
  hooks.ClearAbort = [this]() { SetAbort(false); };
  hooks.YieldEvents = []() { QCoreApplication::processEvents(); };
  hooks.ShowPrompt = [this](const std::string& text) { ShowPrompt(text); };
  hooks.ShowWarning = [this](const std::string& text, const std::string& title) {
    ShowWarning(text, title);
  };
  return hooks;
}

frmNewPocket& PocketWiring::Dialog() {
  // Made once, so the diameter and the pecking option given to the constructor are those of the
  // first use. A missing or unreadable ExpandPecking counts as true.
  if (!dialog_) {
    const bool expand =
        settings::ParseIniFlag(window_.Session().ReadIni("RidaRevoDuzo", "ExpandPecking"))
            .value_or(true);
    dialog_ = std::make_unique<frmNewPocket>(registry_, platform::Val(Panel("pnlDiameter")), expand,
                                             &window_);
    const TextTable& texts = window_.Session().Texts;
    if (texts.LanguageFileRead()) {
      dialog_->TakeTexts([&texts](int number) { return texts.Text(number); });
    }
    dialog_->OnOk = [this]() { Ok(); };
    dialog_->OnCancel = [this]() {
      machining_.CancelDialog();
      FocusDrawing();
    };
    // Both flags are set before the timer starts: ChangeToolRequested brings the tool dialog
    // first, and ReopenPending marks that the pocket dialog has to come back.
    dialog_->OnChangeTool = [this]() {
      machining_.HideActive();
      machining_.ChangeToolRequested = true;
      ReopenPending = true;
      machining_.ReopenTimer().start();
    };
    dialog_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    // The loaded setup window takes precedence over the tool dialog, the same choice HandOff makes
    // for the safety distance.
    dialog_->ToolComment = [this]() {
      frmToolPath* setup = machining_.SetupWindow();
      return setup != nullptr ? setup->Comment() : machining_.ToolDialog().Comment();
    };
    dialog_->OnOldStyle = [this]() {
      // Docked, the pocket tab switches to the old-style dialog in place.
      frmToolPath* setup = machining_.SetupWindow();
      // The request is in the setup state before SetTab runs. The window is tested as well as the
      // flag because SetupWindow is null while it is not loaded.
      if (machining_.DialogsDocked && setup != nullptr) {
        setup->State().OldPocketRequested = true;
        setup->SetTab(kPocketTab);
        return;
      }
      machining_.Drilling().OpenOldPocket();
    };
    dialog_->OnStandardPockets = [this]() { machining_.Operations().ShowStandardPockets(); };
    dialog_->OnSelectPoint = [this]() { machining_.SelectPoint(MachiningWiring::kPocketButton); };
  }
  return *dialog_;
}

void PocketWiring::Open() {
  // Without a toolpath file there is nothing to write to, so the dialog stays shut and the drawing
  // gets the focus back.
  if (!toolpath_files_.EnsureToolpathFile()) {
    FocusDrawing();
    return;
  }
  Show();
}

void PocketWiring::Show() {
  frmNewPocket& dialog = Dialog();
  dialog.TempFolder = platform::ResolvePath(window_.Session().Paths.temp_folder);
  // The session gets the dialog's temporary folder too, since the record file's path is taken from
  // the session.
  machining_.Session().TempFolder = dialog.TempFolder;
  dialog.ShowChangeTool(!window_.Session().Settings.Style);
  // The tool in the panel now is the one Hollowmill's diameter is compared with.
  recorded_diameter_ = Panel("pnlDiameter");
  // An aborted run returns with the flag still on, so it is cleared before the dialog is used
  // again.
  SetAbort(false);
  ShowPrompt("");
  // Docked, the panel shows in the setup window, which whoever docked it brings up.
  if (machining_.DialogsDocked) {
    // Activate returns at once here, unlike exec below, which blocks until the dialog closes.
    dialog.Activate();
    return;
  }
  dialog.exec();
}

std::string PocketWiring::Panel(const char* name) const {
  // A missing label and an empty one both read as "0", so callers can evaluate the text without a
  // test of their own.
  auto* label = qobject_cast<QLabel*>(window_.Control(name));
  const std::string value = label != nullptr ? label->text().toStdString() : std::string();
  return value.empty() ? std::string("0") : value;
}

void PocketWiring::ShowPrompt(const std::string& text) {
  // The text is put in the session first because the shell's ShowPrompt takes no argument.
  window_.Session().Command.PromptText = text;
  window_.Shell().ShowPrompt();
}

void PocketWiring::ShowWarning(const std::string& text, const std::string& title) {
  QMessageBox::warning(&window_, platform::ToQString(title), platform::ToQString(text));
}

void PocketWiring::FocusDrawing() {
  if (DrawingView* view = window_.DrawWindow()) view->setFocus();
}

bool PocketWiring::AbortRequested() const {
  return window_.Session().Render.Context.guards.AbortFlag;
}

void PocketWiring::SetAbort(bool on) {
  // The flag belongs to the drawing context's guards and is not private to the pocket, hence the
  // clearing before each stage that watches it.
  window_.Session().Render.Context.guards.AbortFlag = on;
}

void PocketWiring::Ok() {
  HandOff();
  // While a repeat is on its way the dialog is about to return, so the redraw is left to the end
  // of the last pass.
  if (repeat_stepover_ && ReopenPending) return;
  window_.RedrawDrawing();
}

// Until the input files are written, a failure returns with the dialog still open. After that the
// dialog is hidden, and an early return decides by calling Finish or not whether the exchange
// files are cleared.
void PocketWiring::HandOff() {
  frmNewPocket& dialog = Dialog();
  TessmarkSession& session = window_.Session();
  const fs::path data = platform::ResolvePath(session.Paths.data_folder);
  const std::optional<PocketProgramPlace> place = FindPocketProgram(data);
  if (!place) {
    QMessageBox::information(
        &dialog, QString(),
        platform::ToQString("[" + (data / kPocketProgramName).string() + "] not found"));
    return;
  }
  const fs::path& exchange = place->ExchangeFolder;
  // The result is a message text; an empty one means the folder can be used.
  if (const std::string refused = SecureExchangeFolder(*place); !refused.empty()) {
    QMessageBox::critical(&dialog, kMachiningTitle, platform::ToQString(refused));
    return;
  }

  // Reads the field at the moment of the call, so the calls made after Hollowmill has ended see
  // the values it sent back into the dialog.
  const auto value = [&dialog](int field) { return EvaluateText(dialog.Text(field)); };
  double edge = value(PocketField::kEdge);
  const double finish = std::fabs(value(PocketField::kFinish));
  // The edge allowance is never smaller than the finish allowance: an edge of 0.2 with a finish of
  // -0.5 gives a finish of 0.5 and an edge of 0.5.
  if (edge < finish) edge = finish;

  // What Hollowmill leaves is read only when this run wrote it.
  DeletePocketResults(exchange);
  const std::string options = PocketOptionsLine(Panel("pnlDiameter"), value(PocketField::kStepover),
                                                EvaluateText(dialog.AngleText()), edge, finish) +
                              "\r\n";
  if (auto failure = platform::ReplaceFile(exchange / kPocketOptionsFile, options)) {
    QMessageBox::critical(&dialog, kMachiningTitle, platform::ToQString(*failure));
    return;
  }
  // The boundary is kept after its text is written, because the link obstacles and the start point
  // of the conversion come from it.
  PocketBoundary boundary = BuildPocketBoundary(session.Db, [this](int count) {
    ShowPrompt("Processing Chain" + platform::StrForm(count));
    QCoreApplication::processEvents();
  });
  if (auto failure = platform::ReplaceFile(exchange / kPocketBoundaryFile, boundary.Text)) {
    QMessageBox::critical(&dialog, kMachiningTitle, platform::ToQString(*failure));
    return;
  }
  ShowPrompt("");

  // Hidden after both files are in place, so the errors above appear over an open dialog; the
  // event pass lets the windows disappear before the program starts.
  dialog.hide();
  machining_.HideActive();
  QCoreApplication::processEvents();
  // An Escape from before the start must not stop the new run.
  SetAbort(false);
  const platform::ProgramStart started = platform::StartProgram(place->Program, {}, exchange);
  if (!started.process_id) {
    QMessageBox::information(&window_, QString(),
                             platform::ToQString(platform::NotFoundMessage(
                                 exchange.string(), std::string(kPocketProgramName))));
    return;
  }
  // Declared at function scope, so Escape is also caught during the conversion that follows the
  // wait.
  const EscapeWatch escape(session.Render.Context.guards.AbortFlag);
  while (platform::IsProgramRunning(*started.process_id)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitMilliseconds);
    if (AbortRequested()) {
      // The program is asked to close and is not waited for. Finish is not called, so the exchange
      // files stay.
      platform::AskProgramToClose(*started.process_id);
      FocusDrawing();
      QCoreApplication::processEvents();
      return;
    }
    QThread::msleep(kWaitMilliseconds);
  }

  bool fresh_paths = false;
  std::error_code error;
  // The old results were deleted before the start, so one of these three files existing is enough
  // to show that this run produced paths. The error code keeps exists from throwing, and a failed
  // query counts as absent.
  for (std::string_view name : {kPocketPathFile, kPocketProfileFile, kPocketEdgeFile}) {
    fresh_paths = fresh_paths || fs::exists(exchange / name, error);
  }
  machining_.Session().TempFolder = platform::ResolvePath(session.Paths.temp_folder);
  const fs::path record_file = machining_.Session().RecordFilePath();
  // A cancelled run leaves its files in place. Answering No to the abandon question falls through
  // to the results as if the run had ended normally.
  switch (ClassifyPocketRun(FirstLineOf(exchange / kPocketStatusFile), fresh_paths)) {
    case PocketRunEnd::kCancelled:
      ShowPrompt(std::string(kNotSavedStatus));
      FocusDrawing();
      return;
    case PocketRunEnd::kAbandonAsked:
      if (Ask(&window_, "Abandon Pocket", kMachiningTitle)) return Finish(exchange);
      break;
    case PocketRunEnd::kBoundaryError:
      QMessageBox::critical(&window_, kMachiningTitle, "Pocket Boundary Error");
      return Finish(exchange);
    case PocketRunEnd::kResult:
      break;
  }

  std::string options_back;
  // The same file carries the options both ways: the line written before the start is read back
  // for the values Hollowmill ended with.
  platform::ReadWholeFile(exchange / kPocketOptionsFile, options_back);
  const PocketOptionsBack back = ReadPocketOptionsLine(options_back);
  if (back.State == kPocketAbandonState) return Finish(exchange);
  // A stepover other than 0 means area paths, so profile-only is switched off here, before it
  // decides below which file is required.
  if (back.Stepover != 0 && dialog.Ticked("chkProfile")) dialog.SetProfileOnly(false);
  if (dialog.EdgeAllowanceEnabled()) {
    dialog.SetText(PocketField::kEdge, Shown(back.EdgeAllowance));
    dialog.SetText(PocketField::kStepover, Shown(back.Stepover));
  }
  dialog.SetAngleText(Shown(back.Angle));
  const std::string diameter = Shown(back.Diameter);
  if (auto* label = qobject_cast<QLabel*>(window_.Control("pnlDiameter"))) {
    label->setText(platform::ToQString(diameter));
  }
  // The texts are compared, not the numbers, so the same diameter written differently also counts
  // as a change.
  if (diameter != recorded_diameter_) {
    frmTool& tool = machining_.ToolDialog();
    if (auto* box = tool.findChild<QLineEdit*>("Text1(3)")) {
      box->setText(platform::ToQString(diameter));
    }
    if (session.Ini) {
      // The section names the material and the key ends in the panel's tool number, so the new
      // diameter is stored for that tool in that material.
      session.Ini->Write("MillMaterial-" + tool.Material(),
                         "Diameter" + platform::GeneralForm(platform::Val(Panel("pnlToolNumber"))),
                         diameter);
    }
    recorded_diameter_ = diameter;
  }

  // The working values of the conversion.
  const double stepover = value(PocketField::kStepover);
  PocketConversionInputs in;
  in.Stepover = stepover;
  in.ToolDiameter = platform::Val(diameter);
  // With a tool diameter of 10 and a stepover of 4 the half width is 5 + 4 = 9.
  in.CorridorHalfWidth = in.ToolDiameter / 2 + stepover;
  in.Boundary = PocketLinkObstacles(boundary);
  in.StartPoint = boundary.StartPoint;
  // Staying down without a start point leaves the link test no obstacles to meet.
  if (dialog.Ticked("chkStayDown") && !in.StartPoint) in.Boundary.clear();
  in.Clearance = value(PocketField::kClearance);
  in.RapidHeight = value(PocketField::kRapid);
  in.Depth = value(PocketField::kDepth);
  frmToolPath* setup = machining_.SetupWindow();
  // The sign typed for the safety distance does not matter, as its absolute value is used.
  in.Safety = std::fabs(
      EvaluateText(setup != nullptr ? setup->SafetyText() : machining_.ToolDialog().SafetyText()));
  const PocketPasses passes =
      PlanPocketPasses(in.RapidHeight, in.Safety, in.Depth, value(PocketField::kPeck));
  in.Passes = passes.Count;
  in.DepthPerPass = passes.DepthPerPass;
  in.ExpandPecking =
      settings::ParseIniFlag(session.ReadIni("RidaRevoDuzo", "ExpandPecking")).value_or(true);
  in.AllowMultiPocket =
      settings::ParseIniFlag(session.ReadIni("RidaRevoDuzo", "AllowMultiPocket")).value_or(false);
  in.EdgeAllowance = edge;
  in.FinishAllowance = finish;
  in.FinishAllowanceTyped = value(PocketField::kFinish);
  in.Edge = dialog.Ticked("chkEdge");
  in.ProfileOnly = dialog.Ticked("chkProfile");
  in.Slope = dialog.Ticked("chkSlope");
  in.Reverse = dialog.Ticked("chkReverse");
  in.FeedRateText = Panel("pnlFeedrate");
  in.ToolpathAppend = toolpath_files_.State().ToolpathAppend != 0;
  in.IndexTicked = dialog.Ticked("chkIndex");
  in.IndexAngleText = dialog.Text(PocketField::kIndexAngle);
  // The home point is passed twice, here as evaluated numbers and below as the texts in the
  // dialog.
  in.HomeX = EvaluateText(dialog.HomeText(0));
  in.HomeY = EvaluateText(dialog.HomeText(1));
  in.HomeZ = EvaluateText(dialog.HomeText(2));
  in.Dialog.Comment = dialog.Text(PocketField::kComment);
  in.Dialog.HomeX = dialog.HomeText(0);
  in.Dialog.HomeY = dialog.HomeText(1);
  in.Dialog.HomeZ = dialog.HomeText(2);
  in.Dialog.Clearance = dialog.Text(PocketField::kClearance);
  in.Dialog.RapidHeight = dialog.Text(PocketField::kRapid);
  in.Panel.ToolNumber = Panel("pnlToolNumber");
  in.Panel.Diameter = diameter;
  in.Panel.SpindleSpeed = Panel("pnlSpindle");
  in.Panel.FeedRate = in.FeedRateText;
  if (auto* spindle = qobject_cast<QCheckBox*>(window_.Button("chkSpindle"))) {
    in.Panel.SpindleReverse = spindle->isChecked();
  }
  if (auto* cool = qobject_cast<QCheckBox*>(window_.Button("chkCool"))) {
    in.Panel.CoolantPressed = cool->isChecked();
  }
  in.Panel.ToolType = machining_.ToolDialog().StoredType();
  in.Panel.SafetyDistance = in.Safety;
  in.Panel.ProgramNumber = toolpath_files_.Selection().ProgramNumber();
  in.ExchangeFolder = exchange;
  // An Escape pressed since the wait ended, for instance at the abandon question, must not abort
  // the conversion.
  SetAbort(false);

  const fs::path first_file = exchange / (in.ProfileOnly ? kPocketProfileFile : kPocketPathFile);
  if (!fs::exists(first_file, error)) {
    QMessageBox::critical(&window_, kMachiningTitle,
                          platform::ToQString("[" + first_file.string() + "] not found"));
    return Finish(exchange);
  }
  MachiningContext& context = machining_.Session().Context;
  context.DialogKind = 4;
  RecordFile records;
  if (PrepareScratchFolder(record_file.parent_path()).empty() && !records.Open(record_file)) {
    QMessageBox::critical(&window_, kMachiningTitle,
                          platform::ToQString("File NOT saved: " + records.Error()));
    return Finish(exchange);
  }
  PocketRecordWriter writer(records);
  // The writer continues from the session's last tool and Z feed. The feed is copied back however
  // the conversion ends, the tool number only when it completes.
  writer.LastToolNumber = context.LastWrittenTool;
  writer.ZFeedRate = context.ZFeedRate;
  // Kept so that Accept can put the old tool number back if the user refuses the result.
  const double remembered_tool = writer.LastToolNumber;
  BackplotDrawing drawing(session.Render);
  const PocketConversionHooks hooks = ConversionHooks(in, drawing);
  const PocketConversionResult converted = ConvertPocketPaths(in, writer, hooks);
  context.ZFeedRate = writer.ZFeedRate;
  ShowPrompt("");
  // An abort leaves without Finish, so the exchange files stay.
  if (converted.Aborted) return;
  if (!converted.Completed) {
    QMessageBox::critical(&window_, kMachiningTitle,
                          platform::ToQString("File NOT saved: " + converted.Error));
    return Finish(exchange);
  }
  // The index record is written once; a tick left on would ask for it again in the next operation.
  if (converted.IndexWritten) dialog.SetTicked("chkIndex", false);
  context.LastWrittenTool = writer.LastToolNumber;
  // False means a repeat is pending, and Finish would delete the exchange files.
  if (!Accept(converted.EdgeAllowance, stepover, in.Depth, converted.FinishCancelled,
              remembered_tool)) {
    return;
  }
  Finish(exchange);
}

// False when the operation ends on a repeat: the exchange files stay and the dialog comes back.
bool PocketWiring::Accept(double edge_allowance, double stepover, double depth,
                          bool finish_cancelled, double remembered_tool) {
  frmNewPocket& dialog = Dialog();
  MachiningContext& context = machining_.Session().Context;
  ToolpathSelectionState& state = toolpath_files_.State();
  bool accepted = false;
  // Cancelling the finish question during the conversion counts as a refusal, and the acceptance
  // is not asked.
  if (!finish_cancelled) {
    const QString word = state.ToolpathAppend == 0 ? "Machining Start" : "Machining Continued";
    accepted = Ask(&window_, std::string(kAcceptToolpathText), kMachiningTitle + " " + word);
  }
  bool repeat = false;
  if (!accepted) {
    context.LastWrittenTool = remembered_tool;
    // A previous tool number above 0 wins over the remembered one: with 3 remembered, a previous 2
    // gives 2, and a previous 0 leaves 3.
    if (context.PreviousToolNumber > 0) context.LastWrittenTool = context.PreviousToolNumber;
    ShowPrompt(std::string(kNotSavedStatus));
  } else {
    context.PreviousToolNumber = context.LastWrittenTool;
    context.SaveDialogSettings = true;
    const fs::path toolpath = platform::ResolvePath(state.CurrentToolpathFile);
    // Refreshed before the geometry folder is read from these settings below.
    toolpath_files_.RefreshSettings();
    if (DrawingFiles != nullptr) {
      const fs::path drawing = PocketDrawingPath(
          platform::ResolvePath(toolpath_files_.Selection().Settings.GeometryFolder), toolpath);
      // When the backup fails the drawing is not saved, but the toolpath output still goes on.
      if (auto failure = KeepBackup(drawing)) {
        QMessageBox::critical(&window_, kMachiningTitle, platform::ToQString(*failure));
      } else {
        DrawingFiles->RefreshOptions();
        DrawingFileFlags& flags = DrawingFiles->Context().flags;
        // A copy of the flags, put back after the save so that its quiet, unconfirmed mode does
        // not carry over to the user's own saves.
        const DrawingFileFlags kept = flags;
        flags.CompanionSave = true;
        flags.Quiet = true;
        flags.NoConfirm = true;
        flags.DrawingNamed = true;
        DrawingFiles->Writer().SaveDrawing(drawing.string());
        flags = kept;
      }
    }
    if (window_.Session().Ini) {
      window_.Session().Ini->Write(kPostSection, kToolFileUsedKey, state.CurrentToolpathFile);
    }
    const std::string upper = platform::AsciiUpperCopy(state.CurrentToolpathFile);
    const auto failure = CopyPocketRecords(
        machining_.Session().RecordFilePath(), toolpath, state.ToolpathAppend != 0,
        [this, &upper](int pairs) {
          ShowPrompt("Processing File [" + upper + "] Line" + platform::StrForm(pairs));
          QCoreApplication::processEvents();
        });
    if (failure) {
      QMessageBox::critical(&window_, kMachiningTitle,
                            platform::ToQString("File NOT saved: " + *failure));
      ShowPrompt(std::string(kNotSavedStatus));
      return true;
    }
    // Set once the copy has succeeded, so the next operation continues this toolpath file.
    state.ToolpathAppend = 1;
    // A repeat makes sense only with an allowance left and a stepover in use. With an allowance of
    // 0.5 and a stepover of "4", Yes keeps "4" aside and shows "0"; if the next run ends with
    // stepover 0, the question is skipped.
    if (edge_allowance != 0 && stepover != 0) {
      const PocketAnswer answer =
          AskThreeWay(&window_, std::string(kRepeatAllowanceText), kMachiningTitle);
      if (answer == PocketAnswer::kYes) {
        toolpath_files_.Selection().ShowPathCaption();
        repeat_stepover_ = dialog.Text(PocketField::kStepover);
        dialog.SetText(PocketField::kStepover, "0");
        repeat = true;
      }
    }
    if (!repeat) {
      // Chains are released and the region is read after the last pass only, as a repeat still
      // needs the chains for its boundary.
      if (Ask(&window_, std::string(kUndoChainsText), kMachiningTitle)) ReleaseChains();
      if (dialog.Ticked("chkRegion")) {
        DrawingDatabase& db = window_.Session().Db;
        const RegionImportHooks hooks = RegionHooks();
        const std::optional<PocketProgramPlace> place =
            FindPocketProgram(platform::ResolvePath(window_.Session().Paths.data_folder));
        if (place) {
          ReadRegion(db, place->ExchangeFolder, kRegionLayer, db.Layers.LayerColour(kRegionLayer),
                     depth, hooks);
        }
      }
      ShowPrompt("Completed Output of [" + upper + "]");
    }
  }
  if (repeat) {
    ReopenPending = true;
    machining_.ReopenTimer().start();
    return false;
  }
  // The stepover kept aside returns to the dialog even when the second pass was refused.
  if (repeat_stepover_) {
    dialog.SetText(PocketField::kStepover, *repeat_stepover_);
    repeat_stepover_.reset();
  }
  if (accepted) {
    window_.Shell().UpdateMenusByCounts();
    // Stored after the stepover is restored, so the temporary "0" of the repeat is not what gets
    // saved.
    dialog.StoreSettings();
  }
  return true;
}

// Works in two passes: the chain files in the temporary folder are removed and their slots freed,
// then the drawing's elements lose their group.
void PocketWiring::ReleaseChains() {
  AcceptanceLink link = toolpath_files_.Link();
  TessmarkSession& session = window_.Session();
  const fs::path temp = platform::ResolvePath(session.Paths.temp_folder);
  std::error_code error;
  for (const fs::path& file : platform::ListFolder(temp, "*.CM$")) {
    // The file name is the slot number, so "12.CM$" frees slot 12. A file whose number is out of
    // range frees no slot but is still removed.
    const int slot = static_cast<int>(platform::Val(file.stem().string()));
    if (link.Chains != nullptr && slot >= 0 && slot <= link.Chains->SlotCount()) {
      link.Chains->SetField1(slot, ChainSlotTable::kFreeMarker);
    }
    fs::remove(file, error);
    if (link.Shell != nullptr) link.Shell->ChainReleased();
  }
  DrawingDatabase& db = session.Db;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db.Store.Count; ++index) {
    // Unheld indexes and elements with a negative type are passed over, while an element that
    // cannot be loaded ends the pass.
    if (!db.Store.Holds(index) || db.Store.TypeAt(index) < 0) continue;
    if (!db.LoadElem(index)) break;
    CurrentElement& element = db.Current;
    if (element.Group == 0) continue;
    // `element` is the database's current element, so the change takes effect in the store through
    // SaveElem. Path lines get their own released group instead of 0.
    element.Group = element.Type == ElementType::kPathLine ? kReleasedPathGroup : 0;
    db.SaveElem(index);
    if (link.Shell != nullptr) link.Shell->DrawCurrent(element, element.Colour);
  }
  if (link.Shell != nullptr) link.Shell->DisableChainMenus();
}

void PocketWiring::Finish(const fs::path& exchange) {
  // In development mode the exchange and record files are kept for inspection.
  if (!window_.Session().DevelopmentMode) {
    DeletePocketExchangeFiles(exchange, machining_.Session().RecordFilePath());
  }
  // Accept switched this on for the accepted run; it is cleared here so that it does not reach the
  // next operation.
  machining_.Session().Context.SaveDialogSettings = false;
  FocusDrawing();
}

}  // namespace marvane::tessmark::ui
