/*
 * Opens the drilling dialog, the old-style pocket and the Drill Wizard, and carries their buttons
 * back into the program. Each dialog is made at first use and its callbacks lead to the handlers
 * here; shown_ remembers which one is in use, so that a picked home point, a tool change or a
 * repeat can bring the same one back. The drilling and pocket Oks pack their fields into a course
 * for the machining driver, while the wizard's Ok writes, plots and accepts its records itself. A
 * session is prepared before a dialog is shown or activated.
 */
#include "tessmark/ui/machining/drilling_wiring.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "common/settings/main_ini.h"
#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/machining/drill_wizard.h"
#include "tessmark/machining/drilling_captions.h"
#include "tessmark/machining/drilling_operation.h"
#include "tessmark/machining/old_pocket.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_records.h"
#include "tessmark/toolpath/toolpath_writer.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_drill.h"
#include "tessmark/ui/machining/frm_hole_design.h"
#include "tessmark/ui/machining/frm_rough.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/ok_course.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

constexpr const char* kHelpTitle = "MultiDrillWizard.chm";
constexpr const char* kHelpMissing = "The Help file is Missing from [";

}  // namespace

DrillingWiring::DrillingWiring(frmMain& window, MachiningWiring& machining,
                               ToolpathFileWiring& toolpath_files,
                               settings::RegistrySettings& registry)
    : window_(window),
      machining_(machining),
      toolpath_files_(toolpath_files),
      registry_(registry) {}

DrillingWiring::~DrillingWiring() = default;

// The dialog is made on the first call and the same object is returned afterwards, so the captions
// and callbacks are set once.
frmDrill& DrillingWiring::DrillDialog() {
  if (!drill_) {
    drill_ = std::make_unique<frmDrill>(registry_, &window_);
    ApplyCaptions(*drill_, FrameCaptions(), window_.Session().Texts);
    const TextTable& texts = window_.Session().Texts;
    ApplyCaptions(*drill_, DrillCaptions(), texts);
    if (texts.LanguageFileRead()) {
      // The lookup refers to the session's text table and does not copy it, so the table has to
      // outlive every use of the callback.
      drill_->TakeTexts([&texts](int number) { return texts.Text(number); });
    }
    drill_->OnOk = [this]() { DrillOk(); };
    drill_->OnCancel = [this]() { Cancel(); };
    drill_->OnChangeTool = [this]() { ChangeTool(); };
    drill_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    drill_->OnSelectPoint = [this]() { SelectPoint(); };
    drill_->OnWizard = [this]() {
      // The panel is hidden before the docked flag is cleared, and the flag is cleared before the
      // next Show, which reads it to choose between the setup window and a separate dialog.
      machining_.HideActive();
      machining_.DialogsDocked = false;
      OpenWizard();
    };
    drill_->ToolComment = [this]() { return ToolComment(); };
  }
  return *drill_;
}

frmHoleDesign& DrillingWiring::WizardDialog() {
  if (!wizard_) {
    // The coolant button is read once, when the wizard is made; a window without that button
    // counts as not pressed.
    bool coolant_pressed = false;
    if (auto* cool = qobject_cast<QCheckBox*>(window_.Button("chkCool"))) {
      coolant_pressed = cool->isChecked();
    }
    const std::string style_file = window_.Session().Paths.wizard_ini_path;
    wizard_ = std::make_unique<frmHoleDesign>(registry_, platform::ResolvePath(style_file),
                                              coolant_pressed, &window_);
    // Collects what the wizard takes over from the program when it asks for it: folder, style,
    // stored home point, tool values and safety height. The session is prepared first, because the
    // folder is read from it.
    wizard_->Activation = [this]() {
      machining_.PrepareSession();
      WizardActivation in;
      in.TempFolder = machining_.Session().TempFolder;
      in.SetupStyle = window_.Session().Settings.Style;
      std::array<std::string, 3> home;
      bool stored = false;
      for (std::size_t i = 0; i < 3; ++i) {
        // The index picks one letter, so i = 1 reads "HomeY". One stored value is enough for the
        // whole home point to be passed on, with the missing coordinates left empty.
        home[i] = registry_.Read("RidaRevoDuzo", std::string("Home") + "XYZ"[i]);
        stored = stored || !home[i].empty();
      }
      if (stored) in.Home = home;
      frmTool& tool = machining_.ToolDialog();
      // In the setup style the tool is edited in the setup window.
      QWidget* tool_boxes = &tool;
      if (in.SetupStyle && machining_.SetupWindow() != nullptr)
        tool_boxes = machining_.SetupWindow();
      // The order matters: the second value comes from Text1(3) and the third from Text1(2). A box
      // that is not found leaves its value as it was.
      static constexpr const char* kBoxes[] = {"Text1(0)", "Text1(3)", "Text1(2)", "Text1(4)"};
      for (std::size_t i = 0; i < 4; ++i) {
        if (auto* box = tool_boxes->findChild<QLineEdit*>(kBoxes[i])) {
          in.Tool[i] = box->text().toStdString();
        }
      }
      // The safety height comes from the tool dialog in both styles, unlike the four values above.
      in.Safety = ShortForm(EvaluateText(tool.SafetyText()));
      return in;
    };
    wizard_->OnOk = [this]() { WizardOk(); };
    wizard_->OnChangeTool = [this]() { ChangeTool(); };
    wizard_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    wizard_->OnSelectPoint = [this]() { SelectPoint(); };
    wizard_->OnHelp = [this]() { WizardHelp(); };
    wizard_->ToolComment = [this]() { return machining_.ToolDialog().Comment(); };
    wizard_->AskStyleName = [this](const std::string& proposed) -> std::optional<std::string> {
      // The handler is looked up at each request, so it can be set after the wizard is made;
      // without one the answer is the same as a cancelled question.
      if (AskStyleName) return AskStyleName(proposed);
      return std::nullopt;
    };
  }
  return *wizard_;
}

