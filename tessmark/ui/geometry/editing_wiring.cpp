/*
 * Connects the editing commands of the drawing window to the main window: moving, scaling,
 * rotating, mirroring and offsetting elements, oops and undelete, and the analysis log. The
 * constructor fills in the callbacks of the transform code, the click steps and the delete
 * commands, then registers the menu and key commands. From then on, control enters through those
 * callbacks. A dialog command opens a window that is kept between uses, evaluates the typed
 * fields, passes the numbers to the geometry functions and ends with Redraw. The methods share the
 * session's current element, its copy mode and its command number, so code that borrows one of
 * these puts the old value back afterwards.
 */
#include "tessmark/ui/geometry/editing_wiring.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/offset_values.h"
#include "tessmark/geometry/oops_undelete.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/toolpath/offset_copies.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/transform_dialogs.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// Numbers for Text(). The first two are prompts, while the third yields the name of the log file
// itself.
constexpr int kAnalysisClosedText = 222;
constexpr int kAnalysisOpenedText = 223;
constexpr int kAnalysisFileText = 224;
// The variable table of typed values: entry 0 is pi.
constexpr double kVariables[] = {3.14159265358979};

// Runs the typed text through EvaluateInput and writes the string back into the field, so the user
// sees whatever the evaluation left there. The state starts at 0 on each call, so nothing carries
// over from one field to the next.
double Evaluate(QLineEdit* field) {
  std::string text = field->text().toStdString();
  std::int16_t state = 0;
  const InputValue value = EvaluateInput(text, kVariables, state);
  field->setText(ToQString(text));
  return value.value;
}

}  // namespace

// The window is the QObject parent and deletes this object if nothing else has done so before.
// chains.View must already be set, because ConnectSteps dereferences it. The connect calls run in
// the body, once transform_ exists, since they fill its hooks and hand it to the click steps.
EditingWiring::EditingWiring(frmMain& window, CommandEngineWiring& engine, DeleteCommands& deletes,
                             ChainContext& chains, settings::RegistrySettings& registry)
    : QObject(&window),
      window_(window),
      engine_(engine),
      deletes_(deletes),
      chains_(chains),
      registry_(registry),
      transform_(window.Session().Db, window.Session().Command,
                 window.Session().Render.Context.guards, chains.View) {
  ConnectTransforms();
  ConnectSteps();
  RegisterControls();
}

EditingWiring::~EditingWiring() = default;

std::string EditingWiring::Text(int number) const {
  return window_.Session().Db.Text(number);
}

// Redrawing and the menu update go together because an edit can change the element counts that the
// menus depend on.
void EditingWiring::Redraw() {
  window_.RedrawDrawing();
  window_.Shell().UpdateMenusByCounts();
}

