/*
 * Takes the DozoVire pages from their opening to the finished toolpath records. Open asks for a
 * toolpath file and Show brings the pages up, docked in the setup window or as a modal dialog. Ok
 * gathers the fields, the fill step and the run step into a course that MachiningWiring carries
 * out; the run goes to RunRotary for one page and to the machining driver for the others. These
 * steps share the session and its context, so flags from one run are cleared around the next.
 * Reopening goes through timers, so the code that asks for it returns first.
 */
#include "tessmark/ui/machining/dozovire_wiring.h"

#include <QApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "common/settings/main_ini.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/machining/dozovire_pages.h"
#include "tessmark/machining/rotary_output.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_writer.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_dozo_vire.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/ok_course.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

DozoVireWiring::DozoVireWiring(frmMain& window, MachiningWiring& machining,
                               ToolpathFileWiring& toolpath_files,
                               settings::RegistrySettings& registry)
    : window_(window), machining_(machining), toolpath_files_(toolpath_files), registry_(registry) {
  MachiningHooks& hooks = machining_.Session().Hooks;
  // The driver brings the pages back after an abort of a sweep.
  hooks.ShowDozoVireDialog = [this]() {
    // Queued rather than shown directly, so the driver gets its control back before a modal dialog
    // can block it. With the window as context, Qt drops the call if the window is destroyed
    // first.
    QTimer::singleShot(kReopenMilliseconds, &window_, [this]() { Show(); });
  };
  // Only these pages ask the driver's one value: the ball radius of a sweep, and of the levels of
  // a chain whose elements carry taper angles.
  hooks.AskValue = [this](const std::string& caption, const std::string& label,
                          const std::string& proposed) -> std::optional<double> {
    QInputDialog ask(&window_);
    ask.setObjectName("frmSingle");
    ask.setWindowTitle(platform::ToQString(caption));
    ask.setLabelText(platform::ToQString(label));
    ask.setTextValue(platform::ToQString(proposed));
    // A cancelled question gives no value at all, which the driver can tell from an entered 0.
    if (ask.exec() != QDialog::Accepted) return std::nullopt;
    return EvaluateText(ask.textValue().toStdString());
  };
}

// The hooks live in the machining session and capture this object, so they are emptied here; the
// MachiningWiring must therefore outlive it.
DozoVireWiring::~DozoVireWiring() {
  MachiningHooks& hooks = machining_.Session().Hooks;
  hooks.ShowDozoVireDialog = nullptr;
  hooks.AskValue = nullptr;
}

// Made at the first call and kept, so the captions and callbacks are set once and later showings
// reuse the same pages.
frmDozoVire& DozoVireWiring::Dialog() {
  if (!dialog_) {
    // An entry that yields no flag counts as false.
    const std::optional<bool> allow =
        settings::ParseIniFlag(window_.Session().ReadIni("RidaRevoDuzo", "AllowCheckEntry"));
    dialog_ = std::make_unique<frmDozoVire>(registry_, allow.value_or(false), &window_);
    const TextTable& texts = window_.Session().Texts;
    ApplyCaptions(*dialog_, FrameCaptions(), texts);
    ApplyCaptions(*dialog_, DozoVireCaptions(), texts);
    if (texts.LanguageFileRead()) {
      if (auto* frame = dialog_->findChild<QGroupBox*>("SSFrame4")) {
        frame->setTitle(platform::ToQString(AxisFrameCaption(texts.Text(kAxisFrameText))));
      }
    }
    // Looks the text up at each call instead of keeping a copy; without a language file the
    // wording carried by the NumberedText itself is used.
    dialog_->Caption = [this](const NumberedText& text) {
      const TextTable& table = window_.Session().Texts;
      return table.LanguageFileRead() ? table.Text(text.Number) : std::string(text.Text);
    };
    dialog_->OnOk = [this]() { Ok(); };
    dialog_->OnCancel = [this]() { machining_.CancelDialog(); };
    dialog_->OnChangeTool = [this]() { ShowAgainAfterToolChange(); };
    dialog_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    dialog_->OnSelectPoint = [this]() { machining_.SelectPoint(kDozoVireButton); };
    dialog_->ToolComment = [this]() { return machining_.ToolDialog().Comment(); };
  }
  return *dialog_;
}