frmRough& DrillingWiring::RoughDialog() {
  if (!rough_) {
    // A flag that yields no value counts as off.
    const std::optional<bool> allow =
        settings::ParseIniFlag(window_.Session().ReadIni("RidaRevoDuzo", "AllowCheckEntry"));
    rough_ = std::make_unique<frmRough>(registry_, allow.value_or(false), true, &window_);
    ApplyCaptions(*rough_, FrameCaptions(), window_.Session().Texts);
    ApplyCaptions(*rough_, RoughCaptions(), window_.Session().Texts);
    rough_->OnOk = [this]() { RoughOk(); };
    rough_->OnCancel = [this]() { Cancel(); };
    rough_->OnChangeTool = [this]() { ChangeTool(); };
    rough_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    rough_->OnSelectPoint = [this]() { SelectPoint(); };
    rough_->ToolComment = [this]() { return ToolComment(); };
    rough_->OnNewStyle = [this]() {
      // Docked, the pocket tab goes back to the pocket dialog in place.
      frmToolPath* setup = machining_.SetupWindow();
      if (machining_.DialogsDocked && setup != nullptr) {
        // The request for the old pocket is withdrawn before the tab is set, so the tab change
        // already finds it cleared.
        setup->State().OldPocketRequested = false;
        setup->SetTab(kPocketTab);
        return;
      }
      // With nothing recorded as shown, a late home pick or re-open no longer brings the old-style
      // pocket back over the pocket dialog.
      shown_ = Shown::kNone;
      machining_.Pocket().Show();
    };
    // The standard pockets take the setup window's place, which they hide first.
    rough_->OnStandardPockets = [this]() {
      if (OpenStandardPockets) OpenStandardPockets();
    };
  }
  return *rough_;
}

void DrillingWiring::OpenDrill() {
  // Without a toolpath file the dialog stays closed and the focus returns to the drawing.
  if (!toolpath_files_.EnsureToolpathFile()) {
    machining_.FocusDrawing();
    return;
  }
  Show(Shown::kDrill);
}

void DrillingWiring::OpenOldPocket() {
  if (!toolpath_files_.EnsureToolpathFile()) {
    machining_.FocusDrawing();
    return;
  }
  Show(Shown::kRough);
}

void DrillingWiring::OpenWizard() {
  Show(Shown::kWizard);
}

// Records the dialog before anything else, because SelectPoint, HomePicked and TakeReopen go by
// shown_. A separate dialog runs in exec, so this call does not return until it is closed or
// hidden, and callbacks run meanwhile may have changed shown_.
void DrillingWiring::Show(Shown dialog) {
  shown_ = dialog;
  machining_.PrepareSession();
  // A docked panel comes back with the setup window, as the user left it.
  const bool dockable = dialog == Shown::kDrill || dialog == Shown::kRough;
  // The wizard is not dockable and falls through to its own exec even while the other panels are
  // docked.
  if (dockable && machining_.DialogsDocked && machining_.SetupWindow() != nullptr) {
    machining_.ShowSetup();
    return;
  }
  Ready(dialog);
  switch (dialog) {
    case Shown::kDrill:
      DrillDialog().exec();
      break;
    case Shown::kWizard:
      WizardDialog().exec();
      break;
    case Shown::kRough:
      RoughDialog().exec();
      break;
    case Shown::kNone:
      break;
  }
}