void EditingWiring::ConnectTransforms() {
  TessmarkSession& session = window_.Session();
  transform_.ChordalDeviation = session.Settings.ChordalDeviation;
  TransformHooks& links = transform_.Hooks;
  // Only Ok confirms; Cancel, or closing the box, leaves the arcs unconverted.
  links.ConfirmArcConversion = [this]() {
    return QMessageBox::question(&window_, ToQString(Text(TransformTexts::kModifyGeometry)),
                                 ToQString(Text(TransformTexts::kArcsToLines)),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  // Events handled here run in the middle of a transform, so a handler may find the drawing half
  // changed.
  links.YieldEvents = []() { QCoreApplication::processEvents(); };
  // The open chain is ended first, where a hook for that is set, and only then are the chain files
  // deleted.
  links.DeleteChainFiles = [this]() {
    CommandShell& shell = window_.Shell();
    if (shell.Hooks.EndChain) shell.Hooks.EndChain();
    shell.DeleteChainFiles();
  };
  links.UpdateMenusByCounts = [this]() { window_.Shell().UpdateMenusByCounts(); };
  links.RefreshMainView = [this]() { window_.RedrawDrawing(); };
  links.EnableMenu = [this](const std::string& entry, bool enabled) {
    window_.Menus().Enable(entry, enabled);
  };
  // The renderer lays a turned dimension out or refuses it; the drawing is redrawn afterwards.
  links.CanLayOutDimension = [this](const CurrentElement& dimension) {
    // The dimension takes the place of the session's current element while it is drawn, and the
    // previous element is put back before the result is returned. Callers can therefore test a
    // dimension without losing their own current element.
    TessmarkSession& s = window_.Session();
    const CurrentElement kept = s.Db.Current;
    s.Db.Current = dimension;
    auto d = dimension.D;
    std::int16_t colour = dimension.Colour;
    const bool drawn =
        s.Render.Dimensions.DrawDimension(d[1], d[2], d[3], d[4], d[5], d[6], colour);
    s.Db.Current = kept;
    return drawn;
  };
}

void EditingWiring::ConnectSteps() {
  TessmarkSession& session = window_.Session();
  CommandEngine& engine = engine_.Engine();
  // The click steps keep working with the same transform_ that the dialogs use, so both go through
  // one set of hooks and parameters.
  clicks_ = std::make_unique<EditingClicks>(engine, session.Db, session.Command, window_.Shell(),
                                            *chains_.View, transform_);
  EditingHooks& links = clicks_->Hooks;
  links.Redraw = [this]() { Redraw(); };
  links.OpenOffsetDialog = [this](int chain, bool fillet) { OffsetChain(chain, fillet); };
  links.DrawDimension = [this](CurrentElement& dimension, std::int16_t colour) {
    TessmarkSession& s = window_.Session();
    const CurrentElement kept = s.Db.Current;
    s.Db.Current = dimension;
    // d is bound to the caller's own dimension, so changes DrawDimension makes to its arguments
    // land there. The colour goes in as a local copy, and a change to it is dropped.
    auto& d = dimension.D;
    std::int16_t c = colour;
    const bool drawn = s.Render.Dimensions.DrawDimension(d[1], d[2], d[3], d[4], d[5], d[6], c);
    s.Db.Current = kept;
    // The outcome is also stored in the command state, for code that does not see this return
    // value.
    s.Command.DimensionDrawn = drawn;
    window_.DrawWindow()->update();
    return drawn;
  };
  ClickHooks& steps = engine.Steps;
  steps.EditingAndDimensions = [this](int step) { return clicks_->Step(step); };
  steps.Oops = [this]() { Oops(); };
  steps.Undelete = [this]() { Undelete(); };
  // A top-level menu has set the branch stop: the waiting loop wakes and sees it at once.
  steps.EndBranchWait = []() {
    // instance() is null when the thread has no event dispatcher, and then there is no loop to
    // wake.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) loop->wakeUp();
  };
  // The session is captured by reference, so the pick is read when a delete command asks for it,
  // not when this hook is set.
  deletes_.Hooks.CurrentPickState = [&session]() {
    const PickState& pick = session.Command.Pick;
    PickSet set;
    set[PickSet::kStartX] = pick.Pen.X;
    set[PickSet::kStartY] = pick.Pen.Y;
    set[PickSet::kStartZ] = pick.Pen.Z;
    set[PickSet::kEndX] = pick.ChainEnd.X;
    set[PickSet::kEndY] = pick.ChainEnd.Y;
    set[PickSet::kEndZ] = pick.ChainEnd.Z;
    set[PickSet::kPickX] = pick.PickPointX;
    set[PickSet::kPickY] = pick.PickPointY;
    // The pick point supplies only X and Y here; its Z is taken from the pen.
    set[PickSet::kPickZ] = pick.Pen.Z;
    set[PickSet::kLineHitX] = pick.LineHitX;
    set[PickSet::kLineHitY] = pick.LineHitY;
    return set;
  };
}

void EditingWiring::RegisterControls() {
  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("mnuMXformChain", [this]() { ShowXform(); });
  dispatch.Register("mnuMMirrorChain", [this]() { ShowMirror(); });
  dispatch.Register("mnuMSwapZandY", [this]() { RotateZ(); });
  dispatch.Register(DrawingKeyControls::kOops, [this]() { Oops(); });
  dispatch.Register(DrawingKeyControls::kAnalysisLog, [this]() { ToggleAnalysisLog(); });
  dispatch.Register(DrawingKeyControls::kReleaseAllChains, [this]() {
    CommandShell& shell = window_.Shell();
    // The shell's own chain clearing is passed in as a callback, so the chain context and the
    // shell are reset in one command.
    ReleaseAllChains(chains_, [&shell]() { shell.ClearChains(); });
    Redraw();
  });
}

void EditingWiring::Oops() {
  RunOops(chains_, deletes_);
  Redraw();
}

void EditingWiring::Undelete() {
  UnDeleteLast(chains_, deletes_);
  Redraw();
}

// Switching off only clears the flag and leaves the file in place. Switching on needs the file to
// pass the CheckWritable hook, if one is set, and then to be replaced by a single line break. If
// either step fails, the flag stays off and the prompt text is unchanged, yet the prompt is still
// shown and the beep still sounds.
void EditingWiring::ToggleAnalysisLog() {
  CommandState& command = window_.Session().Command;
  if (command.AnalysisLog) {
    command.AnalysisLog = false;
    command.PromptText = Text(kAnalysisClosedText);
  } else {
    // The log goes to the process's current folder, so its place depends on the working directory
    // at the moment of switching on.
    const std::filesystem::path file = std::filesystem::current_path() / Text(kAnalysisFileText);
    const bool writable = !chains_.Hooks.CheckWritable || chains_.Hooks.CheckWritable(file);
    // A result from ReplaceFile that tests true counts as failure.
    if (writable && !platform::ReplaceFile(file, "\r\n")) {
      command.AnalysisLog = true;
      command.PromptText = Text(kAnalysisOpenedText);
    }
  }
  window_.Shell().ShowPrompt();
  QApplication::beep();
}

// Builds the window at first use and returns the same one afterwards. SharedDialogs is looked at
// only during that first call, so it has to be set before the window is first opened.
frmXform& EditingWiring::XformWindow() {
  if (!xform_) {
    xform_ = std::make_unique<frmXform>([this](int n) { return Text(n); }, &window_);
    xform_->KeepPositionIn(&registry_);
    if (SharedDialogs != nullptr) xform_->ShareWith(*SharedDialogs);
    xform_->CopyModeChosen = [this](bool copy) {
      // ToggleMoveCopy flips the mode, so it is called only when the choice differs from the
      // current mode. Without the test, choosing the mode already in force would switch to the
      // other one.
      if (window_.Session().Command.CopyMode != copy) window_.Shell().ToggleMoveCopy();
    };
    // OK runs XformOk instead of accepting directly, which lets refused values keep the dialog
    // open.
    connect(xform_->OkButton(), &QPushButton::clicked, this, [this]() { XformOk(); });
  }
  return *xform_;
}

frmMirror& EditingWiring::MirrorWindow() {
  if (!mirror_) {
    mirror_ = std::make_unique<frmMirror>([this](int n) { return Text(n); }, &window_);
    mirror_->KeepPositionIn(&registry_);
    if (SharedDialogs != nullptr) mirror_->ShareWith(*SharedDialogs);
    mirror_->CopyModeChosen = [this](bool copy) {
      if (window_.Session().Command.CopyMode != copy) window_.Shell().ToggleMoveCopy();
    };
    // OK only closes the dialog here; the caller does the work after exec() returns Accepted. The
    // rotate and offset windows follow the same pattern.
    connect(mirror_->OkButton(), &QPushButton::clicked, mirror_.get(), &QDialog::accept);
  }
  return *mirror_;
}

frmRotate& EditingWiring::RotateWindow() {
  if (!rotate_) {
    rotate_ = std::make_unique<frmRotate>([this](int n) { return Text(n); }, &window_);
    rotate_->KeepPositionIn(&registry_);
    if (SharedDialogs != nullptr) rotate_->ShareWith(*SharedDialogs);
    connect(rotate_->OkButton(), &QPushButton::clicked, rotate_.get(), &QDialog::accept);
  }
  return *rotate_;
}

frmOffset& EditingWiring::OffsetWindow() {
  if (!offset_) {
    offset_ = std::make_unique<frmOffset>([this](int n) { return Text(n); }, &window_);
    offset_->KeepPositionIn(&registry_);
    if (SharedDialogs != nullptr) offset_->ShareWith(*SharedDialogs);
    connect(offset_->OkButton(), &QPushButton::clicked, offset_.get(), &QDialog::accept);
  }
  return *offset_;
}

void EditingWiring::ShowXform() {
  TessmarkSession& s = window_.Session();
  frmXform& dialog = XformWindow();
  // The axis labels belong to the current view, so the dialog names the two axes as the user sees
  // them on screen.
  const auto& labels = s.View.AxisLabels[static_cast<std::size_t>(s.View.CurrentView)];
  dialog.Activate(s.Command.CopyMode, s.Db.RotationCentre.X, s.Db.RotationCentre.Y, labels[0],
                  labels[1]);
  // The result of exec() is not needed, because XformOk has already done the transform by the time
  // an accepted dialog returns.
  dialog.exec();
  window_.DrawWindow()->setFocus();
}

// Stores the fields in transform_.Params, then either refuses the values or closes the dialog and
// transforms. The parameters stay stored even after a refusal.
void EditingWiring::XformOk() {
  TessmarkSession& s = window_.Session();
  frmXform& dialog = XformWindow();
  TransformParams& p = transform_.Params;
  p.OffsetX = Evaluate(dialog.XOffset);
  p.OffsetY = Evaluate(dialog.YOffset);
  p.OffsetZ = Evaluate(dialog.ZOffset);
  // The scale is read from the raw text instead of through Evaluate, because the field can also
  // carry an axis text that limits the scaling to X or Y.
  const ScaleField scale =
      ReadScaleField(dialog.Scale->text().toStdString(), Text(TransformTexts::kScaleAxisX),
                     Text(TransformTexts::kScaleAxisY));
  p.ScaleFactor = scale.Value;
  p.ScaleAxis = scale.Axis;
  p.RotationAngle = Evaluate(dialog.RotationAngle);
  // Rounding comes before the range test: 2.6 gives 3, while 0.4 rounds to 0 and becomes 1. The
  // negated comparison below also sends a value that is not a number to 1.
  const double repetitions = std::round(Evaluate(dialog.Repetitions));
  // More repetitions than the store has places cannot all be kept, and a count beyond a whole
  // number's range (or none at all) must not be converted: the store says when it is full.
  p.Repetitions = !(repetitions >= 1)
                      ? 1
                      : static_cast<std::int32_t>(std::min(
                            repetitions, static_cast<double>(ElementStore::kMaximumIndex)));
  s.View.Extents = DrawingExtents{};
  // Moving works with one repetition only. The return comes before accept(), so the dialog stays
  // open with its fields for correction.
  if (!s.Command.CopyMode && p.Repetitions >= 2) {
    QMessageBox::information(&dialog, ToQString(Text(TransformTexts::kError)),
                             ToQString(Text(TransformTexts::kMoveRepetitions)));
    return;
  }
  const bool kept_copy = s.Command.CopyMode;
  if (p.Repetitions > 1) s.Command.CopyMode = true;
  // The dialog is closed and pending events are handled first, so that the window is gone from the
  // screen before the transform starts.
  dialog.accept();
  QCoreApplication::processEvents();
  TransformElements(transform_, 0);
  s.Command.CopyMode = kept_copy;
  Redraw();
}

void EditingWiring::ShowMirror() {
  TessmarkSession& s = window_.Session();
  frmMirror& dialog = MirrorWindow();
  const auto& labels = s.View.AxisLabels[static_cast<std::size_t>(s.View.CurrentView)];
  dialog.Activate(s.Command.CopyMode, s.Db.RotationCentre.X, s.Db.RotationCentre.Y, labels[0],
                  labels[1]);
  if (dialog.exec() != QDialog::Accepted) return;
  const int choice = dialog.Choice();
  // Choice 1 passes true and false, choice 2 passes false and true, and any other choice passes
  // true for both.
  MirrorElements(transform_, choice != 2, choice != 1);
  QCoreApplication::processEvents();
  Redraw();
}

// Asks for confirmation, ends the open chain and only then shows the angle dialog. Cancelling that
// dialog therefore still leaves the chain ended.
void EditingWiring::RotateZ() {
  const auto answer = QMessageBox::question(&window_, ToQString(Text(TransformTexts::kConfirm)),
                                            ToQString(Text(TransformTexts::kRotateZInAllChains)),
                                            QMessageBox::Ok | QMessageBox::Cancel);
  if (answer != QMessageBox::Ok) return;
  EndChain(chains_);
  frmRotate& dialog = RotateWindow();
  dialog.Activate();
  if (dialog.exec() != QDialog::Accepted) return;
  // The namespace is needed: inside this class a plain RotateZ would name the member function,
  // which takes no arguments.
  tessmark::RotateZ(transform_, Evaluate(dialog.Angle), dialog.RotateY->isChecked() ? 1 : 0);
  Redraw();
}

// Offsets one chain into one or more copies and gathers the new elements in a group. The fillet
// argument only sets up the dialog; what is built follows the state of its boxes at OK.
void EditingWiring::OffsetChain(int chain_number, bool fillet) {
  TessmarkSession& s = window_.Session();
  frmOffset& dialog = OffsetWindow();
  dialog.Activate(fillet);
  if (dialog.exec() != QDialog::Accepted) {
    window_.DrawWindow()->setFocus();
    return;
  }
  const OffsetValues values = ReadOffsetValues(
      Evaluate(dialog.Distance), Evaluate(dialog.Repetitions), dialog.Right->isChecked(),
      dialog.RollCorners->isChecked(), dialog.FilletChain->isChecked());
  const double distance = values.Distance;
  // A zero distance ends the command before any chain is ended, slot taken or cursor changed.
  if (distance == 0) return;
  // Qt stacks override cursors, so a new return between here and restoreOverrideCursor() would
  // leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  EndChain(chains_);
  NewChainSlot(chains_);
  // Read straight after NewChainSlot, as the slot is to serve as the group number. A value of 0 or
  // less is treated below as having no slot, and the copies then stay ungrouped.
  const int group_slot = chains_.State.CurrentSlot;

  OffsetCopiesRequest request;
  request.TempFolder = chains_.TempFolder;
  request.ChainNumber = chain_number;
  request.Step = distance;
  request.Copies = values.Repetitions;
  request.Fillet = values.Fillet;
  request.RollCorners = values.CornerCode == OffsetValues::kRolledCorners;
  OffsetContext offset;
  offset.Params[OperationParams::kCorner] = values.CornerCode;
  offset.ChainingTolerance = chains_.Settings.ChainingTolerance;
  offset.IntersectionTolerance = ConstructionTolerance(chains_.Settings.ChainingTolerance);
  OffsetCopiesHooks hooks;
  CommandState& command = s.Command;
  hooks.SetCommand = [&command](int code) { command.nCommand = static_cast<std::int16_t>(code); };
  hooks.ReleasePickedChain = [this](int chain) {
    ReleaseChain(chains_, static_cast<std::int16_t>(chain));
  };
  // OffsetGeometry can overwrite the command number through the SetCommand hook, so the user's
  // command is kept and restored around the call.
  const std::int16_t kept_command = command.nCommand;
  // New elements are expected after the present last one: with 40 in the store, the first new
  // index is 41, and five additions make the loop below cover 41 to 45.
  const std::int32_t first_new = s.Db.Store.Count + 1;
  const OffsetCopiesResult result = OffsetGeometry(s.Db, request, offset, hooks);
  command.nCommand = kept_command;
  // The copies form one group, so that they can be moved or deleted together.
  if (group_slot > 0 && result.ElementsAdded > 0) {
    for (std::int32_t i = first_new; i <= s.Db.Store.Count; ++i) {
      // Entries with a negative type, or that fail to load, are passed over. LoadElem fills
      // Db.Current, which is changed and then saved under the same index.
      if (s.Db.Store.TypeAt(i) < 0 || !s.Db.LoadElem(i)) continue;
      // A group is stored as the negated slot number, so slot 3 marks its elements with -3.
      s.Db.Current.Group = static_cast<std::int16_t>(-group_slot);
      s.Db.SaveElem(i);
    }
    ++command.GroupCount;
    window_.Menus().Enable("mnuMWindowToFileChain", true);
  } else if (group_slot > 0) {
    // Nothing was added, so the slot taken above is given back instead of staying occupied by an
    // empty group.
    FreeChainSlot(chains_, group_slot);
  }
  // The offset can raise the changed flag but not clear it, so earlier unsaved edits still count.
  s.Db.Flags.DrawingChanged = s.Db.Flags.DrawingChanged || result.ElementsAdded > 0;
  QApplication::restoreOverrideCursor();
  Redraw();
}

}  // namespace marvane::tessmark::ui
