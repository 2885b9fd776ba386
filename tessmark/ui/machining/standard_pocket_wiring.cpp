/*
 * Turns the boxes of a modal pocket dialog into toolpath records. The dialog is built on first
 * use, and its Ok gathers the page's values and the tool panel into plain structs for one of two
 * generators. Both generators write through one record file, and the run goes on to plotting and
 * acceptance only when nothing was refused and the file closed well. The session context is shared
 * with the acceptance: Ok resets its flags first and reads SaveDialogSettings back at the end.
 */
#include "tessmark/ui/machining/standard_pocket_wiring.h"

#include <QCheckBox>
#include <QMessageBox>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/machining/pocket_acceptance.h"
#include "tessmark/machining/standard_pockets.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_writer.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_pocket.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

// The values both pages share.
template <typename Input>
void FillShared(Input& in, const frmPocket& dialog, const std::string& safety, int colour) {
  in.StepoverPercent = EvaluateText(dialog.Tool(8));
  in.Clearance = EvaluateText(dialog.Tool(9));
  in.Rapid = EvaluateText(dialog.Tool(10));
  in.Depth = EvaluateText(dialog.Tool(11));
  // The sign typed for the peck is dropped, so -2 and 2 both give 2; the depth above keeps its
  // sign.
  in.Peck = std::fabs(EvaluateText(dialog.Tool(12)));
  in.SafetyText = safety;
  in.Clockwise = dialog.Clockwise();
  in.Plunge = dialog.Plunge();
  in.Geometry = dialog.Geometry();
  in.Colour = colour;
}

CircularPocketInput CircularInput(const frmPocket& dialog, const std::string& safety, int colour) {
  CircularPocketInput in;
  FillShared(in, dialog, safety, colour);
  in.PocketDiameterText = dialog.Data(7);
  in.PocketDiameter = EvaluateText(dialog.Data(7));
  in.DatumX = EvaluateText(dialog.Data(10));
  in.DatumY = EvaluateText(dialog.Data(6));
  // Circular datums start at 5, so a lower choice falls back to 5: 3 becomes 5, while 7 stays 7.
  in.Datum = dialog.Datum() >= 5 ? dialog.Datum() : 5;
  in.ArcsOnly = dialog.ArcsOnly();
  return in;
}

RectangularPocketInput RectangularInput(const frmPocket& dialog, const std::string& safety,
                                        int colour) {
  RectangularPocketInput in;
  FillShared(in, dialog, safety, colour);
  in.XText = dialog.Data(0);
  in.YText = dialog.Data(1);
  in.CornerText = dialog.Data(2);
  in.XLength = EvaluateText(in.XText);
  in.YLength = EvaluateText(in.YText);
  in.CornerRadius = EvaluateText(in.CornerText);
  in.DatumX = EvaluateText(dialog.Data(3));
  in.DatumY = EvaluateText(dialog.Data(4));
  in.Rotation = EvaluateText(dialog.Data(8));
  // Rectangular datums run from 0 to 4; a value outside, such as 6 or -1, falls back to 0.
  in.Datum = dialog.Datum() >= 0 && dialog.Datum() < 5 ? dialog.Datum() : 0;
  in.RapidText = dialog.Tool(10);
  in.DepthText = dialog.Tool(11);
  in.PeckText = dialog.Tool(12);
  in.StepoverText = dialog.Tool(8);
  in.CentreMode = dialog.ArcsOnly();
  return in;
}

}  // namespace

StandardPocketWiring::StandardPocketWiring(frmMain& window, MachiningWiring& machining,
                                           ToolpathFileWiring& toolpath_files,
                                           settings::RegistrySettings& registry)
    : window_(window),
      machining_(machining),
      toolpath_files_(toolpath_files),
      registry_(registry) {}

// Defaulted here because the header only forward-declares frmPocket, and unique_ptr needs the
// complete type to delete it.
StandardPocketWiring::~StandardPocketWiring() = default;