void DrillingWiring::Ready(Shown dialog) {
  // In the setup style the tool is edited in the setup window, so the dialogs drop their Change
  // Tool button.
  const bool change_tool = !window_.Session().Settings.Style;
  if (dialog == Shown::kDrill) {
    DrillDialog().TempFolder = machining_.Session().TempFolder;
    DrillDialog().ShowChangeTool(change_tool);
  } else if (dialog == Shown::kRough) {
    RoughDialog().TempFolder = machining_.Session().TempFolder;
    RoughDialog().Docked = machining_.DialogsDocked;
    RoughDialog().ShowChangeTool(change_tool);
  }
}

// Does the work of Show for a panel that already sits in the setup window: the same record,
// session and Ready, but Activate in place of exec, so it returns at once.
void DrillingWiring::ActivateDockedDrill() {
  shown_ = Shown::kDrill;
  machining_.PrepareSession();
  Ready(Shown::kDrill);
  DrillDialog().Activate();
}

void DrillingWiring::ActivateDockedRough() {
  shown_ = Shown::kRough;
  machining_.PrepareSession();
  Ready(Shown::kRough);
  RoughDialog().Activate();
}

// The comment comes from the setup window as soon as one exists, docked or not, and otherwise from
// the tool dialog.
std::string DrillingWiring::ToolComment() {
  frmToolPath* setup = machining_.SetupWindow();
  return setup != nullptr ? setup->Comment() : machining_.ToolDialog().Comment();
}

bool DrillingWiring::TakeReopen() {
  if (!ReopenPending) return false;
  // The flag is cleared before Show, which can block in exec: a repeat or tool change made in that
  // dialog sets it again, and clearing it afterwards would lose that request.
  ReopenPending = false;
  Show(shown_);
  // shown_ is read after Show returns, so the answer reflects a switch made while the dialog was
  // open.
  return shown_ != Shown::kNone;
}

bool DrillingWiring::HomePicked(const std::array<std::string, 3>& home) {
  if (!pick_pending_) return false;
  // One request is answered by one pick; a further pick gets false until SelectPoint is called
  // again.
  pick_pending_ = false;
  switch (shown_) {
    case Shown::kDrill:
      DrillDialog().SetPickedHome(home, !machining_.DialogsDocked);
      break;
    case Shown::kWizard:
      WizardDialog().SetPickedHome(home);
      break;
    case Shown::kRough:
      RoughDialog().SetPickedHome(home, !machining_.DialogsDocked);
      break;
    case Shown::kNone:
      return false;
  }
  // The dialog comes back once the drawing window's click has been handled.
  QTimer::singleShot(0, &machining_.ReopenTimer(), [this]() { Show(shown_); });
  return true;
}

void DrillingWiring::SelectPoint() {
  // Marks the pick as belonging to these dialogs, which HomePicked checks. The wizard shares the
  // drilling button; the old-style pocket uses the pocket button.
  pick_pending_ = true;
  machining_.SelectPoint(shown_ == Shown::kRough ? MachiningWiring::kPocketButton
                                                 : MachiningWiring::kDrillButton);
}

void DrillingWiring::ChangeTool() {
  machining_.HideActive();
  // Both flags are set before the timer starts, so its turn finds the tool change requested and
  // knows through ReopenPending that a dialog of this wiring is to follow.
  machining_.ChangeToolRequested = true;
  ReopenPending = true;
  machining_.ReopenTimer().start(kReopenMilliseconds);
}

void DrillingWiring::Cancel() {
  machining_.HideActive();
  // The selection and command numbers are zeroed so that the session holds no command from the
  // cancelled dialog.
  window_.Session().Command.nSelect = 0;
  window_.Session().Command.nCommand = 0;
  machining_.FocusDrawing();
}

void DrillingWiring::DrillOk() {
  frmDrill& dialog = DrillDialog();
  const DrillFields fields = dialog.Fields();
  MachiningSession& session = machining_.Session();
  OkCourse course = OkCourseOf(dialog);
  // The fields are a local copy captured by reference, so the course may call Fill only while
  // RunOk is running.
  course.Fill = [&fields, &session](const FrameInputs& frame) {
    return OkFillOf(FillDrillOperation(fields, frame, session));
  };
  course.Run = [&session]() { return RunDrillOperation(session); };
  course.Reopen = [this]() { ReopenAfterRepeat(); };
  machining_.RunOk(course);
}