// Ends without showing anything when no toolpath file is settled. The reopening paths call Show
// directly and so do not ask again.
void DozoVireWiring::Open() {
  if (!toolpath_files_.EnsureToolpathFile()) return;
  Show();
}

void DozoVireWiring::Show() {
  machining_.PrepareSession();
  // Docked, the pages come back with the setup window, as the user left it.
  if (machining_.DialogsDocked && machining_.SetupWindow() != nullptr) {
    machining_.ShowSetup();
    return;
  }
  machining_.ShowModal(Dialog());
}

// Readies the pages without showing a window. The session is prepared before its temp folder is
// read, and the folder is handed over before Activate.
void DozoVireWiring::ActivateDocked() {
  machining_.PrepareSession();
  frmDozoVire& dialog = Dialog();
  dialog.TempFolder = machining_.Session().TempFolder;
  dialog.ShowChangeTool(false);
  dialog.Activate();
}

void DozoVireWiring::HomePicked(const std::array<std::string, 3>& home) {
  // Handed over before either branch, so the pages already hold the point when they are activated
  // or shown.
  Dialog().SetPickedHome(home);
  if (machining_.DialogsDocked) {
    // The docked pages take the point now; the setup window they lie in comes back.
    Dialog().Activate();
    QTimer::singleShot(0, &window_, [this]() { machining_.OpenSetup(); });
    return;
  }
  // Shown again once the drawing window's click has been handled.
  QTimer::singleShot(0, &window_, [this]() { Show(); });
}

void DozoVireWiring::ShowAgainAfterToolChange() {
  QTimer::singleShot(kReopenMilliseconds, &window_, [this]() {
    // Blocks until the tool dialog closes; its result is not looked at, so the pages return
    // whichever way it was left. Pending events are then handled before the next dialog opens.
    machining_.ToolDialog().exec();
    QCoreApplication::processEvents();
    Show();
  });
}

void DozoVireWiring::Ok() {
  frmDozoVire& dialog = Dialog();
  MachiningSession& session = machining_.Session();
  MachiningContext& c = session.Context;
  // Page and fields are copied, so both steps work with what the pages held when OK was pressed.
  // Fill and Run capture these locals by reference, so RunOk must have finished with them before
  // Ok returns.
  const DozoVirePage page = dialog.Options().Page;
  const DozoVireFields fields = dialog.Fields();
  OkCourse course = OkCourseOf(dialog);
  course.Fill = [&](const FrameInputs& frame) {
    const DozoVireFill fill = FillDozoVireOperation(page, fields, frame, session);
    OkFill ok;
    // A field that cannot be used stops the course with a beep and the focus on that field, with
    // no refusal text set.
    if (fill.BeepAtField) {
      QApplication::beep();
      dialog.FocusField(*fill.BeepAtField);
      ok.Stopped = true;
      return ok;
    }
    ok.Refusal = fill.Refusal;
    ok.RefusalTitle = std::string(kRotaryRefusalTitle);
    ok.ToolNumberReplaced = fill.ToolNumberReplaced;
    return ok;
  };
  // The C-Axis page writes its own records; the other pages go through the machining driver,
  // with the modes of the page's run switched off again afterwards.
  course.Run = [&]() {
    // The context outlives a single run, so repeat and level settings left by an earlier one are
    // cleared before either kind of run starts.
    c.RepeatRequested = false;
    c.RepeatMarkers = {};
    c.MultiLevelRun = false;
    c.MoreLevelsFollow = false;
    c.LevelFileOpen = false;
    if (page == DozoVirePage::kCAxis) {
      RunRotary();
    } else {
      MachiningDriver driver(session);
      driver.MachineChains();
    }
    c.Allow3D = false;
    c.ChainZMode = false;
    session.Offset.TaperMode = false;
    c.SweepMode = false;
    return c.SaveDialogSettings;
  };
  // The page's texts and the home point are kept whether the run was accepted or not.
  course.StoreAlways = true;
  course.Finish = [this]() { machining_.FocusDrawing(); };
  course.Reopen = [this]() {
    QTimer::singleShot(kReopenMilliseconds, &window_, [this]() { Show(); });
  };
  machining_.RunOk(course);
}