// Builds the dialog on the first call and returns the same one afterwards. The handlers capture
// this wiring, which owns the dialog.
frmPocket& StandardPocketWiring::Dialog() {
  if (!dialog_) {
    dialog_ = std::make_unique<frmPocket>(registry_, &window_);
    const TextTable& texts = window_.Session().Texts;
    ApplyCaptions(*dialog_, StandardPocketCaptions(), texts);
    dialog_->SetPageCaptions(StandardPocketPageCaptions(texts));
    dialog_->OnOk = [this]() { Ok(); };
    dialog_->OnCancel = [this]() { ChooseActiveAfter(); };
    // The tool is not changed inside the handler: it names this dialog as the active one, raises
    // the request and starts the timer.
    dialog_->OnChangeTool = [this]() {
      machining_.active_dialog_ = MachiningWiring::kStandardPocketButton;
      machining_.ChangeToolRequested = true;
      machining_.ReopenTimer().start();
    };
    dialog_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    dialog_->OnSelectPoint = [this](bool) {
      machining_.SelectPoint(MachiningWiring::kStandardPocketButton);
    };
  }
  return *dialog_;
}

void StandardPocketWiring::Open() {
  if (!machining_.OpenDialogFor(MachiningWiring::kStandardPocketButton)) return;
  Show();
}

// exec holds control here until the dialog closes, so Ok and the other handlers run inside this
// call, after the session is prepared.
void StandardPocketWiring::Show() {
  machining_.PrepareSession();
  frmPocket& dialog = Dialog();
  dialog.ShowChangeTool(!window_.Session().Settings.Style);
  dialog.exec();
}

void StandardPocketWiring::SetPickedHome(const std::array<std::string, 3>& home) {
  Dialog().SetPicked(home);
}

// After a pocket or a Cancel, the bar's Pocketing dialog is the one the timer brings back.
void StandardPocketWiring::ChooseActiveAfter() {
  machining_.active_dialog_ =
      machining_.Pocket().ProgramAvailable() ? MachiningWiring::kPocketButton : 0;
}