void DrillingWiring::RoughOk() {
  frmRough& dialog = RoughDialog();
  const RoughFields fields = dialog.Fields();
  MachiningSession& session = machining_.Session();
  OkCourse course = OkCourseOf(dialog);
  course.Fill = [&fields, &session](const FrameInputs& frame) {
    return OkFillOf(FillRoughOperation(fields, frame, session));
  };
  // The pocket run needs the fields as well as the session, so the same lifetime rule covers Run
  // here.
  course.Run = [&fields, &session]() { return RunRoughOperation(fields, session); };
  course.Reopen = [this]() { ReopenAfterRepeat(); };
  machining_.RunOk(course);
}

// The re-open timer shows the dialog that ran, which only this wiring knows.
void DrillingWiring::ReopenAfterRepeat() {
  ReopenPending = true;
  machining_.ReopenTimer().start(kReopenMilliseconds);
}

// Turns the wizard's holes and operations into records, writes them to the session's record file,
// plots them and hands them to the acceptance. It does not go through RunOk.
void DrillingWiring::WizardOk() {
  frmHoleDesign& dialog = WizardDialog();
  machining_.PrepareSession();
  MachiningSession& session = machining_.Session();
  MachiningContext& context = session.Context;
  WizardLinkInputs inputs;
  inputs.Holes = dialog.Holes().Points;
  inputs.ProgramNumber = ShortForm(toolpath_files_.Selection().ProgramNumber());
  inputs.IndexTicked = dialog.IndexTicked();
  inputs.IndexAngle = ShortForm(EvaluateText(dialog.IndexAngleText()));
  // The tool running before this operation is noted here, and the same number is given to the
  // acceptance at the end.
  inputs.RunningTool = context.PreviousToolNumber;
  const auto evaluate = [](const std::string& text) { return EvaluateText(text); };
  const std::vector<LinkRecord> records =
      MakeLink(dialog.Parameters(), dialog.Operations(), inputs, evaluate);
  const std::filesystem::path record_file = session.RecordFilePath();
  // Each step runs while no failure is noted, so the first message is the one shown. Folder, write
  // check and writing come in this order because each relies on the one before; the write check is
  // skipped when no hook is set.
  std::string failure = PrepareScratchFolder(session.TempFolder);
  if (failure.empty() && session.Hooks.CheckWritable && !session.Hooks.CheckWritable(record_file)) {
    failure = "Path/File access error: " + record_file.string();
  }
  if (failure.empty()) failure = WriteLinkFile(record_file, records);
  if (!failure.empty()) {
    QMessageBox::critical(&dialog, "Machining Error", platform::ToQString(failure));
    // Returning here leaves the dialog open with its entries, and nothing is plotted or accepted.
    return;
  }
  // The tick is set once the file is written, so a failed run leaves the box alone.
  dialog.SetIndexTicked(inputs.IndexTicked);
  dialog.ShowFinished();
  dialog.hide();

  BackplotState& backplot = window_.Session().Backplot;
  // The flag is up just for the length of the plot call and is lowered even when no plot handler
  // is set.
  backplot.ToolpathShown = true;
  if (machining_.PlotToolPath) machining_.PlotToolPath(record_file.string());
  backplot.ToolpathShown = false;
  // The records are the wizard's own: the acceptance asks no drilling repeat of them.
  session.Params[OperationParams::kOperationKind] = 0;
  // This and the operation kind are set before the acceptance, which works on the same session.
  context.SaveDialogSettings = false;
  AcceptReadyRecords(session, 2, inputs.RunningTool);
  window_.RedrawDrawing();
  machining_.FocusDrawing();
}

void DrillingWiring::WizardHelp() {
  const std::filesystem::path folder =
      platform::ResolvePath(window_.Session().Paths.program_folder);
  if (const auto help = WizardHelpCommand(folder)) {
    // A started help program ends the call. Having no command or failing to start both fall
    // through to the message below.
    if (platform::StartProgram(help->Program, help->Arguments).process_id) return;
  }
  const TextTable& texts = window_.Session().Texts;
  const std::string missing =
      texts.LanguageFileRead() ? texts.Text(kHelpMissingTextNumber) : std::string(kHelpMissing);
  QMessageBox::information(&WizardDialog(), kHelpTitle,
                           platform::ToQString(WizardHelpMissingText(missing, folder)));
}

}  // namespace marvane::tessmark::ui