void DozoVireWiring::RunRotary() {
  MachiningSession& session = machining_.Session();
  MachiningContext& c = session.Context;
  const OperationParams& p = session.Params;
  const DozoVireFields& fields = Dialog().Fields();

  ChainArray chain = ReadAllChains(session.TempFolder);
  // A separate context with its own copy of the parameters, so the compensation does not touch the
  // session's own Offset.
  OffsetContext offset;
  offset.Params = p;
  offset.ChainingTolerance = session.ChainingTolerance;
  CompensateRotaryChain(chain, fields.AxisCompensation, p[OperationParams::kToolDiameter], offset);

  RotaryJob job;
  job.Values = RotaryValuesOf(fields);
  const ToolPanelTexts panel = machining_.ReadPanel();
  // Tool number 1 is written as "1" whatever the panel shows; with 7 the panel's own text is
  // taken.
  job.Tool.NumberText = p[OperationParams::kToolNumber] == 1 ? "1" : panel.Number;
  job.Tool.SpindleText = panel.Spindle;
  job.Tool.FeedText = panel.Feed;
  job.Tool.Diameter = p[OperationParams::kToolDiameter];
  job.Tool.SpindleReverse = session.ToolPanel.SpindleReverse;
  job.Tool.CoolantPressed = p[OperationParams::kCoolant] == CoolantCode::kOff;
  job.Tool.ToolType = session.ToolPanel.ToolType;
  job.ProgramNumber = p[OperationParams::kProgramNumber];
  job.Comment = fields.Data[DozoField::kComment];
  for (int axis = 0; axis < 3; ++axis) {
    // Relies on the three home parameters being consecutive: axis 2 reads kHomeX + 2 into Home[2].
    job.Home[static_cast<std::size_t>(axis)] = p[OperationParams::kHomeX + axis];
  }
  // When appending, the records continue from the tool used before; a new toolpath starts from 0.
  job.LastToolNumber = session.ToolpathAppend ? c.PreviousToolNumber : 0;
  job.ZFeedRate = c.ZFeedRate;
  // Every point written is marked in the drawing as it is made.
  const auto mark = [this](double x, double y) {
    std::int16_t colour = 0;
    window_.Session().Render.Primitives.DrawMarker(x, y, 0, colour);
  };
  const std::vector<ToolpathRecord> records = RotaryRecords(chain, job, mark);
  // The rate went into the job from the context and is copied back, so the context keeps whatever
  // RotaryRecords left there.
  c.ZFeedRate = job.ZFeedRate;

  std::string error = PrepareScratchFolder(session.TempFolder);
  // Skipped when the folder could not be prepared, so the message tells of the first failure.
  // After either failure nothing is plotted or offered for acceptance.
  if (error.empty()) error = WriteRotaryRecords(session.RecordFilePath(), records);
  if (!error.empty()) {
    QMessageBox::critical(&window_, platform::ToQString(std::string(kMachiningErrorTitle)),
                          platform::ToQString("File NOT saved: " + error));
    return;
  }
  // The records are plotted straight to their end, then the writer asks for their acceptance
  // alone.
  BackplotState& backplot = window_.Session().Backplot;
  // Plots from the file just written, so it has to follow the write; without a plot hook the run
  // goes straight on to acceptance.
  if (machining_.PlotToolPath) machining_.PlotToolPath(session.RecordFilePath().string());
  // Ok returns this flag as the result of the run, so it is cleared before the question and a true
  // from an earlier run cannot pass for this one's answer.
  c.SaveDialogSettings = false;
  AcceptReadyRecords(session, 3, job.LastToolNumber);
  backplot.ToolpathShown = false;
}

}  // namespace marvane::tessmark::ui