// A file that cannot be opened or closed, or a refusal by the generator, returns before hide(), so
// the dialog stays open with its values for another try. Hiding, storing the settings, plotting
// and acceptance come only after these checks.
void StandardPocketWiring::Ok() {
  frmPocket& dialog = Dialog();
  machining_.PrepareSession();
  MachiningSession& session = machining_.Session();
  MachiningContext& c = session.Context;
  // Values left in the session's context by an earlier operation are cleared before this run fills
  // it. SaveDialogSettings must start false, as it decides at the end whether the drawing is
  // saved.
  c.SlopeLevel.clear();
  c.RepeatMarkers = {};
  c.RepeatRequested = false;
  c.RoughOperation = false;
  c.SaveDialogSettings = false;
  c.OperationComment = dialog.Data(9);
  c.DialogKind = 4;
  session.Params[OperationParams::kOperationKind] = OperationKind::kContour;
  c.KindText = "10";

  const ToolPanelTexts texts = machining_.ReadPanel();
  PocketToolPanel panel;
  panel.ToolNumber = texts.Number;
  panel.Diameter = texts.Diameter;
  panel.SpindleSpeed = texts.Spindle;
  panel.FeedRate = texts.Feed;
  // A control that is absent or is not a check box counts as not pressed, since qobject_cast gives
  // null for both.
  const auto pressed = [this](const char* name) {
    auto* toggle = qobject_cast<QCheckBox*>(window_.Button(name));
    return toggle != nullptr && toggle->isChecked();
  };
  panel.SpindleReverse = pressed("chkSpindle");
  panel.CoolantPressed = pressed("chkCool");
  panel.ToolType = machining_.ToolDialog().StoredType();
  const std::string safety = machining_.ToolDialog().SafetyText();
  panel.SafetyDistance = std::fabs(EvaluateText(safety));
  panel.ProgramNumber = toolpath_files_.Selection().ProgramNumber();
  PocketDialogTexts texts_of_dialog;
  texts_of_dialog.Comment = dialog.Data(9);
  const auto home = dialog.Home();
  texts_of_dialog.HomeX = home[0];
  texts_of_dialog.HomeY = home[1];
  texts_of_dialog.HomeZ = home[2];
  texts_of_dialog.Clearance = dialog.Tool(9);
  texts_of_dialog.RapidHeight = dialog.Tool(10);

  const bool circular = dialog.Circular();
  const bool geometry = dialog.Geometry();
  const int colour = window_.Session().Db.Layers.CurrentColour;
  const fs::path record_path = session.RecordFilePath();
  RecordFile file;
  if (!file.Open(record_path)) {
    QMessageBox::critical(&dialog, "Marvane V5", platform::ToQString(file.Error()));
    return;
  }
  PocketRecordWriter writer(file);
  // The writer starts from the previous tool number in the context; its own last number, read
  // after generating, is passed to the acceptance.
  writer.LastToolNumber = c.PreviousToolNumber;
  writer.ZFeedRate = c.ZFeedRate;
  const PocketOutcome out = circular
                                ? MakeCircularPocket(CircularInput(dialog, safety, colour),
                                                     texts_of_dialog, panel, writer)
                                : MakeRectangularPocket(RectangularInput(dialog, safety, colour),
                                                        texts_of_dialog, panel, writer);
  // Closed ahead of the refusal check so that a refused pocket also leaves the file closed, and
  // before the plot is given its path.
  const bool written = file.Close();
  if (out.Refusal) {
    const QString title = platform::ToQString(out.Refusal->Title);
    const QString text = platform::ToQString(out.Refusal->Text);
    if (out.Refusal->Error) {
      QMessageBox::critical(&dialog, title, text);
    } else {
      QMessageBox::information(&dialog, title, text);
    }
    return;
  }
  if (!written) {
    QMessageBox::critical(&dialog, "Marvane V5", platform::ToQString(file.Error()));
    return;
  }
  std::string shape;
  // Each line ends in CR LF. With no lines at all a single line end is written, so the file is
  // never empty.
  for (const std::string& line : out.Shape) shape += line + "\r\n";
  if (shape.empty()) shape = "\r\n";
  platform::ReplaceFile(session.TempFolder / std::string(kShapeFileName), shape);
  if (geometry) window_.Session().Db.Flags.DrawingChanged = true;
  // Hiding a modal dialog ends its exec loop, so Show returns once this handler is finished.
  dialog.hide();
  ChooseActiveAfter();
  dialog.StoreSettings();

  // The records are plotted and stay on show while the acceptance asks about them.
  BackplotState& backplot = window_.Session().Backplot;
  backplot.ToolpathShown = true;
  if (machining_.PlotToolPath) machining_.PlotToolPath(record_path.string());
  AcceptReadyRecords(session, 1, writer.LastToolNumber);
  backplot.ToolpathShown = false;
  if (c.SaveDialogSettings && geometry) SaveDrawing();
  window_.RedrawDrawing();
  window_.Shell().UpdateMenusByCounts();
}

// Saves under a name made from the geometry folder and the current toolpath file. With no drawing
// writer attached nothing is saved, and a failed backup stops before the old drawing is
// overwritten.
void StandardPocketWiring::SaveDrawing() {
  DrawingFileWiring* files = machining_.Pocket().DrawingFiles;
  if (files == nullptr) return;
  toolpath_files_.RefreshSettings();
  const fs::path drawing =
      PocketDrawingPath(platform::ResolvePath(toolpath_files_.Selection().Settings.GeometryFolder),
                        platform::ResolvePath(toolpath_files_.State().CurrentToolpathFile));
  // The drawing it replaces is kept, as no question is asked.
  if (auto failure = KeepBackup(drawing)) {
    QMessageBox::critical(&window_, "Marvane V5", platform::ToQString(*failure));
    return;
  }
  files->RefreshOptions();
  // These flags are reached by reference and outlive this save, so they are copied first and put
  // back afterwards; otherwise later saves would stay quiet too.
  DrawingFileFlags& flags = files->Context().flags;
  const DrawingFileFlags kept = flags;
  flags.Quiet = true;
  flags.NoConfirm = true;
  flags.DrawingNamed = true;
  files->Writer().SaveDrawing(drawing.string());
  flags = kept;
}

}  // namespace marvane::tessmark::ui
