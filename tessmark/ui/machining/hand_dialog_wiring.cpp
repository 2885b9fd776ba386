/*
 * Takes the hand-rough dialog through its rounds: shown, hidden for drawing or machining, then
 * shown again. The dialog's buttons are tied to this class, the machining wiring and the toolpath
 * file wiring when it is first made. StartDrawing puts the layer in use aside and starts the
 * drawing, and DrawingEnded puts it back and starts the reopen timer. Ok describes its run as an
 * OkCourse and leaves the steps to the machining wiring.
 */
#include "tessmark/ui/machining/hand_dialog_wiring.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/machining/hand_rough_operation.h"
#include "tessmark/machining/operation_captions.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_hand.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/ok_course.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/hand_rough_wiring.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kZeroDiameter = 1073;

}  // namespace

HandDialogWiring::HandDialogWiring(frmMain& window, MachiningWiring& machining,
                                   ToolpathFileWiring& toolpath_files,
                                   settings::RegistrySettings& registry)
    : window_(window),
      machining_(machining),
      toolpath_files_(toolpath_files),
      registry_(registry) {}

// The drawing is not owned here, but its callback holds a pointer to this object, so it is cleared
// before this object goes. A drawing destroyed earlier has to be taken out first with
// SetDrawing(nullptr).
HandDialogWiring::~HandDialogWiring() {
  if (drawing_ != nullptr) drawing_->Ended = nullptr;
}

void HandDialogWiring::SetDrawing(HandRoughWiring* drawing) {
  if (drawing_ != nullptr) drawing_->Ended = nullptr;
  drawing_ = drawing;
  if (drawing_ != nullptr) drawing_->Ended = [this]() { DrawingEnded(); };
}

frmHand& HandDialogWiring::Dialog() {
  // Made at first use and kept, so the captions and callbacks are set once.
  if (!dialog_) {
    dialog_ = std::make_unique<frmHand>(registry_, &window_);
    ApplyCaptions(*dialog_, FrameCaptions(), window_.Session().Texts);
    ApplyCaptions(*dialog_, HandCaptions(), window_.Session().Texts);
    dialog_->OnOk = [this]() { Ok(); };
    dialog_->OnHandRough = [this]() { StartDrawing(); };
    dialog_->OnCancel = [this]() { machining_.CancelDialog(); };
    dialog_->OnChangeTool = [this]() { machining_.RequestToolChange(); };
    dialog_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    dialog_->OnSelectPoint = [this]() { machining_.SelectPoint(MachiningWiring::kHandButton); };
  }
  return *dialog_;
}

void HandDialogWiring::Open() {
  if (!machining_.OpenDialogFor(MachiningWiring::kHandButton)) return;
  Show();
}

void HandDialogWiring::Show() {
  machining_.PrepareSession();
  // A docked panel comes back with the setup window, as the user left it.
  if (machining_.DialogsDocked && machining_.SetupWindow() != nullptr) {
    machining_.ShowSetup();
    return;
  }
  machining_.ShowModal(Dialog());
}

void HandDialogWiring::ActivateDocked() {
  machining_.PrepareSession();
  frmHand& dialog = Dialog();
  dialog.TempFolder = machining_.Session().TempFolder;
  dialog.ShowChangeTool(machining_.ChangeToolShown());
  dialog.Activate();
}

void HandDialogWiring::SetPickedHome(const std::array<std::string, 3>& home) {
  // When docked, the panel returns with the setup window and not through the dialog's own showing,
  // hence the negated flag.
  Dialog().SetPickedHome(home, !machining_.DialogsDocked);
}

void HandDialogWiring::StartDrawing() {
  machining_.HideActive();
  const double diameter = platform::Val(machining_.ReadPanel().Diameter);
  const TextTable& texts = window_.Session().Texts;
  if (diameter <= 0 || drawing_ == nullptr) {
    QApplication::beep();
    QMessageBox::warning(&window_, platform::ToQString(texts.Text(HandTexts::kHandError)),
                         platform::ToQString(texts.Text(kZeroDiameter)));
    machining_.FocusDrawing();
    // A zero delay runs Show from the event loop, after this click handler has returned. The timer
    // object serves as context: if it is destroyed first, the call is dropped.
    QTimer::singleShot(0, &machining_.ReopenTimer(), [this]() { Show(); });
    return;
  }
  DrawingDatabase& db = window_.Session().Db;
  LayerTable& layers = db.Layers;
  // Both values are saved before the next lines overwrite them; DrawingEnded also reads the filled
  // optional as the sign that a drawing is under way.
  layer_aside_ = std::pair{layers.CurrentLayer, layers.CurrentColour};
  layers.CurrentLayer = kHandRoughLayer;
  layers.CurrentColour = layers.LayerColour(kHandRoughLayer);
  layers.SetVisible(kHandRoughLayer, true);
  // When the drawing does not start, the layer is restored by this direct call and the dialog
  // still comes back.
  if (!drawing_->Start(HandGridOf(Dialog().Fields()))) DrawingEnded();
}

void HandDialogWiring::DrawingEnded() {
  // With nothing put aside there is nothing to restore, so a second end of the same drawing
  // neither changes the layer nor starts the timer.
  if (!layer_aside_) return;
  LayerTable& layers = window_.Session().Db.Layers;
  layers.CurrentLayer = layer_aside_->first;
  layers.CurrentColour = layer_aside_->second;
  layer_aside_.reset();
  machining_.ReopenTimer().start();
}

void HandDialogWiring::Ok() {
  frmHand& dialog = Dialog();
  const HandFields fields = dialog.Fields();
  MachiningSession& session = machining_.Session();
  OkCourse course = OkCourseOf(dialog);
  bool refused = false;
  // Fill writes to the local `refused`, and Run and Finish also capture locals by reference, so
  // the course has to be finished when RunOk returns.
  course.Fill = [&fields, &session, &refused](const FrameInputs& frame) {
    OkFill fill = OkFillOf(FillHandOperation(fields, frame, session));
    refused = fill.Refusal.has_value();
    return fill;
  };
  course.Run = [&session]() { return RunHandOperation(session); };
  // The user's grid and values stay for the next hand path, whether this one was kept or not.
  course.StoreAlways = true;
  // The docked panel is not activated again when the setup window comes back; its Ok follows
  // the chains this run left.
  course.Finish = [this, &dialog]() {
    if (machining_.DialogsDocked) dialog.Activate();
  };
  machining_.RunOk(course);
  // Ok hid the dialog; after a refusal it comes back for the value to be put right.
  if (refused) QTimer::singleShot(0, &machining_.ReopenTimer(), [this]() { Show(); });
}

}  // namespace marvane::tessmark::ui
