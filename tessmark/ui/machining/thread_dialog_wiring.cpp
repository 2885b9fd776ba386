/*
 * Supplies the thread-specific steps of the Ok course that the machining wiring runs, and shows
 * the thread dialog either modally or as a panel docked in the setup window. Ok reads the boxes
 * once and gives the course a Fill, a Check and a Run; Check leaves the pitch to machine in a
 * local that Run uses, so Run needs a Check that passed. The dialog and its handlers are made on
 * first use, whichever call comes first.
 */
#include "tessmark/ui/machining/thread_dialog_wiring.h"

#include <QMessageBox>

#include "platform/qt/qt_strings.h"
#include "tessmark/machining/operation_captions.h"
#include "tessmark/machining/thread_milling.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_thread_mill.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/ok_course.h"
#include "tessmark/ui/machining/window_captions.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

ThreadDialogWiring::ThreadDialogWiring(frmMain& window, MachiningWiring& machining,
                                       ToolpathFileWiring& toolpath_files,
                                       settings::RegistrySettings& registry)
    : window_(window),
      machining_(machining),
      toolpath_files_(toolpath_files),
      registry_(registry) {}

// Defaulted here because frmThreadMill is only forward-declared in the header, and unique_ptr
// needs the complete type to delete it.
ThreadDialogWiring::~ThreadDialogWiring() = default;

frmThreadMill& ThreadDialogWiring::Dialog() {
  if (!dialog_) {
    dialog_ = std::make_unique<frmThreadMill>(registry_, &window_);
    ApplyCaptions(*dialog_, FrameCaptions(), window_.Session().Texts);
    ApplyCaptions(*dialog_, ThreadCaptions(), window_.Session().Texts);
    dialog_->OnOk = [this]() { Ok(); };
    dialog_->OnCancel = [this]() { machining_.CancelDialog(); };
    dialog_->OnChangeTool = [this]() { machining_.RequestToolChange(); };
    dialog_->OnNewToolpath = [this]() { toolpath_files_.ChangeToolpath(); };
    dialog_->OnSelectPoint = [this]() { machining_.SelectPoint(MachiningWiring::kThreadButton); };
    // The dialog passes a text number rather than words, so the message is looked up in the
    // session's text table when it is shown.
    dialog_->ChainRefused = [this](int text) {
      const TextTable& texts = window_.Session().Texts;
      QMessageBox::information(dialog_.get(),
                               platform::ToQString(texts.Text(MachiningRefusal::kTitleNumber)),
                               platform::ToQString(texts.Text(text)));
      // Docked, a chain that is not a whole circle turns the setup window to its first tab.
      frmToolPath* setup = machining_.SetupWindow();
      if (text == ThreadTexts::kNotFullCircles && machining_.DialogsDocked && setup != nullptr) {
        setup->SetTab(1);
      }
    };
  }
  return *dialog_;
}

void ThreadDialogWiring::Open() {
  if (!machining_.OpenDialogFor(MachiningWiring::kThreadButton)) return;
  Show();
}

void ThreadDialogWiring::Show() {
  machining_.PrepareSession();
  // A docked panel comes back with the setup window, as the user left it.
  if (machining_.DialogsDocked && machining_.SetupWindow() != nullptr) {
    machining_.ShowSetup();
    return;
  }
  machining_.ShowModal(Dialog());
}

// The session is prepared first because the temp folder is taken from it, and Activate comes last
// so that it finds the folder and the tool button already set.
void ThreadDialogWiring::ActivateDocked() {
  machining_.PrepareSession();
  frmThreadMill& dialog = Dialog();
  dialog.TempFolder = machining_.Session().TempFolder;
  dialog.ShowChangeTool(machining_.ChangeToolShown());
  dialog.Activate();
}

// The second argument is true only when the dialogs are not docked.
void ThreadDialogWiring::SetPickedHome(const std::array<std::string, 3>& home) {
  Dialog().SetPickedHome(home, !machining_.DialogsDocked);
}

// Takes the text before the title, the reverse of the message box's own order; without the warning
// flag the box is a critical one.
void ThreadDialogWiring::Message(const std::string& text, const std::string& title, bool warning) {
  if (warning) {
    QMessageBox::warning(dialog_.get(), platform::ToQString(title), platform::ToQString(text));
  } else {
    QMessageBox::critical(dialog_.get(), platform::ToQString(title), platform::ToQString(text));
  }
}

void ThreadDialogWiring::Ok() {
  frmThreadMill& dialog = Dialog();
  // Copied before the course runs, so a pitch put in the box during Check or Run does not alter
  // this run's fields.
  const ThreadFields fields = dialog.Fields();
  MachiningSession& session = machining_.Session();
  std::string pitch_shown;
  OkCourse course = OkCourseOf(dialog);
  course.Fill = [&fields, &session](const FrameInputs& frame) {
    return OkFillOf(FillThreadOperation(fields, frame, session));
  };
  // A pitch that cannot be machined is refused, one that does not divide the travel is fitted
  // to it and shown for the next Ok; either way nothing runs.
  course.Check = [&](const FrameInputs& frame) {
    using P = OperationParams;
    const ThreadPitch pitch = PrepareThreadPitch(
        fields.Data[ThreadField::kPitch], fields.UpDown, session.Params[P::kRapidHeight],
        session.Params[P::kDepth], EvaluateText(frame.SafetyText));
    const std::string title(MachiningRefusal::kTitle);
    if (pitch.Refusal) {
      Message(*pitch.Refusal, title, false);
      return false;
    }
    if (pitch.Reset) {
      const TextTable& texts = window_.Session().Texts;
      Message(PitchResetMessage(texts.Text(ThreadTexts::kPitchReset), *pitch.Reset,
                                texts.Text(ThreadTexts::kPitchMultiple)),
              "   " + title, true);
      // The fitted pitch waits in the box for the next Ok.
      dialog.PitchBox().setText(platform::ToQString(*pitch.Reset));
      return false;
    }
    pitch_shown = pitch.Shown;
    return true;
  };
  // During the run the box shows the pitch machined; afterwards what was typed.
  course.Run = [&]() {
    const QString typed = dialog.PitchBox().text();
    dialog.PitchBox().setText(platform::ToQString(pitch_shown));
    // The run is given the pitch that Check settled as well as the fields as typed, and the box is
    // put back whether or not the run was accepted.
    const bool accepted = RunThreadOperation(fields, pitch_shown, session);
    dialog.PitchBox().setText(typed);
    return accepted;
  };
  // The steps hold references to locals of this function, so the course must finish with them
  // before Ok returns.
  machining_.RunOk(course);
}

}  // namespace marvane::tessmark::ui
